/*
 * Adds, prices, recalculates and deletes the lines of receipt documents, and creates each line's
 * distribution rows. Before a change it checks ownDocument, and before adding or deleting it also
 * checks mayChange, which refuses documents entered from another point's stock. Each writing
 * method runs one atomically transaction. After a line's sums change, refreshTotals rebuilds the
 * document's totals, and a line with a single unsent row passes its quantity and price on to that
 * row. Automatic pricing and rate conversion store one price and then run the shared
 * recalculation, telling it which field was changed.
 */
#include "receipts/ReceiptLines.h"
#include "platform/Clock.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "receipts/ReceiptTotals.h"
#include "receipts/ReceiptViews.h"
#include "stock/PriceByRate.h"
#include "store/RecordByCode.h"
#include "store/schema/Keys.h"

#include <QDate>
#include <QTime>
#include "platform/Prompt.h"

namespace lv::receipts {

namespace {

using store::View;
using namespace store::keys;

const Place kHere{};

double lineNumber(View& v, const QString& field) { return v.asDouble(field); }
// Passes a typed key to the name-based overload, so both forms read the same field the same way.
double lineNumber(View& v, store::FieldKey field) { return lineNumber(v, field.name()); }

// The package size quantities are counted in; a missing size counts units,
// so a quantity never divides by zero nor turns into nothing.
double packOf(View& line)
{
    // For example Begin_kol 3 in packs of 12 gives a quantity of 36; with Orig_pak 0 or below, 3
    // packs stay 3.
    const double pack = lineNumber(line, Detail::Orig_pak);
    return pack > 0 ? pack : 1;
}

} // namespace

bool ownDocument(RuleContext& ctx, qint64 doc)
{
    auto d = store::recordByCode(ctx.dm.store(), Dok::table, doc);
    // A document that no longer exists is refused with the same message as one entered by someone
    // else.
    if (d && d->asInt(Dok::Operator) == ctx.userCode()) return true;
    ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Документ введен другим оператором!"));
    return false;
}

ReceiptLines::ReceiptLines(RuleContext& ctx) : m_ctx(ctx) {}

bool ReceiptLines::mayChange(qint64 doc, bool deleting)
{
    if (!m_ctx.checkModule(kReceiptRight) || !ownDocument(m_ctx, doc)) return false;
    auto d = store::recordByCode(m_ctx.dm.store(), Dok::table, doc);
    // ownDocument already confirmed that the document exists, so `d` is not null here. A nonzero
    // Kod_Prodavca marks a document entered from another point's stock, which only that source
    // point may add to or delete from.
    if (const qint64 from = d->asInt(Dok::Kod_Prodavca); from != 0) {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Документ введен со склада под кодом №%1\r").arg(from) +
                                          (deleting ? QStringLiteral("Право на удаление имеет склад Источник! ")
                                                    : QStringLiteral("Право на добавление имеет склад Источник! ")) +
                                          QStringLiteral("\r<соответствие кодов названиям см. в справочнике складов>"));
        return false;
    }
    return true;
}

