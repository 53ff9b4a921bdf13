#include "stock/ArticleLetters.h"

namespace lv::stock {

namespace {

// Cyrillic letter and the Latin letter of the same shape.
constexpr struct {
    char16_t cyrillic;
    char latin;
} kLookalikes[] = {
    {u'А', 'A'}, {u'В', 'B'}, {u'С', 'C'}, {u'Т', 'T'}, {u'Р', 'P'}, {u'К', 'K'},
    {u'Е', 'E'}, {u'Н', 'H'}, {u'Х', 'X'}, {u'М', 'M'}, {u'О', 'O'},
};

} // namespace

QString latinLookalikes(const QString& article)
{
    QString out = article;
    for (QChar& c : out)
        for (const auto& l : kLookalikes)
            if (c.unicode() == l.cyrillic) c = QLatin1Char(l.latin);
    return out;
}

} // namespace lv::stock
