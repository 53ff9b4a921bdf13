/*
 * Tests the filter expression parser in three ways: evaluating a parsed filter against a record,
 * rendering it to SQL with bound parameters, and refusing bad text with an error whose message
 * starts with the same Russian prefix. The limits on length, on the number of comparisons and on
 * nesting are tested as well. The first tests resolve field names against a fixed five-field
 * table. FilterOnEngineTest fills a 150-row GOODS table and compares the rows the view's engine
 * lets through with the rows the same expression passes when it is evaluated in C++, both for huge
 * chains and for nesting up to and past kMaxNesting.
 */
#include "TestSupport.h"

#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/View.h"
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

// Resolver for the fixed fields, matching names without regard to case. An unknown name gives
// nullopt, which the parser has to turn into an error, as the "Nosuch = 1" case expects.
std::optional<FilterField> resolve(const QString& n)
{
    for (const FilterField& f : kFields)
        if (f.name.compare(n, Qt::CaseInsensitive) == 0) return f;
    return std::nullopt;
}

// Parses expr and evaluates it against one record, reading field i by position.
// QVariantList::value returns an invalid QVariant past the end. A parse failure throws out of this
// helper.
bool eval(const char* expr, const QVariantList& record)
{
    return FilterExpression::parse(QString::fromUtf8(expr), resolve)->evaluate([&](int i) { return record.value(i); });
}

// `n` terms made by `term`, joined by `op`.
QString chain(int n, const char* op, const std::function<QString(int)>& term)
{
    // For example, chain(3, " OR ", f) gives "f(0) OR f(1) OR f(2)", and n = 0 gives an empty
    // string.
    QStringList terms;
    for (int i = 0; i < n; ++i) terms << term(i);
    return terms.join(QString::fromUtf8(op));
}

// A filter nested `depth` levels deep: each level holds `width` comparisons
// (or as many small sub-expressions, `crowded`) and then opens a parenthesis,
// or NOT and a parenthesis, for the next one.
QString nested(int depth, int width, bool withNot, bool crowded = false)
{
    // The innermost comparison. Price 149 is the last good, so the whole filter can match a row.
    // Depth 0 returns this text alone, with no parenthesis. Trace of nested(2, 2, false): level 1
    // gives "Price <> 2 AND Price <> 3 AND (Price = 149)", and level 0 wraps that into "Price <> 0
    // OR Price <> 1 OR (…)". Each level adds one pair of parentheses, plus a NOT when withNot is
    // set.
    QString inner = QStringLiteral("Price = 149");
    for (int level = depth - 1; level >= 0; --level) {
        // Odd levels join their terms with AND and even levels with OR. The operator that links
        // the head to the next level's parenthesis is the same one.
        const char* op = level % 2 ? " AND " : " OR ";
        const QString head = chain(width, op, [&](int i) {
            const int price = level * width + i;
            // In crowded mode every term is its own parenthesised pair using the other operator.
            // For width 40 at level 1, term 0 is "(Kateg = 0 OR Price <> 40)".
            return crowded ? QStringLiteral("(Kateg = %1 %2 Price <> %3)").arg(i % 4).arg(level % 2 ? "OR" : "AND").arg(price)
                           : QStringLiteral("Price <> %1").arg(price);
        });
        inner = head + QString::fromUtf8(op) + (withNot ? QStringLiteral("NOT (") : QStringLiteral("(")) + inner + QLatin1Char(')');
    }
    return inner;
}

// Expects use(text) to throw lv::platform::Error with the parser's prefix and the word why. If the
// text is accepted, only its size and its first 80 characters are reported, so a text tens of
// thousands of characters long does not flood the output.
void expectRefused(const QString& text, const std::function<void(const QString&)>& use, const QString& why)
{
    try {
        use(text);
        ADD_FAILURE() << "accepted " << text.size() << " characters: " << text.left(80).toStdString();
    } catch (const lv::platform::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ошибка в выражении фильтра"))) << e.what();
        EXPECT_TRUE(e.message().contains(why)) << e.what();
    }
}

} // namespace

TEST(FilterParser, EvaluatesTheFormsInUse)
{
    // Values by index follow kFields: Min 5, NameDok, PlusMinus false, Data 1 March 2007, Kod 7.
    // The second record is null in every field except Kod, which is 8.
    const QVariantList rec{5.0, QStringLiteral("Rashod.db"), false, QDate(2007, 3, 1), 7};
    const QVariantList empty{QVariant(), QVariant(), QVariant(), QVariant(), 8};
    struct Case { const char* expr; bool onRec; bool onEmpty; };
    // Trace of "not (Min > 3) or Kod = 8". On rec, Min 5 makes the NOT false and Kod 7 fails. On
    // empty, Min reads as 0, so the NOT is true. The trailing star in 'Rash*' matches a leading
    // part, and dates are accepted both as day.month.year and in ISO form.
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
    // Each expression is parsed again for each record, so parsing must not depend on the record.
    for (const Case& c : cases) {
        EXPECT_EQ(eval(c.expr, rec), c.onRec) << c.expr;
        EXPECT_EQ(eval(c.expr, empty), c.onEmpty) << c.expr;
    }
}

