/*
 * Parses a filter text into a tree of Compare, Chain and Not nodes with a hand-written
 * recursive-descent Parser that reads one token ahead through advance(). FilterExpression::parse
 * checks the length, runs Parser::parseAll and keeps the root. toSql renders the tree as SQL,
 * appending each literal to params in the order its "?" appears. evaluate runs the same tree on
 * one record through a callback that gives a field's value by index. Both paths treat an empty
 * field alike: SQL wraps it in COALESCE and eval substitutes zeroOf. depth() lets the parser
 * refuse a tree whose rendered SQL would nest too deep.
 */
#include "store/filter/FilterParser.h"

#include "store/StoreError.h"
#include "store/Value.h"
#include "store/engine/Engine.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace lv::store {

// ------------------------------------------------------------------ tree

class FilterNode {
public:
    virtual ~FilterNode() = default;
    // Appends one bound value per "?" in the returned text, in text order, so the list lines up
    // with the placeholders.
    virtual QString sql(QVariantList& params) const = 0;
    // valueOf receives a FilterField index and returns that field's value in the current record.
    virtual bool eval(const std::function<QVariant(int)>& valueOf) const = 0;
    // How many parentheses of sql() enclose its deepest comparison.
    virtual int depth() const = 0;
};

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// parseOperand fills exactly one of field, isNull or literal; prefix is set only for quoted text.
struct Operand {
    std::optional<FilterField> field;
    QVariant literal;          // null QVariant for NULL
    bool isNull = false;
    bool prefix = false;       // text literal ending in '*'
};

// The value an empty field takes in eval: 0 for Logical, 0.0 for other numeric types, empty text
// otherwise. These match the COALESCE defaults that fieldSql writes.
QVariant zeroOf(FieldType t)
{
    if (isNumericType(t)) return t == FieldType::Logical ? QVariant(0) : QVariant(0.0);
    return QString();
}

// Wraps the quoted column in COALESCE, so a NULL column compares as 0 or '' in SQL, as zeroOf
// makes it do in eval.
QString fieldSql(const FilterField& f)
{
    const QString q = Engine::quote(f.name);
    if (isNumericType(f.type)) return QStringLiteral("COALESCE(%1,0)").arg(q);
    return QStringLiteral("COALESCE(%1,'')").arg(q);
}

// The literal in the storage form of the field it meets.
QVariant literalFor(const Operand& lit, const std::optional<FilterField>& field)
{
    // With no field to give it a type, the literal goes through as parsed.
    if (!field) return lit.literal;
    const FieldType t = field->type;
    // A Logical field is stored as 1 or 0, so TRUE, FALSE or a number becomes that integer.
    if (t == FieldType::Logical) return toBool(lit.literal) ? 1 : 0;
    if (isNumericType(t)) {
        if (lit.literal.typeId() == QMetaType::QString) {
            bool ok = false;
            // Accepts a comma as the decimal separator: the text ' 3,5 ' becomes 3.5. A text that
            // still fails to convert is refused with the field's name.
            const double d = lit.literal.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok)
                throw StoreError(QStringLiteral("Ошибка в выражении фильтра: значение '%1' не число для поля %2")
                                     .arg(lit.literal.toString(), field->name));
            return d;
        }
        return lit.literal.toDouble();
    }
    if (t == FieldType::Date) {
        // An empty text against a date stays empty text and is not converted.
        if (lit.literal.typeId() == QMetaType::QString && lit.literal.toString().isEmpty()) return QString();
        const QDate d = toDate(lit.literal);
        // Only a text that yields kDateZero is refused; a non-text literal that yields it passes
        // through.
        if (d == kDateZero && lit.literal.typeId() == QMetaType::QString)
            throw StoreError(QStringLiteral("Ошибка в выражении фильтра: '%1' не дата для поля %2")
                                 .arg(lit.literal.toString(), field->name));
        return toStorage(d, t);
    }
    if (t == FieldType::Time) return toStorage(toTime(lit.literal), t);
    // Every other field type compares as text.
    return toText(lit.literal);
}

QString opSql(Op op)
{
    switch (op) {
    case Op::Eq: return QStringLiteral("=");
    case Op::Ne: return QStringLiteral("<>");
    case Op::Lt: return QStringLiteral("<");
    case Op::Gt: return QStringLiteral(">");
    case Op::Le: return QStringLiteral("<=");
    case Op::Ge: return QStringLiteral(">=");
    }
    return {};
}

