#pragma once
// Typed names of catalogue tables and fields, for code that names them:
// declared once in store/schema/Keys.h, checked against the catalogue by a
// test, so a misspelt name fails there instead of at a customer's desk.
//
// A key is not a string: code asks for its name (name(), or an explicit
// QString(key)) where a string is meant, and the store takes keys where it
// takes names. The name is a
// QString over the key's own characters, made without copying, so a view
// finds the field by their address (TableInfo::fieldIndex), as for a
// QStringLiteral.

#include "store/schema/TableDef.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace lv::store {

// A QString over characters that live as long as the program.
inline QString staticName(std::u16string_view chars)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(chars.data()), qsizetype(chars.size()));
}

struct FieldKey {
    std::u16string_view chars;

    QString name() const { return staticName(chars); }
    explicit operator QString() const { return name(); }
};

struct TableKey {
    Db db;
    std::u16string_view chars;

    QString name() const { return staticName(chars); }
    explicit operator QString() const { return name(); }
};

// A name a store request holds (a table, a field, "Alias.Field"), given as
// text or by its key. Only the store's request structures and conditions
// take it, so a key turns into a name where the store asks for one.
struct Name : QString {
    Name() = default;
    Name(const QString& text) : QString(text) {}
    Name(QString&& text) : QString(std::move(text)) {}
    Name(FieldKey key) : QString(key.name()) {}
    Name(TableKey key) : QString(key.name()) {}
};

// Field names of a store request, listed as text, by key, or both.
struct Names : QStringList {
    Names() = default;
    Names(const QStringList& names) : QStringList(names) {}
    Names(QStringList&& names) : QStringList(std::move(names)) {}
    Names(std::initializer_list<QString> names) : QStringList(names) {}
    Names(std::initializer_list<Name> names)
    {
        reserve(qsizetype(names.size()));
        for (const Name& n : names) append(n);
    }
};

// The names of keys, in their order.
inline QStringList names(std::initializer_list<FieldKey> keys)
{
    QStringList out;
    out.reserve(qsizetype(keys.size()));
    for (FieldKey k : keys) out.append(k.name());
    return out;
}

} // namespace lv::store
