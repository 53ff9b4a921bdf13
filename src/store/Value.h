#pragma once
// Field values travel as QVariant; a null QVariant is an empty field.
// Typed reads follow the store's convention: empty reads as 0, "" or date 0.

#include "store/schema/TableDef.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace lv::store {

// Date 0 of the original platform's calendar: what an empty date reads as.
inline const QDate kDateZero {1899, 12, 30};

bool isEmptyValue(const QVariant& v);
qint64 toInt(const QVariant& v);
double toDouble(const QVariant& v);
QString toText(const QVariant& v);
QDate toDate(const QVariant& v);
QTime toTime(const QVariant& v);
QDateTime toDateTime(const QVariant& v);
bool toBool(const QVariant& v);

// Brings a value into the form a field of `type` keeps (text cut to `width`).
// Throws StoreError when the value cannot be read as that type.
QVariant normalizeForField(const QVariant& v, FieldType type, int width, const QString& fieldName);

// Storage form used by the SQL layer: dates as ISO text, booleans as 0/1.
QVariant toStorage(const QVariant& v, FieldType type);
QVariant fromStorage(const QVariant& v, FieldType type);

int effectiveWidth(FieldType type, int width);
bool isTextType(FieldType type);
bool isNumericType(FieldType type);

} // namespace lv::store
