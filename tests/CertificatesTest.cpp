// Certificates of a receipt line or a stock lot: which ones a line or lot
// has by the setting, the lot's way to its receipt line, the distinct list,
// taking a certificate from it, and the list's search.

#include "RulesFixture.h"

#include "stock/Certificates.h"
#include "store/View.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace lv;
using store::Db;
using store::View;

namespace {

// One SERTIF row to store. A receiptLine of 0 means no line and is written as a null Kod_Prihod;
// regNum and opens default to empty.
struct Cert {
    qint64 goods;
    qint64 receiptLine;
    const char* num;
    const char* regNum = "";
    QDate opens = {};
};

class CertificatesTest : public test::RulesFixture {
protected:
    void SetUp() override
    {
        RulesFixture::SetUp();
        // lineA and lineB are two receipt lines of goods 7. lineBare, of goods 9, gets no
        // certificates.
        lineA = add(Db::RedoRazuSpider, "DETAIL", {{"Kod_Tovar", 7}, {"NAME", QStringLiteral("Мёд липовый")}});
        lineB = add(Db::RedoRazuSpider, "DETAIL", {{"Kod_Tovar", 7}, {"NAME", QStringLiteral("Мёд липовый")}});
        lineBare = add(Db::RedoRazuSpider, "DETAIL", {{"Kod_Tovar", 9}, {"NAME", QStringLiteral("Соль")}});
        // Distribution rows of other lines first, so no code of one table
        // happens to equal the code it stands for in the next.
        for (qint64 other : {lineB, lineBare, lineB}) add(Db::RedoRazuSpider, "SKLAD", {{"KodPrihoda", other}});
        // lot points at this distribution row, not at lineA, so finding its receipt line takes the
        // step through SKLAD.
        const qint64 row = add(Db::RedoRazuSpider, "SKLAD", {{"KodPrihoda", lineA}});
        lot = add(Db::RedoRazuSpider, "KARTA",
                  {{"Kod_Tovar", 7}, {"NAME", QStringLiteral("Мёд липовый (партия)")}, {"KodPrihoda", row}});
        // KodPrihoda 9999 matches none of the four SKLAD rows, so this lot has no receipt line.
        lotAstray = add(Db::RedoRazuSpider, "KARTA", {{"Kod_Tovar", 7}, {"NAME", QStringLiteral("Мёд")}, {"KodPrihoda", 9999}});
        // A-1 on lineA and B-2 on lineB both belong to goods 7. C-3 belongs to goods 8 and has no
        // line.
        for (const Cert& c : {Cert{7, lineA, "A-1", "R-10", QDate(2026, 1, 5)}, Cert{7, lineB, "B-2", "R-20", QDate(2026, 2, 1)},
                              Cert{8, 0, "C-3", "Q-30", QDate(2025, 6, 1)}})
            certificate(c);
    }

    // Appends one row with the given values and returns the id the store assigned on post.
    qint64 add(Db db, const char* table, const QList<QPair<QString, QVariant>>& values)
    {
        View v(store, db, QString::fromLatin1(table));
        v.open();
        v.append();
        for (const auto& [f, x] : values) v.setValue(f, x);
        v.post();
        return v.postedId();
    }

    qint64 certificate(const Cert& c)
    {
        return add(Db::Basa, "SERTIF",
                   {{"Kod_Tovar", c.goods}, {"Kod_Prihod", c.receiptLine ? QVariant(c.receiptLine) : QVariant()},
                    {"Name", QStringLiteral("Орган по сертификации")}, {"Num", QString::fromLatin1(c.num)},
                    {"Reg_Num", QString::fromLatin1(c.regNum)}, {"Date_Open", c.opens}});
    }

    // A failed resolve is recorded, and an empty target is returned so the test can go on.
    stock::CertificateTarget target(stock::CertificateOwner owner)
    {
        auto t = stock::resolveCertificateOwner(*ctx, owner);
        EXPECT_TRUE(t.has_value());
        return t.value_or(stock::CertificateTarget{});
    }

    // The certificate numbers a window for `owner` shows.
    QStringList shown(stock::CertificateOwner owner)
    {
        // The numbers are sorted because only the set shown is checked, not the view's order.
        View v(store, Db::Basa, QStringLiteral("SERTIF"));
        stock::showCertificatesOf(v, target(owner));
        QStringList out;
        for (v.first(); !v.isEmpty() && !v.eof(); v.next()) out << v.asString("Num");
        out.sort();
        return out;
    }

