// The engine's byte-level comparison, prefix and containment must give the
// answers of the QString forms exactly: the name indexes of every stored
// file were built with the QString order, and a seek that disagreed with
// it would miss records.

#include "store/engine/RussianText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <vector>

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

const std::vector<QByteArray>& samples()
{
    static const std::vector<QByteArray> texts{
        "", "а", "А", "б", "е", "Е", "ё", "Ё", "ж", "я", "Я", "ёлка", "Елка", "елка", "ЕЛКА1",
        "Молоко 3,2%", "молоко", "МОЛОКО 3,2% 1 л", "Abc", "abc", "ABD", "a", "Z", "_", "~", "1", "10", "9",
        "Ǆ", "ǆ",                       // a letter whose upper and title case differ
        "ß", "SS", "ẞ",                 // folding that QString keeps to one unit
        "€ цена", "Ω", "ω",
        "😀 смайл", "смайл 😀",          // four-byte characters: the QString fallback
        QByteArray("\xff\xfe", 2), QByteArray("abc\xd0", 4), QByteArray("\xc0\xaf", 2),   // malformed
        QByteArray("\xed\xa0\x80", 3),   // an encoded surrogate
    };
    return texts;
}

TEST(RussianTextTest, ByteFormsAgreeWithTheStringForms)
{
    for (const QByteArray& a : samples())
        for (const QByteArray& b : samples()) {
            const QString sa = QString::fromUtf8(a), sb = QString::fromUtf8(b);
            const int na = int(a.size()), nb = int(b.size());
            EXPECT_EQ(sign(lv::store::ruCompareUtf8(a.constData(), na, b.constData(), nb)), sign(lv::store::ruCompare(sa, sb)))
                << a.toHex().constData() << " vs " << b.toHex().constData();
            EXPECT_EQ(lv::store::ruStartsWithUtf8(a.constData(), na, b.constData(), nb), lv::store::ruStartsWith(sa, sb))
                << a.toHex().constData() << " starts with " << b.toHex().constData();
            EXPECT_EQ(lv::store::ruContainsUtf8(a.constData(), na, b.constData(), nb), sa.contains(sb, Qt::CaseInsensitive))
                << a.toHex().constData() << " contains " << b.toHex().constData();
        }
}

TEST(RussianTextTest, YoSortsRightAfterYe)
{
    const QByteArray ye = "елка", yo = "ёлка", zh = "жук";
    EXPECT_LT(lv::store::ruCompareUtf8(ye.constData(), int(ye.size()), yo.constData(), int(yo.size())), 0);
    EXPECT_LT(lv::store::ruCompareUtf8(yo.constData(), int(yo.size()), zh.constData(), int(zh.size())), 0);
    EXPECT_EQ(lv::store::ruCompareUtf8("ЁЛКА", 8, yo.constData(), int(yo.size())), 0);
}

} // namespace
