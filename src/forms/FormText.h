#pragma once
// Small texts the printed forms share: amounts printed blank when they are
// zero, dates with the month in words, and the number of records in the
// wording the forms use.

#include <QDate>
#include <QString>

namespace lv::print {

// True when the text an amount cell would show is one of the zero texts
// the forms leave empty (the tax invoices also leave ".0"-like texts and
// spaces empty).
bool printsBlank(const QString& text, bool taxInvoice = false);

// An amount as an amount cell prints it: two decimals, or nothing for zero.
QString amountCell(double value, bool taxInvoice = false);

// The month's name in the genitive: "января" … "декабря".
QString monthGenitive(int month);

// "5 марта 2026 г."
QString dateInWords(const QDate& date);
// "\"5\" марта 2026 г." — the date of the wide forms.
QString quotedDateInWords(const QDate& date);

} // namespace lv::print
