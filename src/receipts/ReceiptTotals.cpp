/*
 * Recomputes a receipt document's header from its lines and keeps the supplier's balance in step.
 * refreshTotals reads the lines' sums per VAT rate and writes them through saveReceiptHeader,
 * which journals the header before and after the change when asked. It then moves the supplier's
 * Prihod by the change in the supplier sum.
 */
#include "receipts/ReceiptTotals.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/Journal.h"
#include "datamodule/rules/RuleContext.h"
#include "store/RecordByCode.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/schema/Keys.h"

namespace lv::receipts {

using store::View;
using namespace store::keys;

ReceiptSums sumLines(RuleContext& ctx, qint64 doc)
{
    // One statement over the document's lines by their index, inside the
    // caller's transaction: the three sums per VAT rate.
    store::Store& s = ctx.dm.store();
    using Of = store::Figure::Of;
    const store::FiguresRead read{Detail::table.db, Detail::table,
                                  {{Of::Sum, {Detail::Sum_All}}, {Of::Sum, {Detail::Sum_SkladN1}}, {Of::Sum, {Detail::Sum_SkladN2}}},
                                  {store::where::keyEquals(s.table(Detail::table.db, Detail::table), Detail::Nakladnaj, doc)},
                                  {Detail::Nds}};
    ReceiptSums sums;
    // Rows come grouped by Nds, with values in the order the figures were asked for: accounting,
    // sale, supplier sum.
    for (const store::FigureRow& r : store::readFigures(s, read)) {
        const double rate = store::toDouble(r.group.front());
        const double supplier = r.values[2];
        sums.purchase += r.values[0];
        sums.sale += r.values[1];
        sums.supplier += supplier;
        // VAT is taken out of the supplier sum, which includes it: 110 at rate 10 gives 110 / 110
        // × 10 = 10. A rate other than 0, 10, 18 or 20 counts in the three sums but in no VAT
        // field.
        if (rate == 10) sums.vat10 += supplier / (rate + 100) * rate;
        else if (rate == 18 || rate == 20) sums.vat20 += supplier / (rate + 100) * rate;
        else if (rate == 0) sums.vat0 += supplier;
    }
    return sums;
}

void saveReceiptHeader(RuleContext& ctx, qint64 doc, const QString& operation, const std::function<void(View&)>& change)
{
    store::RecordByCode record(ctx.dm.store(), Dok::table, doc);
    if (!record.found())
        throw store::StoreError(QStringLiteral("Документ прихода %1 удален другим пользователем.").arg(doc));
    View& own = record.view;
    // Journalled only when an operation is named and the journal is on; the entry gets the
    // header's image before the change and after it, both taken before the post.
    const bool journal = !operation.isEmpty() && store::rules::journalOn(ctx);
    if (journal) ctx.operationText = operation;
    own.edit();
    if (journal) store::rules::gurnalOpen(ctx, store::rules::receiptHeaderImage(own), 2, ctx.pointCode(), 1, 1);
    change(own);
    if (journal) store::rules::gurnalClose(ctx, store::rules::receiptHeaderImage(own));
    own.post();
}

std::unordered_map<qint64, double> receiptSums(RuleContext& ctx, const QVariantList& suppliers)
{
    return store::sumsByKey(ctx.dm.store(), Dok::table.db, Dok::table, Dok::SUM_Sertifikat, Dok::Kod_Klienta, suppliers);
}

void moveSupplierBalance(RuleContext& ctx, qint64 supplier, double amount)
{
    // A zero change, or the setting off, leaves the balance alone; a supplier code with no client
    // record is skipped without a message.
    if (amount == 0 || !ctx.settings.checked(QStringLiteral("CheckBoxDokSumKlient"))) return;
    store::RecordByCode client(ctx.dm.store(), Klient::table, supplier);
    if (!client.found()) return;
    View& clients = client.view;
    clients.edit();
    clients.setValue(Klient::Prihod, clients.asDouble(Klient::Prihod) + amount);
    clients.post();
}

void refreshTotals(RuleContext& ctx, qint64 doc, const QString& operation)
{
    const ReceiptSums s = sumLines(ctx, doc);
    double before = 0;
    qint64 supplier = 0;
    saveReceiptHeader(ctx, doc, operation, [&](View& d) {
        // The old supplier sum is read before it is overwritten: 1000 before and 1200 from the
        // lines moves the balance by +200.
        before = d.asDouble(Dok::SUM_Sertifikat);
        supplier = d.asInt(Dok::Kod_Klienta);
        d.setValue(Dok::SUM_Pokupki, s.purchase);
        d.setValue(Dok::Sum_Prodagi, s.sale);
        d.setValue(Dok::SUM_Sertifikat, s.supplier);
        d.setValue(Dok::SUMN10NDS, s.vat10);
        d.setValue(Dok::SUMN20NDS, s.vat20);
        d.setValue(Dok::SUM0NDS, s.vat0);
    });
    moveSupplierBalance(ctx, supplier, s.supplier - before);
}

} // namespace lv::receipts