std::optional<qint64> ReceiptLines::insert(qint64 doc, qint64 goods, bool onePoint)
{
    if (!mayChange(doc, false)) return std::nullopt;
    store::Store& s = m_ctx.dm.store();
    qint64 code = 0;
    const bool done = atomically(m_ctx, [&] {
        auto d = store::recordByCode(s, Dok::table, doc);
        auto item = store::recordByCode(s, Tovar::table, goods);
        if (!d || !item) return false;
        auto line = appendView(s, kHere, Detail::table);
        line->append();
        // The new line starts with its header's date and supplier, and with its name, category,
        // VAT, unit, package size and article numbers copied from the catalogue item.
        line->setValue(Detail::Sklad, 1);
        line->setValue(Detail::Nakladnaj, doc);
        line->setValue(Detail::Data, d->value(Dok::Data));
        line->setValue(Detail::Kod_Postavshika, d->value(Dok::Kod_Klienta));
        line->setValue(Detail::CreateDate, platform::Clock::today());
        line->setValue(Detail::Operator, m_ctx.userCode());
        line->setValue(Detail::NAME, item->value(Tovar::Name));
        line->setValue(Detail::Kod_Tovar, goods);
        line->setValue(Detail::Kod_Kategorii, item->value(Tovar::Kateg_Tovara));
        line->setValue(Detail::Nds, item->value(Tovar::NDS));
        line->setValue(Detail::Ci, item->value(Tovar::Ed_Izm));
        line->setValue(Detail::Orig_pak, item->value(Tovar::In_Pack));
        line->setValue(Detail::Artikul, item->value(Tovar::Artikul));
        line->setValue(Detail::Artikul1C, item->value(Tovar::Artikul1C));
        line->setValue(Detail::Cross, item->value(Tovar::Cross));
        // Prices of the latest receipt of the same goods, category, package and unit.
        const bool lastPurchase = m_ctx.settings.checked(QStringLiteral("CheckBoxCenaPokup"));
        const bool lastSale = m_ctx.settings.checked(QStringLiteral("CheckBoxCenaProdagi"));
        if (lastPurchase || lastSale) {
            auto earlier = recordsWhere(s, kHere, Detail::table, Detail::Kod_Tovar, goods);
            QDate latest;
            for (earlier->first(); !earlier->eof(); earlier->next()) {
                // Only earlier lines with the same category, package size and unit as the item
                // count; other receipts of the same goods are skipped.
                if (earlier->asInt(Detail::Kod_Kategorii) != item->asInt(Tovar::Kateg_Tovara) ||
                    lineNumber(*earlier, Detail::Orig_pak) != lineNumber(*item, Tovar::In_Pack) ||
                    earlier->asString(Detail::Ci) != item->asString(Tovar::Ed_Izm))
                    continue;
                const QDate when = earlier->value(Detail::Data).toDate();
                // Only a strictly later date replaces the prices. With receipts dated the 3rd and
                // the 9th, the 9th wins whichever comes first, and a second receipt on the same
                // day as the latest one does not win.
                if (latest.isValid() && when <= latest) continue;
                latest = when;
                if (lastPurchase) line->setValue(Detail::Rashod_Sum_SkladN1, earlier->value(Detail::Rashod_Sum_SkladN1));
                if (lastSale) line->setValue(Detail::Cena_Prodag, earlier->value(Detail::Cena_Prodag));
            }
        }
        // A price-list level overrides the last receipt's sale price.
        const int level = int(m_ctx.settings.number(QStringLiteral("SpinEditNumCenaPrais")));
        // Levels 1 to 3 read the item's Cena1 to Cena3; any other value keeps the price taken from
        // the earlier receipt, if there was one.
        if (level >= 1 && level <= 3)
            line->setValue(Detail::Cena_Prodag, item->value(QStringLiteral("Cena%1").arg(level)));
        line->post();
        // The line is posted first because its code is needed as each row's KodPrihoda.
        code = line->postedId();

        // Distribution rows: one for this point, or one for every point.
        auto rows = appendView(s, kHere, SkladRow::table);
        auto addRow = [&](qint64 point) {
            rows->append();
            rows->setValue(SkladRow::KodPrihoda, code);
            rows->setValue(SkladRow::Sklad, point);
            // Every new row starts unsent (Move_ false), so nothing reaches stock until it is
            // sent.
            rows->setValue(SkladRow::Move_, false);
            rows->setValue(SkladRow::Data, platform::Clock::today());
            rows->setValue(SkladRow::Time_, platform::Clock::time());
            rows->post();
        };
        if (onePoint) {
            addRow(m_ctx.pointCode());
        } else {
            View points(s, Box::table.db, Box::table);
            points.open();
            // Without onePoint, one row is added for each BOX record, including this point's own.
            for (points.first(); !points.eof(); points.next()) addRow(points.asInt(Box::Kod));
        }
        return true;
    });
    if (!done) return std::nullopt;
    return code;
}

bool ReceiptLines::recalculate(qint64 lineCode, const QString& left, TypedSums typed)
{
    return recalculateLine(lineCode, left, typed, false);
}

