/*
 * Re-costs sales lines from receipt lines, one transaction per call. differingCosts goes from
 * Rashod (alias R) through the given joins to Detail (alias D). It picks each sales line of the
 * same goods whose Cena or Sum disagrees with D.Rashod_Sum_SkladN1. recost then rewrites and
 * counts those lines. The two public entries differ only in the right they check and how R reaches
 * D.
 */
#include "receipts/SalesCosting.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Prompt.h"
#include "receipts/ReceiptViews.h"
#include "store/Conditions.h"
#include "store/RecordByCode.h"
#include "store/RecordsRead.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <vector>

namespace lv::receipts {

namespace {

using namespace store::keys;

struct Cost {
    qint64 line = 0;
    double price = 0;
};

// "Alias.Field"
QString of(const char* alias, store::FieldKey field)
{
    return QLatin1String(alias) + QLatin1Char('.') + field.name();
}

// The sales lines (RASHOD, R) whose cost differs from their receipt line's
// (DETAIL, D) supplier price; `joins` lead from R to D, `link` is what else
// a pair must meet.
std::vector<Cost> differingCosts(store::Store& s, const std::vector<store::Join>& joins, const store::SqlCondition& link)
{
    const QString price = of("D", Detail::Rashod_Sum_SkladN1);
    // A line is taken when Cena differs from the price or Sum from Kol × price; a line matching
    // both is not read.
    const store::RecordsRead read{
        Rashod::table.db,
        Rashod::table,
        {Rashod::Kod, price},
        {link, store::where::same(of("R", Rashod::Kod_Tovar1), of("D", Detail::Kod_Tovar)),
         store::where::anyOf({store::where::notProductOf(of("R", Rashod::Cena), {price}),
                              store::where::notProductOf(of("R", Rashod::Sum), {of("R", Rashod::Kol), price})})},
        {},
        QStringLiteral("R"),
        joins};
    std::vector<Cost> out;
    for (const store::RecordRow& r : store::readRecords(s, read)) out.push_back({store::toInt(r[0]), store::toDouble(r[1])});
    return out;
}

int recost(store::rules::RuleContext& ctx, int right, const std::vector<store::Join>& joins, const store::SqlCondition& link,
           platform::Progress* progress)
{
    // Without the module right nothing is read and -1 comes back.
    if (!ctx.checkModule(right)) return -1;
    store::Store& s = ctx.dm.store();
    int changed = 0;
    const bool done = atomically(ctx, [&] {
        const std::vector<Cost> costs = differingCosts(s, joins, link);
        for (size_t i = 0; i < costs.size(); ++i) {
            auto line = store::recordByCode(s, Rashod::table, costs[i].line);
            // A line gone since the read is skipped and not counted.
            if (!line) continue;
            line->edit();
            line->setValue(Rashod::Cena, costs[i].price);
            line->setValue(Rashod::Sum, line->asDouble(Rashod::Kol) * costs[i].price);
            line->post();
            ++changed;
            // Progress is the share done: the 3rd of 4 lines shows 75.
            if (progress && costs.size() > 0) progress->setValue(int((i + 1) * 100 / costs.size()));
        }
        return true;
    });
    // A failed transaction returns -1, not the count of lines written before it failed.
    return done ? changed : -1;
}

} // namespace

// Under right 191, R.KodPrihoda finds the row S by its Kod, and S.KodPrihoda finds the receipt
// line D.
int recostFromRows(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    // Through the distribution row the sale was made from.
    return recost(ctx, 191,
                  {{SkladRow::table.db, SkladRow::table, QStringLiteral("S"), SkladRow::Kod, Rashod::KodPrihoda},
                   {Detail::table.db, Detail::table, QStringLiteral("D"), Detail::Kod, of("S", SkladRow::KodPrihoda)}},
                  {}, progress);
}

// Under right 190, R.KodPrihoda is D.Kod itself, and D must have no row whose KodPrihoda points
// back to it.
int recostFromLines(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    // Straight from a receipt line that has no distribution rows.
    store::Store& s = ctx.dm.store();
    return recost(ctx, 190, {{Detail::table.db, Detail::table, QStringLiteral("D"), Detail::Kod, Rashod::KodPrihoda}},
                  store::where::noRecordHas(s.table(SkladRow::table.db, SkladRow::table), SkladRow::KodPrihoda, of("D", Detail::Kod)),
                  progress);
}

} // namespace lv::receipts
