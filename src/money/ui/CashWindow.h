#pragma once
// "Касса": the cash orders of a period, the current order's details and
// the documents and payments of its client, with the commands that make,
// number, pay, print, close and delete orders.

#include "money/CashOrders.h"

#include <QDialog>
#include <memory>
#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace lv::money {
class MoneyQuestions;
}

namespace lv::app {

class ChangeSubscription;

class CashWindow : public QDialog {
    Q_OBJECT
public:
    // The operations ask through `questions` (the choosers, the system password).
    CashWindow(store::rules::RuleContext& rules, money::MoneyQuestions& questions, QWidget* parent = nullptr);
    ~CashWindow() override;

    QTableWidget* orders() const { return m_orders; }
    // The client's documents; the row clicked stays highlighted until another is.
    QTableWidget* documents() const { return m_documents; }
    QLineEdit* sumEdit() const { return m_sum; }
    qint64 currentOrder() const;
    void setPeriod(const QDate& from, const QDate& to);

    // The commands, as the buttons and menus run them.
    void newOrder();
    void payIntoDocuments();
    void removeOrder();
    void closeByHand();
    void printOrder();

private:
    void reload();
    void showOrder();
    // Stores what was typed into the order's details; true when something was written.
    bool saveDetails();
    QList<qint64> ordersFromCurrent() const;
    qint64 chosenDocument() const;
    void selectOrder(qint64 code);

    store::rules::RuleContext& m_rules;
    money::MoneyQuestions& m_questions;
    money::CashOrders m_cash;
    money::OrderInfo m_info;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QCheckBox* m_byDate = nullptr;
    QTableWidget* m_orders = nullptr;
    QTableWidget* m_documents = nullptr;
    QTableWidget* m_payments = nullptr;
    QLabel* m_head = nullptr;
    QLineEdit* m_sum = nullptr;
    QPlainTextEdit* m_ground = nullptr;
    QLineEdit* m_attachment = nullptr;
    QLineEdit* m_analytic = nullptr;
    QLineEdit* m_purpose = nullptr;
    QLineEdit* m_debit = nullptr;
    QLineEdit* m_credit = nullptr;
    QWidget* m_panel = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_pay = nullptr;
    QPushButton* m_close = nullptr;
    bool m_loading = false;
    // The orders and the order's documents, shown again when the store tells
    // of a change to their tables.
    std::unique_ptr<ChangeSubscription> m_ordersShown;
    std::unique_ptr<ChangeSubscription> m_documentsShown;
};

} // namespace lv::app
