#pragma once
// The client directory "Клиенты": the main client list (Klient_) with its
// search by name, code or INN, the name filter shared with the main window,
// "&Подробнее" to the client card, and the choice every window that needs a
// client makes through it.
//
// Invariants:
//  1. The grid's current row is the list's current record, so the client a
//     caller reads after a choice is the one the person saw chosen.
//  2. tag() is 1 only after "В Ы Б О Р" (or Enter in the grid) on a list
//     that is not empty; 0 from the window's showing on.
//  3. The filter button shows the list's own filter switch: "Вкл." in red
//     while it is on, "Выкл." in black while it is off.
//  4. Clients are not added, changed or deleted here: the card does that.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class PagedGrid;

class ClientDirectory : public QDialog {
    Q_OBJECT
public:
    ClientDirectory(store::rules::RuleContext& ctx, QWidget* parent = nullptr);

    // "&Подробнее": opens the client card (its right is checked by the caller).
    std::function<void()> openCard;
    // Told when the window is shown, to put the client tab's link back to "от клиента>>".
    std::function<void()> onShown;

    int tag() const { return m_tag; }
    void choose();          // "В Ы Б О Р"
    void toggleFilter();    // "Фильтр"
    void cycleMode();       // a click on the mode caption
    void details();         // "&Подробнее"

    PagedGrid* grid() const { return m_grid; }
    QLineEdit* searchBox() const { return m_search; }
    QLabel* modeLabel() const { return m_mode; }
    QPushButton* filterButton() const { return m_filter; }
    QMenu* popup() const { return m_popup; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void done(int result) override;

private:
    void showSearchState();
    void showCurrent();
    void searchTyped(const QString& text);

    store::rules::RuleContext& m_ctx;
    PagedGrid* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_mode = nullptr;
    QPushButton* m_filter = nullptr;
    QMenu* m_popup = nullptr;
    int m_tag = 0;
};

} // namespace lv::app
