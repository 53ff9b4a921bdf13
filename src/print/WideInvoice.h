#pragma once
// The wide invoice with VAT (A4 landscape): every line with its price and
// sum with and without VAT, the date in words and the amount due in figures
// and words in one line.

#include "forms/PreparedForm.h"

#include <QDate>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

std::optional<PreparedForm> wideInvoice(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

// "от 5 марта 2026 г."
QString wideInvoiceDate(const QDate& date);
// "Сумма: 1234.50=(одна тысяча … 50 копеек)": the amount rounded to kopecks,
// then its words in lower case.
QString wideInvoiceSum(int country, double due);

} // namespace lv::print
