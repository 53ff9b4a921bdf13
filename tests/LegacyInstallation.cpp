/*
 * Builds an older installation on disk for the import tests. write walks every catalogue table and
 * keeps only the fields without a Hash suffix. It fills rows() records per table from value and
 * writes each table as a Paradox file at the path fileOf gives. value depends only on table, field
 * and row, so a test can call it again after the import to know what each field should hold.
 * AutoInc key fields take their code from codes() indexed by row, so rows() must stay within
 * codes().size().
 */
#include "LegacyInstallation.h"

#include "LegacyFixtures.h"

#include "store/legacy/Pxlib.h"
#include "store/schema/Catalogue.h"

#include <QDateTime>
#include <QDir>

namespace lv::test {

using namespace lv::store;

namespace {

QString text(std::string_view s)
{
    // Builds from pointer and length, so a view that is not NUL-terminated still converts whole.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The older files had no hash columns: the passwords were kept in clear.
bool inOldFile(const FieldDef& f)
{
    // A field such as one ending in Hash is left out of both the field list and the row values in
    // write.
    return !text(f.name).endsWith(QLatin1String("Hash"));
}

QString directoryOf(const TableDef& t)
{
    // Fixed's directory is spelled out with the drive folder. Other databases take
    // defaultDirectory minus its first three characters, with backslashes turned into slashes so
    // QDir joins it under the test folder: a path like C:\X\Y becomes X/Y.
    return t.db == Db::Fixed ? QStringLiteral("c/super.db/db")
                             : defaultDirectory(t.db).mid(3).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

const std::vector<qint64>& OldInstallation::codes()
{
    // One code per row, four rows in all; the jumps between 3, 10, 11 and 250 make gaps that must
    // survive the import.
    static const std::vector<qint64> c{3, 10, 11, 250};
    return c;
}

QString OldInstallation::fileOf(const QString& folder, const TableDef& table)
{
    // The table name is upper-cased and given a .DB suffix, under the table's directory inside
    // folder.
    return QDir(folder).filePath(directoryOf(table) + QLatin1Char('/') + text(table.name).toUpper() + QStringLiteral(".DB"));
}

QVariant OldInstallation::value(const TableDef& table, const FieldDef& field, int row)
{
    const QString name = text(field.name);
    const QString tname = text(table.name);
    // Only the table's key AutoInc field gets a code, and any other AutoInc field is null; row
    // indexes codes(), so it must be below its size.
    if (field.type == F::AutoInc) return name == text(table.key) ? QVariant(codes()[size_t(row)]) : QVariant();
    if (tname == QLatin1String("BOX")) {
        // Each of BOX's directory fields holds the default directory of the database it stands
        // for; for example, the field IP holds Basa's.
        for (Db db : {Db::RedoRazuSpider, Db::Basa, Db::BuhOVR, Db::Account}) {
            const char* f = db == Db::RedoRazuSpider ? "Dir" : db == Db::Basa ? "IP" : db == Db::BuhOVR ? "BuhOVR" : "Account";
            if (name == QLatin1String(f)) return defaultDirectory(db);
        }
    }
    if (tname == QLatin1String("USER") && name == QLatin1String("KodModule")) return userPassword(row);
    if (tname == QLatin1String("SYSTEM") && name == QLatin1String("Parol")) return supervisorPassword(row);
    if (row == 3) return {};   // the last record is empty but for its code
    // The seed mixes row and name length so the fields of one record differ. For row 1 and the
    // name Cena, 37 + 4 = 41, giving Number 51.25, Short 1 and Long 100041.
    const int seed = row * 37 + int(name.size());
    const QDate date = QDate(2007, 1, 1).addDays(seed * 11);
    const QTime time = QTime(8, 0).addSecs(seed * 61);
    switch (field.type) {
    // Text is cut to the field's width, or to 20 characters when the width is zero.
    case F::Alpha: return (QStringLiteral("Ёж%1 ").arg(seed) + name + QStringLiteral(" — щи")).left(field.width ? field.width : 20);
    case F::Number: return seed * 1.25;
    case F::Money: return seed * 100.5;
    case F::Short: return seed - 40;
    case F::Long: return 100000 + seed;
    case F::Logical: return row % 2 == 0;
    case F::Date: return date;
    case F::Time: return time;
    case F::Timestamp: return QDateTime(date, time);
    case F::Memo:
    case F::FmtMemo:
        // Row 1 gets a 60-line memo and the other rows a short one, so both lengths are written.
        return row == 1 ? QStringLiteral("Примечание на много строк.\n").repeated(60) : QStringLiteral("Кратко");
    case F::Graphic:
    case F::Binary: {
        QByteArray b;
        // Bytes follow i*13+row, so each row differs, and the length grows with the seed: seed 41
        // gives 500 + 41*40 = 2140 bytes.
        for (int i = 0; i < 500 + seed * 40; ++i) b.append(char(i * 13 + row));
        return b;
    }
    case F::AutoInc: break;
    }
    return {};
}

void OldInstallation::write(const QString& folder)
{
    for (const TableDef& t : catalogue()) {
        std::vector<PxField> fields;
        std::vector<const FieldDef*> defs;
        for (const FieldDef& f : t.fields)
            if (inOldFile(f)) {
                // fields and defs stay in step, because row values are built from defs in the same
                // order as the written fields.
                fields.push_back(pxFieldOf(f));
                defs.push_back(&f);
            }
        Rows rows;
        for (int r = 0; r < OldInstallation::rows(); ++r) {
            std::vector<QVariant> row;
            for (const FieldDef* f : defs) row.push_back(value(t, *f, r));
            rows.push_back(row);
        }
        const QString file = fileOf(folder, t);
        // The directory chain under folder is created before the file is written.
        QDir().mkpath(QFileInfo(file).path());
        // The file is keyed on one field only when the table's key is the first field written;
        // otherwise it gets 0 key fields.
        const bool keyed = !t.key.empty() && !fields.empty() && text(t.key) == QString::fromUtf8(fields[0].name);
        writeParadox(file, fields, keyed ? 1 : 0, rows);
    }
}

} // namespace lv::test
