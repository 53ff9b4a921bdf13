#include "forms/AmountInWords.h"

#include "platform/Money.h"

#include <cmath>

namespace lv::print {

namespace {

// Every word starts with a space so that words are simply appended.
// The teen word for 11 keeps the trailing space the printed forms have
// always carried ("Одиннадцать  рублей").
const char* const kHundreds[10] = {"",         " сто",      " двести",    " триста",    " четыреста",
                                   " пятьсот", " шестьсот", " семьсот",   " восемьсот", " девятьсот"};
const char* const kTens[10] = {"",           "",           " двадцать",   " тридцать",    " сорок",
                               " пятьдесят", " шестьдесят", " семьдесят", " восемьдесят", " девяносто"};
const char* const kTeens[10] = {" десять",       " одиннадцать ", " двенадцать",  " тринадцать",
                                " четырнадцать", " пятнадцать",   " шестнадцать", " семнадцать",
                                " восемнадцать", " девятнадцать"};
const char* const kUnitsMasculine[10] = {"", " один", " два", " три", " четыре", " пять", " шесть", " семь", " восемь", " девять"};
const char* const kUnitsFeminine[10] = {"", " одна", " две", " три", " четыре", " пять", " шесть", " семь", " восемь", " девять"};

// Forms by the number before them: [0] after 1, [1] after 2–4, [2] after 0,
// 5–9 and the teens.
using Forms = const char* const[3];
const Forms kBillions = {" миллиард", " миллиарда", " миллиардов"};
const Forms kMillions = {" миллион", " миллиона", " миллионов"};
const Forms kThousands = {" тысяча", " тысячи", " тысяч"};

struct Currency {
    Forms& units;        // each followed by a space
    Forms& hundredths;
    bool feminineUnits;  // "одна гривна", "две гривны"
};

const Forms kRoubleWords = {" рубль ", " рубля ", " рублей "};
const Forms kHryvniaWords = {" гривна ", " гривны ", " гривен "};
const Forms kTengeWords = {" тенге ", " тенге ", " тенге "};
const Forms kKopeckWords = {" копейка", " копейки", " копеек"};
const Forms kTiynWords = {" тиын", " тиын", " тиын"};

const Currency kRoubleCurrency{kRoubleWords, kKopeckWords, false};
const Currency kHryvniaCurrency{kHryvniaWords, kKopeckWords, true};
const Currency kTengeCurrency{kTengeWords, kTiynWords, false};

const Currency& currencyOf(int mode)
{
    if (mode == kHryvnias) return kHryvniaCurrency;
    if (mode == kTenge) return kTengeCurrency;
    return kRoubleCurrency;
}

// The form for a number whose last two digits are `tens`, `units`.
int formIndex(int tens, int units)
{
    if (tens == 1) return 2;
    if (units == 1) return 0;
    if (units >= 2 && units <= 4) return 1;
    return 2;
}

// The words of the whole units (1 to 999 999 999 999), from billions down,
// ending with the currency word and its space.
QString wholeWords(long long whole, const Currency& currency)
{
    struct Group {
        Forms& forms;
        bool feminine;
        long long scale;
    };
    const Group groups[] = {
        {kBillions, false, 1000000000LL},
        {kMillions, false, 1000000LL},
        {kThousands, true, 1000LL},
        {currency.units, currency.feminineUnits, 1LL},
    };
    QString out;
    bool named = false;   // a group name has been written
    for (const Group& g : groups) {
        const int three = int(whole / g.scale % 1000);
        const int h = three / 100, t = three / 10 % 10, u = three % 10;
        const bool currencyGroup = g.scale == 1;
        out += QString::fromUtf8(kHundreds[h]);
        if (t == 1) {
            out += QString::fromUtf8(kTeens[u]);
        } else {
            out += QString::fromUtf8(kTens[t]);
            out += QString::fromUtf8((g.feminine ? kUnitsFeminine : kUnitsMasculine)[u]);
        }
        // An empty group is not named, but the currency word always follows
        // the higher groups ("Два миллиона рублей").
        if (three != 0 || (currencyGroup && named)) {
            out += QString::fromUtf8(g.forms[formIndex(t, u)]);
            named = true;
        }
    }
    return out;
}

QString twoDigits(int hundredths)
{
    return QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
}

QString magnitudeWords(long long kopecks, const Currency& currency)
{
    const long long whole = kopecks / 100;
    const int hundredths = int(kopecks % 100);
    const QString cents = twoDigits(hundredths) + QString::fromUtf8(currency.hundredths[formIndex(hundredths / 10, hundredths % 10)]);
    if (whole == 0) return QStringLiteral("ноль") + QString::fromUtf8(currency.units[2]) + cents;
    // Without the leading space of the first word.
    return wholeWords(whole, currency).mid(1) + QLatin1Char(' ') + cents;
}

} // namespace

QString amountInWords(int mode, double amount)
{
    const double rounded = platform::roundMoney(amount);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 1e12) return QString::fromUtf8(kAmountOutOfRange);
    // Below 10^12 the rounded amount times 100 is within far less than a
    // half of its whole number of kopecks.
    const long long kopecks = std::llround(std::fabs(rounded) * 100);
    QString text = magnitudeWords(kopecks, currencyOf(mode));
    if (rounded < 0 && kopecks != 0) text.prepend(QStringLiteral("минус "));
    text[0] = text[0].toUpper();
    return text;
}

QString countInWords(int mode, int n)
{
    const QString text = amountInWords(mode, n);
    for (const char* unit : {"руб", "тенге", "грив"}) {
        const qsizetype at = text.indexOf(QString::fromUtf8(unit));
        if (at >= 0) return text.left(at);
    }
    return text;
}

} // namespace lv::print
