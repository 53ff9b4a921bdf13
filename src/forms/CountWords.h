#pragma once
// Counts written in words inside a sentence, with the noun agreeing with
// the number: "содержит два порядковых номера записей", "имеет приложение
// на одном листе".
//
// Invariants:
//  1. The noun's form follows the last two digits: 1 (but not 11) the first,
//     2 to 4 (but not 12 to 14) the second, anything else the third.
//  2. The words are lower case, without leading or trailing spaces.
//  3. Counts below 0 read as their magnitude; counts from 1 000 000 up (in
//     the prepositional case from 1 000 up) are written in figures.

#include <QString>

namespace lv::print {

// The nominative (and accusative) words of `n`, masculine: "двадцать один".
QString countWords(int n);

// The prepositional words of `n`, masculine: "двадцати одном", "двух".
QString countWordsPrepositional(int n);

// Which of the three forms of a noun agrees with `n`: 0 ("лист"), 1
// ("листа"), 2 ("листов").
int nounForm(int n);

// "пять порядковых номеров": the count and the form of the noun that agrees.
QString countWithNoun(int n, const char* one, const char* few, const char* many);
// "двух листах", "двадцати одном листе": the same in the prepositional case.
QString countWithNounPrepositional(int n, const char* one, const char* other);

} // namespace lv::print
