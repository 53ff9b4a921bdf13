#pragma once
// A record navigator for a view shown in a grid: first, prior, next, last,
// insert, edit, post, cancel and refresh, of which the owner picks the ones
// shown (by default all but edit). It has no delete. Store errors are shown
// through the prompt; after every action the grid model is brought up to date
// and acted() tells the owner, which refreshes what it shows of the record.

#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;

namespace lv::store {
class View;
}
namespace lv::platform {
class Prompt;
}

namespace lv::app {

class ViewTableModel;

class ViewNavigator : public QWidget {
    Q_OBJECT
public:
    enum Action { First, Prior, Next, Last, Insert, Post, Cancel, Refresh, Edit };

    ViewNavigator(store::View& view, ViewTableModel& model, platform::Prompt& prompt, QWidget* parent = nullptr);
    // Only the buttons of `shown`, in the navigator's own order.
    ViewNavigator(store::View& view, ViewTableModel& model, platform::Prompt& prompt, const std::vector<Action>& shown,
                  QWidget* parent = nullptr);

    // Runs one action as its button does; false when the store refused it.
    bool run(Action action);
    // Asked before each action runs; false leaves it undone (the owner said
    // why). A window whose boxes hold typed texts stores them here.
    std::function<bool(Action action)> beforeAction;
    // The button of an action; nullptr when it is not shown.
    QPushButton* button(Action action) const { return m_buttons[size_t(action)]; }

signals:
    void acted(int action);

private:
    store::View& m_view;
    ViewTableModel& m_model;
    platform::Prompt& m_prompt;
    std::vector<QPushButton*> m_buttons;
};

} // namespace lv::app
