#pragma once
// Articles are typed on either keyboard; the eleven upper-case Cyrillic
// letters that look like Latin ones (А В С Т Р К Е Н Х М О) are stored as
// those Latin letters so an article searches the same however it was typed.
// Every other character, lower-case Cyrillic included, stays as it is.

#include <QString>

namespace lv::stock {

QString latinLookalikes(const QString& article);

} // namespace lv::stock
