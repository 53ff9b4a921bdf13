#pragma once
// The windows of a document's payments: the payer window of one payment
// ("Плательщик по расходу" / "Плательщик по приходу") and the payment list
// ("История платежа" / "История платежа прихода").

#include "money/Payments.h"

#include <QDialog>
#include <memory>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace lv::money {
class MoneyQuestions;
}

namespace lv::app {

struct PaymentWindowSetup {
    store::rules::RuleContext& rules;
    money::PaymentSide side;
    money::MoneyQuestions& questions;   // the choosers and the system password
};

class PaymentWindow : public QDialog {
    Q_OBJECT
public:
    PaymentWindow(const PaymentWindowSetup& setup, qint64 payment, QWidget* parent = nullptr);

    // Stores the sum and the note when they were changed (also on closing).
    void savePending();
    QLineEdit* sumEdit() const { return m_sum; }

protected:
    void done(int result) override;

private:
    void showInfo();
    void chooseMethod();
    void choosePerson();

    PaymentWindowSetup m_setup;
    money::Payments m_payments;
    qint64 m_payment;
    money::PaymentInfo m_info;
    QLabel* m_text = nullptr;
    QLineEdit* m_sum = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QComboBox* m_firm = nullptr;
    QComboBox* m_section = nullptr;
};

// Invariant: "Подробнее" and "Удалить" are enabled only while the list is
// unlocked ("Открыть" with the system password) and not empty; moving in
// the list never unlocks them.
class ChangeSubscription;

class PaymentListWindow : public QDialog {
    Q_OBJECT
public:
    PaymentListWindow(const PaymentWindowSetup& setup, qint64 document, QWidget* parent = nullptr);
    ~PaymentListWindow() override;

    QTableWidget* grid() const { return m_grid; }
    QPushButton* detailsButton() const { return m_details; }
    QPushButton* deleteButton() const { return m_delete; }
    void unlock();   // "Открыть"
    void lock();     // "Закрыть"

private:
    void reload();
    void updateButtons();
    qint64 currentPayment() const;

    PaymentWindowSetup m_setup;
    money::Payments m_payments;
    qint64 m_document;
    bool m_unlocked = false;
    QTableWidget* m_grid = nullptr;
    QLabel* m_payer = nullptr;
    QPushButton* m_details = nullptr;
    QPushButton* m_delete = nullptr;
    std::unique_ptr<ChangeSubscription> m_shown;   // the payments shown again when their tables change
};

} // namespace lv::app
