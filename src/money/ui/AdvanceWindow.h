#pragma once
// "Подотчетные лица": the employees who take cash on account, their advance
// reports (front side, expense lines, the cash orders still to be taken in)
// and the balance panel. Every change goes through money::AdvanceReports;
// the window only gathers input and shows the stored result again.

#include "money/AccountablePersons.h"
#include "money/AdvanceReports.h"

#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QLabel;
class QLineEdit;
class QDateEdit;
class QDoubleSpinBox;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QWidget;

namespace lv::store::rules {
class RuleContext;
}
namespace lv::app {
class AccountCodeBox;
}

namespace lv::money {

class MoneyQuestions;

class AdvanceWindow : public QDialog {
    Q_OBJECT
public:
    // The operations ask through `questions` (the line's client and dates).
    AdvanceWindow(store::rules::RuleContext& rules, MoneyQuestions& questions, QWidget* parent = nullptr);

    // Moves to the employee `code` and shows their first report.
    void showPerson(qint64 code);
    qint64 currentPerson() const;
    qint64 currentReport() const;
    // "Получено:", "Израсходовано:", "Остаток:" as shown.
    QStringList shownTotals() const;
    int openOrderCount() const;

private:
    void buildPersonsPage(QWidget* page);
    void buildReportsPage(QWidget* page);
    QWidget* buildFront();
    QWidget* buildBack();

    void loadPersons();
    void personChanged();
    void loadReports(qint64 keep = 0);
    void reportChanged();
    void loadLines(qint64 keep = 0);
    void lineChanged();
    void loadOrders();

    void savePerson();
    void openBook(const CardBook& book);
    void saveFront();
    void saveLine();
    void setLine(const QVariantMap& values);
    void print();
    qint64 currentLine() const;

    store::rules::RuleContext& m_rules;
    AdvanceReports m_reports;
    bool m_loading = false;

    QTabWidget* m_pages = nullptr;
    // Employees.
    QTableWidget* m_persons = nullptr;
    std::vector<std::pair<store::FieldKey, QLineEdit*>> m_card;
    QDateEdit* m_birthday = nullptr;
    QDateEdit* m_hired = nullptr;
    QDateEdit* m_dismissed = nullptr;
    QLabel* m_personCode = nullptr;
    std::vector<std::pair<store::FieldKey, QLabel*>> m_bookCodes;
    // Reports.
    QLabel* m_personHeader = nullptr;
    QTableWidget* m_list = nullptr;
    QTabWidget* m_sides = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_purpose = nullptr;
    QLineEdit* m_note = nullptr;
    struct SlotEdit {
        QLineEdit* from;
        QDateEdit* date;
        QDoubleSpinBox* sum;
    };
    SlotEdit m_slots[3]{};
    QSpinBox* m_documents = nullptr;
    QSpinBox* m_sheets = nullptr;
    QWidget* m_frontEdits = nullptr;
    // Lines.
    QTableWidget* m_lines = nullptr;
    QWidget* m_lineEdits = nullptr;
    QLineEdit* m_lineNumber = nullptr;
    QLineEdit* m_contents = nullptr;
    QDoubleSpinBox* m_sum = nullptr;
    QDoubleSpinBox* m_sumAvans = nullptr;
    QDoubleSpinBox* m_vat = nullptr;
    QDoubleSpinBox* m_rate = nullptr;
    QLabel* m_lineInfo = nullptr;
    QCheckBox* m_posted = nullptr;
    app::AccountCodeBox* m_debit = nullptr;
    app::AccountCodeBox* m_credit = nullptr;
    // Orders.
    QTableWidget* m_orders = nullptr;
    // Balance panel.
    QLabel* m_received = nullptr;
    QLabel* m_spent = nullptr;
    QLabel* m_rest = nullptr;
    QDoubleSpinBox* m_opening = nullptr;
};

// The cash desk's "Работа с подотчетниками": the window, modal, gone when closed.
void openAdvanceReports(store::rules::RuleContext& rules, MoneyQuestions& questions, QWidget* parent);

} // namespace lv::money
