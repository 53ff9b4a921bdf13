#include "store/filter/FilterParser.h"

#include "store/StoreError.h"
#include "store/Value.h"
#include "store/engine/Engine.h"

#include <QDate>

namespace lv::store {

// ------------------------------------------------------------------ tree

class FilterNode {
public:
    virtual ~FilterNode() = default;
    virtual QString sql(QVariantList& params) const = 0;
    virtual bool eval(const std::function<QVariant(int)>& valueOf) const = 0;
};

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

struct Operand {
    std::optional<FilterField> field;
    QVariant literal;          // null QVariant for NULL
    bool isNull = false;
    bool prefix = false;       // text literal ending in '*'
};

QVariant zeroOf(FieldType t)
{
    if (isNumericType(t)) return t == FieldType::Logical ? QVariant(0) : QVariant(0.0);
    return QString();
}

QString fieldSql(const FilterField& f)
{
    const QString q = Engine::quote(f.name);
    if (isNumericType(f.type)) return QStringLiteral("COALESCE(%1,0)").arg(q);
    return QStringLiteral("COALESCE(%1,'')").arg(q);
}

// The literal in the storage form of the field it meets.
QVariant literalFor(const Operand& lit, const std::optional<FilterField>& field)
{
    if (!field) return lit.literal;
    const FieldType t = field->type;
    if (t == FieldType::Logical) return toBool(lit.literal) ? 1 : 0;
    if (isNumericType(t)) {
        if (lit.literal.typeId() == QMetaType::QString) {
            bool ok = false;
            const double d = lit.literal.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok)
                throw StoreError(QStringLiteral("Ошибка в выражении фильтра: значение '%1' не число для поля %2")
                                     .arg(lit.literal.toString(), field->name));
            return d;
        }
        return lit.literal.toDouble();
    }
    if (t == FieldType::Date) {
        if (lit.literal.typeId() == QMetaType::QString && lit.literal.toString().isEmpty()) return QString();
        const QDate d = toDate(lit.literal);
        if (d == kDateZero && lit.literal.typeId() == QMetaType::QString)
            throw StoreError(QStringLiteral("Ошибка в выражении фильтра: '%1' не дата для поля %2")
                                 .arg(lit.literal.toString(), field->name));
        return toStorage(d, t);
    }
    if (t == FieldType::Time) return toStorage(toTime(lit.literal), t);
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

int compareValues(const QVariant& a, const QVariant& b, bool numeric)
{
    if (numeric) {
        const double x = toDouble(a), y = toDouble(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(toText(a), toText(b));
}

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

class Compare final : public FilterNode {
public:
    Compare(Operand l, Op op, Operand r) : m_l(std::move(l)), m_op(op), m_r(std::move(r)) {}

    QString sql(QVariantList& params) const override
    {
        if (m_l.isNull || m_r.isNull) {
            const Operand& other = m_l.isNull ? m_r : m_l;
            if (!other.field) return QStringLiteral("0");
            const QString q = Engine::quote(other.field->name);
            if (m_op == Op::Eq) return q + QStringLiteral(" IS NULL");
            if (m_op == Op::Ne) return q + QStringLiteral(" IS NOT NULL");
            return QStringLiteral("0");
        }
        const std::optional<FilterField>& typed = m_l.field ? m_l.field : m_r.field;
        auto side = [&](const Operand& o) {
            if (o.field) return fieldSql(*o.field);
            params << literalFor(o, typed);
            return QStringLiteral("?");
        };
        const Operand* lit = m_r.prefix ? &m_r : (m_l.prefix ? &m_l : nullptr);
        if (lit && (m_op == Op::Eq || m_op == Op::Ne)) {
            const Operand& f = lit == &m_r ? m_l : m_r;
            QString pfx = literalFor(*lit, typed).toString();
            const QString fs = f.field ? fieldSql(*f.field) : QStringLiteral("?");
            if (!f.field) params << literalFor(f, typed);
            params << pfx;
            return QStringLiteral("(substr(%1, 1, %2) %3 ?)").arg(fs).arg(pfx.size()).arg(opSql(m_op));
        }
        const QString l = side(m_l);
        const QString r = side(m_r);
        return QStringLiteral("(%1 %2 %3)").arg(l, opSql(m_op), r);
    }

    bool eval(const std::function<QVariant(int)>& valueOf) const override
    {
        if (m_l.isNull || m_r.isNull) {
            const Operand& other = m_l.isNull ? m_r : m_l;
            const bool empty = other.field ? isEmptyValue(valueOf(other.field->index)) : other.isNull;
            return m_op == Op::Eq ? empty : (m_op == Op::Ne ? !empty : false);
        }
        const std::optional<FilterField>& typed = m_l.field ? m_l.field : m_r.field;
        const bool numeric = typed && isNumericType(typed->type);
        auto val = [&](const Operand& o) -> QVariant {
            if (o.field) {
                QVariant v = toStorage(valueOf(o.field->index), o.field->type);
                return isEmptyValue(v) ? zeroOf(o.field->type) : v;
            }
            return literalFor(o, typed);
        };
        QVariant a = val(m_l), b = val(m_r);
        if (m_r.prefix && (m_op == Op::Eq || m_op == Op::Ne)) a = toText(a).left(toText(b).size());
        if (m_l.prefix && (m_op == Op::Eq || m_op == Op::Ne)) b = toText(b).left(toText(a).size());
        return applyOp(m_op, compareValues(a, b, numeric));
    }

private:
    Operand m_l;
    Op m_op;
    Operand m_r;
};

class Logic final : public FilterNode {
public:
    Logic(bool isAnd, std::unique_ptr<FilterNode> a, std::unique_ptr<FilterNode> b)
        : m_and(isAnd), m_a(std::move(a)), m_b(std::move(b)) {}
    QString sql(QVariantList& params) const override
    {
        const QString a = m_a->sql(params);
        const QString b = m_b->sql(params);
        return QStringLiteral("(%1 %2 %3)").arg(a, m_and ? QStringLiteral("AND") : QStringLiteral("OR"), b);
    }
    bool eval(const std::function<QVariant(int)>& v) const override
    {
        return m_and ? (m_a->eval(v) && m_b->eval(v)) : (m_a->eval(v) || m_b->eval(v));
    }

private:
    bool m_and;
    std::unique_ptr<FilterNode> m_a, m_b;
};

class Not final : public FilterNode {
public:
    explicit Not(std::unique_ptr<FilterNode> a) : m_a(std::move(a)) {}
    QString sql(QVariantList& params) const override { return QStringLiteral("(NOT %1)").arg(m_a->sql(params)); }
    bool eval(const std::function<QVariant(int)>& v) const override { return !m_a->eval(v); }

private:
    std::unique_ptr<FilterNode> m_a;
};

// ------------------------------------------------------------------ lexer

enum class Tok { End, Ident, Text, Number, Op, LParen, RParen };

struct Token {
    Tok kind = Tok::End;
    QString text;
    int pos = 0;
};

class Parser {
public:
    Parser(const QString& src, const FilterExpression::Resolver& resolve) : m_src(src), m_resolve(resolve) { advance(); }

    std::unique_ptr<FilterNode> parseAll()
    {
        if (m_tok.kind == Tok::End) fail(QStringLiteral("пустое выражение"));
        auto e = parseOr();
        if (m_tok.kind != Tok::End) fail(QStringLiteral("лишний текст \"%1\"").arg(m_tok.text));
        return e;
    }

private:
    [[noreturn]] void fail(const QString& what) const
    {
        throw StoreError(QStringLiteral("Ошибка в выражении фильтра (позиция %1): %2").arg(m_tok.pos + 1).arg(what));
    }

    bool isKeyword(const char* kw) const
    {
        return m_tok.kind == Tok::Ident && !m_bracketed && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }

    void advance()
    {
        int& i = m_i;
        const int n = int(m_src.size());
        while (i < n && m_src.at(i).isSpace()) ++i;
        m_bracketed = false;
        m_tok = Token{Tok::End, {}, i};
        if (i >= n) return;
        const QChar c = m_src.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString s;
            ++i;
            for (;;) {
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
            const int end = int(m_src.indexOf(QLatin1Char(']'), i + 1));
            if (end < 0) fail(QStringLiteral("не закрыта скобка ["));
            m_tok.kind = Tok::Ident;
            m_tok.text = m_src.mid(i + 1, end - i - 1).trimmed();
            m_bracketed = true;
            i = end + 1;
            return;
        }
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

    std::unique_ptr<FilterNode> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword("OR")) {
            advance();
            left = std::make_unique<Logic>(false, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<FilterNode> parseAnd()
    {
        auto left = parseUnary();
        while (isKeyword("AND")) {
            advance();
            left = std::make_unique<Logic>(true, std::move(left), parseUnary());
        }
        return left;
    }

    std::unique_ptr<FilterNode> parseUnary()
    {
        if (++m_depth > 200) fail(QStringLiteral("слишком глубокая вложенность"));
        std::unique_ptr<FilterNode> out;
        if (isKeyword("NOT")) {
            advance();
            out = std::make_unique<Not>(parseUnary());
        } else if (m_tok.kind == Tok::LParen) {
            advance();
            out = parseOr();
            if (m_tok.kind != Tok::RParen) fail(QStringLiteral("ожидается ')'"));
            advance();
        } else {
            out = parseCompare();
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
            if (isKeyword("TRUE")) o.literal = true;
            else if (isKeyword("FALSE")) o.literal = false;
            else if (isKeyword("NULL")) o.isNull = true;
            else if (isKeyword("AND") || isKeyword("OR") || isKeyword("NOT"))
                fail(QStringLiteral("ожидается поле или значение, а не \"%1\"").arg(m_tok.text));
            else {
                o.field = m_resolve(m_tok.text);
                if (!o.field) fail(QStringLiteral("неизвестное поле \"%1\"").arg(m_tok.text));
            }
            break;
        default:
            fail(m_tok.kind == Tok::End ? QStringLiteral("выражение оборвано")
                                        : QStringLiteral("ожидается поле или значение, а не \"%1\"").arg(m_tok.text));
        }
        advance();
        return o;
    }

    std::unique_ptr<FilterNode> parseCompare()
    {
        Operand left = parseOperand();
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
        const Op op = t == QLatin1String("=") ? Op::Eq
                    : (t == QLatin1String("<>") || t == QLatin1String("!=")) ? Op::Ne
                    : t == QLatin1String("<") ? Op::Lt
                    : t == QLatin1String(">") ? Op::Gt
                    : t == QLatin1String("<=") ? Op::Le : Op::Ge;
        advance();
        Operand right = parseOperand();
        if (!left.field && !right.field && !left.isNull && !right.isNull)
            fail(QStringLiteral("в сравнении нет ни одного поля"));
        // Validate the literal against the field now, so a bad constant is
        // reported when the filter is set, not when it is first used.
        QVariantList probe;
        Compare c(left, op, right);
        c.sql(probe);
        return std::make_unique<Compare>(std::move(left), op, std::move(right));
    }

    const QString& m_src;
    const FilterExpression::Resolver& m_resolve;
    int m_i = 0;
    int m_depth = 0;
    bool m_bracketed = false;
    Token m_tok;
};

} // namespace

FilterExpression::~FilterExpression() = default;

std::shared_ptr<FilterExpression> FilterExpression::parse(const QString& text, const Resolver& resolve)
{
    std::shared_ptr<FilterExpression> e(new FilterExpression());
    Parser p(text, resolve);
    e->m_root = p.parseAll();
    return e;
}

QString FilterExpression::toSql(QVariantList& params) const
{
    return m_root->sql(params);
}

bool FilterExpression::evaluate(const std::function<QVariant(int)>& valueOf) const
{
    return m_root->eval(valueOf);
}

} // namespace lv::store
