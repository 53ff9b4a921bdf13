/*
 * Checks the Russian amount-in-words text for roubles, hryvnias and tenge, the bare count words
 * used before a currency name, and the currency check file. Each table of Case rows goes through
 * expectWords, which compares the whole string, so the tables pin spacing exactly. After a
 * non-zero whole part, the currency name is followed by two spaces; "Ноль" has one; the word for
 * 11 carries an extra space. The file tests map paths through a PathMapper rooted in a temporary
 * folder and check the text written, a reported failure, and a link leading outside that folder.
 */
#include "forms/AmountInWords.h"
#include "forms/CurrencyCheck.h"

#include "platform/Error.h"
#include "platform/PathMapper.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <string>

using lv::print::amountInWords;
using lv::print::countInWords;
using lv::print::kHryvnias;
using lv::print::kRoubles;
using lv::print::kTenge;

namespace {

// One expected reading: the currency mode, the amount, and the exact text including doubled
// spaces.
struct Case {
    int mode;
    double amount;
    const char* words;
};

// Compared as text so that a failure prints the Russian words readably.
void expectWords(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        // Compared as std::string so a failure prints both texts inside brackets, where stray or
        // missing spaces can be seen.
        const std::string got = amountInWords(c->mode, c->amount).toStdString();
        EXPECT_TRUE(got == c->words) << "mode " << c->mode << ", amount " << c->amount << "\n  got:      [" << got
                                     << "]\n  expected: [" << c->words << "]";
    }
}

// N is deduced from the array, so a table can grow without a count to keep in step.
template <size_t N>
void expectWords(const Case (&cases)[N])
{
    expectWords(cases, cases + N);
}

TEST(AmountInWords, Roubles)
{
    // Covers each agreement form of рубль (1, 2–4, 5–20, 21), thousands, millions and billions.
    // 999999999999.99 is the largest amount put into words. 1e12 and beyond, infinity and NaN all
    // give kAmountOutOfRange.
    const Case cases[] = {
        {kRoubles, 0, "Ноль рублей 00 копеек"},
        {kRoubles, 1, "Один рубль  00 копеек"},
        {kRoubles, 2, "Два рубля  00 копеек"},
        {kRoubles, 5, "Пять рублей  00 копеек"},
        {kRoubles, 10, "Десять рублей  00 копеек"},
        {kRoubles, 11, "Одиннадцать  рублей  00 копеек"},
        {kRoubles, 12, "Двенадцать рублей  00 копеек"},
        {kRoubles, 20, "Двадцать рублей  00 копеек"},
        {kRoubles, 21, "Двадцать один рубль  00 копеек"},
        {kRoubles, 100, "Сто рублей  00 копеек"},
        {kRoubles, 101, "Сто один рубль  00 копеек"},
        {kRoubles, 110, "Сто десять рублей  00 копеек"},
        {kRoubles, 999, "Девятьсот девяносто девять рублей  00 копеек"},
        {kRoubles, 1000, "Одна тысяча рублей  00 копеек"},
        {kRoubles, 1001, "Одна тысяча один рубль  00 копеек"},
        {kRoubles, 2000, "Две тысячи рублей  00 копеек"},
        {kRoubles, 5000, "Пять тысяч рублей  00 копеек"},
        {kRoubles, 11000, "Одиннадцать  тысяч рублей  00 копеек"},
        {kRoubles, 21000, "Двадцать одна тысяча рублей  00 копеек"},
        {kRoubles, 100000, "Сто тысяч рублей  00 копеек"},
        {kRoubles, 1000000, "Один миллион рублей  00 копеек"},
        {kRoubles, 2000000, "Два миллиона рублей  00 копеек"},
        {kRoubles, 5000000, "Пять миллионов рублей  00 копеек"},
        {kRoubles, 1000000000, "Один миллиард рублей  00 копеек"},
        {kRoubles, 3000000000, "Три миллиарда рублей  00 копеек"},
        {kRoubles, 1234567.89, "Один миллион двести тридцать четыре тысячи пятьсот шестьдесят семь рублей  89 копеек"},
        {kRoubles, 100200300400.5, "Сто миллиардов двести миллионов триста тысяч четыреста рублей  50 копеек"},
        {kRoubles, 999999999999.99,
         "Девятьсот девяносто девять миллиардов девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч "
         "девятьсот девяносто девять рублей  99 копеек"},
        {kRoubles, 1e12, lv::print::kAmountOutOfRange},
        {kRoubles, 5e15, lv::print::kAmountOutOfRange},
        {kRoubles, std::numeric_limits<double>::infinity(), lv::print::kAmountOutOfRange},
        {kRoubles, std::numeric_limits<double>::quiet_NaN(), lv::print::kAmountOutOfRange},
        // Any mode other than 2 and 3 is roubles.
        {0, 21, "Двадцать один рубль  00 копеек"},
        {7, 2000000, "Два миллиона рублей  00 копеек"},
    };
    expectWords(cases);
}

