#pragma once
// A table file of an older installation, Paradox (*.DB with its *.MB) or
// dBASE (*.DBF), read as it is stored: the field list with the type names
// the old table engine gave them ("ftString", "ftAutoInc"...), the primary
// key, and the records. Text comes converted from CP1251; dates, times and
// timestamps come as QDate, QTime and QDateTime; memo text as QString,
// graphic and binary fields as QByteArray; an empty value as a null QVariant.
//
// A file that cannot be read, or that is damaged, throws a StoreError that
// names the file; nothing is read past the damage.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace lv::store::legacy {

struct LegacyField {
    QString name;
    QString type;   // "ftString", "ftInteger"... ("ftUnknown" when the engine had no name for it)
    int size = 0;   // declared size, 0 where the type has none
};

struct LegacyIndex {
    QString name;      // empty for the primary index
    QString fields;    // field names separated by ';'
    QString options;   // "ixPrimary, ixUnique" and the like, in the old engine's order
};

class LegacyTable {
public:
    virtual ~LegacyTable() = default;

    // Chooses the reader by the extension (.DB or .DBF, any letter case).
    static std::unique_ptr<LegacyTable> open(const QString& path);
    // True when the file name has an extension this module reads.
    static bool isLegacyFile(const QString& fileName);

    const QString& path() const { return m_path; }
    QString fileName() const;
    const std::vector<LegacyField>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const;   // case-insensitive; -1 when absent
    // The primary index, when the file has one (Paradox: its leading fields).
    const std::vector<LegacyIndex>& indexes() const { return m_indexes; }
    virtual QString tableType() const = 0;   // "ttParadox" or "ttBase"
    virtual int recordCount() const = 0;
    // Reads record `recno` (from 0) into `values`, one per field. False for
    // a record marked deleted, which is to be skipped.
    virtual bool read(int recno, std::vector<QVariant>& values) = 0;

protected:
    explicit LegacyTable(QString path) : m_path(std::move(path)) {}
    [[noreturn]] void fail(const QString& what) const;

    QString m_path;
    std::vector<LegacyField> m_fields;
    std::vector<LegacyIndex> m_indexes;
};

std::unique_ptr<LegacyTable> openParadox(const QString& path);
std::unique_ptr<LegacyTable> openDbase(const QString& path);

// "1, Name, String, 20": the line the structure listing shows for a field (from 1).
QString structureLine(int number, const LegacyField& field);

} // namespace lv::store::legacy
