/*
 * Tests the value layer. The free conversion functions read empty values as zeros and fit typed
 * input to a field's width and range, and toStorage and fromStorage convert values to and from
 * their stored form. The engine's per-column reader is checked against fromStorage, and a View is
 * shown to refuse bad input, naming the field. One password-hashing test sits among them.
 */
#include "TestSupport.h"

#include "store/StoreError.h"
#include "store/View.h"
#include "store/Value.h"
#include "store/engine/SqliteEngine.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace lv::store;

TEST(Value, EmptyValuesReadAsZeroEmptyTextAndDateZero)
{
    // A default QVariant is the empty value; each reader turns it into that type's zero rather
    // than failing.
    const QVariant empty;
    EXPECT_EQ(toInt(empty), 0);
    EXPECT_EQ(toDouble(empty), 0.0);
    EXPECT_EQ(toText(empty), QString());
    EXPECT_EQ(toDate(empty), QDate(1899, 12, 30));
    EXPECT_FALSE(toBool(empty));
    EXPECT_TRUE(isEmptyValue(empty));
    // A stored zero is a value, not emptiness, so isEmptyValue must tell the two apart.
    EXPECT_FALSE(isEmptyValue(QVariant(0)));
}

TEST(Value, NormalizeCutsTextToWidthInCharactersAndChecksRanges)
{
    const QString cyr = QString(30, QChar(0x0416));   // "ЖЖЖ...", two bytes each in UTF-8
    // Width counts characters, not bytes: 30 such letters cut to 25 even though they take 50 bytes
    // in UTF-8.
    EXPECT_EQ(normalizeForField(cyr, FieldType::Alpha, 25, "f").toString().size(), 25);
    // A width of 0 falls back to 20 characters.
    EXPECT_EQ(normalizeForField(QString(30, 'x'), FieldType::Alpha, 0, "f").toString().size(), 20);  // default width
    // Memo fields ignore the width: 300 characters stay 300 with a width of 1.
    EXPECT_EQ(normalizeForField(QString(300, 'x'), FieldType::Memo, 1, "f").toString().size(), 300);
    // 40000 is outside the Short range and is refused, while the lowest Short value, -32768,
    // passes unchanged.
    EXPECT_THROW(normalizeForField(40000, FieldType::Short, 0, "f"), StoreError);
    EXPECT_EQ(normalizeForField(-32768, FieldType::Short, 0, "f").toLongLong(), -32768);
    EXPECT_THROW(normalizeForField(QStringLiteral("abc"), FieldType::Number, 0, "f"), StoreError);
    // A comma is read as the decimal separator, so "12,5" becomes 12.5.
    EXPECT_DOUBLE_EQ(normalizeForField(QStringLiteral("12,5"), FieldType::Number, 0, "f").toDouble(), 12.5);
    // Blank text for a number gives the empty value rather than an error or zero.
    EXPECT_FALSE(normalizeForField(QStringLiteral("  "), FieldType::Number, 0, "f").isValid());
    // Day.month.two-digit-year text: "05.03.07" reads as 5 March 2007.
    EXPECT_EQ(normalizeForField(QStringLiteral("05.03.07"), FieldType::Date, 0, "f").toDate(), QDate(2007, 3, 5));
    EXPECT_THROW(normalizeForField(QStringLiteral("32.13.2007"), FieldType::Date, 0, "f"), StoreError);
}

// A logical field takes the words for true and false; any other text is
// refused naming the field, never stored as false.
TEST(Value, ALogicalFieldTakesOnlyTheWordsForTrueAndFalse)
{
    const struct { const char* text; bool value; } words[] = {
        {"TRUE", true}, {"t", true}, {"1", true}, {" да ", true},
        {"false", false}, {"F", false}, {"0", false}, {"Нет", false},
    };
    // Streaming the word into the failure message shows which entry failed.
    for (const auto& w : words)
        EXPECT_EQ(normalizeForField(QString::fromUtf8(w.text), FieldType::Logical, 0, "Est"), QVariant(w.value)) << w.text;
    for (const char* text : {"yes", "2", "истина", "falsehood"}) {
        try {
            normalizeForField(QString::fromUtf8(text), FieldType::Logical, 0, "Est");
            // Reaching this line means the word was stored instead of being refused.
            ADD_FAILURE() << text << " accepted";
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Est"))) << e.message().toStdString();
        }
    }
}

TEST(Value, StorageRoundTripKeepsTypes)
{
    struct Case { QVariant v; FieldType t; };
    const Case cases[] = {
        {QDate(2007, 12, 31), FieldType::Date},
        {QDate(999, 1, 2), FieldType::Date},
        {QTime(13, 45, 0), FieldType::Time},
        {QTime(0, 0, 7), FieldType::Time},
        {QDateTime(QDate(2007, 1, 2), QTime(3, 4, 5)), FieldType::Timestamp},
        {true, FieldType::Logical},
        {2.675, FieldType::Money},
    };
    // The round trip must give back an equal value of the same type, including a year below 1000
    // and a time of only seconds.
    for (const Case& c : cases) EXPECT_EQ(fromStorage(toStorage(c.v, c.t), c.t), c.v) << c.v.toString().toStdString();
    // Stored texts that are no date or time read as empty, not as a near one.
    EXPECT_FALSE(fromStorage(QStringLiteral("2025-02-30"), FieldType::Date).toDate().isValid());
    EXPECT_FALSE(fromStorage(QStringLiteral("2025-1x-03"), FieldType::Date).toDate().isValid());
    EXPECT_FALSE(fromStorage(QStringLiteral("25:00:00"), FieldType::Time).toTime().isValid());
    // The stored form is zero-padded ISO text, so 5 March 2024 becomes "2024-03-05".
    EXPECT_EQ(toStorage(QDate(2024, 3, 5), FieldType::Date), QVariant(QStringLiteral("2024-03-05")));
    EXPECT_EQ(toStorage(QTime(7, 8, 9), FieldType::Time), QVariant(QStringLiteral("07:08:09")));
}

