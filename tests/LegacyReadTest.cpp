// Reading the older installations' table files: the field list as the old
// engine named it, the primary key, every kind of value as stored, and a
// damaged file reported by name instead of a crash.

#include "LegacyFixtures.h"

#include "store/StoreError.h"
#include "store/legacy/LegacyTable.h"

#include "store/legacy/Pxlib.h"
#include <shapefil.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv::store::legacy;
using lv::test::PxField;
using lv::test::Rows;

namespace {

// Forty repetitions make a memo far longer than the short note of the first record.
const QString kLongMemo = QString(QStringLiteral("Длинное примечание, которое не помещается в записи. ")).repeated(40);

// One field of each Paradox type the reader must map, with the AutoInc key first so the file can
// be keyed on field 1.
const std::vector<PxField> kGoodsFields = {
    {"Kod", pxfAutoInc, 4},     {"Name", pxfAlpha, 30},  {"Note", pxfMemoBLOb, 11}, {"Photo", pxfGraphic, 11},
    {"Data", pxfDate, 4},       {"Vremja", pxfTime, 4},  {"Moment", pxfTimestamp, 8}, {"Cena", pxfNumber, 8},
    {"Est", pxfLogical, 1},     {"Nomer", pxfShort, 2},  {"Summa", pxfCurrency, 8},
};

// Three records: a full one; one with a long memo, a graphic, edge dates and a negative Short; and
// one holding only its code, which checks that empty fields read back null.
Rows goodsRows()
{
    QByteArray picture;
    // 3000 bytes of a fixed pattern for the graphic field of the second record.
    for (int i = 0; i < 3000; ++i) picture.append(char(i * 7));
    return {
        {5, QStringLiteral("Хлеб «Бородинский»"), QStringLiteral("Свежий"), QVariant(), QDate(2007, 3, 14), QTime(9, 30, 15),
         QDateTime(QDate(2007, 3, 14), QTime(18, 5, 0)), 23.5, true, 7, 1234.56},
        {17, QStringLiteral("Молоко"), kLongMemo, picture, QDate(1999, 12, 31), QTime(23, 59, 59),
         QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1)), 0.0, false, -3, 0.01},
        {18, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
}

// Writes `bytes` over a file at `offset` (a damaged header).
void overwrite(const QString& path, qint64 offset, const QByteArray& bytes)
{
    // ASSERT_* inside a void helper returns only from this function, so the calling lambda keeps
    // running after a failure here.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class LegacyReadTest : public ::testing::Test {
public:
    // Every file a test writes goes into the temporary directory, which is removed with the
    // fixture.
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(LegacyReadTest, ParadoxTableGivesItsStructureKeyAndEveryValueAsStored)
{
    // One key field, Kod, which the index checks below expect as primary and unique.
    lv::test::writeParadox(path("TOVAR.DB"), kGoodsFields, 1, goodsRows());
    auto t = LegacyTable::open(path("TOVAR.DB"));

    QStringList lines;
    for (size_t i = 0; i < t->fields().size(); ++i) lines << structureLine(int(i) + 1, t->fields()[i]);
    // Memo and Graphic are expected with size 1 in the structure line, although the writer was
    // given 11 for them.
    EXPECT_EQ(lines, (QStringList{"1, Kod, AutoInc", "2, Name, String, 30", "3, Note, Memo, 1", "4, Photo, Graphic, 1",
                                  "5, Data, Date", "6, Vremja, Time", "7, Moment, DateTime", "8, Cena, Float",
                                  "9, Est, Boolean", "10, Nomer, Smallint", "11, Summa, Currency"}));
    ASSERT_EQ(t->indexes().size(), 1u);
    EXPECT_EQ(t->indexes()[0].fields, "Kod");
    EXPECT_EQ(t->indexes()[0].options, "ixPrimary, ixUnique");
    EXPECT_EQ(t->tableType(), "ttParadox");

    ASSERT_EQ(t->recordCount(), 3);
    const Rows expected = goodsRows();
    std::vector<QVariant> got;
    for (int r = 0; r < 3; ++r) {
        ASSERT_TRUE(t->read(r, got));
        ASSERT_EQ(got.size(), kGoodsFields.size());
        for (size_t f = 0; f < got.size(); ++f) {
            SCOPED_TRACE(QStringLiteral("record %1 field %2").arg(r).arg(kGoodsFields[f].name).toStdString());
            // A null expected value must read back null whatever the field type; record 2 sets
            // only its code.
            if (expected[size_t(r)][f].isNull()) {
                EXPECT_TRUE(got[f].isNull()) << got[f].toString().toStdString();
                continue;
            }
            switch (kGoodsFields[f].type) {
            case pxfAutoInc: case pxfShort: EXPECT_EQ(got[f].toLongLong(), expected[size_t(r)][f].toLongLong()); break;
            case pxfNumber: case pxfCurrency: EXPECT_DOUBLE_EQ(got[f].toDouble(), expected[size_t(r)][f].toDouble()); break;
            default: EXPECT_EQ(got[f], expected[size_t(r)][f]) << got[f].toString().toStdString(); break;
            }
        }
    }
}

// Dates and timestamps as pxlib's own formatting reads the stored values, so
// the day count's origin is not only the fixture writer's.
TEST_F(LegacyReadTest, DatesAndTimestampsAgreeWithPxlibsOwnReading)
{
    // No key. A day before 2000, a leap day and a timestamp in 1900 test the day count's origin at
    // both ends.
    lv::test::writeParadox(path("D.DB"), {{"Data", pxfDate, 4}, {"Moment", pxfTimestamp, 8}}, 0,
                           {{QDate(1999, 12, 31), QDateTime(QDate(2007, 3, 14), QTime(18, 5, 7))},
                            {QDate(2024, 2, 29), QDateTime(QDate(1900, 1, 1), QTime(0, 0, 1))}});
    auto t = LegacyTable::open(path("D.DB"));
    // pxlib opens the same file on its own as the reference reading.
    pxdoc_t* doc = PX_new();
    ASSERT_GE(PX_open_file(doc, QFile::encodeName(path("D.DB")).constData()), 0);
    std::vector<QVariant> ours;
    for (int r = 0; r < 2; ++r) {
        ASSERT_TRUE(t->read(r, ours));
        pxval_t** theirs = PX_retrieve_record(doc, r);
        ASSERT_TRUE(theirs);
        // Column 0 holds a date as a long day count and column 1 a timestamp as a double, and
        // pxlib formats both.
        char* date = PX_date2string(doc, theirs[0]->value.lval, "Y-m-d");
        char* moment = PX_timestamp2string(doc, theirs[1]->value.dval, "Y-m-d H:i:s");
        EXPECT_EQ(ours[0].toDate().toString("yyyy-MM-dd"), QString::fromLatin1(date));
        EXPECT_EQ(ours[1].toDateTime().toString("yyyy-MM-dd HH:mm:ss"), QString::fromLatin1(moment));
        // Each string, each field value and the array are released through the document's own free
        // before the next record.
        doc->free(doc, date);
        doc->free(doc, moment);
        for (int i = 0; i < 2; ++i) doc->free(doc, theirs[i]);
        doc->free(doc, theirs);
    }
    PX_close(doc);
    PX_delete(doc);
}

TEST_F(LegacyReadTest, DbaseTableGivesItsStructureAndCyrillicText)
{
    // An N field with 2 decimals is expected to read as Float, and one without decimals as
    // Integer.
    lv::test::writeDbase(path("klient.dbf"), {{"NAME", 'C', 40}, {"SUMMA", 'N', 12, 2}, {"KOL", 'N', 6}, {"EST", 'L', 1}, {"DATA", 'D', 8}},
                         {{QStringLiteral("ООО «Ромашка»"), 12.5, 3, true, QDate(2006, 2, 28)},
                          {QVariant(), QVariant(), QVariant(), false, QVariant()}});
    auto t = LegacyTable::open(path("klient.dbf"));
    QStringList lines;
    for (size_t i = 0; i < t->fields().size(); ++i) lines << structureLine(int(i) + 1, t->fields()[i]);
    EXPECT_EQ(lines, (QStringList{"1, NAME, String, 40", "2, SUMMA, Float", "3, KOL, Integer", "4, EST, Boolean", "5, DATA, Date"}));
    EXPECT_EQ(t->tableType(), "ttBase");
    std::vector<QVariant> v;
    ASSERT_EQ(t->recordCount(), 2);
    ASSERT_TRUE(t->read(0, v));
    EXPECT_EQ(v[0].toString(), QStringLiteral("ООО «Ромашка»"));
    EXPECT_DOUBLE_EQ(v[1].toDouble(), 12.5);
    EXPECT_EQ(v[2].toLongLong(), 3);
    EXPECT_EQ(v[3], QVariant(true));
    EXPECT_EQ(v[4], QVariant(QDate(2006, 2, 28)));
    ASSERT_TRUE(t->read(1, v));
    // The second record's empty text and date must read null.
    EXPECT_TRUE(v[0].isNull());
    EXPECT_TRUE(v[4].isNull());
}

// Each damage is reported as an error naming the file, not a crash or garbage.
TEST_F(LegacyReadTest, DamagedFileIsReportedByName)
{
    // Each case damages a file its own way and returns the path to open.
    struct Case {
        const char* what;
        std::function<QString(LegacyReadTest&)> damage;   // the file to open
    };
    const Case cases[] = {
        {"table cut short", [](LegacyReadTest& t) {
             lv::test::writeParadox(t.path("CUT.DB"), kGoodsFields, 1, goodsRows());
             // Drops the last 100 bytes of a valid table.
             lv::test::truncateFile(t.path("CUT.DB"), QFileInfo(t.path("CUT.DB")).size() - 100);
             return t.path("CUT.DB");
         }},
        {"not a table at all", [](LegacyReadTest& t) {
             QFile f(t.path("JUNK.DB"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(3000, 'x'));
             return t.path("JUNK.DB");
         }},
        {"empty file", [](LegacyReadTest& t) {
             QFile f(t.path("EMPTY.DB"));
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             return t.path("EMPTY.DB");
         }},
        {"memo file cut short", [](LegacyReadTest& t) {
             lv::test::writeParadox(t.path("MEMO.DB"), kGoodsFields, 1, goodsRows());
             // writeParadox puts the memo file beside the table under the .MB name, and this cuts
             // it to 4096 bytes.
             lv::test::truncateFile(t.path("MEMO.MB"), 4096);
             return t.path("MEMO.DB");
         }},
        {"memo file missing", [](LegacyReadTest& t) {
             lv::test::writeParadox(t.path("NOMB.DB"), kGoodsFields, 1, goodsRows());
             QFile::remove(t.path("NOMB.MB"));
             return t.path("NOMB.DB");
         }},
        // Past 2^31 the libraries read the count as negative: once 0 records and success.
        {"a header counting 4,294,967,295 records", [](LegacyReadTest& t) {
             lv::test::writeParadox(t.path("COUNT.DB"), kGoodsFields, 1, goodsRows());
             // Four 0xff bytes are written over the record count at offset 6.
             overwrite(t.path("COUNT.DB"), 6, QByteArray(4, '\xff'));
             return t.path("COUNT.DB");
         }},
        {"a header counting more records than its blocks hold", [](LegacyReadTest& t) {
             lv::test::writeParadox(t.path("MORE.DB"), kGoodsFields, 1, goodsRows());
             // Three records are stored, but the header claims 65536.
             overwrite(t.path("MORE.DB"), 6, QByteArray::fromHex("00000100"));   // 65536
             return t.path("MORE.DB");
         }},
        {"a dBASE header counting 4,294,967,295 records", [](LegacyReadTest& t) {
             lv::test::writeDbase(t.path("COUNT.DBF"), {{"NAME", 'C', 20}}, Rows(3, {QStringLiteral("x")}));
             // In dBASE the record count sits at offset 4.
             overwrite(t.path("COUNT.DBF"), 4, QByteArray(4, '\xff'));
             return t.path("COUNT.DBF");
         }},
        {"dBASE table cut short", [](LegacyReadTest& t) {
             lv::test::writeDbase(t.path("CUT.DBF"), {{"NAME", 'C', 200}}, Rows(20, {QStringLiteral("x")}));
             // Twenty 200-byte records cannot fit in 1000 bytes, so most rows are gone.
             lv::test::truncateFile(t.path("CUT.DBF"), 1000);
             return t.path("CUT.DBF");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its file fresh before it is opened.
        const QString file = c.damage(*this);
        try {
            auto t = LegacyTable::open(file);
            std::vector<QVariant> v;
            // Damage may show up at open or at any later read, and either must throw StoreError.
            // read's bool result is ignored, so a read that only returns false still reaches
            // ADD_FAILURE.
            for (int r = 0; r < t->recordCount(); ++r) t->read(r, v);
            ADD_FAILURE() << "the damaged file read without an error";
        } catch (const lv::store::StoreError& e) {
            // The message must contain the file's bare name, such as CUT.DB.
            EXPECT_TRUE(e.message().contains(QFileInfo(file).fileName())) << e.message().toStdString();
        }
    }
}

} // namespace
