#include "receipts/ReceiptTotals.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/Journal.h"
#include "datamodule/rules/RuleContext.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/schema/Keys.h"

namespace lv::receipts {

using store::View;
using namespace store::keys;

ReceiptSums sumLines(RuleContext& ctx, qint64 doc)
{
    ReceiptSums s;
    View lines(ctx.dm.store(), Detail::table.db, Detail::table);
    lines.setIndexFieldNames(QStringLiteral("Nakladnaj;Kod"));
    lines.setRange({doc}, {doc});
    lines.open();
    for (lines.first(); !lines.eof(); lines.next()) {
        const double supplier = lines.asDouble(Detail::Sum_SkladN2);
        s.purchase += lines.asDouble(Detail::Sum_All);
        s.sale += lines.asDouble(Detail::Sum_SkladN1);
        s.supplier += supplier;
        const double v = lines.asDouble(Detail::Nds);
        if (v == 10) s.vat10 += supplier / (v + 100) * v;
        else if (v == 18 || v == 20) s.vat20 += supplier / (v + 100) * v;
        else if (v == 0) s.vat0 += supplier;
    }
    return s;
}

void saveReceiptHeader(RuleContext& ctx, qint64 doc, const QString& operation, const std::function<void(View&)>& change)
{
    View own(ctx.dm.store(), Dok::table.db, Dok::table);
    own.open();
    if (!own.locate(Dok::Kod, doc))
        throw store::StoreError(QStringLiteral("Документ прихода %1 удален другим пользователем.").arg(doc));
    const bool journal = !operation.isEmpty() && store::rules::journalOn(ctx);
    if (journal) ctx.operationText = operation;
    own.edit();
    if (journal) store::rules::gurnalOpen(ctx, store::rules::receiptHeaderImage(own), 2, ctx.pointCode(), 1, 1);
    change(own);
    if (journal) store::rules::gurnalClose(ctx, store::rules::receiptHeaderImage(own));
    own.post();
}

void moveSupplierBalance(RuleContext& ctx, qint64 supplier, double amount)
{
    if (amount == 0 || !ctx.settings.checked(QStringLiteral("CheckBoxDokSumKlient"))) return;
    View clients(ctx.dm.store(), Klient::table.db, Klient::table);
    clients.open();
    if (!clients.locate(Klient::Kod, supplier)) return;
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
