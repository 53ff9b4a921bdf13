#include "store/query/QueryTranslator.h"

#include "store/StoreError.h"
#include "store/schema/Catalogue.h"

#include <vector>

namespace lv::store {

namespace {

enum class T { Word, Quoted, Text, Number, Param, Punct, Space };

struct Tok {
    T kind;
    QString text;
};

std::vector<Tok> lex(const QString& s)
{
    std::vector<Tok> out;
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
            while (i < n && s.at(i) != QLatin1Char('\n')) ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) throw StoreError(QStringLiteral("Ошибка в запросе: не закрыт комментарий"));
            i = end + 2;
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
            if (!done) out.push_back({T::Punct, QString(c)}), ++i;
        }
    }
    return out;
}

bool isWord(const Tok& t, const char* w)
{
    return t.kind == T::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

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
        if (second < 0) throw StoreError(QStringLiteral("Ошибка в запросе: неверное имя таблицы \"%1\"").arg(q));
        return {q.mid(1, second - 1), stripTableExtension(q.mid(second + 1))};
    }
    QString name = q;
    // A path before the file name is not allowed: tables come only from bound databases.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        throw StoreError(QStringLiteral("Ошибка в запросе: путь в имени таблицы \"%1\" не допускается").arg(q));
    return {QString(), stripTableExtension(name)};
}

const char* kClauseEnd[] = {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "ON", "LIMIT"};

class Translator {
public:
    Translator(std::vector<Tok> toks, const QueryTranslator::TableResolver& resolve)
        : m_t(std::move(toks)), m_resolve(resolve) {}

    TranslatedQuery run()
    {
        size_t first = 0;
        while (first < m_t.size() && m_t[first].kind == T::Space) ++first;
        if (first == m_t.size() || !isWord(m_t[first], "SELECT"))
            throw StoreError(QStringLiteral("Допускаются только запросы SELECT"));
        QString out;
        expression(0, m_t.size(), out, 0);
        return {out.trimmed(), m_params};
    }

private:
    size_t skipSpace(size_t i, size_t end) const
    {
        while (i < end && m_t[i].kind == T::Space) ++i;
        return i;
    }

    size_t matchParen(size_t open, size_t end) const
    {
        int depth = 0;
        for (size_t i = open; i < end; ++i) {
            if (m_t[i].kind != T::Punct) continue;
            if (m_t[i].text == QLatin1String("(")) ++depth;
            else if (m_t[i].text == QLatin1String(")") && --depth == 0) return i;
        }
        throw StoreError(QStringLiteral("Ошибка в запросе: не закрыта скобка"));
    }

    void param(const QString& name, QString& out)
    {
        bool seen = false;
        for (const QString& p : m_params)
            if (p.compare(name, Qt::CaseInsensitive) == 0) seen = true;
        if (!seen) m_params << name;
        out += QLatin1Char(':') + name;
    }

    // Translates tokens [i, end) at parenthesis depth `depth`.
    void expression(size_t i, size_t end, QString& out, int depth)
    {
        while (i < end) {
            const Tok& t = m_t[i];
            if (isWord(t, "FROM") && !m_inFunction) {
                out += t.text + QLatin1Char(' ');
                i = fromList(i + 1, end, out);
                continue;
            }
            if (isWord(t, "JOIN")) {
                out += QStringLiteral("JOIN ");
                i = tableRef(skipSpace(i + 1, end), end, out);
                continue;
            }
            if (t.kind == T::Word && (isWord(t, "SUM") || isWord(t, "SUBSTRING") || isWord(t, "EXTRACT") || isWord(t, "TRIM"))) {
                const size_t open = skipSpace(i + 1, end);
                if (open < end && m_t[open].kind == T::Punct && m_t[open].text == QLatin1String("(")) {
                    const size_t close = matchParen(open, end);
                    function(t.text.toUpper(), open + 1, close, out, depth);
                    i = close + 1;
                    continue;
                }
            }
            if (t.kind == T::Punct && t.text == QLatin1String("(")) {
                const size_t close = matchParen(i, end);
                out += QLatin1Char('(');
                expression(i + 1, close, out, depth + 1);
                out += QLatin1Char(')');
                i = close + 1;
                continue;
            }
            emitToken(t, out);
            ++i;
        }
    }

