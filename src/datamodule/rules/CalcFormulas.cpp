/*
 * Pure formulas for the calculated fields: each function maps numbers, dates or texts to a value
 * or a text, with no shared state and no record access. numberText is the common writer of numbers
 * for packagesText, priceTagText and foreignReceiptText, and percentOver gives the percentages in
 * saleFigures. A result that cannot be computed comes back as an empty optional or empty text, not
 * as an error.
 */
#include "datamodule/rules/CalcFormulas.h"

#include "platform/Money.h"
#include "store/Value.h"

#include <cmath>

namespace lv::store::rules {

QString numberText(double v)
{
    // -0.0 compares equal to 0, so this assigns a plain zero in its place.
    if (v == 0) v = 0;   // no "-0"
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString dateText(const QDate& d)
{
    if (!d.isValid() || d == kDateZero) return {};
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

std::optional<double> percentOver(double value, double base)
{
    if (base == 0) return std::nullopt;
    // Example: value 120 over base 100 gives 20; value 80 gives −20.
    return (value / base - 1) * 100;
}

QString packagesText(double kol, double origPak)
{
    if (origPak == 0) return {};
    // Example 12.6 by 5: whole is 2 and loose rounds 2.6 to 3, giving "2/3"; trunc goes toward
    // zero, so −13 by 5 gives "-2/-3".
    const double whole = std::trunc(kol / origPak);
    const double loose = std::round(kol - whole * origPak);
    return numberText(whole) + QLatin1Char('/') + numberText(loose);
}

std::optional<int> dateWindowDaysLeft(const QDate& dataMin, const QDate& dataMax, const QDate& today)
{
    // The result turns negative once today is past dataMax: a dataMax three days ago gives −3.
    if (today < dataMin || dataMax == dataMin) return std::nullopt;
    return int(today.daysTo(dataMax));
}

QString priceWarning(double cena, double cenaPokup, double cenaProdag)
{
    if (cenaPokup >= cenaProdag) return QStringLiteral("цп<=цб");
    if (cena >= cenaProdag) return QStringLiteral("цз>=цп");
    return {};
}

double priceLevel(double cenaProdag, double percent)
{
    // Example: 200 at 110 gives 200 − 2 × 10 = 180; at 90 it gives 220.
    return platform::roundDecimal(cenaProdag - cenaProdag / 100 * (percent - 100), 4);
}

std::optional<VatSplit> vatSplit(double q, double n, double r, double s, double met, bool salesTaxOnTop)
{
    if (r + 100 == 0) return std::nullopt;
    VatSplit out;
    if (met == 1 && s != 0 && !salesTaxOnTop) {
        // The price contains the sales tax: take it out before the VAT.
        const double k = 1 - s / (s + 100);
        out.dNds = q * 100 / (r + 100);
        out.cenaNoNds = k * q * 100 / (r + 100);
        out.sumNoNds = out.cenaNoNds * n;
        out.sumNds = k * q * n * (1 - 100 / (r + 100));
    } else {
        // Example q 118, n 2, r 18: dNds and cenaNoNds are 100, sumNoNds is 200 and sumNds is 236
        // − 200 = 36.
        out.dNds = out.cenaNoNds = q * 100 / (r + 100);
        out.sumNoNds = out.cenaNoNds * n;
        out.sumNds = n * q - out.sumNoNds;
    }
    return out;
}

QString warrantyText(qint64 days)
{
    if (days <= 0) return QStringLiteral("14 дн.");
    // Average month and year lengths: 400 days give 13 months and 1 year; 365 days give 11 months
    // and no year, so "11 мес.".
    const qint64 months = qint64(double(days) / 30.4375);
    const qint64 years = qint64(double(days) / 365.25);
    QString text = QString::number(days) + QStringLiteral(" дн.");
    if (months > 0) text = QString::number(months) + QStringLiteral(" мес.");
    if (years > 0) {
        text = QString::number(years) + QStringLiteral(" г.");
        // A whole number of years, such as 366 days (12 months, 1 year), gets no months part.
        if (months != 12 * years) text += QLatin1Char(' ') + QString::number(months - 12 * years) + QStringLiteral(" мес.");
    }
    return text;
}

SaleFigures saleFigures(double sumProdagi, double sumSkid, double payment, double dohod, double procBonus,
                        double bonusPayment)
{
    SaleFigures f;
    // Example: sumProdagi 1000, sumSkid 900, dohod 150, procBonus 5, bonusPayment 20 give skid
    // 100, procent −10, sumFab 750, proc 20, summaBonus 45 and dolgBonus 25.
    f.skid = sumProdagi - sumSkid;
    f.balans = sumSkid - payment;
    if (f.skid != 0 && sumSkid != 0 && sumProdagi != 0) f.procent = percentOver(sumSkid, sumProdagi);
    f.sumFab = sumSkid - dohod;
    if (f.sumFab != 0 && sumSkid != 0) f.proc = percentOver(sumSkid, f.sumFab);
    if (sumSkid != 0 && procBonus != 0) {
        f.summaBonus = sumSkid / 100 * procBonus;
        f.dolgBonus = *f.summaBonus - bonusPayment;
    }
    return f;
}

CurrencyUnits currencyUnits(int code)
{
    switch (code) {
    case 1: return {QStringLiteral("руб"), QStringLiteral("коп")};
    case 2: return {QStringLiteral("гр."), QStringLiteral("коп")};
    case 3: return {QStringLiteral("тен."), QStringLiteral("тиын")};
    default: return {};
    }
}

QString priceTagText(double price, int currencyCode)
{
    // Money written as text is rounded as money first: 2.3 is 2 руб 30 коп, never 29.
    price = platform::roundMoney(price);
    if (!(price > 0)) return {};
    const CurrencyUnits u = currencyUnits(currencyCode);
    const QString p = numberText(price).trimmed();
    // Example 150.5: p is "150,5" and c is "15050"; the comma stands at index 3 of p, and c.mid(3,
    // 2) is "50".
    const QString c = numberText(price * 100).trimmed();
    const QChar comma = QLatin1Char(',');
    const QString space = QStringLiteral(" ");
    if (price >= 1) {
        const qsizetype at = p.indexOf(comma);
        if (at < 0) return p + space + u.major + QStringLiteral(" 00 ") + u.minor;
        // Kopecks: the two digits of the price × 100 where the comma stood.
        return p.left(at) + space + u.major + space + c.mid(at, 2) + space + u.minor;
    }
    const qsizetype at = c.indexOf(comma);
    // Below 1 the major part is written 00 and price × 100 gives the kopecks: 0.45 gives "00 руб
    // 45 коп"; a fraction of a kopeck is cut at its comma.
    if (at < 0) return QStringLiteral("00 ") + u.major + space + c + space + u.minor;
    return QStringLiteral("00 ") + u.major + space + c.left(at) + space + u.minor;
}

double withoutVat(double amount, double nds)
{
    // Example: 118 with nds 18 gives 118 − 1 × 18 = 100.
    if (nds > 0) return amount - amount / (nds + 100) * nds;
    return amount;
}

QString foreignReceiptText(double nds10, double kodProdavca)
{
    if (nds10 == 0 && kodProdavca == 0) return {};
    return QStringLiteral("Накладная введена с другого склада - N") + numberText(kodProdavca);
}

QString clientTypeName(const QString& type, const QString& name, bool trimResult)
{
    const QString text = type.trimmed() + QLatin1Char(' ') + name.trimmed();
    // With an empty type the untrimmed text keeps its leading space.
    return trimResult ? text.trimmed() : text;
}

QString clientTypeNameAddress(const QString& type, const QString& name, const QString& address)
{
    return type + QLatin1Char(' ') + name + QStringLiteral(", ") + address;
}

QString fioShort(const QString& surname, const QString& name, const QString& patronymic)
{
    return surname + QLatin1Char(' ') + name.left(1) + QStringLiteral(". ") + patronymic.left(1) + QLatin1Char('.');
}

QString fioInitials(const QString& surname, const QString& name, const QString& patronymic)
{
    return surname + QLatin1Char(' ') + name.left(1) + QLatin1Char('.') + patronymic.left(1) + QLatin1Char('.');
}

QString fioFull(const QString& surname, const QString& name, const QString& patronymic)
{
    return surname + QLatin1Char(' ') + name + QLatin1Char(' ') + patronymic;
}

} // namespace lv::store::rules
