/*
 * Describes each origin of a client's balance amounts as a BalanceSource and turns any one of them
 * into a grouped figures read. Each read aliases the source's own table as D, joins the client
 * table as K, and filters by one client, or by the clients whose OstOpen is 0 or less, and for
 * DOCUMENT records by PlusMinus. balanceSources lists receipts, payments to clients, invoices and
 * payments by clients, then, when the point has a documents table, two DOCUMENT entries split by
 * PlusMinus.
 */
#include "reports/BalanceSources.h"

#include "store/Conditions.h"
#include "store/Store.h"
#include "store/schema/Keys.h"

namespace lv::reports {

namespace {

namespace keys = store::keys;
using T = ClientTurnover;

// where(), joins() and read() all name the two tables by these aliases, so a change here must stay
// consistent across all three.
const QString kOwn = QStringLiteral("D");
const QString kClient = QStringLiteral("K");

} // namespace

QString BalanceSource::ownField(store::FieldKey field)
{
    return kOwn + QLatin1Char('.') + field.name();
}

std::vector<store::SqlCondition> BalanceSource::where(store::Store& s, std::optional<qint64> only) const
{
    std::vector<store::SqlCondition> out;
    // With a client code only that client's records are read; otherwise the OstOpen condition is
    // placed on alias K, which exists only because joins() joins the client table under that name.
    if (only)
        out.push_back(store::where::keyEquals(*table, client, *only, kOwn));
    else
        out.push_back(store::where::keyCompare(s.table(keys::Klient::table.db, keys::Klient::table), keys::Klient::OstOpen,
                                               store::where::Compare::AtMost, 0, kClient));
    // Only the DOCUMENT entries set plusMinus; the other sources read all of their records.
    if (plusMinus) out.push_back(store::where::keyEquals(*table, keys::Document::PlusMinus, *plusMinus, kOwn));
    return out;
}

std::vector<store::Join> BalanceSource::joins() const
{
    return {{keys::Klient::table.db, keys::Klient::table, kClient, keys::Klient::Kod, ownField(client)}};
}

store::FiguresRead BalanceSource::read(store::Store& s, std::optional<qint64> only) const
{
    store::FiguresRead r;
    // The database is fixed here, while the table comes from the source.
    r.db = store::Db::RedoRazuSpider;
    r.table = table->name;
    r.where = where(s, only);
    r.alias = kOwn;
    r.joins = joins();
    return r;
}

std::vector<BalanceSource> balanceSources(const PointTables& p)
{
    using D = keys::Document;
    // The payment sources use KOD both as code and as number, so "№ /код" shows the payment's
    // code; receipts and invoices take their note from a note table, and payments take it from
    // their own PS field.
    std::vector<BalanceSource> out = {
        {.table = p.receipts, .client = keys::Dok::Kod_Klienta, .date = keys::Dok::Data, .amount = keys::Dok::SUM_Sertifikat,
         .code = keys::Dok::Kod, .number = keys::Dok::N_nakladnoi, .before = &T::openPrihod, .during = &T::prihod,
         .column = DocumentColumn::Receipts, .noteTable = p.receiptNotes},
        {.table = p.paidToClients, .client = keys::History::KOD_PLAT, .date = keys::History::DATA, .amount = keys::History::SUM,
         .code = keys::History::KOD, .number = keys::History::KOD, .before = &T::openPayPrihod, .during = &T::payPrihod,
         .column = DocumentColumn::PaidToClient, .noteField = keys::History::PS},
        {.table = p.invoices, .client = keys::Naklad::Kod_Klienta, .date = keys::Naklad::Data, .amount = keys::Naklad::SumSkid,
         .code = keys::Naklad::Kod, .number = keys::Naklad::N_nakladnoi, .before = &T::openRashod, .during = &T::rashod,
         .column = DocumentColumn::Invoices, .noteTable = p.invoiceNotes},
        {.table = p.paidByClients, .client = keys::HistoryP::KOD_PLAT, .date = keys::HistoryP::DATA, .amount = keys::HistoryP::SUM,
         .code = keys::HistoryP::KOD, .number = keys::HistoryP::KOD, .before = &T::openPayRashod, .during = &T::payRashod,
         .column = DocumentColumn::PaidByClient, .noteField = keys::HistoryP::PS},
    };
    // Both DOCUMENT entries read the same table and differ only in plusMinus, so a record with
    // PlusMinus false or true is counted in exactly one payment column.
    if (p.documents) {
        // An accounting document counts as a payment: PlusMinus false as one
        // to the client, true as one by the client.
        out.push_back({.table = p.documents, .client = D::KodKlienta, .date = D::DateDocument, .amount = D::Sum, .code = D::Kod,
                       .number = D::Num_Dok, .plusMinus = false, .before = &T::openPayPrihod, .during = &T::payPrihod,
                       .column = DocumentColumn::PaidToClient, .noteField = D::Contents});
        out.push_back({.table = p.documents, .client = D::KodKlienta, .date = D::DateDocument, .amount = D::Sum, .code = D::Kod,
                       .number = D::Num_Dok, .plusMinus = true, .before = &T::openPayRashod, .during = &T::payRashod,
                       .column = DocumentColumn::PaidByClient, .noteField = D::Contents});
    }
    return out;
}

} // namespace lv::reports
