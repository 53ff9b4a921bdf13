#include "reports/CashFigures.h"

#include "platform/Money.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QSet>

namespace lv::reports {

namespace {

using namespace store::keys;
using store::SqlCondition;
using store::where::Compare;
using Of = store::Figure::Of;

constexpr int kCashDeskMethod = 1;   // the payment method of an immediate cash sale or purchase

QString cashField(const char* alias, store::FieldKey field) { return QLatin1String(alias) + QLatin1Char('.') + field.name(); }

// The conditions of one side's payment records: cash, dated `from`..`to`
// (no `from`: before `to`), made by `operatorCode` when above 0.
template <class Pay>
std::vector<SqlCondition> cashPayments(store::Store& s, const QDate& from, const QDate& to, bool before, qint64 operatorCode,
                                       const QString& alias = {})
{
    const store::TableInfo& info = s.table(Pay::table.db, Pay::table);
    const QString date = alias.isEmpty() ? Pay::DATA.name() : alias + QLatin1Char('.') + Pay::DATA.name();
    std::vector<SqlCondition> where{store::where::keyCompare(info, Pay::TipPlat, Compare::AtMost, kCashDeskMethod, alias)};
    if (before) {
        where.push_back(store::where::compare(date, Compare::Less, to));
    } else {
        where.push_back(store::where::compare(date, Compare::AtLeast, from));
        where.push_back(store::where::compare(date, Compare::AtMost, to));
    }
    if (operatorCode > 0) where.push_back(store::where::keyEquals(info, Pay::Operator, operatorCode, alias));
    return where;
}

// The cash payments of one side over the period: all of them, and those
// against documents of the cash method. Everything not against a cash
// document counts as the other line, so the two lines always add up to the
// cash that moved (a payment whose document is gone still moved money).
template <class Pay, class Doc>
std::pair<double, double> paymentsByMethod(store::Store& s, const QDate& from, const QDate& to)
{
    const double all = store::sumOf(s, Pay::table.db, Pay::table, Pay::SUM, cashPayments<Pay>(s, from, to, false, 0));
    std::vector<SqlCondition> where = cashPayments<Pay>(s, from, to, false, 0, QStringLiteral("P"));
    where.push_back(store::where::keyEquals(s.table(Doc::table.db, Doc::table), Doc::Met, kCashDeskMethod, QStringLiteral("D")));
    const std::vector<store::FigureRow> cash =
        store::readFigures(s, {Pay::table.db, Pay::table, {{Of::Sum, {Pay::SUM}}}, where, {}, {}, QStringLiteral("P"),
                               {{Doc::table.db, Doc::table, QStringLiteral("D"), Doc::Kod, cashField("P", Pay::KOD_SHETA)}}});
    const double onCash = cash.empty() ? 0.0 : cash.front().values.front();
    return {platform::roundMoney(onCash), platform::roundMoney(all - onCash)};
}

// The cash payments of one side carried into cash orders (or made by one):
// their money stands in the orders' sums already. With `cashier` above 0,
// those this user took carried into this user's orders: the part of that
// cashier's orders the cashier's payment lines count.
template <class Pay>
double carriedIntoOrders(store::Store& s, const QDate& from, const QDate& to, bool before, qint64 cashier)
{
    const QString alias = QStringLiteral("P");
    std::vector<SqlCondition> where = cashPayments<Pay>(s, from, to, before, cashier, alias);
    where.push_back(store::where::keyCompare(s.table(Pay::table.db, Pay::table), Pay::KodOrder, Compare::Greater, 0, alias));
    std::vector<store::Join> joins;
    if (cashier > 0) {
        joins.push_back({DokKassa::table.db, DokKassa::table, QStringLiteral("O"), DokKassa::Kod, cashField("P", Pay::KodOrder)});
        where.push_back(store::where::keyEquals(s.table(DokKassa::table.db, DokKassa::table), DokKassa::Kod_Kassira, cashier,
                                                QStringLiteral("O")));
    }
    const std::vector<store::FigureRow> rows =
        store::readFigures(s, {Pay::table.db, Pay::table, {{Of::Sum, {Pay::SUM}}}, where, {}, {}, alias, joins});
    return rows.empty() ? 0.0 : rows.front().values.front();
}

// Incoming and outgoing cash orders dated `from`..`to` (before `to` when
// `before`), those of cashier `cashier` when above 0. An order made from the
// day's cash payments, or paying documents, holds money the payment lines
// count already: that part is counted once, with the payments.
std::pair<double, double> cashOrderSums(store::Store& s, const QDate& from, const QDate& to, bool before, qint64 cashier = 0)
{
    using K = DokKassa;
    const store::TableInfo& info = s.table(K::table.db, K::table);
    std::vector<SqlCondition> where;
    if (before) {
        where.push_back(store::where::compare(K::Data, Compare::Less, to));
    } else {
        where.push_back(store::where::compare(K::Data, Compare::AtLeast, from));
        where.push_back(store::where::compare(K::Data, Compare::AtMost, to));
    }
    if (cashier > 0) where.push_back(store::where::keyEquals(info, K::Kod_Kassira, cashier));
    double in = 0, out = 0;
    for (const store::FigureRow& r : store::readFigures(s, {K::table.db, K::table, {{Of::Sum, {K::Summa}}}, where, {K::PlusMinus}}))
        (store::toBool(r.group.front()) ? in : out) += r.values.front();
    in -= carriedIntoOrders<HistoryP>(s, from, to, before, cashier);
    out -= carriedIntoOrders<History>(s, from, to, before, cashier);
    return {platform::roundMoney(in), platform::roundMoney(out)};
}

// The sum of `field` of the documents of the cash method dated `from`..`to`.
template <class Doc>
double cashDocuments(store::Store& s, store::FieldKey field, const QDate& from, const QDate& to, qint64 operatorCode)
{
    const store::TableInfo& info = s.table(Doc::table.db, Doc::table);
    std::vector<SqlCondition> where{store::where::keyEquals(info, Doc::Met, kCashDeskMethod),
                                    store::where::compare(Doc::Data, Compare::AtLeast, from),
                                    store::where::compare(Doc::Data, Compare::AtMost, to)};
    if (operatorCode > 0) where.push_back(store::where::keyEquals(info, Doc::Operator, operatorCode));
    return platform::roundMoney(store::sumOf(s, Doc::table.db, Doc::table, field, where));
}

template <class Pay>
double allCashPayments(store::Store& s, const QDate& from, const QDate& to, qint64 operatorCode)
{
    return platform::roundMoney(store::sumOf(s, Pay::table.db, Pay::table, Pay::SUM, cashPayments<Pay>(s, from, to, false, operatorCode)));
}

template <class Pay, class Doc>
std::vector<QVariantList> paymentRows(store::Store& s, const QDate& from, const QDate& to, qint64 operatorCode)
{
    std::vector<SqlCondition> where = cashPayments<Pay>(s, from, to, false, operatorCode, QStringLiteral("P"));
    where.push_back(store::where::keyCompare(s.table(Doc::table.db, Doc::table), Doc::Met, Compare::Greater, kCashDeskMethod, QStringLiteral("D")));
    const std::vector<store::RecordRow> found = store::readRecords(
        s, {Pay::table.db, Pay::table,
            {cashField("P", Pay::KOD_PLAT), cashField("P", Pay::KOD_SHETA), cashField("P", Pay::DATA), cashField("P", Pay::TIME), cashField("P", Pay::SUM), cashField("P", Pay::PS)},
            where,
            {cashField("P", Pay::DATA), cashField("P", Pay::TIME), cashField("P", Pay::KOD_SHETA)},
            QStringLiteral("P"),
            {{Doc::table.db, Doc::table, QStringLiteral("D"), Doc::Kod, cashField("P", Pay::KOD_SHETA)}}});
    QSet<qint64> parties;
    for (const store::RecordRow& r : found) parties.insert(store::toInt(r[0]));
    const QHash<qint64, QString> names = store::namesOfCodes(s, Klient::table, Klient::Kod, {Klient::NAME}, parties);
    std::vector<QVariantList> rows;
    rows.reserve(found.size());
    for (const store::RecordRow& r : found)
        rows.push_back({names.value(store::toInt(r[0])), store::toInt(r[1]), store::toDate(r[2]).toString(QStringLiteral("dd.MM.yyyy")),
                        store::toTime(r[3]).toString(QStringLiteral("hh:mm")), store::toDouble(r[4]), store::toText(r[5]).trimmed()});
    return rows;
}

} // namespace

double CashSummary::totalIn() const { return platform::roundMoney(inCashInvoices + inOtherInvoices + inOrders); }
double CashSummary::totalOut() const { return platform::roundMoney(outCashReceipts + outOtherReceipts + outOrders); }
double CashSummary::closing() const { return platform::roundMoney(opening + totalIn() - totalOut()); }

CashSummary cashSummary(store::Store& s, const QDate& from, const QDate& to)
{
    CashSummary c;
    const double paidBefore = store::sumOf(s, HistoryP::table.db, HistoryP::table, HistoryP::SUM, cashPayments<HistoryP>(s, {}, from, true, 0));
    const double paidOutBefore = store::sumOf(s, History::table.db, History::table, History::SUM, cashPayments<History>(s, {}, from, true, 0));
    const auto [inBefore, outBefore] = cashOrderSums(s, {}, from, true);
    c.opening = platform::roundMoney(paidBefore + inBefore - paidOutBefore - outBefore);
    std::tie(c.inCashInvoices, c.inOtherInvoices) = paymentsByMethod<HistoryP, Naklad>(s, from, to);
    std::tie(c.outCashReceipts, c.outOtherReceipts) = paymentsByMethod<History, Dok>(s, from, to);
    std::tie(c.inOrders, c.outOrders) = cashOrderSums(s, from, to, false);
    return c;
}

PlainCashSummary plainCashSummary(store::Store& s, const QDate& from, const QDate& to, qint64 operatorCode)
{
    PlainCashSummary c;
    c.cashInvoices = cashDocuments<Naklad>(s, Naklad::SumSkid, from, to, operatorCode);
    c.clientPayments = allCashPayments<HistoryP>(s, from, to, operatorCode);
    c.cashReceipts = cashDocuments<Dok>(s, Dok::SUM_Sertifikat, from, to, operatorCode);
    c.supplierPayments = allCashPayments<History>(s, from, to, operatorCode);
    std::tie(c.inOrders, c.outOrders) = cashOrderSums(s, from, to, false, operatorCode);
    return c;
}

std::vector<QVariantList> cashPaymentRows(store::Store& s, PaymentSide side, const QDate& from, const QDate& to, qint64 operatorCode)
{
    return side == PaymentSide::Clients ? paymentRows<HistoryP, Naklad>(s, from, to, operatorCode)
                                        : paymentRows<History, Dok>(s, from, to, operatorCode);
}

} // namespace lv::reports
