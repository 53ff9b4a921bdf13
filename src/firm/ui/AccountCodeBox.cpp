/*
 * Builds a line edit with an optional "..." button. A double click in the edit, caught by this
 * widget's event filter, and a click on the button both go through choose. choose opens the chart
 * on the typed text, puts the chosen code back and emits accountChosen.
 */
#include "firm/ui/AccountCodeBox.h"

#include "firm/ui/ChartWindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace lv::app {

AccountCodeBox::AccountCodeBox(store::rules::RuleContext& rules, bool ownButton, QWidget* parent) : QWidget(parent), m_rules(rules)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_edit->setToolTip(QStringLiteral("Счет: набрать или выбрать в плане счетов двойным щелчком"));
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    if (ownButton) {
        m_button = new QPushButton(QStringLiteral("..."), this);
        m_button->setObjectName(QStringLiteral("ButtonPlan"));
        m_button->setToolTip(QStringLiteral("План счетов"));
        m_button->setAutoDefault(false);
        // The button is as wide as four dots plus a fixed margin.
        m_button->setFixedWidth(m_button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 20);
        connect(m_button, &QPushButton::clicked, this, &AccountCodeBox::choose);
        row->addWidget(m_button);
    }
}

bool AccountCodeBox::choose()
{
    // A disabled box ignores the double click and the button alike.
    if (!m_edit->isEnabled()) return false;
    const std::optional<QString> chosen = chooseAccount(m_rules, m_edit->text(), window());
    if (!chosen) return false;
    m_edit->setText(*chosen);
    emit accountChosen(*chosen);
    return true;
}

bool AccountCodeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::MouseButtonDblClick) {
        choose();
        // The double click is consumed even when choose does nothing, so the edit itself never
        // receives it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lv::app
