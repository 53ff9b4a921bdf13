/*
 * Writes counts as Russian words for sentences. The nominative words come from the rouble amount
 * wording, cut before the currency word and lowered, while the prepositional words are built here
 * from digit tables. nounForm picks which of the caller's noun forms agrees, and the two countWith
 * functions join the words and that noun with a space.
 */
#include "forms/CountWords.h"

#include "forms/AmountInWords.h"

#include <cstdlib>

namespace lv::print {

namespace {

// The prepositional case, masculine, by digit.
const char* const kUnits[] = {"", "одном", "двух", "трёх", "четырёх", "пяти", "шести", "семи", "восьми", "девяти"};
const char* const kCountTeens[] = {"десяти", "одиннадцати", "двенадцати", "тринадцати", "четырнадцати",
                              "пятнадцати", "шестнадцати", "семнадцати", "восемнадцати", "девятнадцати"};
const char* const kCountTens[] = {"", "", "двадцати", "тридцати", "сорока", "пятидесяти", "шестидесяти", "семидесяти", "восьмидесяти", "девяноста"};
const char* const kCountHundreds[] = {"", "ста", "двухстах", "трёхстах", "четырёхстах", "пятистах", "шестистах", "семистах", "восьмистах", "девятистах"};

// The words of 1 to 999 in the prepositional case.
QStringList threeDigits(int n)
{
    QStringList out;
    if (n / 100) out << QString::fromUtf8(kCountHundreds[n / 100]);
    const int tens = n / 10 % 10, units = n % 10;
    // Ten to nineteen take one word, so no units follow: 215 gives "двухстах пятнадцати".
    if (tens == 1) {
        out << QString::fromUtf8(kCountTeens[units]);
        return out;
    }
    if (tens) out << QString::fromUtf8(kCountTens[tens]);
    if (units) out << QString::fromUtf8(kUnits[units]);
    return out;
}

} // namespace

int nounForm(int n)
{
    const int last2 = std::abs(n) % 100, last = last2 % 10;
    // 11 to 14 are checked before the last digit, so 112 takes the third form while 21 takes the
    // first and 23 the second.
    if (last2 >= 11 && last2 <= 14) return 2;
    if (last == 1) return 0;
    if (last >= 2 && last <= 4) return 1;
    return 2;
}

QString countWords(int n)
{
    n = std::abs(n);
    if (n >= 1000000) return QString::number(n);
    if (n == 0) return QStringLiteral("ноль");
    // The rouble wording is masculine; 21 reads "Двадцать один " there and comes back as "двадцать
    // один".
    return countInWords(kRoubles, n).trimmed().toLower();
}

QString countWordsPrepositional(int n)
{
    n = std::abs(n);
    if (n >= 1000) return QString::number(n);
    if (n == 0) return QStringLiteral("нуле");
    return threeDigits(n).join(QLatin1Char(' '));
}

QString countWithNoun(int n, const char* one, const char* few, const char* many)
{
    const char* const forms[] = {one, few, many};
    return countWords(n) + QLatin1Char(' ') + QString::fromUtf8(forms[nounForm(n)]);
}

QString countWithNounPrepositional(int n, const char* one, const char* other)
{
    return countWordsPrepositional(n) + QLatin1Char(' ') + QString::fromUtf8(nounForm(n) == 0 ? one : other);
}

} // namespace lv::print
