/*
 * Lays out the four document groups of a client's lines side by side, in the order receipts,
 * payments to the client, expenses and payments by the client, each 47.5 mm wide.
 * documentColumnsHeading gives the framed heading cells. documentLineBand gives a band whose cells
 * read the line fields by group. ClientLinesSource serves those lines to a sub-detail band: it
 * groups them by client up front, and each first() picks the group of the client row the main
 * source stands on.
 */
#include "reports/DocumentColumnsLayout.h"

#include "report/ReportError.h"
#include "store/Value.h"

namespace lv::reports {

using namespace report;

namespace {

// The 190 mm print width split four ways gives 47.5 mm per group; the sums in the summary band use
// the same quarters.
constexpr double kDocumentGroupWidth = 190.0 / 4;
// The sum cell takes what the number and date leave: 47.5 - 11 - 16 = 20.5 mm.
constexpr double kDocumentNumberWidth = 11, kDocumentDateWidth = 16, kDocumentSumWidth = kDocumentGroupWidth - kDocumentNumberWidth - kDocumentDateWidth;
const char* const kDocumentGroupTitles[] = {"Приход товара", "Оплата клиенту", "Расход товара", "Оплата клиента"};

} // namespace

// Three 4 mm rows from `y` down: the group title, then number/date/sum, then the note caption.
// That is 12 mm in all.
std::vector<Element> documentColumnsHeading(double y)
{
    const Font small{.size = 7};
    std::vector<Element> out;
    for (int g = 0; g < 4; ++g) {
        const double x = g * kDocumentGroupWidth;
        out.push_back({.x = x, .y = y, .w = kDocumentGroupWidth, .h = 4, .text = kDocumentGroupTitles[g], .font = small, .align = Align::Center, .frame = kBox});
        out.push_back({.x = x, .y = y + 4, .w = kDocumentNumberWidth, .h = 4, .text = "№ /код", .font = small, .align = Align::Center, .frame = kBox});
        out.push_back({.x = x + kDocumentNumberWidth, .y = y + 4, .w = kDocumentDateWidth, .h = 4, .text = "Дата", .font = small, .align = Align::Center, .frame = kBox});
        out.push_back(
            {.x = x + kDocumentNumberWidth + kDocumentDateWidth, .y = y + 4, .w = kDocumentSumWidth, .h = 4, .text = "Сумма", .font = small, .align = Align::Center, .frame = kBox});
        out.push_back({.x = x, .y = y + 8, .w = kDocumentGroupWidth, .h = 4, .text = "Примечание", .font = {.size = 6, .italic = true},
                       .align = Align::Center, .frame = kBox});
    }
    return out;
}

Band documentLineBand(BandKind kind, const QString& source)
{
    const QStringList fields = documentLineFields();
    const Font normal{.size = 7}, note{.size = 6, .italic = true};
    Band b{.kind = kind, .height = 7.5, .source = source};
    for (int g = 0; g < 4; ++g) {
        const double x = g * kDocumentGroupWidth;
        // Group g reads fields g*4 to g*4+3 as number, date, sum and note, so the field list needs
        // at least 16 names.
        b.elements.push_back({.x = x, .w = kDocumentNumberWidth, .h = 4, .values = {field(fields[g * 4])}, .font = normal, .frame = kBox});
        b.elements.push_back({.x = x + kDocumentNumberWidth, .w = kDocumentDateWidth, .h = 4, .values = {field(fields[g * 4 + 1])}, .font = normal, .frame = kBox});
        b.elements.push_back({.x = x + kDocumentNumberWidth + kDocumentDateWidth, .w = kDocumentSumWidth, .h = 4, .values = {field(fields[g * 4 + 2])}, .decimals = 2,
                              .blankZero = true, .font = normal, .align = Align::Right, .frame = kBox});
        b.elements.push_back({.x = x, .y = 4, .w = kDocumentGroupWidth, .h = 3.5, .values = {field(fields[g * 4 + 3])}, .font = note, .wrap = true});
    }
    return b;
}

// The lines are copied into per-client vectors once, so each later rewind is only a lookup.
ClientLinesSource::ClientLinesSource(DataSource* clients, const std::unordered_map<qint64, ClientDocuments>& documents)
    : m_clients(clients), m_columns(documentLineFields())
{
    for (const auto& [client, docs] : documents) {
        std::vector<QVariantList>& lines = m_lines[client];
        for (size_t i = 0; i < docs.lines(); ++i) lines.push_back(documentLine(docs, i));
    }
}

void ClientLinesSource::first()
{
    // A client with no documents gets no vector, so m_now stays null and eof() is true at once.
    const auto it = m_lines.find(store::toInt(m_clients->value(QStringLiteral("Kod"))));
    m_now = it == m_lines.end() ? nullptr : &it->second;
    m_at = 0;
}

bool ClientLinesSource::eof()
{
    return !m_now || m_at >= m_now->size();
}

void ClientLinesSource::next()
{
    if (!eof()) ++m_at;
}

QVariant ClientLinesSource::value(const QString& column)
{
    // An unknown column throws even when there is no current line, so a misnamed field shows up
    // for every client.
    const int i = m_columns.indexOf(column);
    if (i < 0) throw ReportError(QStringLiteral("В данных отчёта нет поля %1").arg(column));
    if (eof()) return {};
    return (*m_now)[m_at].value(i);
}

} // namespace lv::reports
