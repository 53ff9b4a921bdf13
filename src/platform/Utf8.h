#pragma once
// Text the program keeps as UTF-8 views (tables of names, captions, pages)
// turned into Qt strings: the one converter.

#include <QString>
#include <string_view>

namespace lv::platform {

inline QString utf8Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace lv::platform
