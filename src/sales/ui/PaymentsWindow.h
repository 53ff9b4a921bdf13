#pragma once
// The payments of an invoice listed in a modal window with the columns
// "ДАТА", "СУММА", "ПРИМЕЧАНИЕ" (shown when an invoice with payments is to
// be deleted).

#include "sales/SalesQuestions.h"

class QWidget;

namespace lv::app {

void showPaymentRows(const QString& caption, const QList<sales::PaymentRow>& rows, QWidget* parent);

} // namespace lv::app
