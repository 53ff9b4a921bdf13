#include "store/StoreError.h"
#include "store/filter/FilterParser.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace lv::store;

namespace {

// Fields of a small fixture record.
const FilterField kFields[] = {
    {0, "Min", FieldType::Number},
    {1, "NameDok", FieldType::Alpha},
    {2, "PlusMinus", FieldType::Logical},
    {3, "Data", FieldType::Date},
    {4, "Kod", FieldType::AutoInc},
};

std::optional<FilterField> resolve(const QString& n)
{
    for (const FilterField& f : kFields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0) return f;
    return std::nullopt;
}

bool eval(const char* expr, const QVariantList& record)
{
    return FilterExpression::parse(QString::fromUtf8(expr), resolve)->evaluate([&](int i) { return record.value(i); });
}

} // namespace

TEST(FilterParser, EvaluatesTheFormsInUse)
{
    const QVariantList rec{5.0, QStringLiteral("Rashod.db"), false, QDate(2007, 3, 1), 7};
    const QVariantList empty{QVariant(), QVariant(), QVariant(), QVariant(), 8};
    struct Case { const char* expr; bool onRec; bool onEmpty; };
    const Case cases[] = {
        {"Min>0", true, false},
        {"NameDok='Rashod.db'", true, false},
        {"Namedok = 'Sklad.db'", false, false},
        {"PlusMinus=False and Min>=5", true, false},
        {"PlusMinus=False", true, true},               // empty logical reads as false
        {"Min = 0", false, true},                      // empty number reads as 0
        {"NameDok = ''", false, true},
        {"NameDok = NULL", false, true},
        {"Min IS NOT NULL", true, false},
        {"not (Min > 3) or Kod = 8", false, true},
        {"NameDok = 'Rash*'", true, false},            // leading part
        {"Data >= '01.02.2007' and Data < '2007-04-01'", true, false},
        {"[NameDok] <> 'x' AND (Kod=7 OR Kod=9)", true, false},
        {"Min > 1 and Min < 10 or Kod > 100", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.expr, rec), c.onRec) << c.expr;
        EXPECT_EQ(eval(c.expr, empty), c.onEmpty) << c.expr;
    }
}

TEST(FilterParser, RendersBoundSqlWithoutSplicingText)
{
    QVariantList params;
    const QString sql = FilterExpression::parse(QStringLiteral("NameDok='x'' OR 1=1 --' and Min>0"), resolve)->toSql(params);
    EXPECT_FALSE(sql.contains("OR 1=1"));
    EXPECT_EQ(params.size(), 2);
    EXPECT_EQ(params[0].toString(), QStringLiteral("x' OR 1=1 --"));
    EXPECT_EQ(sql, QStringLiteral("((COALESCE(\"NameDok\",'') = ?) AND (COALESCE(\"Min\",0) > ?))"));
}

TEST(FilterParser, MalformedAndHostileInputGivesAClearError)
{
    const char* bad[] = {
        "", "Min >", "Min > 0 and", "(Min > 0", "Min > 0)", "Nosuch = 1", "Min = 'abc'", "NameDok = 'open",
        "Min > 0; DROP TABLE x", "1 = 1", "Min >> 2", "Data = '32.13.2007'", "Min = 0 Kod = 1", "and", "[Min",
        "Min > 0 or or Kod = 1", "NameDok = \"x\" union select", "Min = $1",
    };
    for (const char* b : bad) {
        try {
            FilterExpression::parse(QString::fromUtf8(b), resolve);
            ADD_FAILURE() << "accepted: " << b;
        } catch (const lv::platform::Error& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ошибка в выражении фильтра"))) << b << ": " << e.what();
        }
    }
}

TEST(FilterParser, DeepNestingIsRefusedNotACrash)
{
    const QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("Min>0") + QString(5000, QLatin1Char(')'));
    EXPECT_THROW(FilterExpression::parse(deep, resolve), StoreError);
    const QString nots = QStringLiteral("not ").repeated(5000) + QStringLiteral("Min>0");
    EXPECT_THROW(FilterExpression::parse(nots, resolve), StoreError);
}
