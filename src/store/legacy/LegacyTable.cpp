/*
 * Implements the reader-independent parts of LegacyTable: picking the Paradox or dBASE reader by
 * file extension, case-insensitive field lookup, errors that name the table's path, and one line
 * of the structure listing.
 */
#include "store/legacy/LegacyTable.h"

#include "store/StoreError.h"

#include <QFileInfo>

namespace lv::store::legacy {

std::unique_ptr<LegacyTable> LegacyTable::open(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("db"), Qt::CaseInsensitive) == 0) return openParadox(path);
    if (suffix.compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0) return openDbase(path);
    // Any other extension, or none at all, is refused here before any reader touches the file.
    throw StoreError(QStringLiteral("Файл %1 не является таблицей Paradox или dBASE").arg(QFileInfo(path).fileName()));
}

bool LegacyTable::isLegacyFile(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.compare(QLatin1String("db"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0;
}

QString LegacyTable::fileName() const
{
    return QFileInfo(m_path).fileName();
}

int LegacyTable::fieldIndex(const QString& name) const
{
    // Returns the first match, so names differing only in case resolve to the earlier field.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void LegacyTable::fail(const QString& what) const
{
    throw StoreError(QStringLiteral("Таблица %1 не читается: %2").arg(m_path, what));
}

QString structureLine(int number, const LegacyField& field)
{
    QString type = field.type;
    // For example, field 1 "Name" of type "ftString" with size 20 gives "1, Name, String, 20", and
    // a sizeless "ftDate" field 2 gives "2, Born, Date".
    if (type.startsWith(QLatin1String("ft"))) type = type.mid(2);
    QString line = QStringLiteral("%1, %2, %3").arg(number).arg(field.name, type);
    if (field.size > 0) line += QStringLiteral(", %1").arg(field.size);
    return line;
}

} // namespace lv::store::legacy
