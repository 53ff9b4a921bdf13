#pragma once
// Russian upper-casing and case-insensitive comparison for SQL: the
// engine's own upper() and LIKE leave Cyrillic letters alone.

#include <QString>

struct sqlite3;

namespace lv::store {

QString ruUpper(const QString& s);
// Case-insensitive: does `text` start with `prefix` (partial) or equal it?
bool ruStartsWith(const QString& text, const QString& prefix);
// Case-insensitive order of RU_NOCASE; "ё" sorts right after "е".
int ruCompare(const QString& a, const QString& b);
bool ruEquals(const QString& a, const QString& b);
// The same on UTF-8 bytes without making strings: what the engine calls
// for every row and every index comparison.
int ruCompareUtf8(const char* a, int na, const char* b, int nb);
bool ruContainsUtf8(const char* text, int nt, const char* part, int np);
bool ruStartsWithUtf8(const char* text, int nt, const char* prefix, int np);
// SQL LIKE with % and _, case-insensitive for every alphabet.
bool ruLike(const QString& pattern, const QString& text, QChar escape = QChar());

// Registers upper, lower, like, ru_prefix(text, prefix), ru_contains(text, part),
// lv_date_part(part, value) and the collation RU_NOCASE.
void registerRussianText(sqlite3* db);

} // namespace lv::store
