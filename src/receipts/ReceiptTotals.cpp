#include "receipts/ReceiptTotals.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/Journal.h"
#include "datamodule/rules/RuleContext.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/engine/Engine.h"
#include "store/schema/Keys.h"

namespace lv::receipts {

using store::View;
using namespace store::keys;

ReceiptSums sumLines(RuleContext& ctx, qint64 doc)
{
    // One statement over the document's lines, inside the caller's transaction.
    store::Store& s = ctx.dm.store();
    const auto q = [](store::FieldKey f) { return QStringLiteral("COALESCE(\"%1\", 0)").arg(QString(f)); };
    const QString supplier = q(Detail::Sum_SkladN2);
    const QString vat = q(Detail::Nds);
    auto st = s.engine().prepare(
        QStringLiteral("SELECT SUM(%1), SUM(%2), SUM(%3), SUM(CASE WHEN %4 = 10 THEN %3 * 1.0 / (%4 + 100) * %4 ELSE 0 END), "
                       "SUM(CASE WHEN %4 IN (18, 20) THEN %3 * 1.0 / (%4 + 100) * %4 ELSE 0 END), SUM(CASE WHEN %4 = 0 THEN %3 ELSE 0 END) "
                       "FROM %5 WHERE \"%6\" = ?")
            .arg(q(Detail::Sum_All), q(Detail::Sum_SkladN1), supplier, vat, s.table(Detail::table.db, Detail::table).qualified(),
                 QString(Detail::Nakladnaj)));
    st->bind(1, doc);
    ReceiptSums sums;
    if (st->step()) {
        sums.purchase = store::toDouble(st->column(0));
        sums.sale = store::toDouble(st->column(1));
        sums.supplier = store::toDouble(st->column(2));
        sums.vat10 = store::toDouble(st->column(3));
        sums.vat20 = store::toDouble(st->column(4));
        sums.vat0 = store::toDouble(st->column(5));
    }
    return sums;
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
