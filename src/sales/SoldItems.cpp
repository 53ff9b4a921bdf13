/*
 * Finds the sales lines (RASHOD, joined to the invoice header NAKLAD) by lot number or by article,
 * and prints the events (LOVE) of a serial number as a list form. Codes of clients, kinds and
 * trading points become names through namesOfCodes: one batched read per table over the distinct
 * codes, never one read per row. SoldItemSearch wraps the lookups in prompts. It asks, refuses a
 * blank or invalid answer, says when nothing is found, and on a hit switches the invoice list
 * filter off through setListFiltered before it returns the line.
 */
#include "sales/SoldItems.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/ListForm.h"
#include "sales/Invoices.h"
#include "store/Conditions.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QHash>
#include <QSet>

namespace lv::sales {

namespace {

namespace keys = store::keys;
using Rashod = keys::Rashod;
using Naklad = keys::Naklad;
using Love = keys::Love;

const QString kStickerCaption = QStringLiteral("Поиск по № стикера");
const QString kSerialCaption = QStringLiteral("Поиск по SN");

// "Alias.Field" of a read with joins.
QString soldField(const char* alias, store::FieldKey field)
{
    // Joined reads need qualified names, so Rashod::Kod under alias "R" becomes "R.Kod".
    return QLatin1String(alias) + QLatin1Char('.') + field.name();
}

// The name in `nameField` of each of `codes` in `table`; a code without a
// record is absent, and so is every code when the table is missing.
QHash<qint64, QString> namesOfCodes(store::Store& s, store::TableKey table, store::FieldKey codeField, store::FieldKey nameField,
                               const QSet<qint64>& codes)
{
    // An empty code set or a missing table returns an empty map without reading. Otherwise one
    // keyIn read fetches every wanted code at once, and names are trimmed.
    QHash<qint64, QString> out;
    if (codes.isEmpty() || !s.tableExists(table.db, table)) return out;
    QVariantList wanted;
    for (qint64 c : codes) wanted << c;
    for (const store::RecordRow& r : store::readRecords(
             s, {table.db, table, {codeField, nameField}, {store::where::keyIn(s.table(table.db, table), codeField.name(), wanted)}}))
        out.insert(store::toInt(r[0]), store::toText(r[1]).trimmed());
    return out;
}

// A lot number as typed on the sticker: a whole number above 0.
std::optional<qint64> stickerLotNumber(const QString& typed)
{
    // Trimmed, then parsed whole: "  42 " gives 42, while "12a", "0" and "-3" give none.
    bool ok = false;
    const qint64 n = typed.trimmed().toLongLong(&ok);
    if (!ok || n <= 0) return std::nullopt;
    return n;
}

// ---- the history form

constexpr print::Column kSerialHistoryColumns[] = {
    {.w = 18, .title = "Дата", .field = "Date", .align = report::Align::Center},
    {.x = 18, .w = 12, .title = "Время", .field = "Time", .align = report::Align::Center},
    {.x = 30, .w = 30, .title = "Событие", .field = "Kind", .align = report::Align::Left, .wrap = true},
    {.x = 60, .w = 60, .title = "Описание", .field = "Note", .align = report::Align::Left, .wrap = true},
    {.x = 120, .w = 40, .title = "Клиент", .field = "Client", .align = report::Align::Left, .wrap = true},
    {.x = 160, .w = 30, .title = "Склад", .field = "Point", .align = report::Align::Left, .wrap = true},
};

// The events of `serial` in the history's order: every field the form prints.
std::vector<store::RecordRow> serialHistoryEvents(store::Store& s, const QString& serial)
{
    // The field order fixes the positions serialHistory reads: e[0] is the date, e[1] the time,
    // e[2] the kind, e[3] the note, e[4] the client and e[5] the point. Reordering the list shifts
    // all of those indices.
    return store::readRecords(s, {Love::table.db,
                                  Love::table,
                                  {Love::DateHistory, Love::TimeHistory, Love::Tip_History, Love::HistoryPS, Love::KodKlienta,
                                   Love::KodSklad},
                                  {store::where::keyEquals(s.table(Love::table.db, Love::table), Love::Sn1, serial)},
                                  {Love::Sn1, Love::DateHistory, Love::Time}});
}

} // namespace

std::vector<SoldLine> linesOfLot(RuleContext& ctx, qint64 lot)
{
    store::Store& s = ctx.dm.store();
    std::vector<SoldLine> out;
    // The join to Naklad on Kod matches R.Kod_Nakladnoi. Rows come in line-code order, so front()
    // in bySticker is the lowest line code.
    for (const store::RecordRow& r : store::readRecords(
             s, {Rashod::table.db,
                 Rashod::table,
                 {soldField("R", Rashod::Kod_Nakladnoi), soldField("R", Rashod::Kod)},
                 {store::where::keyEquals(s.table(Rashod::table.db, Rashod::table), Rashod::KodPrihoda, lot, QStringLiteral("R"))},
                 {soldField("R", Rashod::Kod)},
                 QStringLiteral("R"),
                 {{Naklad::table.db, Naklad::table, QStringLiteral("N"), Naklad::Kod, soldField("R", Rashod::Kod_Nakladnoi)}}}))
        out.push_back({store::toInt(r[0]), store::toInt(r[1])});
    return out;
}

QList<SoldInvoice> invoicesWithSerial(RuleContext& ctx, const QString& serial)
{
    store::Store& s = ctx.dm.store();
    QList<SoldInvoice> out;
    QSet<qint64> clients;
    QHash<qint64, qint64> clientOf;   // invoice → client
    // Rows are ordered by invoice and then by line code, so the lines of one invoice are adjacent.
    // Comparing with the last pushed row keeps only each invoice's lowest line.
    for (const store::RecordRow& r : store::readRecords(
             s, {Rashod::table.db,
                 Rashod::table,
                 {soldField("R", Rashod::Kod_Nakladnoi), soldField("R", Rashod::Kod), soldField("N", Naklad::Data), soldField("N", Naklad::N_nakladnoi),
                  soldField("N", Naklad::Kod_Klienta), soldField("R", Rashod::Name)},
                 {store::where::keyEquals(s.table(Rashod::table.db, Rashod::table), Rashod::Artikul, serial, QStringLiteral("R"))},
                 {soldField("R", Rashod::Kod_Nakladnoi), soldField("R", Rashod::Kod)},
                 QStringLiteral("R"),
                 {{Naklad::table.db, Naklad::table, QStringLiteral("N"), Naklad::Kod, soldField("R", Rashod::Kod_Nakladnoi)}}})) {
        const qint64 invoice = store::toInt(r[0]);
        if (!out.isEmpty() && out.last().invoice == invoice) continue;   // its first line stands for it
        // The invoice number is stored as a number; 0 leaves the text empty.
        const double number = store::toDouble(r[3]);
        out.push_back({.invoice = invoice,
                       .line = store::toInt(r[1]),
                       .date = store::toDate(r[2]),
                       .number = number != 0 ? store::toText(number) : QString(),
                       .client = {},
                       .goods = store::toText(r[5]).trimmed()});
        // Client 0 is recorded but never looked up, so names.value gives an empty name for it.
        const qint64 client = store::toInt(r[4]);
        clientOf.insert(invoice, client);
        if (client != 0) clients.insert(client);
    }
    const QHash<qint64, QString> names = namesOfCodes(s, keys::Klient::table, keys::Klient::Kod, keys::Klient::NAME, clients);
    // Client names are filled after the loop from the single batched lookup.
    for (SoldInvoice& row : out) row.client = names.value(clientOf.value(row.invoice));
    return out;
}

int serialEventCount(RuleContext& ctx, const QString& serial)
{
    // The count comes from the same read the history form uses, so the two always agree.
    return int(serialHistoryEvents(ctx.dm.store(), serial).size());
}

print::PreparedForm serialHistory(RuleContext& ctx, const QString& serial)
{
    // The layout is built on the first call and shared by every later form.
    static const report::ReportDef layout =
        print::listLayout(QStringLiteral("История движения изделия"), report::Orientation::Portrait, kSerialHistoryColumns);
    store::Store& s = ctx.dm.store();
    const std::vector<store::RecordRow> events = serialHistoryEvents(s, serial);
    // Distinct codes per column feed three batched name lookups.
    QSet<qint64> kinds, clients, points;
    for (const store::RecordRow& e : events) {
        kinds.insert(store::toInt(e[2]));
        clients.insert(store::toInt(e[4]));
        points.insert(store::toInt(e[5]));
    }
    const QHash<qint64, QString> kindNames = namesOfCodes(s, keys::SLove::table, keys::SLove::Kod, keys::SLove::Name, kinds);
    const QHash<qint64, QString> clientNames = namesOfCodes(s, keys::Klient::table, keys::Klient::Kod, keys::Klient::NAME, clients);
    const QHash<qint64, QString> pointNames = namesOfCodes(s, keys::Box::table, keys::Box::Kod, keys::Box::Name, points);
    // A code whose record is gone prints as the code itself.
    auto named = [](const QHash<qint64, QString>& names, qint64 code) {
        // Code 0 prints blank. A code with no record, say kind 7 with no SLove row, prints as "7".
        if (code == 0) return QString();
        const QString name = names.value(code);
        return name.isEmpty() ? QString::number(code) : name;
    };
    std::vector<QVariantList> rows;
    rows.reserve(events.size());
    for (const store::RecordRow& e : events) {
        const QDate date = store::toDate(e[0]);
        // The zero date and an empty time print blank; the others use dd.MM.yyyy and hh:mm.
        rows.push_back({date == store::kDateZero ? QString() : date.toString(QStringLiteral("dd.MM.yyyy")),
                        store::isEmptyValue(e[1]) ? QString() : store::toTime(e[1]).toString(QStringLiteral("hh:mm")),
                        named(kindNames, store::toInt(e[2])), store::toText(e[3]).trimmed(), named(clientNames, store::toInt(e[4])),
                        named(pointNames, store::toInt(e[5]))});
    }
    print::PreparedForm form;
    report::Report r{.def = &layout};
    // The form keeps the row source, so the report's source stays valid as long as the form does.
    r.source = form.keep(std::make_unique<report::VectorSource>(print::fieldsOf(kSerialHistoryColumns), std::move(rows)));
    r.params = {{"Heading", QStringLiteral("История движения изделия")},
                {"Subheading", QStringLiteral("SN: ") + serial},
                {"Footer", QStringLiteral("Событий: %1").arg(events.size())}};
    form.reports.push_back(std::move(r));
    return form;
}

// ------------------------------------------------------------------ the searches

SoldItemSearch::SoldItemSearch(RuleContext& ctx, SalesQuestions& questions) : m_ctx(ctx), m_questions(questions) {}

std::optional<SoldLine> SoldItemSearch::bySticker()
{
    const std::optional<QString> typed = m_ctx.prompt.askText(kStickerCaption, QStringLiteral("Введите №"));
    // Cancel or a blank answer ends the search with no message.
    if (!typed || typed->trimmed().isEmpty()) return std::nullopt;
    const std::optional<qint64> lot = stickerLotNumber(*typed);
    if (!lot) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("«%1» — не номер стикера: введите номер цифрами.").arg(typed->trimmed()));
        return std::nullopt;
    }
    const std::vector<SoldLine> lines = linesOfLot(m_ctx, *lot);
    if (lines.empty()) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Стикер № %1 не найден ни в одной накладной.").arg(*lot));
        return std::nullopt;
    }
    // The filter goes off only on a hit, so the desk can list the invoice whatever the list's
    // switches say.
    setListFiltered(m_ctx, false);
    return lines.front();
}

