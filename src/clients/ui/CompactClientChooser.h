#pragma once
// The compact client chooser "Клиенты": a second list of the clients
// (Klient_S, by name, never linked), with a search of its own by name, code
// or INN, "Выбор" and "&Выход". Choosing here never moves the main client
// list. The search box is emptied each time the window is shown; the list is
// read again when it closes.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace lv::store::rules {
class RuleContext;
struct ModeSearch;
}

namespace lv::app {

class PagedGrid;

class CompactClientChooser : public QDialog {
    Q_OBJECT
public:
    // `search`: the chooser's own mode and text, kept by the caller.
    CompactClientChooser(store::rules::RuleContext& ctx, store::rules::ModeSearch& search, QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    void choose();       // "Выбор"
    void cycleMode();    // a click on the mode caption
    QLineEdit* searchBox() const { return m_search; }
    PagedGrid* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void searchTyped(const QString& text);

    store::rules::RuleContext& m_ctx;
    store::rules::ModeSearch& m_state;
    QLabel* m_mode;
    QLineEdit* m_search;
    PagedGrid* m_grid;
    int m_tag = 0;
};

} // namespace lv::app