TEST(AmountInWords, KopecksAreTwoDigitsWithTheirForm)
{
    // The kopeck figure always has two digits. Its word follows the last two digits: 01 and 21
    // take копейка; 02, 22 and 34 take копейки; 11 to 14 and the rest take копеек.
    const Case cases[] = {
        {kRoubles, 0.01, "Ноль рублей 01 копейка"},
        {kRoubles, 0.02, "Ноль рублей 02 копейки"},
        {kRoubles, 0.05, "Ноль рублей 05 копеек"},
        {kRoubles, 0.11, "Ноль рублей 11 копеек"},
        {kRoubles, 0.12, "Ноль рублей 12 копеек"},
        {kRoubles, 0.14, "Ноль рублей 14 копеек"},
        {kRoubles, 0.5, "Ноль рублей 50 копеек"},
        {kRoubles, 0.99, "Ноль рублей 99 копеек"},
        {kRoubles, 1.05, "Один рубль  05 копеек"},
        {kRoubles, 1.1, "Один рубль  10 копеек"},
        {kRoubles, 1.11, "Один рубль  11 копеек"},
        {kRoubles, 1.13, "Один рубль  13 копеек"},
        {kRoubles, 1.21, "Один рубль  21 копейка"},
        {kRoubles, 1.34, "Один рубль  34 копейки"},
        {kRoubles, 1.99, "Один рубль  99 копеек"},
        {kRoubles, 22.22, "Двадцать два рубля  22 копейки"},
        {kRoubles, 101.01, "Сто один рубль  01 копейка"},
    };
    expectWords(cases);
}

TEST(AmountInWords, Hryvnias)
{
    // Hryvna is feminine, so units and thousands read одна/две: 21 is "Двадцать одна гривна" and
    // 22.22 is "Двадцать две гривны".
    const Case cases[] = {
        {kHryvnias, 0, "Ноль гривен 00 копеек"},
        {kHryvnias, 0.5, "Ноль гривен 50 копеек"},
        {kHryvnias, 1, "Одна гривна  00 копеек"},
        {kHryvnias, 2, "Две гривны  00 копеек"},
        {kHryvnias, 5, "Пять гривен  00 копеек"},
        {kHryvnias, 11, "Одиннадцать  гривен  00 копеек"},
        {kHryvnias, 12, "Двенадцать гривен  00 копеек"},
        {kHryvnias, 21, "Двадцать одна гривна  00 копеек"},
        {kHryvnias, 22.22, "Двадцать две гривны  22 копейки"},
        {kHryvnias, 101.01, "Сто одна гривна  01 копейка"},
        {kHryvnias, 200, "Двести гривен  00 копеек"},
        {kHryvnias, 1000, "Одна тысяча гривен  00 копеек"},
        {kHryvnias, 1001, "Одна тысяча одна гривна  00 копеек"},
        {kHryvnias, 2000, "Две тысячи гривен  00 копеек"},
        {kHryvnias, 21000, "Двадцать одна тысяча гривен  00 копеек"},
        // Millions and billions stay masculine.
        {kHryvnias, 1000001, "Один миллион одна гривна  00 копеек"},
        {kHryvnias, 2000002, "Два миллиона две гривны  00 копеек"},
        {kHryvnias, 1000000000, "Один миллиард гривен  00 копеек"},
        {kHryvnias, 2000000000, "Два миллиарда гривен  00 копеек"},
    };
    expectWords(cases);
}

