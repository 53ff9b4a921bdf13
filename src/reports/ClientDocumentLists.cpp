/*
 * Builds the two printable lists of one client's documents over a period, one for receipts and one
 * for invoices, through one shared routine driven by a Side. Each Side names the access right, the
 * table, the fields to read and the heading prefix. documentsOf checks the right, looks up the
 * client, reads its rows in the date range ordered by date and kod, and packs them into a
 * one-report PreparedForm with a fixed column layout. clientDocumentReports hands both entries of
 * kEntries to the report catalogue.
 */
#include "reports/ClientDocumentLists.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/ListForm.h"
#include "platform/Money.h"
#include "platform/Prompt.h"
#include "report/DataSource.h"
#include "store/Conditions.h"
#include "store/RecordByCode.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

namespace lv::reports {

namespace {

using namespace report;
using namespace store::keys;
using print::Column;
using store::where::Compare;

// The columns' field names also become the VectorSource's field list through fieldsOf, so each row
// built in documentsOf must hold its values in this order: No, Date, Number, Code, Sum, Paid,
// Debt. Each x is the running sum of the widths before it, e.g. 32 = 10 + 22.
constexpr Column kColumns[] = {
    {.w = 10, .title = "№", .field = "No", .align = Align::Left},
    {.x = 10, .w = 22, .title = "Дата", .field = "Date", .align = Align::Left},
    {.x = 32, .w = 24, .title = "№ документа", .field = "Number", .align = Align::Left, .blankZero = true},
    {.x = 56, .w = 18, .title = "Код", .field = "Code", .align = Align::Left},
    {.x = 74, .w = 40, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 114, .w = 38, .title = "Оплачено", .field = "Paid", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 152, .w = 38, .title = "Долг", .field = "Debt", .decimals = 2, .summed = true, .blankZero = true},
};

const ReportDef& layout()
{
    // A function-local static builds the layout once, on first call, and both sides share it; each
    // Report holds only a pointer to it.
    static const ReportDef def = print::listLayout(QStringLiteral("Оборот по документам клиента"), Orientation::Portrait, kColumns);
    return def;
}

// One side's documents: the table, its sum field, and the title's words.
struct Side {
    // Checked by ctx.checkModule before anything is read.
    int right;
    store::TableKey table;
    // sum and paid feed the Sum and Paid columns; client is the field filtered to the chosen
    // client's code.
    store::FieldKey kod, date, number, sum, paid, client;
    // Put before the client's trimmed name in the Heading parameter.
    const char* heading;
};

std::optional<print::PreparedForm> documentsOf(store::rules::RuleContext& ctx, const ReportChoices& c, const Side& side)
{
    // Without the side's right nothing is read, and nullopt means no form.
    if (!ctx.checkModule(side.right)) return std::nullopt;
    store::Store& s = ctx.dm.store();
    store::RecordByCode client(s, Klient::table, c.client);
    // An unknown client code is reported to the user and yields no form, rather than an empty
    // list.
    if (!client.found()) {
        ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Клиент с кодом %1 не найден").arg(c.client));
        return std::nullopt;
    }
    const store::TableInfo& info = s.table(side.table.db, side.table);
    std::vector<QVariantList> rows;
    // The fields are read as date, number, kod, sum, paid, so r[0]..r[4] below follow that order;
    // both date bounds are inclusive, and rows come ordered by date, then kod.
    for (const store::RecordRow& r : store::readRecords(s, {side.table.db, side.table,
                                                           {side.date, side.number, side.kod, side.sum, side.paid},
                                                           {store::where::keyEquals(info, side.client.name(), c.client),
                                                            store::where::compare(side.date.name(), Compare::AtLeast, c.from),
                                                            store::where::compare(side.date.name(), Compare::AtMost, c.to)},
                                                           {side.date, side.kod}})) {
        // Sum and paid are money-rounded before the debt is taken, and the difference is rounded
        // again, so the Debt column always equals the printed Sum minus the printed Paid.
        const double sum = platform::roundMoney(store::toDouble(r[3]));
        const double paid = platform::roundMoney(store::toDouble(r[4]));
        // No is 1-based, counted from the rows collected so far; number and kod are turned into
        // integers, and a number of 0 is left blank by that column's blankZero.
        rows.push_back({qint64(rows.size() + 1), store::toDate(r[0]).toString(QStringLiteral("dd.MM.yyyy")), store::toInt(r[1]),
                        store::toInt(r[2]), sum, paid, platform::roundMoney(sum - paid)});
    }
    print::PreparedForm form;
    Report rep{.def = &layout()};
    // form.keep takes the source into the form, so the Report's source pointer is tied to the form
    // that the Report is pushed into.
    rep.source = form.keep(std::make_unique<VectorSource>(print::fieldsOf(kColumns), std::move(rows)));
    rep.params = {
        {"Heading", QString::fromUtf8(side.heading) + client.view.asString(Klient::NAME).trimmed()},
        {"Subheading", periodTitle(QStringLiteral("за период с "), c)},
    };
    form.reports.push_back(std::move(rep));
    return form;
}

// The two sides differ in right, table, heading and sum field: receipts read SUM_Sertifikat,
// invoices read SumSkid.
const Side kReceipts{kClientReceiptsRight, Dok::table, Dok::Kod, Dok::Data, Dok::N_nakladnoi, Dok::SUM_Sertifikat, Dok::Payment,
                     Dok::Kod_Klienta, "Оборот в приходе: "};
const Side kInvoices{kClientInvoicesRight, Naklad::table, Naklad::Kod, Naklad::Data, Naklad::N_nakladnoi, Naklad::SumSkid, Naklad::Payment,
                     Naklad::Kod_Klienta, "Оборот в расходе: "};

std::optional<print::PreparedForm> receipts(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress&)
{
    return documentsOf(ctx, c, kReceipts);
}

std::optional<print::PreparedForm> invoices(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress&)
{
    return documentsOf(ctx, c, kInvoices);
}

// Each entry pairs a catalogue id with its title, the same right that documentsOf checks again,
// and its builder.
const ReportEntry kEntries[] = {
    {clientDocumentList::kReceipts, "Оборот в приходе", kClientReceiptsRight, &receipts, true},
    {clientDocumentList::kInvoices, "Оборот в расходе", kClientInvoicesRight, &invoices, true},
};

} // namespace

// The span views the namespace-scope array, so it stays valid for the whole run.
std::span<const ReportEntry> clientDocumentReports()
{
    return kEntries;
}

} // namespace lv::reports
