#pragma once
// "Примечание к счету": the current sales invoice's note, its consignee and
// consignor, and the re-pricing of its lines by percent or to one price
// (for one goods item or category, or all lines) and from the goods
// catalogue's price N. The window gathers the choices; sales/InvoiceDiscounts
// and sales::Invoices do the work.

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace lv::store::rules {
class RuleContext;
}
namespace lv::sales {
class Invoices;
}

namespace lv::app {

class InvoiceNoteWindow : public QDialog {
    Q_OBJECT
public:
    InvoiceNoteWindow(store::rules::RuleContext& ctx, sales::Invoices& invoices, qint64 invoice, QWidget* parent = nullptr);

    // "№ Заказа": the binding of the invoice to an order.
    std::function<void(qint64 invoice)> bindOrder;

    void saveNote();
    void apply();                 // "Применить =>"
    void priceFromCatalogue();    // "NценыСчет"

    QPlainTextEdit* noteBox() const { return m_note; }
    QSpinBox* filterCode() const { return m_code; }
    QPushButton* filterKind() const { return m_filterKind; }
    QPushButton* pricingKind() const { return m_pricingKind; }
    QCheckBox* markupBox() const { return m_markup; }
    QSpinBox* percentBox() const { return m_percent; }
    QLineEdit* priceBox() const { return m_price; }
    QSpinBox* priceNumber() const { return m_priceNumber; }

    void done(int result) override;

private:
    void showState();
    void showKinds();
    void progress(int line, int count);

    store::rules::RuleContext& m_ctx;
    sales::Invoices& m_invoices;
    qint64 m_invoice;
    QPlainTextEdit* m_note;
    QLabel* m_consignee;
    QLabel* m_consignor;
    QLabel* m_sums;
    QSpinBox* m_code;
    QPushButton* m_filterKind;
    QPushButton* m_pricingKind;
    QCheckBox* m_markup;
    QSpinBox* m_percent;
    QLineEdit* m_price;
    QSpinBox* m_priceNumber;
    QProgressBar* m_progress;
    bool m_noteTyped = false;
};

} // namespace lv::app
