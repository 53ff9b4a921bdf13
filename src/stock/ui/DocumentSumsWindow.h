#pragma once
// The window "Пересчет сумм  накладных": two runs, sales invoices and
// receipt documents, each putting the totals back in agreement with the lines.

#include "stock/Operation.h"

#include <QDialog>

class QLabel;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class DocumentSumsWindow : public QDialog {
    Q_OBJECT
public:
    explicit DocumentSumsWindow(store::rules::RuleContext& ctx, QWidget* parent = nullptr);

    void runSales();
    void runReceipts();
    QString resultText() const;

private:
    void run(stock::OperationResult (*pass)(store::rules::RuleContext&, platform::Progress*));

    store::rules::RuleContext& m_ctx;
    QLabel* m_result;
};

} // namespace lv::app