    qint64 lineA = 0, lineB = 0, lineBare = 0, lot = 0, lotAstray = 0;
};

} // namespace

TEST_F(CertificatesTest, TheSettingDecidesWhichCertificatesALineOrLotHas)
{
    using stock::CertificateOwner;
    struct Case {
        bool byReceipt;
        CertificateOwner owner;
        QStringList expected;
        const char* what;
    };
    const Case cases[] = {
        {true, CertificateOwner::receiptLine(lineA), {"A-1"}, "by receipt: the line's own"},
        {true, CertificateOwner::lot(lot), {"A-1"}, "by receipt: the lot's line through its distribution row"},
        {true, CertificateOwner::lot(lotAstray), {}, "by receipt: a lot without a line has none"},
        {true, CertificateOwner::receiptLine(lineBare), {}, "by receipt: a line without certificates"},
        {false, CertificateOwner::receiptLine(lineA), {"A-1", "B-2"}, "by goods: every one of the goods"},
        {false, CertificateOwner::lot(lotAstray), {"A-1", "B-2"}, "by goods: the lot's goods, line or not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // CheckBoxSertif on picks certificates by receipt line, and off picks them by goods. For
        // example, with it off, lotAstray of goods 7 shows A-1 and B-2 although it has no line.
        settings->setChecked("CheckBoxSertif", c.byReceipt);
        EXPECT_EQ(shown(c.owner), c.expected);
    }
    // The window shows the line's or lot's name.
    EXPECT_EQ(target(CertificateOwner::lot(lot)).name, QStringLiteral("Мёд липовый (партия)"));
    // The lot's receipt line is lineA, reached through its distribution row.
    EXPECT_EQ(target(CertificateOwner::lot(lot)).receiptLine, lineA);
    // An unknown lot code gives no target.
    EXPECT_FALSE(stock::resolveCertificateOwner(*ctx, CertificateOwner::lot(123456)).has_value());
}

TEST_F(CertificatesTest, TheListHoldsEachDistinctCertificateOnceInItsOrder)
{
    // The same certificate tied to a second receipt line is one row of the list.
    certificate({7, lineB, "A-1", "R-10", QDate(2026, 1, 5)});
    // Four stored rows give three distinct ones, in the order 7 A-1, 7 B-2, 8 C-3.
    const auto rows = stock::distinctCertificates(store);
    QStringList seen;
    for (const auto& r : rows) seen << QStringLiteral("%1 %2").arg(r.goods).arg(r.num);
    EXPECT_EQ(seen, (QStringList{"7 A-1", "7 B-2", "8 C-3"}));
    // The first distinct row keeps A-1's opening date and its issuing body.
    EXPECT_EQ(rows.front().opens, QDate(2026, 1, 5));
    EXPECT_EQ(rows.front().name, QStringLiteral("Орган по сертификации"));
}

TEST_F(CertificatesTest, ATakenCertificateGoesIntoTheCurrentOneOrANewOne)
{
    settings->setChecked("CheckBoxSertif", true);
    const auto rows = stock::distinctCertificates(store);
    // C-3 belongs to goods 8, so taking it into a goods-7 or goods-9 target rewrites its goods.
    const stock::CertificateRow& fromOtherGoods = rows.back();   // C-3 of goods 8
    ASSERT_EQ(fromOtherGoods.num, QStringLiteral("C-3"));
    const int before = count(Db::Basa, "SERTIF");

    // The lot's current certificate is overwritten, for the lot's goods.
    {
        const auto t = target(stock::CertificateOwner::lot(lot));
        View v(store, Db::Basa, QStringLiteral("SERTIF"));
        stock::showCertificatesOf(v, t);
        // The first answer, no, leaves the current A-1 untouched and returns false. The second,
        // yes, overwrites it in place. The count stays the same, the row becomes C-3/Q-30 for
        // goods 7 on lineA, and no A-1 is left.
        prompt.yesNo = {false, true};
        EXPECT_FALSE(stock::takeCertificate(*ctx, v, t, fromOtherGoods));
        EXPECT_EQ(v.asString("Num"), QStringLiteral("A-1"));
        EXPECT_TRUE(stock::takeCertificate(*ctx, v, t, fromOtherGoods));
        EXPECT_EQ(count(Db::Basa, "SERTIF"), before);
        EXPECT_EQ(count(Db::Basa, "SERTIF", QStringLiteral("Num='C-3' AND Reg_Num='Q-30' AND Kod_Tovar=7 AND Kod_Prihod=%1").arg(lineA)), 1);
        EXPECT_EQ(count(Db::Basa, "SERTIF", "Num='A-1'"), 0);
    }
    // A line without certificates gets a new one, tied to it.
    {
        const auto t = target(stock::CertificateOwner::receiptLine(lineBare));
        View v(store, Db::Basa, QStringLiteral("SERTIF"));
        stock::showCertificatesOf(v, t);
        ASSERT_TRUE(v.isEmpty());
        // With an empty list, one yes adds a new row for goods 9 tied to lineBare, and the view
        // then holds it.
        prompt.yesNo = {true};
        EXPECT_TRUE(stock::takeCertificate(*ctx, v, t, rows.front()));
        EXPECT_EQ(count(Db::Basa, "SERTIF"), before + 1);
        EXPECT_EQ(count(Db::Basa, "SERTIF", QStringLiteral("Num='A-1' AND Kod_Tovar=9 AND Kod_Prihod=%1").arg(lineBare)), 1);
        EXPECT_EQ(v.recordCount(), 1);
    }
    // A lot without a receipt line takes none: nothing is written.
    {
        const auto t = target(stock::CertificateOwner::lot(lotAstray));
        View v(store, Db::Basa, QStringLiteral("SERTIF"));
        stock::showCertificatesOf(v, t);
        // The log is cleared so only this step's error is counted.
        prompt.shown.clear();
        prompt.yesNo = {true};
        // With no receipt line the take fails with one error, nothing is written, and the view
        // stays in Browse.
        EXPECT_FALSE(stock::takeCertificate(*ctx, v, t, rows.front()));
        EXPECT_EQ(count(Db::Basa, "SERTIF"), before + 1);
        ASSERT_EQ(prompt.of("error").size(), 1);
        EXPECT_EQ(v.state(), store::ViewState::Browse);
    }
    // Every queued answer must have been used.
    EXPECT_TRUE(prompt.yesNo.empty());
}

TEST_F(CertificatesTest, TheSearchLabelCyclesAndPositionsTheListByItsField)
{
    using stock::CertificateSearch;
    CertificateSearch by = CertificateSearch::Goods;
    QStringList labels;
    // Four steps show the three labels cycling back to the first.
    for (int i = 0; i < 4; ++i) {
        labels << stock::searchLabel(by);
        by = stock::nextSearch(by);
    }
    EXPECT_EQ(labels, (QStringList{">>Код товара==>", ">>Учетный номер==>", ">>Рег.номер==>", ">>Код товара==>"}));

    const auto rows = stock::distinctCertificates(store);   // 7 A-1 R-10, 7 B-2 R-20, 8 C-3 Q-30
    struct Case {
        CertificateSearch by;
        const char* text;
        std::optional<int> row;
    };
    // Each search gives the first row whose field starts with the text, for example "R-2" finds
    // R-20 in row 1. "-", "5" and empty text find nothing.
    const Case cases[] = {
        {CertificateSearch::Goods, "8", 2},  {CertificateSearch::Goods, "7", 0},   {CertificateSearch::Goods, "5", std::nullopt},
        {CertificateSearch::Num, "B", 1},    {CertificateSearch::Num, "C-3", 2},   {CertificateSearch::Num, "-", std::nullopt},
        {CertificateSearch::RegNum, "Q", 2}, {CertificateSearch::RegNum, "R-2", 1}, {CertificateSearch::RegNum, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stock::findCertificate(*ctx, rows, c.by, QString::fromLatin1(c.text)), c.row);
    }
    // None of these searches prompts. Only goods text that isn't a number, such as "7a", shows an
    // error and finds nothing.
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(stock::findCertificate(*ctx, rows, CertificateSearch::Goods, QStringLiteral("7a")), std::nullopt);
    EXPECT_EQ(prompt.of("error"), QStringList{"Неправильное значение параметра поиска!"});
}
