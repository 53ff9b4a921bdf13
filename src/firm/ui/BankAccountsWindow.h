#pragma once
// "Дополнительные расчетные счета фирмы": the bank accounts (RS) of the
// current firm in a grid with a navigator, and the lookup boxes of the
// current account's bank (Kod_Bank, from BANK) and account type (Tip, from
// TIPSHET). " Банк >" and " Тип счёта >" open those lists for editing in
// the reference-book window, under their own captions.
//
// Invariants: the grid shows the accounts of the firm the firm list stands
// on, and a new account belongs to it; the window never closes with an
// account left editing.

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QTableView;

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class ViewNavigator;
class ViewTableModel;

class BankAccountsWindow : public QDialog {
    Q_OBJECT
public:
    // Opens a reference book by its id under a caption (ReferenceBookCommands::open).
    using OpenBook = std::function<void(const char* book, const QString& caption)>;

    BankAccountsWindow(store::rules::RuleContext& rules, OpenBook openBook, QWidget* parent = nullptr);
    ~BankAccountsWindow() override;

    QTableView* grid() const { return m_grid; }
    ViewNavigator* navigator() const { return m_navigator; }
    QComboBox* bankBox() const { return m_bank; }
    QComboBox* typeBox() const { return m_type; }
    store::View& accounts() { return *m_accounts; }

    // A lookup box's choice, as choosing in it runs: the current account gets
    // the code and is stored.
    void setLookup(bool bank, qint64 code);

    void done(int result) override;

private:
    void fillLookups();
    void showCurrent();
    bool storePending();

    store::rules::RuleContext& m_rules;
    OpenBook m_openBook;
    std::unique_ptr<store::View> m_accounts;
    ViewTableModel* m_model;
    QTableView* m_grid;
    ViewNavigator* m_navigator;
    QComboBox* m_bank;
    QComboBox* m_type;
    bool m_filling = false;
};

} // namespace lv::app