bool ReceiptLines::recalculateLine(qint64 lineCode, const QString& left, TypedSums typed, bool distributedToo)
{
    store::Store& s = m_ctx.dm.store();
    return atomically(m_ctx, [&] {
        auto line = store::recordByCode(s, Detail::table, lineCode);
        // Lines marked Old are refused unless distributedToo is set; only setSupplierPrice sets
        // it.
        if (!line || (line->asBool(Detail::Old) && !distributedToo)) return false;
        const qint64 doc = line->asInt(Detail::Nakladnaj);
        line->edit();
        // A typed sum gives its price, over the quantity as it stood.
        const double kolBefore = lineNumber(*line, Detail::Kol_All);
        // A typed sum becomes a price over the quantity that was stored before: Sum_SkladN1 120
        // over Kol_All 10 gives a sale price of 12. With a quantity of 0 the price is left as it
        // is.
        if (typed.saleSum && kolBefore > 0) line->setValue(Detail::Cena_Prodag, lineNumber(*line, Detail::Sum_SkladN1) / kolBefore);
        if (typed.supplierSum && kolBefore > 0)
            line->setValue(Detail::Rashod_Sum_SkladN1, lineNumber(*line, Detail::Sum_SkladN2) / kolBefore);
        // The quantity is then rebuilt from Begin_kol and the package size, so the sums below use
        // the new quantity.
        const double kol = lineNumber(*line, Detail::Begin_kol) * packOf(*line);
        line->setValue(Detail::Kol_All, kol);
        const double supplierPrice = lineNumber(*line, Detail::Rashod_Sum_SkladN1);
        // The accounting price defaults to the supplier price, and follows it
        // unless the setting keeps the two apart.
        const bool supplierLeft = left == QLatin1String("Rashod_Sum_SkladN1") || left == QLatin1String("Sum_SkladN2");
        // The accounting price takes the supplier price when it is 0 or below, or when the
        // supplier price or supplier sum was the field changed and CheckBoxNoSinhroCen is not
        // checked.
        if (lineNumber(*line, Detail::Cena_Pokup) <= 0 ||
            (supplierLeft && !m_ctx.settings.checked(QStringLiteral("CheckBoxNoSinhroCen"))))
            line->setValue(Detail::Cena_Pokup, supplierPrice);
        // The catalogue's markup gives a missing sale price.
        if (!typed.saleSum && lineNumber(*line, Detail::Cena_Prodag) <= 0) {
            auto item = store::recordByCode(s, Tovar::table, line->asInt(Detail::Kod_Tovar));
            // Supplier price 80 with a ProcPlus of 25 gives 80 / 100 × 25 + 80 = 100. A typed sale
            // sum skips this step even when it produced a price of 0.
            if (item && item->asInt(Tovar::Kod) > 0)
                line->setValue(Detail::Cena_Prodag, supplierPrice / 100 * lineNumber(*item, Tovar::ProcPlus) + supplierPrice);
        }
        line->setValue(Detail::Sum_All, kol * lineNumber(*line, Detail::Cena_Pokup));
        line->setValue(Detail::Sum_SkladN1, kol * lineNumber(*line, Detail::Cena_Prodag));
        line->setValue(Detail::Sum_SkladN2, kol * supplierPrice);
        line->post();
        refreshTotals(m_ctx, doc, QStringLiteral("Смена параметров товара"));
        // A single row of the line takes the line's quantity and price.
        auto rows = recordsWhere(s, kHere, SkladRow::table, SkladRow::KodPrihoda, lineCode);
        const double price = lineNumber(*line, Detail::Cena_Prodag);
        // Only a line with exactly one row that is still unsent is updated, and only with a
        // nonzero price and quantity; several rows, or a sent one, keep their own values.
        if (rows->recordCount() == 1 && !rows->asBool(SkladRow::Move_) && price != 0 && kol != 0) {
            rows->edit();
            rows->setValue(SkladRow::CenaProdag, price);
            rows->setValue(SkladRow::Kol, kol);
            rows->post();
        }
        return true;
    });
}

bool ReceiptLines::leaveTotal(qint64 lineCode)
{
    store::Store& s = m_ctx.dm.store();
    return atomically(m_ctx, [&] {
        auto line = store::recordByCode(s, Detail::table, lineCode);
        if (!line || line->asBool(Detail::Old)) return false;
        // This is the inverse of the quantity step in recalculation: Kol_All 36 in packs of 12
        // gives Begin_kol 3.
        storeField(*line, Detail::Begin_kol, lineNumber(*line, Detail::Kol_All) / packOf(*line));
        return true;
    });
}

bool ReceiptLines::mayEditLine(qint64 lineCode)
{
    if (!m_ctx.checkModule(kReceiptRight)) return false;
    auto line = store::recordByCode(m_ctx.dm.store(), Detail::table, lineCode);
    // A missing line is refused without a message; otherwise the document's author decides.
    return line && ownDocument(m_ctx, line->asInt(Detail::Nakladnaj));
}

bool ReceiptLines::autoPrice(qint64 lineCode, int markup)
{
    if (!mayEditLine(lineCode)) return false;
    store::Store& s = m_ctx.dm.store();
    auto line = store::recordByCode(s, Detail::table, lineCode);
    if (!line || line->asBool(Detail::Old)) return false;
    // The new price comes from the current supplier price, the markup and the two rounding
    // settings; when m_rounding gives no price, nothing is written.
    const std::optional<double> price =
        m_rounding.price(lineNumber(*line, Detail::Rashod_Sum_SkladN1), markup, int(m_ctx.settings.number(QStringLiteral("SpinEditRound"))),
                         int(m_ctx.settings.number(QStringLiteral("SpinEditRoundSet"))));
    if (!price) return false;
    return atomically(m_ctx, [&] {
        storeField(*line, Detail::Cena_Prodag, *price);
        // The stored sale price is then recalculated as the changed field, so the typed-sum steps
        // are skipped and the stored price is used for the sums.
        return recalculate(lineCode, QStringLiteral("Cena_Prodag"));
    });
}