TEST(AmountInWords, Tenge)
{
    // Neither тенге nor тиын changes form with the number. Units stay masculine (один, два), while
    // thousands still read "Одна тысяча".
    const Case cases[] = {
        {kTenge, 0, "Ноль тенге 00 тиын"},
        {kTenge, 0.11, "Ноль тенге 11 тиын"},
        {kTenge, 0.21, "Ноль тенге 21 тиын"},
        {kTenge, 1, "Один тенге  00 тиын"},
        {kTenge, 2, "Два тенге  00 тиын"},
        {kTenge, 5.03, "Пять тенге  03 тиын"},
        {kTenge, 11, "Одиннадцать  тенге  00 тиын"},
        {kTenge, 21.01, "Двадцать один тенге  01 тиын"},
        {kTenge, 1000, "Одна тысяча тенге  00 тиын"},
        {kTenge, 2000000, "Два миллиона тенге  00 тиын"},
        {kTenge, 1000000000, "Один миллиард тенге  00 тиын"},
    };
    expectWords(cases);
}

// The words are those of the figure printed beside them: the amount
// rounded to whole kopecks, halves away from zero, as on paper.
TEST(AmountInWords, WordsFollowTheAmountRoundedToKopecks)
{
    // 0.285 and 2.675 are stored slightly below their decimal value in binary, yet 29 and 68
    // kopecks are expected. 1.15 * 0.9 reads as 1.035 and rounds to 04. 999999999999.995 rounds up
    // to 1e12 and so falls out of range.
    const Case cases[] = {
        {kRoubles, 0.285, "Ноль рублей 29 копеек"},
        {kRoubles, 0.994, "Ноль рублей 99 копеек"},
        {kRoubles, 0.995, "Один рубль  00 копеек"},
        {kRoubles, 0.999, "Один рубль  00 копеек"},
        {kRoubles, 1.001, "Один рубль  00 копеек"},
        {kRoubles, 1.005, "Один рубль  01 копейка"},
        {kRoubles, 2.675, "Два рубля  68 копеек"},
        {kRoubles, 1.15 * 0.9, "Один рубль  04 копейки"},
        {kRoubles, 999.995, "Одна тысяча рублей  00 копеек"},
        {kRoubles, 999999999999.995, lv::print::kAmountOutOfRange},
        {kHryvnias, 20.995, "Двадцать одна гривна  00 копеек"},
        {kTenge, 0.105, "Ноль тенге 11 тиын"},
    };
    expectWords(cases);
}

// Only Cyrillic letters: a Latin letter that looks the same would not be
// found by a search and is printed from another font.
TEST(AmountInWords, WordsHoldNoLatinLetters)
{
    // The amounts cover the миллион and миллиард forms for 2, 3, 4, 22 and 34, where a look-alike
    // Latin letter could slip in. Any ASCII letter fails the test.
    for (int mode : {kRoubles, kHryvnias, kTenge})
        for (double amount : {2e9, 3e9, 4e9, 22e9, 2e6, 3e6, 4e6, 34e6, 234567891234.56})
            for (QChar c : amountInWords(mode, amount))
                EXPECT_FALSE(c.unicode() < 128 && c.isLetter())
                    << "mode " << mode << ", amount " << amount << ": " << amountInWords(mode, amount).toStdString();
    // The two forms are also pinned as exact text.
    EXPECT_EQ(amountInWords(kRoubles, 2e6), QStringLiteral("Два миллиона рублей  00 копеек"));
    EXPECT_EQ(amountInWords(kRoubles, 2e9), QStringLiteral("Два миллиарда рублей  00 копеек"));
}

TEST(AmountInWords, NegativeAmountsReadMinusAndTheirMagnitude)
{
    // A negative amount reads "Минус " before its magnitude's words. −0.004 rounds to no kopecks
    // at all and so gets no minus, and −1e12 is out of range like +1e12.
    const Case cases[] = {
        {kRoubles, -1, "Минус один рубль  00 копеек"},
        {kRoubles, -0.5, "Минус ноль рублей 50 копеек"},
        {kRoubles, -0.285, "Минус ноль рублей 29 копеек"},
        {kRoubles, -21000.01, "Минус двадцать одна тысяча рублей  01 копейка"},
        {kHryvnias, -1234.5, "Минус одна тысяча двести тридцать четыре гривны  50 копеек"},
        {kTenge, -2, "Минус два тенге  00 тиын"},
        // Less than half a kopeck is no amount at all.
        {kRoubles, -0.004, "Ноль рублей 00 копеек"},
        {kRoubles, -1e12, lv::print::kAmountOutOfRange},
    };
    expectWords(cases);
    // For every mode, the negative text must equal "Минус " followed by the positive text with its
    // first letter lowercased. For 1.0 roubles that is "Минус один рубль  00 копеек".
    for (int mode : {kRoubles, kHryvnias, kTenge})
        for (double amount : {0.07, 0.5, 1.0, 12.34, 2000000.0, 999999999999.99}) {
            QString magnitude = amountInWords(mode, amount);
            magnitude[0] = magnitude[0].toLower();
            EXPECT_EQ(amountInWords(mode, -amount), QStringLiteral("Минус ") + magnitude) << mode << " " << amount;
        }
}

