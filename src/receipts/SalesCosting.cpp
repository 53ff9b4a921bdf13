#include "receipts/SalesCosting.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Prompt.h"
#include "receipts/ReceiptViews.h"
#include "store/RecordByCode.h"
#include "store/Value.h"
#include "store/engine/Engine.h"
#include "store/schema/Keys.h"

#include <vector>

namespace lv::receipts {

namespace {

using namespace store::keys;

struct Cost {
    qint64 line = 0;
    double price = 0;
};

// The sales lines whose cost differs from their receipt line's supplier
// price; `link` joins RASHOD (R) to DETAIL (D) and names the rows it needs.
std::vector<Cost> differingCosts(store::Store& s, const QString& from, const QString& link)
{
    const QString sql = QStringLiteral(
                            "SELECT R.\"Kod\", COALESCE(D.\"Rashod_Sum_SkladN1\", 0) FROM %1 WHERE %2 "
                            "AND R.\"Kod_Tovar1\" = D.\"Kod_Tovar\" "
                            "AND (COALESCE(R.\"Cena\", 0) <> COALESCE(D.\"Rashod_Sum_SkladN1\", 0) "
                            "OR COALESCE(R.\"Sum\", 0) <> COALESCE(R.\"Kol\", 0) * COALESCE(D.\"Rashod_Sum_SkladN1\", 0))")
                            .arg(from, link);
    auto st = s.engine().prepare(sql);
    std::vector<Cost> out;
    while (st->step()) out.push_back({store::toInt(st->column(0)), store::toDouble(st->column(1))});
    return out;
}

int recost(store::rules::RuleContext& ctx, int right, const QString& from, const QString& link, platform::Progress* progress)
{
    if (!ctx.checkModule(right)) return -1;
    store::Store& s = ctx.dm.store();
    int changed = 0;
    const bool done = atomically(ctx, [&] {
        const std::vector<Cost> costs = differingCosts(s, from, link);
        for (size_t i = 0; i < costs.size(); ++i) {
            auto line = store::recordByCode(s, Rashod::table, costs[i].line);
            if (!line) continue;
            line->edit();
            line->setValue(Rashod::Cena, costs[i].price);
            line->setValue(QStringLiteral("Sum"), line->asDouble(Rashod::Kol) * costs[i].price);
            line->post();
            ++changed;
            if (progress && costs.size() > 0) progress->setValue(int((i + 1) * 100 / costs.size()));
        }
        return true;
    });
    return done ? changed : -1;
}

QString qualified(store::Store& s, store::TableKey table, const char* alias)
{
    return s.table(table.db, table).qualified() + QLatin1Char(' ') + QLatin1String(alias);
}

} // namespace

int recostFromRows(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    store::Store& s = ctx.dm.store();
    const QString from = qualified(s, Rashod::table, "R") + QStringLiteral(", ") + qualified(s, SkladRow::table, "S") +
                         QStringLiteral(", ") + qualified(s, Detail::table, "D");
    return recost(ctx, 191, from, QStringLiteral("R.\"KodPrihoda\" = S.\"Kod\" AND S.\"KodPrihoda\" = D.\"Kod\""), progress);
}

int recostFromLines(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    store::Store& s = ctx.dm.store();
    const QString from = qualified(s, Rashod::table, "R") + QStringLiteral(", ") + qualified(s, Detail::table, "D");
    const QString noRows = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE S.\"KodPrihoda\" = D.\"Kod\")")
                               .arg(qualified(s, SkladRow::table, "S"));
    return recost(ctx, 190, from, QStringLiteral("R.\"KodPrihoda\" = D.\"Kod\" AND ") + noRows, progress);
}

} // namespace lv::receipts