TEST(FilterParser, RendersBoundSqlWithoutSplicingText)
{
    QVariantList params;
    // The doubled quote inside the literal is an escaped quote, so "x' OR 1=1 --" stays one string
    // value. It must reach params as data and never the SQL text.
    const QString sql = FilterExpression::parse(QStringLiteral("NameDok='x'' OR 1=1 --' and Min>0"), resolve)->toSql(params);
    EXPECT_FALSE(sql.contains("OR 1=1"));
    EXPECT_EQ(params.size(), 2);
    EXPECT_EQ(params[0].toString(), QStringLiteral("x' OR 1=1 --"));
    // Each field is wrapped in COALESCE with its type's empty value: '' for Alpha, 0 for Number.
    // This matches the evaluator reading an empty number as 0. Each operator's operands are
    // parenthesised, and the positional ? placeholders follow params in order of appearance.
    EXPECT_EQ(sql, QStringLiteral("((COALESCE(\"NameDok\",'') = ?) AND (COALESCE(\"Min\",0) > ?))"));
}

TEST(FilterParser, MalformedAndHostileInputGivesAClearError)
{
    // Covers empty text, dangling or doubled operators, unbalanced brackets, an unknown field, a
    // comparison without a field, trailing text, a date out of range, two comparisons with nothing
    // joining them, double-quoted strings and $-style placeholders. Each must throw with the
    // prefix.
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
    // 5000 parentheses, and then 5000 NOTs, lie far beyond kMaxNesting. The parser must throw
    // StoreError instead of running out of stack.
    const QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("Min>0") + QString(5000, QLatin1Char(')'));
    EXPECT_THROW(FilterExpression::parse(deep, resolve), StoreError);
    const QString nots = QStringLiteral("not ").repeated(5000) + QStringLiteral("Min>0");
    EXPECT_THROW(FilterExpression::parse(nots, resolve), StoreError);
}

namespace {

// 150 goods g0..g149, priced 0..149, in categories 0..3.
class FilterOnEngineTest : public ::testing::Test {
protected:
    // Creates GOODS in Basa and fills it inside one transaction, with Name g<i>, Kateg i % 4 and
    // Price i. Filtering is then switched on, so each setFilter call takes effect on the view at
    // once.
    void SetUp() override
    {
        ts.bindAll();
        ts.store->createTable(Db::Basa, lv::test::goodsTable());
        g.open();
        Transaction tx(*ts.store);
        for (int i = 0; i < 150; ++i) {
            g.append();
            g.setValue("Name", QStringLiteral("g%1").arg(i));
            g.setValue("Kateg", i % 4);
            g.setValue("Price", i);
            g.post();
        }
        tx.commit();
        g.setFiltered(true);
    }

    // The names the engine lets through, and those the same expression
    // lets through when evaluated record by record.
    QStringList shown()
    {
        QStringList out;
        // Walks the view from first to eof, so with filtering on it lists only the rows the engine
        // filter passes.
        for (g.first(); !g.eof(); g.next()) out << g.asString("Name");
        return out;
    }
    // Resolves names through the table's own TableInfo, so field indexes match g.value(i). Callers
    // switch filtering off first, so every row is tested.
    QStringList evaluated(const QString& text)
    {
        const TableInfo& info = g.info();
        const auto e = FilterExpression::parse(text, [&](const QString& n) -> std::optional<FilterField> {
            const int i = info.fieldIndex(n);
            if (i < 0) return std::nullopt;
            return FilterField{i, info.fields[size_t(i)].name, info.fields[size_t(i)].type};
        });
        QStringList out;
        for (g.first(); !g.eof(); g.next())
            if (e->evaluate([&](int i) { return g.value(i); })) out << g.asString("Name");
        return out;
    }

    lv::test::TempStore ts;
    // Declared after ts, so it is constructed once ts.store exists.
    View g {*ts.store, Db::Basa, "GOODS"};
};

} // namespace

