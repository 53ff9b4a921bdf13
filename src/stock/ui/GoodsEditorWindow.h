#pragma once
// The goods item editor: every field of the current record of the shared
// goods view "Tovar", so the catalogue shows the change at once.
//
// Invariants:
//  1. Code, balance, ownership marks and "Скидки" are shown, never typed;
//     a click on the "Скидки" text flips whether discounts are allowed.
//  2. Enter moves through the fields in the editor's order, with its
//     reminders; after the last field the exit button takes the focus.
//  3. A refused store shows the store's message and leaves the edit open
//     with everything typed: the editor then stays open too.
//  4. Every navigator button closes the editor after acting; the exit
//     button and closing the window store a pending edit first.

#include "stock/GoodsRecord.h"
#include "stock/PriceByRate.h"

#include <QDialog>
#include <map>

class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class RecordForm;

class GoodsEditorWindow : public QDialog {
    Q_OBJECT
public:
    GoodsEditorWindow(store::rules::RuleContext& ctx, const stock::RateAndPercents& rate, QWidget* parent = nullptr);

    enum NavAction { First, Prior, Next, Last, Insert, Post, Cancel, Refresh };

    QLineEdit* field(const QString& name) const;
    QLabel* discountsLabel() const { return m_discountsLabel; }
    QPushButton* exitButton() const { return m_exit; }
    QPushButton* navButton(NavAction a) const;
    QMenu* popup() const { return m_popup; }

    // The entries of the popup menu, as their keys run them.
    void newItem();        // "Новая" F2
    void copyItem();       // "Копировать" F3
    void editItem();       // "Редактировать" F4
    bool saveItem();       // "Сохранить" F5
    void saveAndExit();    // "Сохранить и Выход" F6
    void recalculate();    // "Пересчет по % и $"
    void priceToStock();   // "Цену в остатки =>>"

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void enterIn(const QString& field);
    void navigate(NavAction a);
    void showRecord();
    void showDiscounts();

    store::rules::RuleContext& m_ctx;
    stock::RateAndPercents m_rate;
    store::View& m_goods;
    stock::GoodsRecord m_record;
    RecordForm* m_form;
    QLineEdit* m_discounts;
    QLabel* m_discountsLabel;
    QPushButton* m_exit;
    QMenu* m_popup;
    std::map<NavAction, QPushButton*> m_nav;
    bool m_closingByNavigator = false;
};

} // namespace lv::app
