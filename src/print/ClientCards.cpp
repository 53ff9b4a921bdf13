/*
 * Builds the client cards as a landscape list form, one row per client record, each column folding
 * several of the client's fields into labelled lines. clientCards opens a view of the client
 * table, either ranged to one client code or ordered by name, turns each record into a row through
 * cardRow, and hands the rows to the shared list layout through a VectorSource that the form
 * keeps. For a single card it also passes a "Details" parameter with the firm's description and
 * its purchase and sales totals.
 */
#include "print/ClientCards.h"

#include "forms/Column.h"
#include "forms/ListForm.h"
#include "report/DataSource.h"
#include "store/View.h"
#include "store/schema/Keys.h"

namespace lv::print {

namespace {

using namespace report;
using K = store::keys::Klient;

// Each column starts where the one before it ends (14, 14+62 = 76, 76+40 = 116, …), so the columns
// span 277 units side by side. The source's field names come from these columns, and cardRow
// returns its values in the same order.
constexpr Column kCardColumns[] = {
    {.w = 14, .title = "Код", .field = "Kod", .align = Align::Left},
    {.x = 14, .w = 62, .title = "Наименование, адрес", .field = "Name", .align = Align::Left, .wrap = true},
    {.x = 76, .w = 40, .title = "Телефоны, факс, почта", .field = "Phones", .align = Align::Left, .wrap = true},
    {.x = 116, .w = 42, .title = "ИНН, КПП, ОКПО, ОКОНХ", .field = "Numbers", .align = Align::Left, .wrap = true},
    {.x = 158, .w = 64, .title = "Банк, р/с, БИК, к/с", .field = "Bank", .align = Align::Left, .wrap = true},
    {.x = 222, .w = 55, .title = "Руководитель, гл. бухгалтер", .field = "People", .align = Align::Left, .wrap = true},
};

// The non-empty parts of a detail, one to a line.
QString lines(std::initializer_list<QString> parts)
{
    // Parts are trimmed, and parts that are empty or only whitespace are dropped, so lines({"a ",
    // "", " b"}) gives "a\nb" and an all-empty detail gives an empty cell.
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) kept << p.trimmed();
    return kept.join(QLatin1Char('\n'));
}

// A label such as "БИК " is attached only when its field has text, so a client without that number
// gets no bare label line. lines() then drops the empty parts.
QVariantList cardRow(store::View& c)
{
    // INN and KPP are trimmed before the emptiness test, so a value of spaces alone counts as
    // missing.
    const QString inn = c.asString(K::INN).trimmed(), kpp = c.asString(K::KPP).trimmed();
    return {c.asInt(K::Kod),
            lines({c.asString(K::NAME), c.asString(K::ADRES)}),
            lines({c.asString(K::FHONE), c.asString(K::FAKS).isEmpty() ? QString() : QStringLiteral("факс ") + c.asString(K::FAKS),
                   c.asString(K::EMail), c.asString(K::Www)}),
            lines({inn.isEmpty() ? QString() : QStringLiteral("ИНН ") + inn, kpp.isEmpty() ? QString() : QStringLiteral("КПП ") + kpp,
                   c.asString(K::OKPO).isEmpty() ? QString() : QStringLiteral("ОКПО ") + c.asString(K::OKPO),
                   c.asString(K::OKONX).isEmpty() ? QString() : QStringLiteral("ОКОНХ ") + c.asString(K::OKONX)}),
            lines({c.asString(K::BANK), c.asString(K::RS).isEmpty() ? QString() : QStringLiteral("р/с ") + c.asString(K::RS),
                   c.asString(K::BIK).isEmpty() ? QString() : QStringLiteral("БИК ") + c.asString(K::BIK),
                   c.asString(K::KS).isEmpty() ? QString() : QStringLiteral("к/с ") + c.asString(K::KS)}),
            lines({c.asString(K::BOSS), c.asString(K::BUX)})};
}

} // namespace

PreparedForm clientCards(store::Store& store, qint64 client)
{
    // Built on the first call and reused by every later call.
    static const ReportDef layout = listLayout(QStringLiteral("Карты клиентов"), Orientation::Landscape, kCardColumns);
    store::View clients(store, K::table.db, K::table);
    // A client code of 0 selects every client, listed by name.
    if (client) {
        clients.setIndexFieldNames(K::Kod);
        // The range takes only records with this code. When there is no such client, the form has
        // no rows and no details.
        clients.setRange({client}, {client});
    } else {
        clients.setIndexFieldNames(K::NAME);
    }
    clients.open();
    std::vector<QVariantList> rows;
    QString details;
    // Only in single-card mode is details filled, and it is rewritten for each record the range
    // yields.
    for (clients.first(); !clients.eof(); clients.next()) {
        rows.push_back(cardRow(clients));
        if (client) {
            const QString about = clients.asString(K::PRICE).trimmed();
            // The totals are printed with two decimals: 1500 becomes "Покупки: 1500.00".
            details = lines({about.isEmpty() ? QString() : QStringLiteral("О фирме: ") + about,
                             QStringLiteral("Покупки: %1   Продажи: %2").arg(clients.asDouble(K::Prihod), 0, 'f', 2).arg(clients.asDouble(K::Rashod), 0, 'f', 2)});
        }
    }
    PreparedForm form;
    Report r{.def = &layout};
    // The form owns the source, so the rows stay alive for as long as the form does and not only
    // during this call.
    r.source = form.keep(std::make_unique<VectorSource>(fieldsOf(kCardColumns), std::move(rows)));
    r.params = {{"Heading", client ? QStringLiteral("Карта клиента") : QStringLiteral("Список карт клиентов")}};
    // In single-card mode this line is always present once a record has been read, because the
    // "Покупки" part is never empty.
    if (!details.isEmpty()) r.params.insert(QStringLiteral("Details"), details);
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