std::optional<SoldItemSearch::SerialFound> SoldItemSearch::bySerial()
{
    const std::optional<QString> typed =
        m_ctx.prompt.askText(kSerialCaption, QStringLiteral("Введите SN"), m_ctx.settings.text(QStringLiteral("EditMaskSN1")));
    if (!typed || typed->trimmed().isEmpty()) return std::nullopt;
    // found is returned even when nothing matches or nothing is chosen, with line empty. None
    // comes back only on a blank answer or a cancel, so the caller still gets the typed serial.
    SerialFound found{typed->trimmed(), std::nullopt};
    const QList<SoldInvoice> rows = invoicesWithSerial(m_ctx, found.serial);
    if (rows.isEmpty()) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Изделие с SN «%1» не найдено ни в одной накладной.").arg(found.serial));
        return found;
    }
    const std::optional<qint64> chosen = m_questions.chooseSoldInvoice(found.serial, rows);
    if (!chosen) return found;
    // The filter goes off and the line is set only when the chosen invoice is among the listed
    // rows.
    for (const SoldInvoice& row : rows)
        if (row.invoice == *chosen) {
            setListFiltered(m_ctx, false);
            found.line = SoldLine{row.invoice, row.line};
        }
    return found;
}

std::optional<print::PreparedForm> SoldItemSearch::history(const QString& serial)
{
    // The question comes first; the events are counted only after Yes.
    if (!m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Показать историю движения изделия?"))) return std::nullopt;
    if (serialEventCount(m_ctx, serial) == 0) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("У изделия с SN «%1» нет событий.").arg(serial));
        return std::nullopt;
    }
    return serialHistory(m_ctx, serial);
}

} // namespace lv::sales
