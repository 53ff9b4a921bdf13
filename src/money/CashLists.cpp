/*
 * Builds the two period lists of cash orders as one printable report. A single query reads the
 * period's orders, keeping only one cashier's when `cashier` is above 0, sorted by date, then
 * incoming before outgoing, then number. A first pass over the rows collects the client and person
 * codes, so only those names are looked up. A second pass makes the rows: sums per client name for
 * ByClient, or one row per order that names a known person for ByPerson. The rows feed a
 * VectorSource that the form keeps, bound to a layout built once per kind.
 */
#include "money/CashLists.h"

#include "money/Records.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/ListForm.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/query/Query.h"
#include "store/schema/Keys.h"

#include <QHash>
#include <map>

namespace lv::money {

namespace {

using namespace report;
using store::Db;
using K = store::keys::DokKassa;
using C = store::keys::Klient;
using S = store::keys::SprCivil;

// Columns of the by-client list: a wrapped name, then incoming and outgoing sums that are totalled
// and left blank at zero. The columns span x 0 to 190 (155 + 35) on the portrait page.
constexpr print::Column kByClient[] = {
    {.w = 120, .title = "Кому выданы деньги/От кого приняты", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 120, .w = 35, .title = "Приход", .field = "In", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 155, .w = 35, .title = "Расход", .field = "Out", .decimals = 2, .summed = true, .blankZero = true},
};
// The field names must match the order of the values pushed into each ByPerson row below: Name,
// Number, Date, In, Out, Ground. The widths again end at 190 (154 + 36).
constexpr print::Column kByPerson[] = {
    {.w = 70, .title = "Подотчетное лицо [клиент]", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 70, .w = 16, .title = "№ Док.", .field = "Number", .align = Align::Left, .wrap = true},
    {.x = 86, .w = 20, .title = "Дата", .field = "Date", .align = Align::Left, .wrap = true},
    {.x = 106, .w = 24, .title = "Приход", .field = "In", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 130, .w = 24, .title = "Расход", .field = "Out", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 154, .w = 36, .title = "Основание", .field = "Ground", .align = Align::Left, .wrap = true},
};

} // namespace

print::PreparedForm cashList(store::rules::RuleContext& ctx, CashList kind, const QDate& from, const QDate& to, qint64 cashier)
{
    // Static, so each layout is built on the first call and reused by every later call of the same
    // kind.
    static const ReportDef byClient = print::listLayout(QStringLiteral("Отчет по кассе"), Orientation::Portrait, kByClient);
    static const ReportDef byPerson = print::listLayout(QStringLiteral("Отчет по подотчетным лицам"), Orientation::Portrait, kByPerson);
    store::Store& s = ctx.dm.store();
    // The %9 filter appears only when `cashier` is above 0, so the :C parameter is bound under
    // that same test. DESC on PlusMinus puts incoming (true) before outgoing on each date.
    store::Query q(s, K::table.db,
                   QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM \"%8.DB\" "
                                  "WHERE (%2>=:B) and (%2<=:E)%9 ORDER BY %2, %5 DESC, %1")
                       .arg(K::N_Dok.name(), K::Data.name(), K::Summa.name(), K::Osnovanie.name(), K::PlusMinus.name(), K::FromFIO.name(),
                            K::Kod_Klient.name(), K::table.name(),
                            cashier > 0 ? QStringLiteral(" and (%1=:C)").arg(K::Kod_Kassira.name()) : QString()));
    q.setParam(QStringLiteral("B"), from);
    q.setParam(QStringLiteral("E"), to);
    if (cashier > 0) q.setParam(QStringLiteral("C"), cashier);
    q.open();
    // Only the names of the clients and people the orders name are read.
    QSet<qint64> clientCodes, personCodes;
    // The first of two passes; the query is rewound with first() for the second.
    for (q.first(); !q.eof(); q.next()) {
        clientCodes.insert(q.asInt(K::Kod_Klient));
        personCodes.insert(q.asInt(K::FromFIO));
    }
    // QHash::value gives an empty string for a code with no name, so unknown clients print blank
    // instead of failing.
    const QHash<qint64, QString> clients = store::namesOfCodes(s, C::table, C::Kod, {C::NAME}, clientCodes);
    const QHash<qint64, QString> people =
        store::namesOfCodes(s, S::table, S::Kod, {S::Surname_Fam, S::Name, S::Patronymic_Otch}, personCodes);
    std::vector<QVariantList> rows;
    if (kind == CashList::ByClient) {
        // Summed by the client's name, incoming before outgoing.
        std::map<QString, std::pair<double, double>> sums;
        for (q.first(); !q.eof(); q.next()) {
            // Example: one client's incoming 100 and outgoing 30 give the row {name, 100, 30}.
            // Orders whose client has no name add to the empty-named row.
            auto& [in, out] = sums[clients.value(q.asInt(K::Kod_Klient))];
            (q.asBool(K::PlusMinus) ? in : out) += q.asDouble(K::Summa);
        }
        for (const auto& [name, sum] : sums) rows.push_back({name, sum.first, sum.second});
    } else {
        for (q.first(); !q.eof(); q.next()) {
            const qint64 person = q.asInt(K::FromFIO);
            if (!people.contains(person)) continue;   // an order without a person is not theirs
            const bool in = q.asBool(K::PlusMinus);
            const double sum = q.asDouble(K::Summa);
            // The name reads "person [client]". The number goes in as an integer and the date as
            // dd.MM.yyyy text. In and Out get the sum on one side and 0.0 on the other, so
            // blankZero hides the unused side.
            rows.push_back({people.value(person) + QStringLiteral(" [") + clients.value(q.asInt(K::Kod_Klient)) + QLatin1Char(']'),
                            q.asInt(K::N_Dok), q.asDate(K::Data).toString(QStringLiteral("dd.MM.yyyy")), in ? sum : 0.0, in ? 0.0 : sum,
                            q.asString(K::Osnovanie).trimmed()});
        }
    }
    const QString title = kind == CashList::ByClient ? QStringLiteral("Отчет по кассе") : QStringLiteral("Отчет по подотчетным лицам");
    // A one-day period gets " за " and that date; a longer one gets " c <from> по <to>".
    const QString period = from == to ? QStringLiteral(" за ") + from.toString(QStringLiteral("dd.MM.yyyy"))
                                      : QStringLiteral(" c %1 по %2").arg(from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy")));
    print::PreparedForm form;
    Report r{.def = kind == CashList::ByClient ? &byClient : &byPerson};
    // form.keep takes ownership of the source, so r.source stays valid for as long as the returned
    // form lives.
    r.source = form.keep(std::make_unique<VectorSource>(kind == CashList::ByClient ? print::fieldsOf(kByClient) : print::fieldsOf(kByPerson), std::move(rows)));
    r.params = {{"Heading", title + period}};
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::money
