/*
 * Sums each client's receipts, invoices and payments before a period and within it, using grouped
 * reads for each BalanceSource at each trading point, and derives opening and closing balances
 * from them. Each source names two ClientTurnover members by pointer-to-member, one for before the
 * period and one for during it. The read sums are added into those members, merged by client code
 * in a map, and returned sorted by name. listed and wholeKopecks apply the report kinds'
 * thresholds to rounded balances.
 */
#include "reports/ClientTurnover.h"

#include "platform/Money.h"
#include "reports/BalanceSources.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace lv::reports {

namespace {

using store::where::Compare;
namespace keys = store::keys;

} // namespace

PointTables currentPointTables(store::Store& s, bool withDocuments)
{
    // The six document and note tables are always set; documents stays null unless asked for.
    PointTables t{
        .receipts = &s.table(keys::Dok::table.db, keys::Dok::table),
        .invoices = &s.table(keys::Naklad::table.db, keys::Naklad::table),
        .paidToClients = &s.table(keys::History::table.db, keys::History::table),
        .paidByClients = &s.table(keys::HistoryP::table.db, keys::HistoryP::table),
        .receiptNotes = &s.table(keys::PsDok::table.db, keys::PsDok::table),
        .invoiceNotes = &s.table(keys::Ps::table.db, keys::Ps::table),
    };
    if (withDocuments) t.documents = &s.table(keys::Document::table.db, keys::Document::table);
    return t;
}

double ClientTurnover::opening() const
{
    // Example: openPrihod 500, openPayPrihod 200, openRashod 450, openPayRashod 100 give 500 − 200
    // − 450 + 100 = −50, a debtor.
    return platform::roundMoney(openPrihod - openPayPrihod - openRashod + openPayRashod);
}

double ClientTurnover::closing() const
{
    // The period's movements are added with the same signs to the unrounded opening terms, and the
    // result is rounded once.
    return platform::roundMoney(openPrihod - openPayPrihod - openRashod + openPayRashod + prihod - payPrihod - rashod + payRashod);
}

qint64 wholeKopecks(double amount)
{
    // llround of the scaled value, rather than a cast, so an amount of 0.01 that scales to
    // 0.99999… still counts as 1 kopeck.
    return std::llround(platform::roundMoney(amount) * 100);
}

bool listed(BalanceKind kind, double closing)
{
    const qint64 k = wholeKopecks(closing);
    switch (kind) {
    // The balance must lie beyond one kopeck either way: 0.02 is listed, while 0.01, 0 and −0.01
    // are not.
    case BalanceKind::All: return k > 1 || k < -1;
    case BalanceKind::Debtors: return k < -1;
    case BalanceKind::Creditors: return k > 1;
    case BalanceKind::Unfiltered: return true;
    }
    // Reached only for a kind outside the four named values.
    return false;
}

std::vector<ClientTurnover> clientTurnovers(store::Store& s, const std::vector<PointTables>& points, const QDate& from,
                                            const QDate& to, std::optional<qint64> client)
{
    std::unordered_map<qint64, ClientTurnover> byClient;
    for (const PointTables& point : points) {
        for (const BalanceSource& source : balanceSources(point)) {
            // Before the period, then in it.
            const std::pair<std::vector<store::SqlCondition>, double ClientTurnover::*> spans[] = {
                {{store::where::compare(source.ownField(source.date), Compare::Less, from)}, source.before},
                {{store::where::compare(source.ownField(source.date), Compare::AtLeast, from),
                  store::where::compare(source.ownField(source.date), Compare::AtMost, to)},
                 source.during},
            };
            for (const auto& [dates, column] : spans) {
                // Each span starts from the source's own conditions for the client, and the span's
                // date conditions are appended to them.
                store::FiguresRead read = source.read(s, client);
                read.figures = {{store::Figure::Of::Sum, {source.ownField(source.amount)}}};
                read.where.insert(read.where.end(), dates.begin(), dates.end());
                // Grouping by the client's code and name under alias K puts the code at group[0]
                // and the name at group[1].
                read.groupBy = {QStringLiteral("K.") + keys::Klient::Kod.name(), QStringLiteral("K.") + keys::Klient::NAME.name()};
                for (const store::FigureRow& row : store::readFigures(s, *source.table, read)) {
                    const qint64 code = store::toInt(row.group[0]);
                    ClientTurnover& t = byClient[code];
                    t.code = code;
                    t.name = store::toText(row.group[1]).trimmed();
                    // The += adds across sources and points, so a client found at two points gets
                    // both sums; the name is overwritten by the latest row.
                    t.*column += row.values[0];
                }
            }
        }
    }
    std::vector<ClientTurnover> out;
    out.reserve(byClient.size());
    for (auto& [code, t] : byClient) out.push_back(std::move(t));
    // Names are compared case-insensitively, and the code breaks ties so equal names keep a fixed
    // order.
    std::sort(out.begin(), out.end(), [](const ClientTurnover& a, const ClientTurnover& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.code < b.code;
    });
    return out;
}

} // namespace lv::reports
