#include "store/engine/RussianText.h"

#include <algorithm>
#include <string>
// Built twice: into the program, against the linked engine, and into the
// loadable module that lends these functions to the engine's own shell.
#ifdef LAVENTA_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

namespace lv::store {

QString ruUpper(const QString& s)
{
    return s.toUpper();
}

bool ruStartsWith(const QString& text, const QString& prefix)
{
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

namespace {

// Order weight of a character: case folded, and "ё" right after "е" as in
// the alphabet rather than after "я" as in the code table.
inline uint weight(QChar c)
{
    const char16_t f = c.toCaseFolded().unicode();
    if (f == 0x0451) return 0x0435u * 2 + 1;
    return uint(f) * 2;
}

} // namespace

int ruCompare(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uint x = weight(a.at(i)), y = weight(b.at(i));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool ruEquals(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

namespace {

// The UTF-16 units of UTF-8 text, case folded, read one at a time without
// copying: collation and the search functions run for every row a search
// or an index seek touches. Anything but well-formed text of one to three
// bytes a character (the whole of the Russian and Latin alphabets) sets
// `bad`, and the caller falls back to QString, so the result is always the
// one QString gives.
struct FoldedUnits {
    const unsigned char* p;
    const unsigned char* e;
    bool bad = false;

    FoldedUnits(const char* s, int n) : p(reinterpret_cast<const unsigned char*>(s)), e(p + (n > 0 ? n : 0)) {}

    // The next unit, or -1 at the end (or on bad text).
    int next()
    {
        if (p >= e) return -1;
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
            return c >= 'A' && c <= 'Z' ? int(c + 32) : int(c);
        }
        char32_t u;
        if ((c & 0xE0) == 0xC0 && e - p >= 2 && (p[1] & 0xC0) == 0x80) {
            u = ((c & 0x1F) << 6) | (p[1] & 0x3F);
            if (u < 0x80) return fail();
            p += 2;
        } else if ((c & 0xF0) == 0xE0 && e - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            u = ((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF)) return fail();
            p += 3;
        } else {
            return fail();
        }
        return int(QChar::toCaseFolded(u));
    }
    int fail()
    {
        bad = true;
        p = e;
        return -1;
    }
};

inline uint foldedWeight(int f)
{
    return f == 0x0451 ? 0x0435u * 2 + 1 : uint(f) * 2;
}

// Folds UTF-8 text into `out`; false when the text needs QString's own rules.
bool foldInto(const char* s, int n, std::u16string& out)
{
    out.clear();
    FoldedUnits u(s, n);
    for (int c = u.next(); c >= 0; c = u.next()) out.push_back(char16_t(c));
    return !u.bad;
}

} // namespace

int ruCompareUtf8(const char* a, int na, const char* b, int nb)
{
    FoldedUnits x(a, na), y(b, nb);
    for (;;) {
        const int cx = x.next(), cy = y.next();
        if (x.bad || y.bad) break;
        if (cx < 0 || cy < 0) return cx == cy ? 0 : (cx < 0 ? -1 : 1);
        const uint wx = foldedWeight(cx), wy = foldedWeight(cy);
        if (wx != wy) return wx < wy ? -1 : 1;
    }
    return ruCompare(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
}

bool ruContainsUtf8(const char* text, int nt, const char* part, int np)
{
    thread_local std::u16string t, q;
    if (foldInto(text, nt, t) && foldInto(part, np, q)) return t.find(q) != std::u16string::npos;
    return QString::fromUtf8(text, nt).contains(QString::fromUtf8(part, np), Qt::CaseInsensitive);
}

bool ruStartsWithUtf8(const char* text, int nt, const char* prefix, int np)
{
    FoldedUnits x(text, nt), y(prefix, np);
    for (;;) {
        const int cy = y.next();
        const int cx = cy < 0 ? 0 : x.next();
        if (x.bad || y.bad) break;
        if (cy < 0) return true;
        if (cx != cy) return false;
    }
    return ruStartsWith(QString::fromUtf8(text, nt), QString::fromUtf8(prefix, np));
}

namespace {

bool likeFrom(const QChar* p, const QChar* pe, const QChar* t, const QChar* te, QChar esc)
{
    while (p < pe) {
        QChar c = *p;
        if (c == QLatin1Char('%')) {
            while (p < pe && (*p == QLatin1Char('%') || *p == QLatin1Char('_'))) {
                if (*p == QLatin1Char('_')) {
                    if (t == te) return false;
                    ++t;
                }
                ++p;
            }
            if (p == pe) return true;
            for (; t <= te; ++t)
                if (likeFrom(p, pe, t, te, esc)) return true;
            return false;
        }
        if (t == te) return false;
        if (c == QLatin1Char('_')) {
            ++p; ++t;
            continue;
        }
        if (!esc.isNull() && c == esc && p + 1 < pe) c = *++p;
        if (c.toCaseFolded() != t->toCaseFolded()) return false;
        ++p; ++t;
    }
    return t == te;
}

QString argText(sqlite3_value* v)
{
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return s ? QString::fromUtf8(s, sqlite3_value_bytes(v)) : QString();
}

// The value's UTF-8 text; an empty field is empty text.
const char* argBytes(sqlite3_value* v)
{
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return s ? s : "";
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void sqlUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}

void sqlLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}

// like(pattern, text [, escape]) — the argument order SQLite uses for X LIKE Y.
void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QChar esc;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e.at(0);
    }
    sqlite3_result_int(ctx, ruLike(argText(argv[0]), argText(argv[1]), esc) ? 1 : 0);
}

void sqlPrefix(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // An empty field is the empty text: every prefix test treats it so.
    sqlite3_result_int(ctx, ruStartsWithUtf8(argBytes(argv[0]), sqlite3_value_bytes(argv[0]), argBytes(argv[1]),
                                             sqlite3_value_bytes(argv[1]))
                                ? 1
                                : 0);
}

// ru_contains(text, part): case-insensitive containment; an empty field is empty text.
void sqlContains(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, ruContainsUtf8(argBytes(argv[0]), sqlite3_value_bytes(argv[0]), argBytes(argv[1]),
                                           sqlite3_value_bytes(argv[1]))
                                ? 1
                                : 0);
}

// The number of `n` digits at `p`, or -1 when they are not all digits.
int digitsAt(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// lv_date_part(part, value): YEAR, MONTH, DAY, HOUR or MINUTE of a stored
// date ("yyyy-MM-dd"), time ("HH:mm:ss") or date and time; empty when the
// value holds no such part. The server engine defines the same function.
void sqlDatePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const std::string part = argBytes(argv[0]);
    const char* v = argBytes(argv[1]);
    const int n = sqlite3_value_bytes(argv[1]);
    const bool hasDate = n >= 10 && v[4] == '-' && v[7] == '-' && digitsAt(v, 4) >= 0 && digitsAt(v + 5, 2) >= 0 &&
                         digitsAt(v + 8, 2) >= 0;
    const char* time = hasDate ? (n >= 16 && (v[10] == ' ' || v[10] == 'T') ? v + 11 : nullptr) : v;
    const int timeLength = time ? n - int(time - v) : 0;
    const bool hasTime = time && timeLength >= 5 && time[2] == ':' && digitsAt(time, 2) >= 0 && digitsAt(time + 3, 2) >= 0;
    int value = -1;
    if (part == "YEAR" && hasDate) value = digitsAt(v, 4);
    else if (part == "MONTH" && hasDate) value = digitsAt(v + 5, 2);
    else if (part == "DAY" && hasDate) value = digitsAt(v + 8, 2);
    else if (part == "HOUR") value = hasTime ? digitsAt(time, 2) : hasDate && n == 10 ? 0 : -1;
    else if (part == "MINUTE") value = hasTime ? digitsAt(time + 3, 2) : hasDate && n == 10 ? 0 : -1;
    if (value < 0) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, value);
}

int collateNoCase(void*, int la, const void* a, int lb, const void* b)
{
    return ruCompareUtf8(static_cast<const char*>(a), la, static_cast<const char*>(b), lb);
}

} // namespace

bool ruLike(const QString& pattern, const QString& text, QChar escape)
{
    return likeFrom(pattern.constData(), pattern.constData() + pattern.size(), text.constData(),
                    text.constData() + text.size(), escape);
}

void registerRussianText(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function(db, "upper", 1, flags, nullptr, sqlUpper, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, sqlLower, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, flags, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, sqlLike, nullptr, nullptr);
    sqlite3_create_function(db, "ru_prefix", 2, flags, nullptr, sqlPrefix, nullptr, nullptr);
    sqlite3_create_function(db, "ru_contains", 2, flags, nullptr, sqlContains, nullptr, nullptr);
    sqlite3_create_function(db, "lv_date_part", 2, flags, nullptr, sqlDatePart, nullptr, nullptr);
    sqlite3_create_collation(db, "RU_NOCASE", SQLITE_UTF8, nullptr, collateNoCase);
}

} // namespace lv::store