TEST(CountInWords, TheWordsBeforeTheCurrency)
{
    // Like Case, but for countInWords, which takes an int count and gives only the number words
    // with a trailing space.
    struct CountCase {
        int mode;
        int n;
        const char* words;
    };
    // Gender follows the mode: roubles give "Один ", hryvnias "Одна ". The word for 11 keeps its
    // extra space, and −3 reads "Минус три ".
    const CountCase cases[] = {
        {kRoubles, 5, "Пять "},
        {kTenge, 5, "Пять "},
        {kHryvnias, 5, "Пять "},
        {kRoubles, 0, "Ноль "},
        {kRoubles, 1, "Один "},
        {kHryvnias, 1, "Одна "},
        {kRoubles, 11, "Одиннадцать  "},
        {kRoubles, 21, "Двадцать один "},
        {kTenge, 22, "Двадцать два "},
        {kRoubles, 2000, "Две тысячи "},
        {kRoubles, 1000000, "Один миллион "},
        {kRoubles, -3, "Минус три "},
    };
    for (const CountCase& c : cases) {
        const std::string got = countInWords(c.mode, c.n).toStdString();
        EXPECT_TRUE(got == c.words) << "mode " << c.mode << ", n " << c.n << "\n  got:      [" << got << "]\n  expected: ["
                                    << c.words << "]";
    }
}

// An unreadable file yields a marker naming the path, not an empty string. That keeps the
// empty-file check below from passing when the file is missing.
QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable %1>").arg(path);
    return QString::fromUtf8(f.readAll());
}

TEST(CurrencyCheckFile, ListsTheAmountsDownToOneInTheMappedFile)
{
    QTemporaryDir tmp;
    const lv::platform::PathMapper paths(tmp.path());
    // Writes one line per amount, from the count down to 1, as "n = words". The path is the mapped
    // c/propis.txt under the temporary folder, and the function returns it.
    const QString path = lv::print::writeCurrencyCheckFile(paths, kRoubles, 3);
    EXPECT_EQ(path, QDir(tmp.path()).absoluteFilePath(QStringLiteral("c/propis.txt")));
    EXPECT_EQ(readAll(path), QStringLiteral("3 = Три рубля  00 копеек\n"
                                            "2 = Два рубля  00 копеек\n"
                                            "1 = Один рубль  00 копеек\n"));

    // A second check replaces the first whole, in the currency asked for.
    EXPECT_EQ(lv::print::writeCurrencyCheckFile(paths, kHryvnias, 2), path);
    EXPECT_EQ(readAll(path), QStringLiteral("2 = Две гривны  00 копеек\n"
                                            "1 = Одна гривна  00 копеек\n"));

    // A count of 0 still leaves the file in place, now empty.
    lv::print::writeCurrencyCheckFile(paths, kTenge, 0);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readAll(path), QString());
}

TEST(CurrencyCheckFile, AFailureIsReportedWithThePath)
{
    QTemporaryDir tmp;
    // A file where the drive's folder should be.
    QFile blocker(tmp.filePath(QStringLiteral("c")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const lv::platform::PathMapper paths(tmp.path());
    try {
        lv::print::writeCurrencyCheckFile(paths, kRoubles, 2);
        FAIL() << "the check file was reported written";
    } catch (const lv::platform::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Не удается записать файл проверки валюты"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("propis.txt"))) << e.what();
    }
}

TEST(CurrencyCheckFile, NeverWritesOutsideTheDataFolder)
{
    QTemporaryDir tmp, outside;
    // c is a symbolic link to a second temporary folder. Writing through it must throw, and no
    // propis.txt may appear in that folder.
    ASSERT_TRUE(QFile::link(outside.path(), tmp.filePath(QStringLiteral("c"))));
    const lv::platform::PathMapper paths(tmp.path());
    EXPECT_THROW(lv::print::writeCurrencyCheckFile(paths, kRoubles, 2), lv::platform::Error);
    EXPECT_FALSE(QFile::exists(QDir(outside.path()).filePath(QStringLiteral("propis.txt"))));
}

} // namespace
