#pragma once
// Amounts written in Russian words ("сумма прописью") for printed documents
// and cash orders: roubles and kopecks, hryvnias and kopecks, tenge and tiyn.
//
// Invariants:
//  1. The words are those of the amount rounded to whole kopecks by
//     platform::roundMoney, so they always read as the printed figure does
//     (0.285 → "Ноль рублей 29 копеек", 0.999 → "Один рубль  00 копеек").
//  2. Kopecks are always two digits. From one unit up the unit word is
//     followed by two spaces ("Один рубль  05 копеек"), below one unit by one
//     ("Ноль рублей 05 копеек").
//  3. Thousands are feminine ("одна тысяча", "две тысячи"); so are hryvnias
//     ("одна гривна", "две гривны"); millions and billions never are.
//  4. A negative amount reads "Минус " followed by the words of its
//     magnitude; amounts of a trillion and more (and non-numbers) give
//     kAmountOutOfRange.
//  5. The first letter is upper case; nothing else is.
//  6. No state is kept between calls.

#include <QString>

namespace lv::print {

// The country setting SpinEditCountry: 1 Russia, 2 Ukraine, 3 Kazakhstan.
inline constexpr int kRoubles = 1;
inline constexpr int kHryvnias = 2;
inline constexpr int kTenge = 3;

inline constexpr char kAmountOutOfRange[] = "Сумма не может быть записана прописью: допускается до 999 999 999 999,99";

// AmountInWords: `amount` in words for the currency of `mode` (2 hryvnias,
// 3 tenge, any other value roubles).
QString amountInWords(int mode, double amount);

// CountInWords: a count in words, the amount's words of `n` cut just before
// the first "руб", else the first "тенге", else the first "грив" (5 → "Пять ").
QString countInWords(int mode, int n);

} // namespace lv::print
