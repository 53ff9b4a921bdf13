#pragma once
// Table files of an older installation written by the tests themselves:
// Paradox through pxlib, dBASE through shapelib.

#include "store/schema/TableDef.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace lv::test {

struct PxField {
    const char* name;
    char type;   // pxlib's pxf… codes
    int length;  // record bytes (Alpha: the width; memo: 10 + leader)
};

// The Paradox field an older installation kept for a catalogue field.
PxField pxFieldOf(const store::FieldDef& f);

using Rows = std::vector<std::vector<QVariant>>;

// Writes a Paradox table (and its .MB when it has blob fields); the first
// `keyFields` fields are its primary key. Values: QString for text and memo
// (written as CP1251), QDate, QTime, QDateTime, numbers, bool, QByteArray
// for graphic fields; a null QVariant is an empty value.
void writeParadox(const QString& path, const std::vector<PxField>& fields, int keyFields, const Rows& rows);

struct DbfField {
    const char* name;
    char type;   // 'C', 'N', 'L', 'D'
    int width;
    int decimals = 0;
};
void writeDbase(const QString& path, const std::vector<DbfField>& fields, const Rows& rows);

// Cuts a file to `size` bytes (a damaged copy).
void truncateFile(const QString& path, qint64 size);

} // namespace lv::test
