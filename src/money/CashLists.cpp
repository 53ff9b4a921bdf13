#include "money/CashLists.h"

#include "money/Records.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/ListForm.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/query/Query.h"

#include <QHash>
#include <map>

namespace lv::money {

namespace {

using namespace report;
using store::Db;

constexpr print::Column kByClient[] = {
    {.w = 120, .title = "Кому выданы деньги/От кого приняты", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 120, .w = 35, .title = "Приход", .field = "In", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 155, .w = 35, .title = "Расход", .field = "Out", .decimals = 2, .summed = true, .blankZero = true},
};
constexpr print::Column kByPerson[] = {
    {.w = 70, .title = "Подотчетное лицо [клиент]", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 70, .w = 16, .title = "№ Док.", .field = "Number", .align = Align::Left, .wrap = true},
    {.x = 86, .w = 20, .title = "Дата", .field = "Date", .align = Align::Left, .wrap = true},
    {.x = 106, .w = 24, .title = "Приход", .field = "In", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 130, .w = 24, .title = "Расход", .field = "Out", .decimals = 2, .summed = true, .blankZero = true},
    {.x = 154, .w = 36, .title = "Основание", .field = "Ground", .align = Align::Left, .wrap = true},
};

} // namespace

print::PreparedForm cashList(store::rules::RuleContext& ctx, CashList kind, const QDate& from, const QDate& to)
{
    static const ReportDef byClient = print::listLayout(QStringLiteral("Отчет по кассе"), Orientation::Portrait, kByClient);
    static const ReportDef byPerson = print::listLayout(QStringLiteral("Отчет по подотчетным лицам"), Orientation::Portrait, kByPerson);
    store::Store& s = ctx.dm.store();
    const QHash<qint64, QString> clients = namesByCode(s, Db::Basa, "KLIENT_", QStringLiteral("NAME"));
    const QHash<qint64, QString> people = namesByCode(s, Db::BuhOVR, "SPRCIVIL", QStringLiteral("Surname_Fam, Name, Patronymic_Otch"));
    store::Query q(s, Db::BuhOVR,
                   QStringLiteral("SELECT N_Dok, Data, Summa, Osnovanie, PlusMinus, FromFIO, Kod_Klient FROM \"DokKassa.DB\" "
                                  "WHERE (Data>=:B) and (Data<=:E) ORDER BY Data, PlusMinus DESC, N_Dok"));
    q.setParam(QStringLiteral("B"), from);
    q.setParam(QStringLiteral("E"), to);
    q.open();
    std::vector<QVariantList> rows;
    if (kind == CashList::ByClient) {
        // Summed by the client's name, incoming before outgoing.
        std::map<QString, std::pair<double, double>> sums;
        for (q.first(); !q.eof(); q.next()) {
            auto& [in, out] = sums[clients.value(q.asInt(QStringLiteral("Kod_Klient")))];
            (store::toBool(q.value(QStringLiteral("PlusMinus"))) ? in : out) += q.asDouble(QStringLiteral("Summa"));
        }
        for (const auto& [name, sum] : sums) rows.push_back({name, sum.first, sum.second});
    } else {
        for (q.first(); !q.eof(); q.next()) {
            const qint64 person = q.asInt(QStringLiteral("FromFIO"));
            if (!people.contains(person)) continue;   // an order without a person is not theirs
            const bool in = store::toBool(q.value(QStringLiteral("PlusMinus")));
            const double sum = q.asDouble(QStringLiteral("Summa"));
            rows.push_back({people.value(person) + QStringLiteral(" [") + clients.value(q.asInt(QStringLiteral("Kod_Klient"))) + QLatin1Char(']'),
                            q.asInt(QStringLiteral("N_Dok")), store::toDate(q.value(QStringLiteral("Data"))).toString(QStringLiteral("dd.MM.yyyy")),
                            in ? sum : 0.0, in ? 0.0 : sum, q.asString(QStringLiteral("Osnovanie")).trimmed()});
        }
    }
    const QString title = kind == CashList::ByClient ? QStringLiteral("Отчет по кассе") : QStringLiteral("Отчет по подотчетным лицам");
    const QString period = from == to ? QStringLiteral(" за ") + from.toString(QStringLiteral("dd.MM.yyyy"))
                                      : QStringLiteral(" c %1 по %2").arg(from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy")));
    print::PreparedForm form;
    Report r{.def = kind == CashList::ByClient ? &byClient : &byPerson};
    r.source = form.keep(std::make_unique<VectorSource>(kind == CashList::ByClient ? print::fieldsOf(kByClient) : print::fieldsOf(kByPerson), std::move(rows)));
    r.params = {{"Heading", title + period}};
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::money
