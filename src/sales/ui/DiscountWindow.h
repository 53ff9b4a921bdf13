#pragma once
// "С К И Д К И / Н А Д Б А В К И": a discount or markup over the current
// sales invoice, by percent or by sum, or every line at its purchase or
// accounting price. The window gathers the value and shows the invoice's
// sums; sales/InvoiceDiscounts does the work, one transaction a run.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class DiscountWindow : public QDialog {
    Q_OBJECT
public:
    DiscountWindow(store::rules::RuleContext& ctx, qint64 invoice, QWidget* parent = nullptr);

    void apply();                // "Применить =>"
    void atPurchasePrices();     // "По ценам  закупки"
    void atAccountingPrices();   // "По учетным ценам"

    QLineEdit* valueBox() const { return m_value; }
    QCheckBox* markupBox() const { return m_markup; }
    QCheckBox* bySumBox() const { return m_bySum; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTotals();
    void showKinds();
    void progress(int line, int count);

    store::rules::RuleContext& m_ctx;
    qint64 m_invoice;
    QLabel* m_listSum;
    QLabel* m_saleSum;
    QLabel* m_difference;
    QLabel* m_percent;
    QLabel* m_valueLabel;
    QLineEdit* m_value;
    QCheckBox* m_markup;
    QCheckBox* m_bySum;
    QPushButton* m_apply;
    QProgressBar* m_progress;
};

} // namespace lv::app
