#pragma once
// The older installations' tables keep their text in the Windows Cyrillic
// code page; every reader of them converts here and nowhere else.

#include <QByteArray>
#include <QString>

namespace lv::store::legacy {

QString fromCp1251(const char* bytes, qsizetype size);
inline QString fromCp1251(const QByteArray& bytes) { return fromCp1251(bytes.constData(), bytes.size()); }
// For writing test fixtures and scratch files in the old format.
QByteArray toCp1251(const QString& text);

} // namespace lv::store::legacy