// Returns the sign of a versus b. The numeric case goes through doubles; otherwise the texts are
// compared with QString::compare, which is case-sensitive.
int compareValues(const QVariant& a, const QVariant& b, bool numeric)
{
    if (numeric) {
        const double x = toDouble(a), y = toDouble(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(toText(a), toText(b));
}

// Turns the sign from compareValues into the truth of the operator.
bool applyOp(Op op, int c)
{
    switch (op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    }
    return false;
}

// One comparison of two operands. sql() and eval() give it the same meaning: empty fields count as
// zero values, and a text ending in '*' matches by its leading part.
class Compare final : public FilterNode {
public:
    Compare(Operand l, Op op, Operand r) : m_l(std::move(l)), m_op(op), m_r(std::move(r)) {}

    QString sql(QVariantList& params) const override
    {
        // Against NULL only = and <> mean anything. They test the raw column with IS [NOT] NULL
        // rather than through COALESCE.
        if (m_l.isNull || m_r.isNull) {
            const Operand& other = m_l.isNull ? m_r : m_l;
            // With no field on the other side, the SQL is the constant 0.
            if (!other.field) return QStringLiteral("0");
            const QString q = Engine::quote(other.field->name);
            if (m_op == Op::Eq) return q + QStringLiteral(" IS NULL");
            if (m_op == Op::Ne) return q + QStringLiteral(" IS NOT NULL");
            // Ordering comparisons against NULL render as the constant 0, which is false.
            return QStringLiteral("0");
        }
        // The field on either side sets the type that the literal on the other side is converted
        // to. When both sides are fields, the left one wins.
        const std::optional<FilterField>& typed = m_l.field ? m_l.field : m_r.field;
        // A field side renders as its COALESCE expression. A literal side pushes its converted
        // value onto params and renders as "?".
        auto side = [&](const Operand& o) {
            if (o.field) return fieldSql(*o.field);
            params << literalFor(o, typed);
            return QStringLiteral("?");
        };
        // A '*' literal on the right is preferred over one on the left.
        const Operand* lit = m_r.prefix ? &m_r : (m_l.prefix ? &m_l : nullptr);
        // Prefix matching applies only to = and <>. Other operators use the literal, with its '*'
        // already removed, as a plain value.
        if (lit && (m_op == Op::Eq || m_op == Op::Ne)) {
            const Operand& f = lit == &m_r ? m_l : m_r;
            // For Name = 'Iv*' the prefix is "Iv", and the text becomes
            // (substr(COALESCE(<Name>,''), 1, 2) = ?) with "Iv" bound. A literal on the field's
            // side is pushed first, matching its "?" before the prefix's.
            QString pfx = literalFor(*lit, typed).toString();
            const QString fs = f.field ? fieldSql(*f.field) : QStringLiteral("?");
            if (!f.field) params << literalFor(f, typed);
            params << pfx;
            return QStringLiteral("(substr(%1, 1, %2) %3 ?)").arg(fs).arg(pfx.size()).arg(opSql(m_op));
        }
        // Left and right are rendered in separate statements so that the left literal is pushed
        // before the right one. Inside a single call, the order of argument evaluation would be
        // unspecified.
        const QString l = side(m_l);
        const QString r = side(m_r);
        return QStringLiteral("(%1 %2 %3)").arg(l, opSql(m_op), r);
    }

    bool eval(const std::function<QVariant(int)>& valueOf) const override
    {
        if (m_l.isNull || m_r.isNull) {
            const Operand& other = m_l.isNull ? m_r : m_l;
            // A field is empty by isEmptyValue; a literal is empty only when it is NULL itself.
            const bool empty = other.field ? isEmptyValue(valueOf(other.field->index)) : other.isNull;
            return m_op == Op::Eq ? empty : (m_op == Op::Ne ? !empty : false);
        }
        const std::optional<FilterField>& typed = m_l.field ? m_l.field : m_r.field;
        // The comparison is numeric only when the typing field is numeric; otherwise it compares
        // text.
        const bool numeric = typed && isNumericType(typed->type);
        auto val = [&](const Operand& o) -> QVariant {
            if (o.field) {
                // Converts the value to its stored form and replaces an empty one with zeroOf,
                // mirroring COALESCE in the SQL.
                QVariant v = toStorage(valueOf(o.field->index), o.field->type);
                return isEmptyValue(v) ? zeroOf(o.field->type) : v;
            }
            return literalFor(o, typed);
        };
        QVariant a = val(m_l), b = val(m_r);
        // Cuts the other side to the prefix length: the field value "Ivanov" against 'Iv*' becomes
        // "Iv" and compares equal.
        if (m_r.prefix && (m_op == Op::Eq || m_op == Op::Ne)) a = toText(a).left(toText(b).size());
        if (m_l.prefix && (m_op == Op::Eq || m_op == Op::Ne)) b = toText(b).left(toText(a).size());
        return applyOp(m_op, compareValues(a, b, numeric));
    }

    // A comparison renders as a single pair of parentheses, the innermost level.
    int depth() const override { return 1; }

private:
    Operand m_l;
    Op m_op;
    Operand m_r;
};

// A chain of AND or of OR, kept flat: neither building, rendering nor
// evaluating it goes deeper with the number of its terms.
//
// The engine builds "a OR b OR c" as a tree as deep as the chain and
// refuses deep trees, so a long run of comparisons goes out as
// parenthesised groups of a bounded size, nested only as deep as the
// logarithm of the run. Sub-expressions stay at the chain's own level while
// the chain is short, so nesting in the text costs no more than it shows.
class Chain final : public FilterNode {
public:
    Chain(bool isAnd, std::vector<std::unique_ptr<FilterNode>> items) : m_and(isAnd), m_items(std::move(items)) {}

    // Comparisons (depth 1) collect into a run that group() folds. A deeper item first ends the
    // current run and then goes to the top level itself, so the terms keep their order. For 70
    // comparisons, the run folds into groups of 32, 32 and 6, leaving three parts inside the outer
    // parentheses.
    QString sql(QVariantList& params) const override
    {
        const QString op = m_and ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        QStringList top, run;
        auto endRun = [&] {
            group(run, op);
            top += run;
            run.clear();
        };
        for (const auto& item : m_items) {
            if (item->depth() == 1) {
                run << item->sql(params);
                continue;
            }
            endRun();
            top << item->sql(params);
        }
        endRun();
        group(top, op);
        return QLatin1Char('(') + top.join(op) + QLatin1Char(')');
    }

    // Mirrors sql() by counts alone.
    int depth() const override
    {
        qsizetype top = 0, run = 0;
        int deepest = 0;
        auto endRun = [&] {
            if (run == 0) return;
            // A run adds its group levels plus one for the comparison. With 70 comparisons,
            // groupLevels gives 1 and leaves 3 parts, so deepest is 2 and the result is 1 + 0 + 2
            // = 3, the depth sql() produces.
            deepest = std::max(deepest, 1 + groupLevels(run));
            top += run;
            run = 0;
        };
        for (const auto& item : m_items) {
            const int d = item->depth();
            if (d == 1) {
                ++run;
                continue;
            }
            endRun();
            ++top;
            deepest = std::max(deepest, d);
        }
        endRun();
        return 1 + groupLevels(top) + deepest;
    }

    bool eval(const std::function<QVariant(int)>& v) const override
    {
        // Stops early: AND at the first false item, OR at the first true one. The parser builds a
        // Chain only with two or more items.
        for (const auto& item : m_items)
            if (item->eval(v) != m_and) return !m_and;
        return m_and;
    }

private:
    // Largest number of terms joined within one pair of parentheses.
    static constexpr qsizetype kGroup = 32;

    // Folds `parts` into groups of kGroup until at most kGroup are left.
    static void group(QStringList& parts, const QString& op)
    {
        // Each pass wraps every 32 consecutive parts in parentheses. 1100 parts become 35, then 2,
        // adding two levels.
        while (parts.size() > kGroup) {
            QStringList groups;
            for (qsizetype i = 0; i < parts.size(); i += kGroup)
                groups << QLatin1Char('(') + parts.mid(i, kGroup).join(op) + QLatin1Char(')');
            parts = std::move(groups);
        }
    }
    // The parentheses group() adds around each part; `n` becomes the parts left.
    static int groupLevels(qsizetype& n)
    {
        int levels = 0;
        // The same rounded-up division as group(): n = 1100 goes to 35 and then 2, and the
        // function returns 2.
        for (; n > kGroup; ++levels) n = (n + kGroup - 1) / kGroup;
        return levels;
    }

    // True for an AND chain, false for an OR chain.
    bool m_and;
    std::vector<std::unique_ptr<FilterNode>> m_items;
};

class Not final : public FilterNode {
public:
    explicit Not(std::unique_ptr<FilterNode> a) : m_a(std::move(a)) {}
    QString sql(QVariantList& params) const override { return QStringLiteral("(NOT %1)").arg(m_a->sql(params)); }
    bool eval(const std::function<QVariant(int)>& v) const override { return !m_a->eval(v); }
    // Adds one level for the parentheses of "(NOT ...)".
    int depth() const override { return 1 + m_a->depth(); }

private:
    std::unique_ptr<FilterNode> m_a;
};

// ------------------------------------------------------------------ lexer

enum class Tok { End, Ident, Text, Number, Op, LParen, RParen };

// pos is the 0-based offset of the token's first character; fail() reports it 1-based.
struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

// Parentheses the engine's parser takes around a comparison in a WHERE
// clause, with room to spare: the worst shape, "a OR (b AND (c OR ...",
// overflows its stack at about 29.
constexpr int kMaxRenderedDepth = 24;

// Keeps references to the source text and the resolver, so both must outlive it. The constructor
// reads the first token, and m_tok always holds the current lookahead.
class Parser {
public:
    Parser(const QString& src, const FilterExpression::Resolver& resolve) : m_src(src), m_resolve(resolve) { advance(); }

    std::unique_ptr<FilterNode> parseAll()
    {
        // A text of only spaces fails here, at its end.
        if (m_tok.kind == Tok::End) fail(QStringLiteral("пустое выражение"));
        auto e = parseOr();
        // Leftover tokens are refused: in "A=1 B=2" the error points at B.
        if (m_tok.kind != Tok::End) fail(QStringLiteral("лишний текст \"%1\"").arg(m_tok.text));
        // The engine parses the rendered SQL with a stack of fixed size, which
        // a long chain folded into groups deepens beyond the text's own nesting.
        if (e->depth() > kMaxRenderedDepth)
            throw StoreError(QStringLiteral("Ошибка в выражении фильтра: слишком глубокая вложенность условий"));
        return e;
    }

private:
    // Reports the position of the current token, 1-based, with the message.
    [[noreturn]] void fail(const QString& what) const
    {
        throw StoreError(QStringLiteral("Ошибка в выражении фильтра (позиция %1): %2").arg(m_tok.pos + 1).arg(what));
    }

    bool isKeyword(const char* kw) const
    {
        // A name in brackets is never a keyword, so [NOT] or [And] can name a field. Plain
        // keywords match in any case.
        return m_tok.kind == Tok::Ident && !m_bracketed && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }

    void advance()
    {
        int& i = m_i;
        const int n = int(m_src.size());
        while (i < n && m_src.at(i).isSpace()) ++i;
        m_bracketed = false;
        // Before a token is recognised, m_tok is End at the current offset, which is what an error
        // at the end of the text reports.
        m_tok = Token{Tok::End, {}, i};
        if (i >= n) return;
        const QChar c = m_src.at(i);
        // Either quote character opens a string, and doubling it inside stands for one: 'it''s'
        // reads as it's.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString s;
            ++i;
            for (;;) {
                // An unclosed string is reported at the end of the text.
                if (i >= n) { m_tok.pos = n; fail(QStringLiteral("не закрыта строка")); }
                if (m_src.at(i) == c) {
                    if (i + 1 < n && m_src.at(i + 1) == c) { s += c; i += 2; continue; }
                    ++i;
                    break;
                }
                s += m_src.at(i++);
            }
            m_tok.kind = Tok::Text;
            m_tok.text = s;
            return;
        }
        if (c == QLatin1Char('[')) {
            // A bracketed name runs to the next ']' and is trimmed. A name cannot itself contain
            // ']'.
            const int end = int(m_src.indexOf(QLatin1Char(']'), i + 1));
            if (end < 0) fail(QStringLiteral("не закрыта скобка ["));
            m_tok.kind = Tok::Ident;
            m_tok.text = m_src.mid(i + 1, end - i - 1).trimmed();
            m_bracketed = true;
            i = end + 1;
            return;
        }
        // A '-' or '.' starts a number only when a digit follows, so "Min>-1" works. Digits and
        // dots are taken greedily: "1.2.3" is one token, which parseOperand then refuses.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n && m_src.at(i + 1).isDigit())) {
            int j = i + 1;
            while (j < n && (m_src.at(j).isDigit() || m_src.at(j) == QLatin1Char('.'))) ++j;
            m_tok.kind = Tok::Number;
            m_tok.text = m_src.mid(i, j - i);
            i = j;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (m_src.at(j).isLetterOrNumber() || m_src.at(j) == QLatin1Char('_'))) ++j;
            m_tok.kind = Tok::Ident;
            m_tok.text = m_src.mid(i, j - i);
            i = j;
            return;
        }
        if (c == QLatin1Char('(')) { m_tok.kind = Tok::LParen; m_tok.text = c; ++i; return; }
        if (c == QLatin1Char(')')) { m_tok.kind = Tok::RParen; m_tok.text = c; ++i; return; }
        // Two-character operators come first, so "<=" is not read as "<" followed by "=".
        static const char* ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char* op : ops) {
            const QLatin1String o(op);
            if (m_src.mid(i, o.size()) == o) {
                m_tok.kind = Tok::Op;
                m_tok.text = o;
                i += int(o.size());
                return;
            }
        }
        fail(QStringLiteral("недопустимый символ '%1'").arg(c));
    }

    std::unique_ptr<FilterNode> parseOr() { return parseChain(false); }
    std::unique_ptr<FilterNode> parseAnd() { return parseChain(true); }

    // and { OR and } or unary { AND unary }, gathered in a loop.
    std::unique_ptr<FilterNode> parseChain(bool isAnd)
    {
        const char* op = isAnd ? "AND" : "OR";
        std::vector<std::unique_ptr<FilterNode>> items;
        items.push_back(isAnd ? parseUnary() : parseAnd());
        while (isKeyword(op)) {
            advance();
            items.push_back(isAnd ? parseUnary() : parseAnd());
        }
        // A single item is returned unwrapped, so every Chain has at least two items.
        if (items.size() == 1) return std::move(items.front());
        return std::make_unique<Chain>(isAnd, std::move(items));
    }

    std::unique_ptr<FilterNode> parseUnary()
    {
        const bool nests = isKeyword("NOT") || m_tok.kind == Tok::LParen;
        if (!nests) return parseCompare();
        // m_depth counts the parentheses and NOTs open at this point and is decremented on the way
        // out. Chains loop rather than recurse, so this is the only recursion that deepens, and it
        // is bounded here.
        if (++m_depth > FilterExpression::kMaxNesting)
            fail(QStringLiteral("слишком глубокая вложенность скобок и NOT, допускается не более %1").arg(FilterExpression::kMaxNesting));
        std::unique_ptr<FilterNode> out;
        if (isKeyword("NOT")) {
            advance();
            out = std::make_unique<Not>(parseUnary());
        } else {
            advance();
            out = parseOr();
            // The inner expression must end at ')'; otherwise the error points at what stands
            // there.
            if (m_tok.kind != Tok::RParen) fail(QStringLiteral("ожидается ')'"));
            advance();
        }
        --m_depth;
        return out;
    }

    Operand parseOperand()
    {
        Operand o;
        switch (m_tok.kind) {
        case Tok::Text:
            o.literal = m_tok.text;
            // A trailing '*' on quoted text marks a prefix and is removed. '*' alone leaves an
            // empty prefix, which = matches against any value.
            if (o.literal.toString().endsWith(QLatin1Char('*'))) {
                o.prefix = true;
                o.literal = o.literal.toString().chopped(1);
            }
            break;
        case Tok::Number: {
            bool ok = false;
            const double d = m_tok.text.toDouble(&ok);
            if (!ok) fail(QStringLiteral("неверное число \"%1\"").arg(m_tok.text));
            o.literal = d;
            break;
        }
        case Tok::Ident:
            // TRUE, FALSE and NULL are keywords only when unbracketed; [NULL] is looked up as a
            // field.
            if (isKeyword("TRUE")) o.literal = true;
            else if (isKeyword("FALSE")) o.literal = false;
            else if (isKeyword("NULL")) o.isNull = true;
            else if (isKeyword("AND") || isKeyword("OR") || isKeyword("NOT"))
                fail(QStringLiteral("ожидается поле или значение, а не \"%1\"").arg(m_tok.text));
            else {
                // The resolver returns nullopt for a name the table does not have.
                o.field = m_resolve(m_tok.text);
                if (!o.field) fail(QStringLiteral("неизвестное поле \"%1\"").arg(m_tok.text));
            }
            break;
        default:
            fail(m_tok.kind == Tok::End ? QStringLiteral("выражение оборвано")
                                        : QStringLiteral("ожидается поле или значение, а не \"%1\"").arg(m_tok.text));
        }
        // Every operand, whatever its kind, consumes exactly one token.
        advance();
        return o;
    }

    std::unique_ptr<FilterNode> parseCompare()
    {
        // Counts every comparison in the whole text, IS NULL forms included, before parsing it.
        if (++m_comparisons > FilterExpression::kMaxComparisons)
            fail(QStringLiteral("слишком много сравнений, допускается не более %1").arg(FilterExpression::kMaxComparisons));
        Operand left = parseOperand();
        // "x IS NULL" becomes x = NULL, and "x IS NOT NULL" becomes x <> NULL.
        if (isKeyword("IS")) {
            advance();
            bool negate = false;
            if (isKeyword("NOT")) { negate = true; advance(); }
            if (!isKeyword("NULL")) fail(QStringLiteral("ожидается NULL"));
            advance();
            Operand nul;
            nul.isNull = true;
            return std::make_unique<Compare>(std::move(left), negate ? Op::Ne : Op::Eq, std::move(nul));
        }
        if (m_tok.kind != Tok::Op) fail(QStringLiteral("ожидается знак сравнения"));
        const QString t = m_tok.text;
        // advance() yields only the seven listed operators, so the last remaining case is ">=".
        const Op op = t == QLatin1String("=") ? Op::Eq
                    : (t == QLatin1String("<>") || t == QLatin1String("!=")) ? Op::Ne
                    : t == QLatin1String("<") ? Op::Lt
                    : t == QLatin1String(">") ? Op::Gt
                    : t == QLatin1String("<=") ? Op::Le : Op::Ge;
        advance();
        Operand right = parseOperand();
        // Two plain literals are refused; NULL on either side lets the comparison through.
        if (!left.field && !right.field && !left.isNull && !right.isNull)
            fail(QStringLiteral("в сравнении нет ни одного поля"));
        // Validate the literal against the field now, so a bad constant is
        // reported when the filter is set, not when it is first used.
        QVariantList probe;
        // Renders a copy, because left and right are moved afterwards. Any StoreError from
        // converting a literal propagates from here, and the probe parameters are discarded.
        Compare c(left, op, right);
        c.sql(probe);
        return std::make_unique<Compare>(std::move(left), op, std::move(right));
    }

    // The source text, borrowed from parse() for the parser's lifetime.
    const QString& m_src;
    const FilterExpression::Resolver& m_resolve;
    // Offset of the next unread character.
    int m_i = 0;
    int m_depth = 0;
    int m_comparisons = 0;
    // Whether the current token came from [...], which makes it a name and never a keyword.
    bool m_bracketed = false;
    Token m_tok;
};

} // namespace

// Defined here, where FilterNode is complete, as unique_ptr needs in order to delete it.
FilterExpression::~FilterExpression() = default;

std::shared_ptr<FilterExpression> FilterExpression::parse(const QString& text, const Resolver& resolve)
{
    // The length check comes before any tokenizing.
    if (text.size() > kMaxLength)
        throw StoreError(QStringLiteral("Ошибка в выражении фильтра: выражение длиннее %1 символов").arg(kMaxLength));
    // Built with new because the constructor is private and make_shared cannot reach it.
    std::shared_ptr<FilterExpression> e(new FilterExpression());
    Parser p(text, resolve);
    // Any parse error propagates from here, so no half-built expression is returned.
    e->m_root = p.parseAll();
    return e;
}

// Appends to params and does not clear it, so the caller passes the list the statement will bind.
QString FilterExpression::toSql(QVariantList& params) const
{
    return m_root->sql(params);
}

bool FilterExpression::evaluate(const std::function<QVariant(int)>& valueOf) const
{
    return m_root->eval(valueOf);
}

} // namespace lv::store