    void emitToken(const Tok& t, QString& out)
    {
        switch (t.kind) {
        case T::Quoted:
            if (looksLikeFile(t.text)) {
                // "Rashod.DB".Kol — a table used as a qualifier keeps its plain name.
                out += quoteIdent(splitFile(t.text).second);
            } else {
                out += quoteIdent(t.text);
            }
            break;
        case T::Text: out += quoteText(t.text); break;
        case T::Param: param(t.text, out); break;
        default: out += t.text;
        }
    }

    // SUM(x) → COALESCE(SUM(x),0); SUBSTRING(x FROM a FOR b) → substr(x,a,b);
    // EXTRACT(YEAR FROM d) → CAST(strftime('%Y', d) AS INTEGER); TRIM(BOTH 'c' FROM x) → trim(x,'c').
    void function(const QString& name, size_t from, size_t to, QString& out, int depth)
    {
        auto findWord = [&](const char* w) -> size_t {
            int d = 0;
            for (size_t k = from; k < to; ++k) {
                if (m_t[k].kind == T::Punct && m_t[k].text == QLatin1String("(")) ++d;
                if (m_t[k].kind == T::Punct && m_t[k].text == QLatin1String(")")) --d;
                if (d == 0 && isWord(m_t[k], w)) return k;
            }
            return to;
        };
        auto sub = [&](size_t a, size_t b) {
            QString s;
            const bool saved = m_inFunction;
            m_inFunction = true;
            expression(a, b, s, depth + 1);
            m_inFunction = saved;
            return s.trimmed();
        };
        if (name == QLatin1String("SUM")) {
            out += QStringLiteral("COALESCE(SUM(") + sub(from, to) + QStringLiteral("),0)");
            return;
        }
        if (name == QLatin1String("SUBSTRING")) {
            const size_t f = findWord("FROM");
            if (f == to) {
                out += QStringLiteral("substr(") + sub(from, to) + QLatin1Char(')');
                return;
            }
            const size_t g = findWord("FOR");
            out += QStringLiteral("substr(") + sub(from, f) + QStringLiteral(", ") + sub(f + 1, g);
            if (g < to) out += QStringLiteral(", ") + sub(g + 1, to);
            out += QLatin1Char(')');
            return;
        }
        if (name == QLatin1String("EXTRACT")) {
            const size_t f = findWord("FROM");
            const size_t p = skipSpace(from, to);
            if (f == to || p >= f) throw StoreError(QStringLiteral("Ошибка в запросе: EXTRACT без FROM"));
            const QString part = m_t[p].text.toUpper();
            const QString fmt = part == QLatin1String("YEAR") ? QStringLiteral("%Y")
                              : part == QLatin1String("MONTH") ? QStringLiteral("%m")
                              : part == QLatin1String("DAY") ? QStringLiteral("%d")
                              : part == QLatin1String("HOUR") ? QStringLiteral("%H")
                              : part == QLatin1String("MINUTE") ? QStringLiteral("%M") : QString();
            if (fmt.isEmpty()) throw StoreError(QStringLiteral("Ошибка в запросе: EXTRACT(%1 ...) не поддерживается").arg(part));
            out += QStringLiteral("CAST(strftime('%1', ").arg(fmt) + sub(f + 1, to) + QStringLiteral(") AS INTEGER)");
            return;
        }
        // TRIM
        const size_t f = findWord("FROM");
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

    // One table reference: a name (quoted file, ":Db:file" or plain word),
    // then an optional alias. Returns the index after it.
    size_t tableRef(size_t i, size_t end, QString& out)
    {
        if (i >= end) throw StoreError(QStringLiteral("Ошибка в запросе: ожидается имя таблицы"));
        const Tok& t = m_t[i];
        QString db, table;
        if (t.kind == T::Quoted) {
            std::tie(db, table) = splitFile(t.text);
        } else if (t.kind == T::Word) {
            table = t.text;
        } else if (t.kind == T::Punct && t.text == QLatin1String("(")) {
            throw StoreError(QStringLiteral("Ошибка в запросе: подзапросы в FROM не поддерживаются"));
        } else {
            throw StoreError(QStringLiteral("Ошибка в запросе: ожидается имя таблицы, а не \"%1\"").arg(t.text));
        }
        out += m_resolve(db, table);
        size_t j = skipSpace(i + 1, end);
        bool aliased = false;
        if (j < end && isWord(m_t[j], "AS")) j = skipSpace(j + 1, end);
        if (j < end && (m_t[j].kind == T::Word || m_t[j].kind == T::Quoted) && !isReserved(m_t[j])) {
            out += QStringLiteral(" AS ") + quoteIdent(m_t[j].text);
            aliased = true;
            ++j;
        }
        if (!aliased) out += QStringLiteral(" AS ") + quoteIdent(table);
        out += QLatin1Char(' ');
        return j;
    }

    static bool isReserved(const Tok& t)
    {
        if (t.kind != T::Word) return false;
        for (const char* w : {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "ON", "LIMIT", "INNER", "LEFT",
                              "RIGHT", "FULL", "OUTER", "JOIN", "CROSS", "NATURAL", "USING"})
            if (isWord(t, w)) return true;
        return false;
    }

    // FROM list: table refs separated by commas, with JOIN … ON … between.
    size_t fromList(size_t i, size_t end, QString& out)
    {
        i = tableRef(skipSpace(i, end), end, out);
        while (i < end) {
            const Tok& t = m_t[i];
            if (t.kind == T::Space) { ++i; continue; }
            if (t.kind == T::Punct && t.text == QLatin1String(",")) {
                out += QStringLiteral(", ");
                i = tableRef(skipSpace(i + 1, end), end, out);
                continue;
            }
            for (const char* w : kClauseEnd)
                if (isWord(t, w) && !isWord(t, "ON")) return i;
            if (isWord(t, "ON")) {
                // Copy the join condition up to the next JOIN keyword group, comma or clause.
                out += QStringLiteral("ON ");
                size_t k = i + 1;
                size_t stop = k;
                int d = 0;
                for (; stop < end; ++stop) {
                    const Tok& u = m_t[stop];
                    if (u.kind == T::Punct && u.text == QLatin1String("(")) ++d;
                    if (u.kind == T::Punct && u.text == QLatin1String(")")) --d;
                    if (d != 0) continue;
                    if (u.kind == T::Punct && u.text == QLatin1String(",")) break;
                    bool clause = false;
                    for (const char* w : {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "LIMIT", "INNER", "LEFT", "RIGHT",
                                          "FULL", "CROSS", "JOIN"})
                        if (isWord(u, w)) clause = true;
                    if (clause) break;
                }
                expression(k, stop, out, 1);
                out += QLatin1Char(' ');
                i = stop;
                continue;
            }
            if (isWord(t, "JOIN")) {
                out += QStringLiteral("JOIN ");
                i = tableRef(skipSpace(i + 1, end), end, out);
                continue;
            }
            // INNER, LEFT, OUTER ... pass through.
            emitToken(t, out);
            out += QLatin1Char(' ');
            ++i;
        }
        return i;
    }

    std::vector<Tok> m_t;
    const QueryTranslator::TableResolver& m_resolve;
    QStringList m_params;
    bool m_inFunction = false;
};

} // namespace

TranslatedQuery QueryTranslator::translate(const QString& text, const TableResolver& resolve)
{
    Translator t(lex(text), resolve);
    return t.run();
}

} // namespace lv::store
