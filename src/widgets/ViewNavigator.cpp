/*
 * A row of buttons that move through, edit and save a store::View, with every press going through
 * run. run lets beforeAction veto the action, then calls the view and turns a platform error into
 * a message. After that it either reloads the table model or signals a layout change so the grid
 * refreshes. Finally it emits acted, even when the action failed.
 */
#include "widgets/ViewNavigator.h"

#include "widgets/ViewTableModel.h"
#include "platform/Prompt.h"
#include "store/StoreError.h"
#include "store/View.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>

namespace lv::app {

namespace {

// One entry per button: the action it runs, its object name, its text and its tooltip.
struct NavigatorButton {
    ViewNavigator::Action action;
    const char* name;
    const char* text;
    const char* hint;
};

// In the order they stand.
constexpr NavigatorButton kButtons[] = {
    {ViewNavigator::First, "NavFirst", "|◀", "Первая запись"},
    {ViewNavigator::Prior, "NavPrior", "◀", "Предыдущая запись"},
    {ViewNavigator::Next, "NavNext", "▶", "Следующая запись"},
    {ViewNavigator::Last, "NavLast", "▶|", "Последняя запись"},
    {ViewNavigator::Insert, "NavInsert", "+", "Вставить запись"},
    {ViewNavigator::Edit, "NavEdit", "✎", "Редактировать запись"},
    {ViewNavigator::Post, "NavPost", "✓", "Сохранить"},
    {ViewNavigator::Cancel, "NavCancel", "✗", "Отменить"},
    {ViewNavigator::Refresh, "NavRefresh", "⟳", "Обновить"},
};

} // namespace

// Edit is left out by default; the other eight buttons are shown.
ViewNavigator::ViewNavigator(store::View& view, ViewTableModel& model, platform::Prompt& prompt, QWidget* parent)
    : ViewNavigator(view, model, prompt, {First, Prior, Next, Last, Insert, Post, Cancel, Refresh}, parent)
{
}

// m_buttons is sized by Edit's value plus one and indexed by each action's value; actions not in
// `shown` leave their slot null.
ViewNavigator::ViewNavigator(store::View& view, ViewTableModel& model, platform::Prompt& prompt,
                             const std::vector<Action>& shown, QWidget* parent)
    : QWidget(parent), m_view(view), m_model(model), m_prompt(prompt), m_buttons(size_t(Edit) + 1, nullptr)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (const NavigatorButton& b : kButtons) {
        // Buttons follow the order of kButtons, not the order of `shown`, and a duplicate in
        // `shown` adds nothing.
        if (std::find(shown.begin(), shown.end(), b.action) == shown.end()) continue;
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setFixedWidth(34);
        // With auto-default off, focusing a button does not make it the dialog's default button,
        // which Enter would press.
        button->setAutoDefault(false);
        // The action is captured by value, so each button runs its own action.
        connect(button, &QPushButton::clicked, this, [this, a = b.action] { run(a); });
        row->addWidget(button);
        m_buttons[size_t(b.action)] = button;
    }
    row->addStretch();
}

bool ViewNavigator::run(Action action)
{
    // A veto returns false before anything runs: there is no model refresh and no acted signal.
    if (beforeAction && !beforeAction(action)) return false;
    bool ok = true;
    try {
        switch (action) {
        case First: m_view.first(); break;
        case Prior: m_view.prior(); break;
        case Next: m_view.next(); break;
        case Last: m_view.last(); break;
        case Insert:
            // The rows are read while browsing; the new record then shows as one row more.
            m_model.reload();
            m_view.insert();
            break;
        case Edit: m_view.edit(); break;
        case Post: m_view.post(); break;
        case Cancel: m_view.cancel(); break;
        case Refresh: m_view.refresh(); break;
        }
    } catch (const lv::platform::Error& e) {
        // Only platform::Error is caught here. After it, the model is still refreshed below and
        // acted is still emitted, but run returns false.
        m_prompt.error(QStringLiteral("Ошибка"), e.message());
        ok = false;
    }
    // Moves keep the rows; a post, cancel or refresh may change them and reloads
    // them, which the model can only do while the view browses.
    const bool reread = action == Post || action == Cancel || action == Refresh;
    // For example, a Post that failed leaves the view out of Browse, so the model is not reloaded
    // and only the layout signals are sent.
    if (reread && m_view.isOpen() && m_view.state() == store::ViewState::Browse) {
        m_model.reload();
    } else {
        // An empty layout change makes attached views fetch the rows' data again, without
        // rereading the rows.
        emit m_model.layoutAboutToBeChanged();
        emit m_model.layoutChanged();
    }
    emit acted(action);
    return ok;
}

} // namespace lv::app