TEST_F(FilterOnEngineTest, ChainsOfThousandsOfTermsRunAndGiveTheRightRows)
{
    // Maps prices to good names, for example {0, 2} to g0 and g2.
    auto names = [](std::initializer_list<int> prices) {
        QStringList out;
        for (int p : prices) out << QStringLiteral("g%1").arg(p);
        return out;
    };
    struct Case { QString filter; int rows; QStringList some; QStringList none; };
    // Expected counts. The equalities name prices 0, 2, …, 5998, and only the 75 even prices up to
    // 148 exist. The inequalities drop every odd price, leaving 75. Category 1 holds goods 1, 5,
    // …, 149, 38 of them and all named below g2000; price 0 adds g0, giving 39.
    const Case cases[] = {
        // 3000 equalities, the even prices among them present.
        {chain(3000, " OR ", [](int i) { return QStringLiteral("Price = %1").arg(2 * i); }), 75, names({0, 2, 148}), names({1, 149})},
        // 3000 inequalities leave the even prices.
        {chain(3000, " and ", [](int i) { return QStringLiteral("Price <> %1").arg(2 * i + 1); }), 75, names({0, 148}), names({1, 147})},
        // Chains inside chains: the names g1..g1999 of category 1, or price 0.
        {QStringLiteral("Kateg = 1 AND (") + chain(2000, " OR ", [](int i) { return QStringLiteral("Name = 'g%1'").arg(i); }) +
             QStringLiteral(") OR Price = 0"),
         39, names({0, 1, 5, 149}), names({2, 3, 4})},
    };
    // For each case, the engine's rows are checked against the count and the samples. Filtering is
    // then switched off so the evaluator sees every row, and its list must equal the engine's in
    // the same order. Filtering is switched back on before the next setFilter.
    for (const Case& c : cases) {
        g.setFilter(c.filter);
        const QStringList rows = shown();
        EXPECT_EQ(rows.size(), c.rows);
        for (const QString& n : c.some) EXPECT_TRUE(rows.contains(n)) << n.toStdString();
        for (const QString& n : c.none) EXPECT_FALSE(rows.contains(n)) << n.toStdString();
        g.setFiltered(false);
        EXPECT_EQ(evaluated(c.filter), rows);
        g.setFiltered(true);
    }
}

TEST_F(FilterOnEngineTest, OversizedFiltersAreRefusedInRussianAndTheViewGoesOn)
{
    // A working filter is set first so the end of the test can show that the refused texts left
    // the view usable.
    g.setFilter(QStringLiteral("Price < 3"));
    auto set = [&](const QString& t) { g.setFilter(t); };
    // About 40,000 comparisons, as a runaway text would hold.
    const QString huge = chain(40000, " OR ", [](int i) { return QStringLiteral("NAME = '%1'").arg(i); });
    ASSERT_GT(huge.size(), FilterExpression::kMaxLength);
    expectRefused(huge, set, QStringLiteral("длиннее"));
    // One comparison more than kMaxComparisons, in terms short enough to stay under kMaxLength, so
    // only the count can be the reason for refusal.
    const QString many = chain(FilterExpression::kMaxComparisons + 1, " or ", [](int i) { return QStringLiteral("Kod=%1").arg(i); });
    ASSERT_LT(many.size(), FilterExpression::kMaxLength);
    expectRefused(many, set, QStringLiteral("сравнений"));
    g.setFilter(QStringLiteral("Price < 3"));
    EXPECT_EQ(shown(), (QStringList{"g0", "g1", "g2"}));
}

TEST_F(FilterOnEngineTest, WhateverNestingIsAcceptedRunsAndDeeperIsRefused)
{
    // Each shape one level deeper at a time up to the first level refused,
    // in the forms that cost the engine's parser the most: every accepted
    // level runs on the engine and agrees with the record-by-record
    // evaluation; the refused one says why, at the depth the bounds allow.
    const int most = FilterExpression::kMaxNesting;
    struct Shape { const char* name; std::function<QString(int)> make; int deepest; };
    // deepest is the deepest level each shape is expected to pass. Shapes with NOT before each
    // parenthesis get most / 2 levels.
    const Shape shapes[] = {
        {"parentheses", [](int d) { return nested(d, 1, false); }, most},
        {"parentheses after long chains", [](int d) { return nested(d, 280, false); }, most},
        {"NOT and parentheses", [](int d) { return nested(d, 1, true); }, most / 2},
        {"NOT and parentheses after long chains", [](int d) { return nested(d, 500, true); }, most / 2},
        {"NOT alone", [](int d) { return QStringLiteral("not ").repeated(d) + QStringLiteral("Price = 3"); }, most},
        {"redundant parentheses",
         [](int d) { return QString(d, QLatin1Char('(')) + QStringLiteral("Price = 3") + QString(d, QLatin1Char(')')); }, most},
        // More sub-expressions on a level than fit one group: each level
        // costs the rendered SQL two parentheses, so fewer levels pass.
        {"crowded levels", [](int d) { return nested(d, 40, false, true); }, 11},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        // Starts one level below deepest. Trace: deepest − 1 and deepest are accepted, deepest + 1
        // throws, and the loop breaks with level = deepest + 1. That is why the check after the
        // loop compares level − 1 with deepest.
        int level = s.deepest - 1;
        for (;; ++level) {
            const QString text = s.make(level);
            try {
                g.setFilter(text);
            } catch (const lv::platform::Error& e) {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ошибка в выражении фильтра"))) << e.what();
                EXPECT_TRUE(e.message().contains(QStringLiteral("вложенность"))) << e.what();
                break;
            }
            // Every accepted level must run on the engine and give the same rows as evaluation in
            // C++. Filtering is switched off only for that comparison.
            const QStringList rows = shown();
            g.setFiltered(false);
            EXPECT_EQ(evaluated(text), rows) << level;
            g.setFiltered(true);
        }
        EXPECT_EQ(level - 1, s.deepest);
    }
}
