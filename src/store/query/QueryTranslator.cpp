#include "store/query/QueryTranslator.h"

#include <optional>

#include "store/StoreError.h"
#include "store/schema/Catalogue.h"

#include <QStringView>
#include <algorithm>
#include <vector>

namespace lv::store {

namespace {

enum class T { Word, Quoted, Text, Number, Param, Punct, Space };

struct QueryToken {
    T kind;
    QString text;
};

[[noreturn]] void refuse(const QString& what)
{
    throw StoreError(QStringLiteral("Ошибка в запросе: ") + what);
}

std::vector<QueryToken> lex(const QString& s)
{
    std::vector<QueryToken> out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            int j = i;
            while (j < n && s.at(j).isSpace()) ++j;
            out.push_back({T::Space, QStringLiteral(" ")});
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            // A comment stands as a space: taken out whole, it would join what
            // stood around it ("-/**/-" into "--", "Kod/**/Name" into one name),
            // which the engine would read otherwise than this translation.
            while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
            out.push_back({T::Space, QStringLiteral(" ")});
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) throw StoreError(QStringLiteral("Ошибка в запросе: не закрыт комментарий"));
            i = end + 2;
            out.push_back({T::Space, QStringLiteral(" ")});
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            QString t;
            int j = i + 1;
            for (;;) {
                if (j >= n) throw StoreError(QStringLiteral("Ошибка в запросе: не закрыта кавычка"));
                if (s.at(j) == c) {
                    if (j + 1 < n && s.at(j + 1) == c) { t += c; j += 2; continue; }
                    break;
                }
                t += s.at(j++);
            }
            out.push_back({c == QLatin1Char('"') ? T::Quoted : T::Text, t});
            i = j + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && (s.at(i + 1).isLetter() || s.at(i + 1) == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_'))) ++j;
            out.push_back({T::Param, s.mid(i + 1, j - i - 1)});
            i = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_') || s.at(j) == QLatin1Char('$'))) ++j;
            out.push_back({T::Word, s.mid(i, j - i)});
            i = j;
        } else if (c.isDigit()) {
            int j = i + 1;
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.') ||
                             ((s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E')) && j + 1 < n))) ++j;
            out.push_back({T::Number, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char(';')) {
            // A trailing semicolon is harmless; anything after it is a second statement.
            int j = i + 1;
            while (j < n && s.at(j).isSpace()) ++j;
            if (j < n) throw StoreError(QStringLiteral("Запрос должен состоять из одного оператора"));
            i = j;
        } else {
            static const char* two[] = {"<>", "<=", ">=", "!=", "||"};
            bool done = false;
            for (const char* t : two)
                if (s.mid(i, 2) == QLatin1String(t)) {
                    out.push_back({T::Punct, QLatin1String(t)});
                    i += 2;
                    done = true;
                    break;
                }
            if (done) continue;
            // Brackets and backquotes would quote a name the engine reads
            // past this translation: only operators and separators pass.
            if (!QLatin1String("+-*/%<>=|&~,.()").contains(c))
                throw StoreError(QStringLiteral("Ошибка в запросе: недопустимый символ '%1'").arg(c));
            out.push_back({T::Punct, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isWord(const QueryToken& t, const char* w)
{
    return t.kind == T::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

template <size_t N>
bool isOneOf(const QueryToken& t, const char* const (&words)[N])
{
    for (const char* w : words)
        if (isWord(t, w)) return true;
    return false;
}

// Words that stand for themselves in an expression or a clause.
const char* const kKeywords[] = {"AND",  "OR",   "NOT",    "IS",     "NULL",  "LIKE", "GLOB",     "ESCAPE", "IN",     "BETWEEN",
                                 "CASE", "WHEN", "THEN",   "ELSE",   "END",   "EXISTS", "DISTINCT", "ALL",  "TRUE",   "FALSE",
                                 "ASC",  "DESC", "WHERE",  "GROUP",  "BY",    "HAVING", "ORDER",    "LIMIT", "OFFSET"};
// Keywords that end an operand, so a name after them is an alias.
const char* const kOperandEnds[] = {"END", "NULL", "TRUE", "FALSE"};
// The engine's functions a query may call; the dialect's own forms are translated.
const char* const kFunctions[] = {"COUNT",  "MIN",      "MAX",      "AVG",    "TOTAL",   "ABS",       "ROUND",
                                  "UPPER",  "LOWER",    "LENGTH",   "SUBSTR", "LTRIM",   "RTRIM",     "REPLACE",
                                  "INSTR",  "COALESCE", "IFNULL",   "NULLIF", "IIF",     "DATE",      "TIME",
                                  "DATETIME", "STRFTIME", "JULIANDAY", "GROUP_CONCAT", "PRINTF"};
const char* const kDialectFunctions[] = {"SUM", "SUBSTRING", "EXTRACT", "TRIM", "CAST"};
const char* const kTypes[] = {"INTEGER", "INT", "REAL", "TEXT", "NUMERIC", "FLOAT", "DOUBLE", "CHAR", "VARCHAR", "BLOB"};
const char* const kCollations[] = {"NOCASE", "BINARY", "RTRIM"};
const char* const kDateParts[] = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE"};
const char* const kFrom[] = {"FROM"};
const char* const kFor[] = {"FOR"};
const char* const kAs[] = {"AS"};
const char* const kClauses[] = {"WHERE", "GROUP", "HAVING", "ORDER", "LIMIT"};
const char* const kCompound[] = {"UNION", "INTERSECT", "EXCEPT"};
const char* const kJoinWords[] = {"INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS"};
const char* const kJoinStarts[] = {"INNER", "LEFT", "RIGHT", "FULL", "CROSS", "JOIN"};
const char* const kNotAliases[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "ON",      "LIMIT", "INNER",
                                   "LEFT",  "RIGHT", "FULL",  "OUTER",  "JOIN",  "CROSS", "NATURAL", "USING"};

QString quoteIdent(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteText(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// A quoted name is a table file when it ends in ".db" or names a database.
bool looksLikeFile(const QString& q)
{
    return q.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) || q.startsWith(QLatin1Char(':'));
}

// ":Basa:KARTEG.DB" → ("Basa", "KARTEG"); "Rashod.DB" → ("", "Rashod")
std::pair<QString, QString> splitFile(const QString& q)
{
    if (q.startsWith(QLatin1Char(':'))) {
        const int second = int(q.indexOf(QLatin1Char(':'), 1));
        if (second < 0) refuse(QStringLiteral("неверное имя таблицы \"%1\"").arg(q));
        return {q.mid(1, second - 1), stripTableExtension(q.mid(second + 1))};
    }
    // A path before the file name is not allowed: tables come only from bound databases.
    if (q.contains(QLatin1Char('/')) || q.contains(QLatin1Char('\\')))
        refuse(QStringLiteral("путь в имени таблицы \"%1\" не допускается").arg(q));
    return {QString(), stripTableExtension(q)};
}

// Names compare as the engine compares them: ASCII letters regardless of
// case, every other character exactly.
bool sameName(const QString& a, const QString& b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a.at(i), y = b.at(i);
        if (x == y) continue;
        if (x.unicode() >= 128 || y.unicode() >= 128 || x.toLower() != y.toLower()) return false;
    }
    return true;
}

bool listed(const QStringList& names, const QString& name)
{
    for (const QString& n : names)
        if (sameName(n, name)) return true;
    return false;
}

// The tables one SELECT reads, and the enclosing SELECT's for a subquery.
struct Scope {
    struct Table {
        QString alias;
        QueryTable table;
    };
    const Scope* outer = nullptr;
    std::vector<Table> tables;
    QStringList aliases;   // the names the select list gives its columns
};

class Translator {
public:
    Translator(std::vector<QueryToken> toks, const QueryTranslator::TableResolver& resolve)
        : m_t(std::move(toks)), m_resolve(resolve)
    {
        pairBrackets();
    }

    TranslatedQuery run()
    {
        const size_t first = skipSpace(0, m_t.size());
        if (first == m_t.size() || !isWord(m_t[first], "SELECT"))
            throw StoreError(QStringLiteral("Допускаются только запросы SELECT"));
        QString out;
        statement(first, m_t.size(), out, nullptr);
        return {out.trimmed(), m_params, m_numberParams};
    }

private:
    // One column of a select list: tokens [begin, exprEnd) are the value,
    // [exprEnd, end) the alias with its AS, when there is one.
    struct Item {
        size_t begin, exprEnd, end;
        QString alias;
    };

    size_t skipSpace(size_t i, size_t end) const
    {
        while (i < end && m_t[i].kind == T::Space) ++i;
        return i;
    }

    bool punctAt(size_t i, size_t end, const char* p) const
    {
        return i < end && m_t[i].kind == T::Punct && m_t[i].text == QLatin1String(p);
    }

    // Pairs every bracket with its partner in one pass over the text, and
    // refuses a text nested deeper than kMaxNesting: the translation below
    // descends once per level, so the depth bounds its stack, and every
    // later step jumps over a bracketed part instead of scanning it again.
    void pairBrackets()
    {
        m_partner.assign(m_t.size(), 0);
        std::vector<size_t> open;
        for (size_t i = 0; i < m_t.size(); ++i) {
            if (m_t[i].kind != T::Punct) continue;
            if (m_t[i].text == QLatin1String("(")) {
                if (open.size() >= size_t(QueryTranslator::kMaxNesting))
                    refuse(QStringLiteral("слишком глубокая вложенность скобок, допускается не более %1")
                               .arg(QueryTranslator::kMaxNesting));
                open.push_back(i);
            } else if (m_t[i].text == QLatin1String(")")) {
                if (open.empty()) refuse(QStringLiteral("лишняя скобка )"));
                m_partner[open.back()] = i;
                open.pop_back();
            }
        }
        if (!open.empty()) refuse(QStringLiteral("не закрыта скобка"));
    }

    // The bracket closing the one at `open`, which lies inside [open, end).
    size_t matchParen(size_t open, size_t end) const
    {
        const size_t close = m_partner[open];
        if (close <= open || close >= end) refuse(QStringLiteral("не закрыта скобка"));
        return close;
    }

    // The first of `words` in [i, end) outside parentheses, or end.
    template <size_t N>
    size_t findTop(size_t i, size_t end, const char* const (&words)[N]) const
    {
        for (; i < end; ++i) {
            if (punctAt(i, end, "(")) i = matchParen(i, end);
            else if (isOneOf(m_t[i], words)) return i;
        }
        return end;
    }

    void param(const QString& name, QString& out)
    {
        if (!listed(m_params, name)) m_params << name;
        out += QLatin1Char(':') + name;
    }

    // ------------------------------------------------------------ statements

    // A SELECT, or several joined by UNION, INTERSECT or EXCEPT.
    void statement(size_t i, size_t end, QString& out, const Scope* outer)
    {
        for (;;) {
            const size_t next = findTop(i, end, kCompound);
            select(i, next, out, outer);
            if (next == end) return;
            out += QLatin1Char(' ') + m_t[next].text.toUpper();
            i = skipSpace(next + 1, end);
            if (i < end && isWord(m_t[i], "ALL")) {
                out += QStringLiteral(" ALL");
                ++i;
            }
            out += QLatin1Char(' ');
        }
    }

    // The FROM list is read first: it says what the select list and the
    // clauses after it may name.
    void select(size_t i, size_t end, QString& out, const Scope* outer)
    {
        i = skipSpace(i, end);
        if (i >= end || !isWord(m_t[i], "SELECT")) refuse(QStringLiteral("ожидается SELECT"));
        Scope scope;
        scope.outer = outer;
        const size_t from = findTop(i + 1, end, kFrom);
        const size_t rest = findTop(from < end ? from + 1 : i + 1, end, kClauses);
        QString tables;
        if (from < end) fromList(from + 1, rest, tables, scope);
        const std::vector<Item> items = selectItems(i + 1, std::min(from, rest));
        for (const Item& it : items)
            if (!it.alias.isEmpty()) scope.aliases << it.alias;
        out += m_t[i].text + QLatin1Char(' ');
        selectList(items, out, scope);
        if (from < end) out += QLatin1Char(' ') + m_t[from].text + QLatin1Char(' ') + tables;
        if (rest < end && isWord(m_t[rest], "WHERE")) {
            const size_t after = findTop(rest + 1, end, kClauses);
            out += m_t[rest].text;
            conditions(rest + 1, after, out, scope);
            expression(after, end, out, scope);
            return;
        }
        expression(rest, end, out, scope);
    }

    std::vector<Item> selectItems(size_t i, size_t end) const
    {
        std::vector<Item> items;
        size_t start = i;
        for (size_t k = i; k <= end; ++k) {
            if (k < end) {
                if (punctAt(k, end, "(")) {
                    k = matchParen(k, end);
                    continue;
                }
                if (!punctAt(k, end, ",")) continue;
            }
            items.push_back(item(start, k));
            start = k + 1;
        }
        return items;
    }

    // "expr", "expr alias" or "expr AS alias".
    Item item(size_t begin, size_t end) const
    {
        Item it{begin, end, end, {}};
        auto previous = [&](size_t k) {
            while (k > begin && m_t[k - 1].kind == T::Space) --k;
            return k > begin ? k - 1 : end;
        };
        const size_t last = previous(end);
        if (last == end) refuse(QStringLiteral("пустой элемент списка полей"));
        const QueryToken& a = m_t[last];
        const bool name = (a.kind == T::Word && !isOneOf(a, kKeywords)) || (a.kind == T::Quoted && !looksLikeFile(a.text));
        const size_t before = previous(last);
        if (!name || before == end) return it;
        const QueryToken& b = m_t[before];
        const bool operandEnds = (b.kind == T::Word && !isOneOf(b, kKeywords) && !isWord(b, "COLLATE") && !isWord(b, "AS")) ||
                                 isOneOf(b, kOperandEnds) || b.kind == T::Quoted || b.kind == T::Number ||
                                 b.kind == T::Text || b.kind == T::Param || (b.kind == T::Punct && b.text == QLatin1String(")"));
        if (isWord(b, "AS")) it.exprEnd = before;
        else if (operandEnds) it.exprEnd = last;
        else return it;
        it.alias = a.text;
        return it;
    }

    void selectList(const std::vector<Item>& items, QString& out, const Scope& scope)
    {
        for (size_t n = 0; n < items.size(); ++n) {
            const Item& it = items[n];
            if (n > 0) out += QStringLiteral(", ");
            size_t b = skipSpace(it.begin, it.exprEnd);
            if (n == 0 && b < it.exprEnd && (isWord(m_t[b], "DISTINCT") || isWord(m_t[b], "ALL"))) {
                out += m_t[b].text + QLatin1Char(' ');
                b = skipSpace(b + 1, it.exprEnd);
            }
            if (b == it.exprEnd) refuse(QStringLiteral("пустой элемент списка полей"));
            if (!star(b, it.exprEnd, out, scope)) expression(b, it.exprEnd, out, scope);
            for (size_t k = it.exprEnd; k < it.end; ++k) {
                const QueryToken& t = m_t[k];
                out += t.kind == T::Space ? QStringLiteral(" ") : t.kind == T::Quoted ? quoteIdent(t.text) : t.text;
            }
        }
    }

    // "*" or "table.*": the readable fields, each named.
    bool star(size_t i, size_t end, QString& out, const Scope& scope)
    {
        const Scope::Table* only = nullptr;
        if (punctAt(i, end, "*")) {
            if (skipSpace(i + 1, end) != end) return false;
        } else {
            if (m_t[i].kind != T::Word && m_t[i].kind != T::Quoted) return false;
            const size_t dot = skipSpace(i + 1, end);
            const size_t s = skipSpace(dot + 1, end);
            if (!punctAt(dot, end, ".") || !punctAt(s, end, "*") || skipSpace(s + 1, end) != end) return false;
            only = &tableOf(m_t[i], scope);
        }
        QStringList columns;
        for (const Scope::Table& t : scope.tables) {
            if (only && only != &t) continue;
            for (const QString& f : t.table.fields) columns << quoteIdent(t.alias) + QLatin1Char('.') + quoteIdent(f);
        }
        if (columns.isEmpty()) refuse(QStringLiteral("\"*\" без таблицы"));
        out += columns.join(QStringLiteral(", "));
        return true;
    }

    // ------------------------------------------------------------ tables

    // FROM list: table refs separated by commas, with JOIN … ON … between.
    void fromList(size_t i, size_t end, QString& out, Scope& scope)
    {
        i = tableRef(skipSpace(i, end), end, out, scope);
        while (i < end) {
            const QueryToken& t = m_t[i];
            if (t.kind == T::Space) {
                ++i;
            } else if (punctAt(i, end, ",")) {
                out += QStringLiteral(", ");
                i = tableRef(skipSpace(i + 1, end), end, out, scope);
            } else if (isWord(t, "JOIN")) {
                out += QStringLiteral("JOIN ");
                i = tableRef(skipSpace(i + 1, end), end, out, scope);
            } else if (isOneOf(t, kJoinWords)) {
                out += t.text.toUpper() + QLatin1Char(' ');
                ++i;
            } else if (isWord(t, "ON")) {
                // The condition runs to the next join, comma or the end of the list.
                size_t stop = findTop(i + 1, end, kJoinStarts);
                for (size_t k = i + 1; k < stop; ++k) {
                    if (punctAt(k, end, "(")) k = matchParen(k, end);
                    else if (punctAt(k, end, ",")) stop = k;
                }
                out += QStringLiteral("ON ");
                conditions(i + 1, stop, out, scope);
                out += QLatin1Char(' ');
                i = stop;
            } else {
                refuse(QStringLiteral("неожиданное \"%1\" в списке таблиц").arg(t.text));
            }
        }
    }

    // One table reference: a name (quoted file, ":Db:file" or plain word),
    // then an optional alias. Returns the index after it.
    size_t tableRef(size_t i, size_t end, QString& out, Scope& scope)
    {
        if (i >= end) refuse(QStringLiteral("ожидается имя таблицы"));
        const QueryToken& t = m_t[i];
        QString db, table;
        if (t.kind == T::Quoted) {
            std::tie(db, table) = splitFile(t.text);
        } else if (t.kind == T::Word) {
            table = t.text;
        } else if (punctAt(i, end, "(")) {
            refuse(QStringLiteral("подзапросы в FROM не поддерживаются"));
        } else {
            refuse(QStringLiteral("ожидается имя таблицы, а не \"%1\"").arg(t.text));
        }
        QueryTable resolved = m_resolve(db, table);
        out += resolved.qualified;
        size_t j = skipSpace(i + 1, end);
        const bool as = j < end && isWord(m_t[j], "AS");
        if (as) j = skipSpace(j + 1, end);
        QString alias = table;
        if (j < end && (m_t[j].kind == T::Word || m_t[j].kind == T::Quoted) && !isOneOf(m_t[j], kNotAliases)) {
            alias = m_t[j].text;
            ++j;
        } else if (as) {
            refuse(QStringLiteral("ожидается имя после AS"));
        }
        out += QStringLiteral(" AS ") + quoteIdent(alias) + QLatin1Char(' ');
        scope.tables.push_back({alias, std::move(resolved)});
        return j;
    }

    // The table a qualifier names, in this SELECT or an enclosing one.
    const Scope::Table& tableOf(const QueryToken& qualifier, const Scope& scope) const
    {
        const QString name = qualifier.kind == T::Quoted && looksLikeFile(qualifier.text) ? splitFile(qualifier.text).second
                                                                                          : qualifier.text;
        for (const Scope* s = &scope; s; s = s->outer)
            for (const Scope::Table& t : s->tables)
                if (sameName(t.alias, name)) return t;
        refuse(QStringLiteral("неизвестная таблица %1").arg(name));
    }

    // A hidden column is refused by its name alone, whatever else the name
    // could mean here: the engine might read it as that column.
    void requireVisible(const QString& name, const Scope& scope) const
    {
        for (const Scope* s = &scope; s; s = s->outer)
            for (const Scope::Table& t : s->tables)
                if (t.table.hidden.contains(name, Qt::CaseInsensitive))
                    refuse(QStringLiteral("поле %1 недоступно для запросов").arg(name));
    }

    // A column named alone: a field of a table in scope, or an alias of the select list.
    void requireColumn(const QString& name, const Scope& scope) const
    {
        requireVisible(name, scope);
        for (const Scope* s = &scope; s; s = s->outer)
            for (const Scope::Table& t : s->tables)
                if (listed(t.table.fields, name)) return;
        if (listed(scope.aliases, name)) return;
        refuse(QStringLiteral("неизвестное поле %1").arg(name));
    }

    // ------------------------------------------------------------ conditions

    // A WHERE or ON condition. When it is conditions joined by AND alone (no
    // OR, NOT or CASE at its top), each is taken apart: a bracketed one the same
    // way, an equality on an indexed number field in the index's form.
    // There a condition that is false or unknown leaves the row out alike,
    // which the forms below rely on.
    void conditions(size_t i, size_t end, QString& out, const Scope& scope)
    {
        static const char* const kNotConjunctive[] = {"OR", "NOT", "CASE"};
        static const char* const kAnd[] = {"AND"};
        if (findTop(i, end, kNotConjunctive) < end) {
            expression(i, end, out, scope);
            return;
        }
        for (;;) {
            const size_t stop = findTop(i, end, kAnd);
            conjunct(i, stop, out, scope);
            if (stop == end) return;
            out += m_t[stop].text;
            i = stop + 1;
        }
    }

    void conjunct(size_t i, size_t end, QString& out, const Scope& scope)
    {
        const size_t a = skipSpace(i, end);
        size_t b = end;
        while (b > a && m_t[b - 1].kind == T::Space) --b;
        // The spaces around it as any expression keeps them.
        const QString before(qsizetype(a - i), QLatin1Char(' ')), after(qsizetype(end - b), QLatin1Char(' '));
        if (a < b && punctAt(a, b, "(") && m_partner[a] == b - 1) {
            const size_t inner = skipSpace(a + 1, b - 1);
            if (inner < b - 1 && !isWord(m_t[inner], "SELECT")) {
                out += before + QLatin1Char('(');
                conditions(a + 1, b - 1, out, scope);
                out += QLatin1Char(')') + after;
                return;
            }
        }
        QString keyed;
        if (keyedEquality(a, b, keyed, scope)) out += before + keyed + after;
        else expression(i, end, out, scope);
    }

    // One side of an equality: a parameter, a number, or a field, alone or
    // qualified; [begin, end) of its tokens, and the field's table.
    struct Operand {
        size_t begin = 0, end = 0;
        const Scope::Table* table = nullptr;   // a field's table, when known
        QString field;                        // empty for a parameter or number
    };

    std::optional<Operand> operand(size_t i, size_t end, const Scope& scope) const
    {
        i = skipSpace(i, end);
        if (i >= end) return std::nullopt;
        const QueryToken& t = m_t[i];
        if (t.kind == T::Param || t.kind == T::Number) return Operand{i, i + 1, nullptr, {}};
        if (t.kind != T::Word && t.kind != T::Quoted) return std::nullopt;
        if (t.kind == T::Word && isOneOf(t, kKeywords)) return std::nullopt;
        const size_t next = skipSpace(i + 1, end);
        if (punctAt(next, end, "(")) return std::nullopt;
        if (punctAt(next, end, ".")) {
            const size_t f = skipSpace(next + 1, end);
            if (f >= end || (m_t[f].kind != T::Word && m_t[f].kind != T::Quoted)) return std::nullopt;
            for (const Scope* s = &scope; s; s = s->outer)
                for (const Scope::Table& table : s->tables)
                    if (sameName(table.alias, t.kind == T::Quoted && looksLikeFile(t.text) ? splitFile(t.text).second : t.text))
                        return Operand{i, f + 1, &table, m_t[f].text};
            return std::nullopt;
        }
        // A field named alone: its table, when one table of this SELECT has it.
        const Scope::Table* owner = nullptr;
        for (const Scope::Table& table : scope.tables)
            if (listed(table.table.fields, t.text)) {
                if (owner) return std::nullopt;
                owner = &table;
            }
        if (!owner || listed(scope.aliases, t.text)) return std::nullopt;
        return Operand{i, i + 1, owner, t.text};
    }

    static bool isNumberKey(const Operand& o) { return o.table && listed(o.table->table.numberKeys, o.field); }
    static bool isNumber(const Operand& o) { return !o.table ? o.field.isEmpty() : listed(o.table->table.numbers, o.field); }

    // "a = b" with a side an indexed number field: "(COALESCE(a,0) = b AND
    // a IS NOT NULL)" against a parameter or number; against another number
    // field, each indexed side in its form against the other plus 0 (a bare
    // key on the other side would be read as that table's own lookup), and
    // "a = b" itself, which keeps the meaning exact.
    bool keyedEquality(size_t a, size_t b, QString& out, const Scope& scope)
    {
        size_t eq = a;
        while (eq < b && !punctAt(eq, b, "=")) {
            if (punctAt(eq, b, "(")) return false;
            ++eq;
        }
        if (eq >= b) return false;
        const std::optional<Operand> left = operand(a, eq, scope);
        const std::optional<Operand> right = operand(eq + 1, b, scope);
        if (!left || !right || skipSpace(left->end, eq) != eq || skipSpace(right->end, b) != b) return false;
        if (!isNumberKey(*left) && !isNumberKey(*right)) return false;
        if (!isNumber(*left) || !isNumber(*right)) return false;
        auto text = [&](const Operand& o) {
            QString s;
            expression(o.begin, o.end, s, scope);
            return s.trimmed();
        };
        const QString l = text(*left), r = text(*right);
        QStringList terms;
        if (left->field.isEmpty() || right->field.isEmpty()) {
            const QString& key = left->field.isEmpty() ? r : l;
            const QString& other = left->field.isEmpty() ? l : r;
            const Operand& given = left->field.isEmpty() ? *left : *right;
            if (m_t[given.begin].kind == T::Param && !listed(m_numberParams, m_t[given.begin].text))
                m_numberParams << m_t[given.begin].text;
            terms << QStringLiteral("COALESCE(%1,0) = %2").arg(key, other) << key + QStringLiteral(" IS NOT NULL");
        } else {
            if (isNumberKey(*left)) terms << QStringLiteral("COALESCE(%1,0) = %2 + 0").arg(l, r);
            if (isNumberKey(*right)) terms << QStringLiteral("COALESCE(%1,0) = %2 + 0").arg(r, l);
            terms << l + QStringLiteral(" = ") + r;
        }
        out += QLatin1Char('(') + terms.join(QStringLiteral(" AND ")) + QLatin1Char(')');
        return true;
    }

    // ------------------------------------------------------------ expressions

    void expression(size_t i, size_t end, QString& out, const Scope& scope)
    {
        while (i < end) {
            const QueryToken& t = m_t[i];
            switch (t.kind) {
            case T::Space: out += QLatin1Char(' '); ++i; break;
            case T::Text:
                // Never right after a name: the server engine reads a name
                // such as E joined to a quote as the start of another kind
                // of text, whose end it finds elsewhere.
                if (!out.isEmpty() && (out.back().isLetterOrNumber() || out.back() == u'_' || out.back() == u'"')) out += QLatin1Char(' ');
                out += quoteText(t.text);
                ++i;
                break;
            case T::Number: out += t.text; ++i; break;
            case T::Param: param(t.text, out); ++i; break;
            case T::Punct: i = punct(i, end, out, scope); break;
            case T::Word:
            case T::Quoted: i = name(i, end, out, scope); break;
            }
        }
    }

    size_t punct(size_t i, size_t end, QString& out, const Scope& scope)
    {
        const QString& p = m_t[i].text;
        if (p == QLatin1String("(")) {
            const size_t close = matchParen(i, end);
            const size_t first = skipSpace(i + 1, close);
            out += QLatin1Char('(');
            if (first < close && isWord(m_t[first], "SELECT")) statement(first, close, out, &scope);
            else expression(i + 1, close, out, scope);
            out += QLatin1Char(')');
            return close + 1;
        }
        if (p == QLatin1String(")")) refuse(QStringLiteral("лишняя скобка )"));
        if (p == QLatin1String(".")) {
            // ".5" is a number; any other dot belongs to a qualified name.
            if (i + 1 < end && m_t[i + 1].kind == T::Number) {
                out += p + m_t[i + 1].text;
                return i + 2;
            }
            refuse(QStringLiteral("неожиданная точка"));
        }
        out += p;
        return i + 1;
    }

    // A word or a quoted name: a keyword, a function call, "table.field" or a column.
    size_t name(size_t i, size_t end, QString& out, const Scope& scope)
    {
        const QueryToken& t = m_t[i];
        const size_t next = skipSpace(i + 1, end);
        if (t.kind == T::Word) {
            if (isWord(t, "COLLATE")) {
                if (next >= end || !isOneOf(m_t[next], kCollations)) refuse(QStringLiteral("неизвестное правило сравнения"));
                out += QStringLiteral("COLLATE ") + m_t[next].text;
                return next + 1;
            }
            // The engine reads "x IN name" as a table, a quoted text there too.
            if (isWord(t, "IN") && !punctAt(next, end, "(")) refuse(QStringLiteral("после IN ожидается список в скобках"));
            if (isOneOf(t, kKeywords)) {
                out += t.text;
                return i + 1;
            }
            if (punctAt(next, end, "(")) return function(i, next, end, out, scope);
        } else if (punctAt(next, end, "(")) {
            refuse(QStringLiteral("неизвестная функция %1").arg(t.text));
        }
        if (punctAt(next, end, ".")) return qualified(i, next, end, out, scope);
        if (t.kind == T::Quoted && looksLikeFile(t.text)) refuse(QStringLiteral("таблица \"%1\" на месте поля").arg(t.text));
        requireColumn(t.text, scope);
        out += t.kind == T::Quoted ? quoteIdent(t.text) : t.text;
        return i + 1;
    }

    // "table.field": the table in scope, the field one of its own.
    size_t qualified(size_t i, size_t dot, size_t end, QString& out, const Scope& scope)
    {
        const QueryToken& q = m_t[i];
        const Scope::Table& table = tableOf(q, scope);
        const size_t f = skipSpace(dot + 1, end);
        if (f >= end || (m_t[f].kind != T::Word && m_t[f].kind != T::Quoted))
            refuse(QStringLiteral("ожидается поле после \"%1.\"").arg(table.alias));
        const QString& field = m_t[f].text;
        requireVisible(field, scope);
        if (!listed(table.table.fields, field)) refuse(QStringLiteral("в таблице %1 нет поля %2").arg(table.alias, field));
        // "Rashod.DB".Kol — a table used as a qualifier goes by its alias.
        out += (q.kind == T::Quoted ? quoteIdent(table.alias) : q.text) + QLatin1Char('.') +
               (m_t[f].kind == T::Quoted ? quoteIdent(field) : field);
        return f + 1;
    }

    size_t function(size_t i, size_t open, size_t end, QString& out, const Scope& scope)
    {
        const QueryToken& t = m_t[i];
        const size_t close = matchParen(open, end);
        if (isOneOf(t, kDialectFunctions)) {
            dialectFunction(t.text.toUpper(), open + 1, close, out, scope);
        } else if (isOneOf(t, kFunctions)) {
            out += t.text + QLatin1Char('(');
            expression(open + 1, close, out, scope);
            out += QLatin1Char(')');
        } else {
            refuse(QStringLiteral("неизвестная функция %1").arg(t.text));
        }
        return close + 1;
    }

    // SUM(x) → COALESCE(SUM(x),0); SUBSTRING(x FROM a FOR b) → substr(x,a,b);
    // EXTRACT(YEAR FROM d) → lv_date_part('YEAR', d), a function every engine of the store defines; TRIM(BOTH 'c' FROM x) → trim(x,'c');
    // CAST(x AS type) keeps its form, the type one of the engine's.
    void dialectFunction(const QString& name, size_t from, size_t to, QString& out, const Scope& scope)
    {
        auto sub = [&](size_t a, size_t b) {
            if (skipSpace(a, b) == b) refuse(QStringLiteral("пустой аргумент функции %1").arg(name));
            QString s;
            expression(a, b, s, scope);
            return s.trimmed();
        };
        if (name == QLatin1String("SUM")) {
            out += QStringLiteral("COALESCE(SUM(") + sub(from, to) + QStringLiteral("),0)");
            return;
        }
        if (name == QLatin1String("CAST")) {
            const size_t as = findTop(from, to, kAs);
            if (as == to) refuse(QStringLiteral("CAST без AS"));
            QString type;
            for (size_t k = as + 1; k < to; ++k) {
                const QueryToken& t = m_t[k];
                if (t.kind == T::Space) continue;
                const bool allowed = isOneOf(t, kTypes) || t.kind == T::Number ||
                                     (t.kind == T::Punct && QStringView(u"(),").contains(t.text));
                if (!allowed) refuse(QStringLiteral("неизвестный тип \"%1\" в CAST").arg(t.text));
                type += t.text;
            }
            if (type.isEmpty()) refuse(QStringLiteral("CAST без типа"));
            out += QStringLiteral("CAST(") + sub(from, as) + QStringLiteral(" AS ") + type + QLatin1Char(')');
            return;
        }
        if (name == QLatin1String("SUBSTRING")) {
            const size_t f = findTop(from, to, kFrom);
            if (f == to) {
                out += QStringLiteral("substr(") + sub(from, to) + QLatin1Char(')');
                return;
            }
            const size_t g = findTop(f + 1, to, kFor);
            out += QStringLiteral("substr(") + sub(from, f) + QStringLiteral(", ") + sub(f + 1, g);
            if (g < to) out += QStringLiteral(", ") + sub(g + 1, to);
            out += QLatin1Char(')');
            return;
        }
        if (name == QLatin1String("EXTRACT")) {
            const size_t f = findTop(from, to, kFrom);
            const size_t p = skipSpace(from, to);
            if (f == to || p >= f) refuse(QStringLiteral("EXTRACT без FROM"));
            const QString part = m_t[p].text.toUpper();
            if (!isOneOf(m_t[p], kDateParts) || skipSpace(p + 1, f) != f)
                refuse(QStringLiteral("EXTRACT(%1 ...) не поддерживается").arg(part));
            out += QStringLiteral("lv_date_part('%1', ").arg(part) + sub(f + 1, to) + QLatin1Char(')');
            return;
        }
        // TRIM
        const size_t f = findTop(from, to, kFrom);
        if (f == to) {
            out += QStringLiteral("trim(") + sub(from, to) + QLatin1Char(')');
            return;
        }
        size_t k = skipSpace(from, f);
        QString fn = QStringLiteral("trim");
        if (k < f && isWord(m_t[k], "LEADING")) { fn = QStringLiteral("ltrim"); k = skipSpace(k + 1, f); }
        else if (k < f && isWord(m_t[k], "TRAILING")) { fn = QStringLiteral("rtrim"); k = skipSpace(k + 1, f); }
        else if (k < f && isWord(m_t[k], "BOTH")) k = skipSpace(k + 1, f);
        const QString chars = k < f ? sub(k, f) : QString();
        out += fn + QLatin1Char('(') + sub(f + 1, to) + (chars.isEmpty() ? QString() : QStringLiteral(", ") + chars) + QLatin1Char(')');
    }

    std::vector<QueryToken> m_t;
    std::vector<size_t> m_partner;   // for each "(", the index of its ")"
    const QueryTranslator::TableResolver& m_resolve;
    QStringList m_params;
    QStringList m_numberParams;
};

} // namespace

TranslatedQuery QueryTranslator::translate(const QString& text, const TableResolver& resolve)
{
    Translator t(lex(text), resolve);
    return t.run();
}

} // namespace lv::store
