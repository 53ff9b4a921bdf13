/*
 * Builds the invoice filter dialog around a sales::InvoiceFilterBuilder, which holds the
 * expression and whether the filter is active; the dialog only gathers choices and shows the
 * builder's state. The field list, the operator buttons and the toggle first hand the edit's
 * current text to the builder, so text typed by hand counts. Each of them then calls one builder
 * method. After any action, sync copies the builder's expression, its caption and the toggle's
 * label back into the widgets.
 */
#include "sales/ui/FilterBuilderDialog.h"

#include "sales/InvoiceFilterBuilder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lv::app {

FilterBuilderDialog::FilterBuilderDialog(sales::InvoiceFilterBuilder& builder, QWidget* parent)
    : QDialog(parent), m_builder(builder)
{
    setWindowTitle(QStringLiteral("Фильтр по накладным"));
    auto* grid = new QGridLayout(this);
    auto* fields = new QComboBox(this);
    fields->addItem(QStringLiteral("список полей"));
    // Index 0 holds a caption, so the builder's field names start at index 1, and the activated
    // handler ignores index 0.
    fields->addItems(m_builder.fieldNames());
    auto* ready = new QComboBox(this);
    ready->addItem(QStringLiteral("[ фильтры ]"));
    ready->addItems(sales::InvoiceFilterBuilder::readyExpressions());
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditFilter"));
    m_edit->setMinimumWidth(480);
    m_state = new QLabel(this);
    grid->addWidget(fields, 0, 0);
    grid->addWidget(ready, 0, 1);
    grid->addWidget(m_edit, 1, 0, 1, 2);
    auto* ops = new QHBoxLayout;
    for (const QString& b : sales::InvoiceFilterBuilder::buttons()) {
        auto* button = new QPushButton(b, this);
        button->setFixedWidth(std::max(34, button->sizeHint().width()));
        // The edit's text goes to the builder before the press, so the press works on what the
        // edit shows now, including hand edits, and not on the builder's last copy.
        connect(button, &QPushButton::clicked, this, [this, b] {
            m_builder.setExpression(m_edit->text());
            m_builder.pressButton(b);
            sync();
        });
        ops->addWidget(button);
    }
    ops->addStretch();
    grid->addLayout(ops, 2, 0, 1, 2);
    auto* toggle = new QPushButton(this);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    grid->addWidget(m_state, 3, 0);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(toggle);
    bottom->addWidget(close);
    grid->addLayout(bottom, 4, 0, 1, 2);

    connect(fields, &QComboBox::activated, this, [this, fields](int i) {
        if (i <= 0) return;
        m_builder.setExpression(m_edit->text());
        m_builder.appendField(fields->itemText(i));
        // Back to the caption, so the list shows its heading again after each choice.
        fields->setCurrentIndex(0);
        sync();
    });
    connect(ready, &QComboBox::activated, this, [this, ready](int i) {
        if (i <= 0) return;
        m_builder.chooseReady(ready->itemText(i));
        ready->setCurrentIndex(0);
        sync();
    });
    connect(toggle, &QPushButton::clicked, this, [this] {
        m_builder.setExpression(m_edit->text());
        m_builder.toggleActive();
        sync();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Set before the sync call below; sync skips the toggle's label while this is still empty.
    m_toggleCaption = [toggle, this] {
        toggle->setText(m_builder.active() ? QStringLiteral("Выключить фильтр") : QStringLiteral("Применить фильтр"));
    };
    sync();
    m_edit->setFocus();   // typing goes into the expression, not the lists
}

void FilterBuilderDialog::sync()
{
    m_edit->setText(m_builder.expression());
    m_state->setText(m_builder.caption());
    if (m_toggleCaption) m_toggleCaption();
}

} // namespace lv::app