#include "platform/PasswordHash.h"

TEST(PasswordHash, StoresNoClearTextAndVerifiesOnlyTheRightPassword)
{
    const QString h = lv::platform::hashPassword(QStringLiteral("1234"));
    EXPECT_FALSE(h.contains(QStringLiteral("1234")));
    EXPECT_NE(h, lv::platform::hashPassword(QStringLiteral("1234")));   // salted
    EXPECT_TRUE(lv::platform::verifyPassword(QStringLiteral("1234"), h));
    EXPECT_FALSE(lv::platform::verifyPassword(QStringLiteral("1235"), h));
    // An empty password against an empty hash is rejected, not matched.
    EXPECT_FALSE(lv::platform::verifyPassword(QString(), QString()));
    // A hash that cannot be parsed gives false rather than an exception.
    EXPECT_FALSE(lv::platform::verifyPassword(QStringLiteral("1234"), QStringLiteral("garbage")));
}

// The engine's direct reading of a column gives what the general conversion
// of the stored value gives, for every kind of stored value and field type.
TEST(Value, EngineReadsAColumnAsTheGeneralConversionDoes)
{
    SqliteEngine engine;
    // One row of 14 literal columns covers NULL, integers, reals, empty and Cyrillic text, date
    // and time texts, and a blob.
    const std::unique_ptr<Statement> st =
        engine.prepare("SELECT NULL, 0, 7, -3, 2.5, 3.0, '', 'текст', '12,5', '2024-03-01', '13:45:10', "
                       "'2024-03-01 13:45:10', '1', X'00FF'");
    ASSERT_TRUE(st->step());
    const FieldType types[] = {FieldType::AutoInc, FieldType::Alpha,   FieldType::Number, FieldType::Money,
                               FieldType::Short,   FieldType::Long,    FieldType::Logical, FieldType::Date,
                               FieldType::Time,    FieldType::Timestamp, FieldType::Memo, FieldType::FmtMemo,
                               FieldType::Graphic, FieldType::Binary};
    // Every column is read as each of the 14 field types, so every pairing of stored kind and
    // field type is compared.
    for (int c = 0; c < st->columnCount(); ++c)
        for (FieldType t : types) {
            const QVariant general = fromStorage(st->column(c), t);
            const QVariant direct = st->storedColumn(c, t);
            // The type id is checked on its own because QVariant equality can hold across
            // different types.
            EXPECT_EQ(direct.typeId(), general.typeId()) << "column " << c << " type " << int(t);
            EXPECT_EQ(direct, general) << "column " << c << " type " << int(t);
        }
}

// Values a person may type that the engine would otherwise keep as something
// else: each is refused with a message naming the field, and the stored
// record stays as it was.
TEST(Value, ABadValueIsRefusedNamingTheFieldAndNothingIsStored)
{
    // One record with known values is stored first, so every refused attempt can be checked
    // against it.
    lv::test::TempStore ts;
    ts.bindAll();
    ts.store->createTable(Db::Basa, lv::test::goodsTable());
    View g(*ts.store, Db::Basa, "GOODS");
    g.open();
    g.append();
    g.setValue("Name", "kept");
    g.setValue("Price", 10.5);
    g.setValue("Qty", 3);
    g.setValue("Reg", QDate(2026, 12, 1));
    g.post();

    const struct { const char* field; QVariant value; } bad[] = {
        {"Reg", QStringLiteral("01.01.10000")},      // once stored as the year 1000
        {"Reg", QStringLiteral("2026-12-01x")},
        {"Reg", QDate(10000, 1, 1)},
        {"Price", QStringLiteral("nan")},            // once stored as empty
        {"Price", QStringLiteral("inf")},            // once accepted
        {"Price", std::numeric_limits<double>::infinity()},
        {"Kateg", QStringLiteral("-inf")},
        {"Qty", QStringLiteral("1e30")},             // once named -9223372036854775808
        {"Qty", 1e19},
        {"Qty", QStringLiteral("nan")},
        {"Kod", QStringLiteral("99999999999999999999")},
    };
    // Every bad value is tried on the same stored record.
    for (const auto& [field, value] : bad) {
        SCOPED_TRACE(std::string(field) + " = " + value.toString().toStdString());
        g.edit();
        try {
            // A refusal may come from setValue or from post; both sit inside the try.
            g.setValue(field, value);
            g.post();
            ADD_FAILURE() << "accepted";
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(field))) << e.message().toStdString();
            // A message must not show an out-of-range number after it wrapped into the lowest
            // 64-bit integer.
            EXPECT_FALSE(e.message().contains(QStringLiteral("9223372036854775808"))) << e.message().toStdString();
        }
        // cancel drops the edit buffer that a failed post keeps, so the next edit starts clean.
        g.cancel();
        // A fresh view reads the record from the store, not from the first view's buffer.
        View check(*ts.store, Db::Basa, "GOODS");
        check.open();
        EXPECT_EQ(check.asString("Name"), "kept");
        EXPECT_DOUBLE_EQ(check.asDouble("Price"), 10.5);
        EXPECT_EQ(check.asInt("Qty"), 3);
        EXPECT_EQ(check.asDate("Reg"), QDate(2026, 12, 1));
    }
}
