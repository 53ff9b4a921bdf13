/*
 * Reads one sales invoice for printing. readInvoice loads the header record by code and copies its
 * numbers, dates and totals. It derives the discount and cost sum, then looks up the payment
 * method's name, the invoice's note, the firm's footer text and the four parties. The currency
 * setting and the one-column flag come from the settings and the system view, and the amount due
 * is spelled in words last.
 */
#include "print/InvoiceData.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/CalcFormulas.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/AmountInWords.h"
#include "store/RecordByCode.h"
#include "store/View.h"
#include "store/schema/Keys.h"

using lv::store::DmView;

namespace lv::print {

namespace {

using store::keys::Naklad;

QString methodName(store::Store& s, qint64 method)
{
    // An unknown method code gives an empty name rather than a failure.
    store::RecordByCode m(s, store::keys::Met::table, method);
    return m.found() ? m.view.asString(store::keys::Met::Name).trimmed() : QString();
}

QString invoiceNote(store::Store& s, qint64 invoice)
{
    store::View notes(s, store::keys::Ps::table.db, store::keys::Ps::table);
    // The notes are ranged by invoice code, and only the current record of the opened range is
    // read. When no note exists, the note is empty.
    notes.setIndexFieldNames(QStringLiteral("kod_shet"));
    notes.setRange({invoice}, {invoice});
    notes.open();
    return notes.isEmpty() ? QString() : notes.asString(QStringLiteral("ps")).trimmed();
}

} // namespace

std::optional<InvoiceData> readInvoice(store::rules::RuleContext& ctx, qint64 invoice)
{
    store::Store& s = ctx.dm.store();
    store::RecordByCode header(s, Naklad::table, invoice);
    store::View& n = header.view;
    // A missing invoice is reported to the person here, so callers return without a message of
    // their own.
    if (!header.found()) {
        ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Накладная с кодом %1 не найдена").arg(invoice));
        return std::nullopt;
    }
    InvoiceData d;
    d.code = invoice;
    d.number = store::toText(n.value(Naklad::N_nakladnoi));
    d.billNumber = store::toText(n.value(Naklad::N_SHET));
    d.orderNumber = store::toText(n.value(Naklad::N_Zakaz));
    d.date = n.value(Naklad::Data).toDate();
    d.dateReal = n.value(Naklad::DateReal).toDate();
    d.listSum = n.asDouble(Naklad::Sum_Prodagi);
    d.due = n.asDouble(Naklad::SumSkid);
    // The discount and the cost sum are computed by saleFigures from the list sum, the amount due,
    // the payment, the income and the bonus figures; they are not read as stored columns.
    const store::rules::SaleFigures figures =
        store::rules::saleFigures(d.listSum, d.due, n.asDouble(Naklad::Payment), n.asDouble(Naklad::Dohod),
                                  n.asDouble(Naklad::ProcBonus), n.asDouble(Naklad::BonusPayment));
    d.discount = figures.skid;
    d.costSum = figures.sumFab;
    d.vat10 = n.asDouble(Naklad::NDS10);
    d.vat20 = n.asDouble(Naklad::NDS20);
    d.base10 = n.asDouble(Naklad::SUMN10NDS);
    d.base20 = n.asDouble(Naklad::SUMN20NDS);
    d.salesTax = n.asDouble(Naklad::NP5SUM);
    d.salesTaxBase = n.asDouble(Naklad::NP5BazaSUM);
    d.method = n.asInt(Naklad::Met);
    d.legal = n.asBool(Naklad::Legal);
    d.paidLater = n.asBool(Naklad::Oplata);
    d.methodName = methodName(s, d.method);
    d.note = invoiceNote(s, invoice);
    // The footer text is read only when the INFO view is open and holds a record, otherwise it
    // stays empty.
    if (store::View& i = ctx.dm.view(DmView::INFO); i.isOpen() && !i.isEmpty())
        d.info = i.asString(QStringLiteral("Info")).trimmed();

    d.seller = firm(s, n.asInt(Naklad::Kod_Prodavca));
    d.buyer = client(s, n.asInt(Naklad::Kod_Klienta));
    const qint64 consignee = n.asInt(Naklad::Kod_GruzPol);
    // A consignee code of 0 makes the buyer stand in as consignee; hasConsignee keeps whether a
    // separate one was set.
    d.hasConsignee = consignee != 0;
    d.consignee = d.hasConsignee ? client(s, consignee) : d.buyer;
    const qint64 consignor = n.asInt(Naklad::Kod_GruzOut);
    d.hasConsignor = consignor != 0;
    // In the same way, with no consignor the seller stands in as consignor.
    d.consignor = d.hasConsignor ? client(s, consignor) : d.seller;

    d.country = ctx.settings.number(QStringLiteral("SpinEditCountry"));
    store::View& system = ctx.dm.view(DmView::system);
    // The flag is false unless the system view is open and has a record.
    d.oneColumn = system.isOpen() && !system.isEmpty() && system.asBool(QStringLiteral("Installations"));
    // Words are built from the amount due (d.due), in the currency chosen by the country setting.
    d.words = amountInWords(d.country, d.due);
    return d;
}

} // namespace lv::print
