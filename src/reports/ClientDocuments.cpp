/*
 * Collects each client's documents and payments of a date range, at every given trading point,
 * into four columns, and turns them into printable lines. clientDocuments runs readSource for each
 * BalanceSource of each point. readSource reads that source's rows in the range and takes each
 * note either from a field of the same row or from a separate note table, read in batches by
 * notesOf. It then appends the entries to the client's column that the source names. After all
 * reads each column is stably re-sorted so the points merge in date order, and documentLine reads
 * line i across the four columns.
 */
#include "reports/ClientDocuments.h"

#include "store/Conditions.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QHash>
#include <algorithm>

namespace lv::reports {

namespace {

using store::where::Compare;
namespace keys = store::keys;

// Notes are read by their documents' codes, this many at a time.
constexpr qsizetype kCodesARead = 500;

// The note of each of `codes` in a note table (PS, PSDOK) by its kod_shet.
QHash<qint64, QString> notesOf(store::Store& s, const store::TableInfo& notes, const QList<qint64>& codes)
{
    // Codes are sent in slices of kCodesARead, e.g. 1203 codes give reads of 500, 500 and 203; an
    // empty list makes no read and returns an empty map.
    QHash<qint64, QString> out;
    for (qsizetype at = 0; at < codes.size(); at += kCodesARead) {
        QVariantList some;
        for (qsizetype i = at; i < std::min(codes.size(), at + kCodesARead); ++i) some << codes[i];
        store::RecordsRead read;
        read.fields = {keys::Ps::kod_shet, keys::Ps::ps};
        read.where = {store::where::keyIn(notes, keys::Ps::kod_shet, some)};
        read.orderBy = {keys::Ps::kod};
        // Rows come ordered by kod and insert overwrites, so when a document has several non-blank
        // notes the one with the highest kod is kept; blank notes are skipped and never replace
        // one.
        for (const store::RecordRow& r : store::readRecords(s, notes, read)) {
            const QString text = store::toText(r[1]).trimmed();
            if (!text.isEmpty()) out.insert(store::toInt(r[0]), text);
        }
    }
    return out;
}

void readSource(store::Store& s, const BalanceSource& source, const QDate& from, const QDate& to, std::optional<qint64> client,
                std::unordered_map<qint64, ClientDocuments>& out)
{
    store::RecordsRead read;
    // The field order fixes the row layout: client r[0], code r[1], number r[2], date r[3], amount
    // r[4], and the note at r[5] only when the source has its own note field.
    read.fields = {BalanceSource::ownField(source.client), BalanceSource::ownField(source.code), BalanceSource::ownField(source.number),
                   BalanceSource::ownField(source.date), BalanceSource::ownField(source.amount)};
    if (source.noteField) read.fields << BalanceSource::ownField(*source.noteField);
    // The source's own conditions, the client filter among them, come first; the inclusive date
    // bounds are appended after them.
    read.where = source.where(s, client);
    read.where.push_back(store::where::compare(BalanceSource::ownField(source.date), Compare::AtLeast, from));
    read.where.push_back(store::where::compare(BalanceSource::ownField(source.date), Compare::AtMost, to));
    read.orderBy = {BalanceSource::ownField(source.client), BalanceSource::ownField(source.date), BalanceSource::ownField(source.number),
                    BalanceSource::ownField(source.code)};
    read.alias = QStringLiteral("D");
    read.joins = source.joins();
    const std::vector<store::RecordRow> rows = store::readRecords(s, *source.table, read);
    QHash<qint64, QString> notes;
    // The note table is read only when the source has one; its map is keyed by the document code
    // in r[1].
    if (source.noteTable) {
        QList<qint64> codes;
        for (const store::RecordRow& r : rows) codes << store::toInt(r[1]);
        notes = notesOf(s, *source.noteTable, codes);
    }
    for (const store::RecordRow& r : rows) {
        // An entry is marked accounting when the source has a plusMinus, and the later sort puts
        // it after its column's payments. When the source has neither a note field nor a note
        // table, notes stays empty and value() gives an empty note.
        DocumentEntry e{.number = store::toDouble(r[2]), .code = store::toInt(r[1]), .date = store::toDate(r[3]), .sum = store::toDouble(r[4]),
                        .note = source.noteField ? store::toText(r[5]).trimmed() : notes.value(store::toInt(r[1])),
                        .accounting = source.plusMinus.has_value()};
        // The map's operator[] creates a client's ClientDocuments on its first row; source.column
        // picks which of the four vectors receives the entry.
        out[store::toInt(r[0])].columns[size_t(source.column)].push_back(std::move(e));
    }
}

} // namespace

size_t ClientDocuments::lines() const
{
    // The line count is the longest column, e.g. columns of 3, 0, 5 and 1 entries give 5 lines.
    size_t n = 0;
    for (const auto& c : columns) n = std::max(n, c.size());
    return n;
}

std::unordered_map<qint64, ClientDocuments> clientDocuments(store::Store& s, const std::vector<PointTables>& points, const QDate& from,
                                                            const QDate& to, std::optional<qint64> client)
{
    std::unordered_map<qint64, ClientDocuments> out;
    for (const PointTables& point : points)
        for (const BalanceSource& source : balanceSources(point)) readSource(s, source, from, to, client, out);
    // Each column in date order across the points, accounting documents
    // after the payments of their column.
    for (auto& [code, documents] : out)
        for (auto& column : documents.columns)
            std::stable_sort(column.begin(), column.end(), [](const DocumentEntry& a, const DocumentEntry& b) {
                // Non-accounting entries come before accounting ones, then entries go by date,
                // then by number; stable_sort keeps the read order for equal keys, so ties from
                // different points stay in the order of the points.
                if (a.accounting != b.accounting) return !a.accounting;
                if (a.date != b.date) return a.date < b.date;
                return a.number < b.number;
            });
    return out;
}

QStringList documentLineFields()
{
    // Four fields per column in DocumentColumn order: number, date, sum, note. documentLine emits
    // its values in this same order, and the statement layout sums field g*4+2 as column g's sum.
    return {QStringLiteral("NumPrihod"),    QStringLiteral("DataPrihod"),    QStringLiteral("Prihod"),    QStringLiteral("PSPrihod"),
            QStringLiteral("KodPayPrihod"), QStringLiteral("DataPayPrihod"), QStringLiteral("PayPrihod"), QStringLiteral("PSPayPrihod"),
            QStringLiteral("N_nakladnoi"),  QStringLiteral("Data"),          QStringLiteral("Rashod"),    QStringLiteral("PSRashod"),
            QStringLiteral("KodPayRashod"), QStringLiteral("DataPayRashod"), QStringLiteral("PayRashod"), QStringLiteral("PSPayRashod")};
}

QVariantList documentLine(const ClientDocuments& documents, size_t line)
{
    QVariantList out;
    for (const auto& column : documents.columns) {
        if (line < column.size()) {
            const DocumentEntry& e = column[line];
            // An internal invoice has no number: its code stands for it.
            const QString number = e.number != 0 || e.code == 0 ? QString::number(e.number, 'f', 0) : QString::number(e.code);
            out << number << e.date.toString(QStringLiteral("dd.MM.yyyy")) << e.sum << e.note;
        } else {
            // Past the end of a short column its four places get blanks and a 0 sum, so every line
            // has 16 values.
            out << QString() << QString() << 0.0 << QString();
        }
    }
    return out;
}

} // namespace lv::reports