int ReceiptLines::autoPriceAll(qint64 doc, int markup)
{
    if (!m_ctx.checkModule(kReceiptRight) || !ownDocument(m_ctx, doc)) return 0;
    auto lines = recordsWhere(m_ctx.dm.store(), kHere, Detail::table, Detail::Nakladnaj, doc);
    std::vector<qint64> codes;
    // The codes are collected first; each autoPrice is then its own transaction, and the count
    // covers only the lines it changed.
    for (lines->first(); !lines->eof(); lines->next()) codes.push_back(lines->asInt(Detail::Kod));
    int changed = 0;
    for (qint64 c : codes) changed += autoPrice(c, markup) ? 1 : 0;
    return changed;
}

bool ReceiptLines::priceFromRate(qint64 lineCode, const QString& rateText)
{
    if (!mayEditLine(lineCode)) return false;
    const std::optional<double> rate = stock::rateFromText(rateText);
    if (!rate) return false;
    auto line = store::recordByCode(m_ctx.dm.store(), Detail::table, lineCode);
    if (!line || line->asBool(Detail::Old)) return false;
    return atomically(m_ctx, [&] {
        // The supplier price becomes rate × accounting price, for example 40 × 2.5 = 100, and the
        // line is then recalculated as a supplier-price change.
        storeField(*line, Detail::Rashod_Sum_SkladN1, *rate * lineNumber(*line, Detail::Cena_Pokup));
        return recalculate(lineCode, QStringLiteral("Rashod_Sum_SkladN1"));
    });
}

bool ReceiptLines::setSupplierPrice(qint64 lineCode, double price)
{
    // Under its own right this reaches distributed lines too: the lots and
    // sales lines that hang on them are shown to the person afterwards.
    if (!m_ctx.checkModule(kSupplierPriceRight)) return false;
    auto line = store::recordByCode(m_ctx.dm.store(), Detail::table, lineCode);
    if (!line) return false;
    return atomically(m_ctx, [&] {
        storeField(*line, Detail::Rashod_Sum_SkladN1, price);
        // recalculateLine runs with distributedToo, so lines marked Old are recalculated as well.
        // Neither document ownership nor mayChange is checked here.
        return recalculateLine(lineCode, QStringLiteral("Rashod_Sum_SkladN1"), {}, true);
    });
}

bool ReceiptLines::askSupplierPrice(qint64 lineCode, const QString& current)
{
    if (!m_ctx.checkModule(kSupplierPriceRight)) return false;
    const std::optional<QString> typed =
        m_ctx.prompt.askText(QStringLiteral("Редактирование цены закупки"), QStringLiteral("Введите новую цену"), current);
    if (!typed) return false;
    // The typed text is read with the same parser as a rate; a cancel or unreadable text returns
    // false with no change.
    const std::optional<double> price = stock::rateFromText(*typed);
    return price && setSupplierPrice(lineCode, *price);
}

bool ReceiptLines::remove(qint64 lineCode)
{
    store::Store& s = m_ctx.dm.store();
    auto line = store::recordByCode(s, Detail::table, lineCode);
    if (!line) return false;
    const qint64 doc = line->asInt(Detail::Nakladnaj);
    if (!mayChange(doc, true)) return false;
    auto rows = recordsWhere(s, kHere, SkladRow::table, SkladRow::KodPrihoda, lineCode);
    for (rows->first(); !rows->eof(); rows->next()) {
        // Any sent row blocks the deletion, and the person is told before any write is made.
        if (!rows->asBool(SkladRow::Move_)) continue;
        m_ctx.prompt.inform(platform::kInformationCaption, QStringLiteral("Верните товар со склада!"));
        return false;
    }
    return atomically(m_ctx, [&] {
        // The rows are deleted from the first one until none remain, and the line goes last. The
        // totals are then rebuilt without it.
        while (!rows->isEmpty()) {
            rows->first();
            rows->remove();
        }
        line->remove();
        refreshTotals(m_ctx, doc, QStringLiteral("Удаление товара"));
        return true;
    });
}

} // namespace lv::receipts
