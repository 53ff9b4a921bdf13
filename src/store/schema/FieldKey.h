#pragma once
// Typed names of catalogue tables and fields, for code that names them:
// declared once in store/schema/Keys.h, checked against the catalogue by a
// test, so a misspelt name fails there instead of at a customer's desk.
//
// A key converts to the QString every store lookup takes without copying:
// the string keeps pointing at the key's own characters, so a view finds the
// field by their address (TableInfo::fieldIndex), as for a QStringLiteral.

#include "store/schema/TableDef.h"

#include <QString>
#include <string_view>

namespace lv::store {

// A QString over characters that live as long as the program.
inline QString staticName(std::u16string_view chars)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(chars.data()), qsizetype(chars.size()));
}

struct FieldKey {
    std::u16string_view chars;

    QString name() const { return staticName(chars); }
    operator QString() const { return name(); }
};

struct TableKey {
    Db db;
    std::u16string_view chars;

    QString name() const { return staticName(chars); }
    operator QString() const { return name(); }
};

} // namespace lv::store
