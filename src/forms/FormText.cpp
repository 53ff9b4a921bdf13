/*
 * Formats small texts of the printed forms: zero amounts become empty cells, and dates get the
 * month's genitive name, with an invalid date or month giving an empty string.
 */
#include "forms/FormText.h"

#include <QStringList>

namespace lv::print {

bool printsBlank(const QString& text, bool taxInvoice)
{
    static const QStringList zeros{".00 ", ".00", ",00 ", ",00", "0,00", "0.00", "0", "0.00 ", "0,00 "};
    static const QStringList taxZeros{"0.0", "0,0", ".0", ",0"};
    if (zeros.contains(text)) return true;
    return taxInvoice && (taxZeros.contains(text.trimmed()) || text.trimmed().isEmpty());
}

QString amountCell(double value, bool taxInvoice)
{
    const QString text = QString::number(value, 'f', 2);
    // Rounding to two decimals decides: 0.004 gives "0.00" and prints empty, a value rounding to
    // "-0.00" is caught separately, and 1.5 gives "1.50".
    return printsBlank(text, taxInvoice) || text == QLatin1String("-0.00") ? QString() : text;
}

QString monthGenitive(int month)
{
    static const char* const names[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                        "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
    return month >= 1 && month <= 12 ? QString::fromUtf8(names[month - 1]) : QString();
}

QString dateInWords(const QDate& date)
{
    if (!date.isValid()) return {};
    return QStringLiteral("%1 %2 %3 г.").arg(date.day()).arg(monthGenitive(date.month())).arg(date.year());
}

QString quotedDateInWords(const QDate& date)
{
    if (!date.isValid()) return {};
    return QStringLiteral("\"%1\" %2 %3 г.").arg(date.day()).arg(monthGenitive(date.month())).arg(date.year());
}

} // namespace lv::print
