#pragma once
// The window "Сервис" ("&№/[...]" of the desk, "Настройка › № и фильтр"):
// the counters and values of the firm's counters record, each stored when
// typed (Enter or leaving the box; the window stores what is left typed when
// it closes and stays open while a box holds a refused text); the invoice
// list's switches "&Да", "&Фильтр на текущую дату", "Вкл./&Выкл. фильтра",
// "Фильтр по &оператору"; and fresh numbers of the current invoice from
// its counters ("№наклад.", "№с/факт.", "№ ПО за сертификат").
//
// Invariants: each switch shows the list's state as the window opens and
// every change of one reaches the list at once (listChanged tells the
// desk); a value box shows the stored value unless the person typed
// another; closing reads the desk's counters record again.

#include "sales/ServiceValues.h"

#include <QDialog>
#include <array>
#include <functional>
#include <map>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace lv::sales {
class Invoices;
}

namespace lv::app {

class ServiceWindow : public QDialog {
    Q_OBJECT
public:
    ServiceWindow(store::rules::RuleContext& ctx, sales::Invoices& invoices, std::function<qint64()> currentInvoice,
                  QWidget* parent = nullptr);

    // The invoice list's switches changed: the desk reads its list again.
    std::function<void()> listChanged;

    QLineEdit* valueBox(sales::ServiceValue value) const { return m_boxes.at(value); }
    QCheckBox* legalBox() const { return m_legal; }
    QCheckBox* todayBox() const { return m_today; }
    QCheckBox* filterBox() const { return m_filterOn; }
    QCheckBox* operatorBox() const { return m_byOperator; }
    QPushButton* numberButton(int index) const { return m_numberButtons[size_t(index)]; }

    // Stores the box's text when it differs from the value stored; false
    // when refused (the text stays for the person to correct).
    bool storeTyped(sales::ServiceValue value);

    void done(int result) override;

private:
    void showValues();
    void switchesChanged();
    void filterSwitched(bool on);

    store::rules::RuleContext& m_ctx;
    sales::Invoices& m_invoices;
    std::function<qint64()> m_currentInvoice;
    std::map<sales::ServiceValue, QLineEdit*> m_boxes;
    std::map<sales::ServiceValue, QString> m_shown;   // the stored value each box was last given
    bool m_storing = false;
    QCheckBox* m_legal = nullptr;
    QCheckBox* m_today = nullptr;
    QCheckBox* m_filterOn = nullptr;
    QCheckBox* m_byOperator = nullptr;
    std::array<QPushButton*, 3> m_numberButtons{};
};

} // namespace lv::app
