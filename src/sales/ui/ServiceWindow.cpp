/*
 * Builds the "Сервис" dialog from three groups: one line edit per service value, the invoice
 * list's switches, and buttons that draw a fresh number into the current invoice. Each value box
 * stores its text through storeTyped when editing finishes, and m_shown remembers what the box was
 * last given, so unchanged text is never stored again. The switches hand their state to the sales
 * functions and then call listChanged. Closing goes through done(), which stores any remaining
 * typed text, stays open on a refusal, and then reads the counters record again.
 */
#include "sales/ui/ServiceWindow.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "sales/Invoices.h"
#include "store/View.h"
#include "widgets/ScreenFit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lv::app {

namespace {

// The number buttons: caption, and the operation that draws the number.
struct ServiceNumberButton {
    const char* caption;
    // The invoice operation that writes the next number into the invoice of the given code; the
    // click handler ignores its bool result.
    bool (sales::Invoices::*draw)(qint64);
    const char* hint;
};
// Entry i becomes m_numberButtons[i], so this table and that three-element array must keep the
// same length and order.
constexpr ServiceNumberButton kServiceNumberButtons[] = {
    {"№наклад.", &sales::Invoices::enterInvoiceNumber, "Следующий № прих.ордера в номер текущей накладной (внешней)"},
    {"№с/факт.", &sales::Invoices::enterTaxInvoiceNumber, "Следующий № счёт-фактуры в текущую накладную"},
    {"№ ПО за сертификат", &sales::Invoices::enterCertificateOrderNumber,
     "Следующий № сертификата в № ПО за сертификат текущей накладной (внешней)"},
};

} // namespace

ServiceWindow::ServiceWindow(store::rules::RuleContext& ctx, sales::Invoices& invoices, std::function<qint64()> currentInvoice,
                             QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_invoices(invoices), m_currentInvoice(std::move(currentInvoice))
{
    setObjectName(QStringLiteral("FormSystem"));
    setWindowTitle(QStringLiteral("Сервис"));
    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns);

    auto* counters = new QGroupBox(QStringLiteral("Счётчики и значения"), this);
    auto* grid = new QGridLayout(counters);
    int row = 0;
    for (const sales::ServiceValueDef& def : sales::serviceValues()) {
        auto* box = new QLineEdit(counters);
        box->setObjectName(QStringLiteral("DBEdit") + def.field.name());
        // An empty hint string leaves the box without a tooltip.
        if (*def.hint) box->setToolTip(QString::fromUtf8(def.hint));
        box->setAlignment(Qt::AlignRight);
        auto* label = new QLabel(QString::fromUtf8(def.caption), counters);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
        // showValues, storeTyped and valueBox reach the boxes only through this map, one box per
        // value.
        m_boxes[def.value] = box;
        // The value is captured by copy, so each box stores only its own value.
        connect(box, &QLineEdit::editingFinished, this, [this, v = def.value] { storeTyped(v); });
    }
    columns->addWidget(counters, 1);

    auto* list = new QGroupBox(QStringLiteral("Список накладных"), this);
    auto* switches = new QVBoxLayout(list);
    auto box = [&](const QString& caption, const QString& name) {
        auto* b = new QCheckBox(caption, list);
        b->setObjectName(name);
        switches->addWidget(b);
        return b;
    };
    m_legal = box(QStringLiteral("&Да"), QStringLiteral("Ok"));
    m_legal->setToolTip(QStringLiteral("Только внешние накладные (с приходным ордером)"));
    m_today = box(QStringLiteral("&Фильтр на текущую дату"), QStringLiteral("CheckBox1"));
    m_filterOn = box(QStringLiteral("Вкл./&Выкл. фильтра"), QStringLiteral("CheckBox2"));
    m_byOperator = box(QStringLiteral("Фильтр по &оператору"), QStringLiteral("CheckBoxUser"));
    m_byOperator->setToolTip(QStringLiteral("Только накладные текущего оператора (вместе с «Да» или фильтром на дату)"));
    switches->addStretch(1);
    // The switches take the list's state before they are connected below, so setting them here
    // neither applies the switches nor calls listChanged.
    const store::rules::InvoiceListFilter& state = ctx.windows.invoiceList;
    m_legal->setChecked(state.legal);
    m_today->setChecked(state.today);
    m_byOperator->setChecked(state.byOperator);
    store::View& naklad = ctx.dm.view(store::DmView::Naklad);
    m_filterOn->setChecked(naklad.filtered());
    for (QCheckBox* b : {m_legal, m_today, m_byOperator}) connect(b, &QCheckBox::toggled, this, &ServiceWindow::switchesChanged);
    connect(m_filterOn, &QCheckBox::toggled, this, &ServiceWindow::filterSwitched);
    columns->addWidget(list, 1);

    auto* numbers = new QGroupBox(QStringLiteral("Номер текущей накладной из счётчика"), this);
    auto* numberRow = new QHBoxLayout(numbers);
    // Evaluated once, at construction: a window opened without a current invoice keeps these
    // buttons disabled.
    const bool hasInvoice = m_currentInvoice && m_currentInvoice() != 0;
    for (size_t i = 0; i < std::size(kServiceNumberButtons); ++i) {
        const ServiceNumberButton& nb = kServiceNumberButtons[i];
        auto* b = new QPushButton(QString::fromUtf8(nb.caption), numbers);
        b->setAutoDefault(false);
        b->setToolTip(QString::fromUtf8(nb.hint));
        b->setEnabled(hasInvoice);
        connect(b, &QPushButton::clicked, this, [this, draw = nb.draw] {
            // The invoice is asked for again at click time; with code 0 nothing is drawn, but the
            // values are still shown again.
            if (const qint64 invoice = m_currentInvoice ? m_currentInvoice() : 0) (m_invoices.*draw)(invoice);
            showValues();
        });
        numberRow->addWidget(b);
        m_numberButtons[i] = b;
    }
    numberRow->addStretch(1);
    root->addWidget(numbers);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(exit);
    root->addLayout(bottom);

    showValues();
    fitToScreen(*this, {620, 0});
}

// Each box gets the stored text and m_shown records it, which is what storeTyped compares typed
// text against.
void ServiceWindow::showValues()
{
    for (const sales::ServiceValueDef& def : sales::serviceValues()) {
        const QString text = sales::serviceValueText(m_ctx, def.value);
        m_shown[def.value] = text;
        m_boxes[def.value]->setText(text);
    }
}

bool ServiceWindow::storeTyped(sales::ServiceValue value)
{
    QLineEdit* box = m_boxes.at(value);
    // Text that trims to the shown value counts as unchanged: with "12" shown, typing " 12 "
    // stores nothing. An editingFinished that arrives while a store is running returns true
    // without storing.
    if (m_storing || box->text().trimmed() == m_shown[value]) return true;
    m_storing = true;
    const bool stored = sales::storeServiceValue(m_ctx, value, box->text());
    m_storing = false;
    // The refused text stays, focused and selected, for the person to correct.
    if (!stored) {
        box->setFocus();
        box->selectAll();
        return false;
    }
    // The box shows the value read back from the store rather than the text as typed.
    const QString text = sales::serviceValueText(m_ctx, value);
    m_shown[value] = text;
    box->setText(text);
    return true;
}

void ServiceWindow::switchesChanged()
{
    // The order is legal, today, then by operator.
    sales::applyListSwitches(m_ctx, {m_legal->isChecked(), m_today->isChecked(), m_byOperator->isChecked()});
    if (listChanged) listChanged();
}

// Only the view's filter is switched on or off; the other switches keep their state.
void ServiceWindow::filterSwitched(bool on)
{
    sales::setListFiltered(m_ctx, on);
    if (listChanged) listChanged();
}

void ServiceWindow::done(int result)
{
    // What is left typed is stored; a refused text keeps the window open.
    for (const sales::ServiceValueDef& def : sales::serviceValues())
        if (!storeTyped(def.value)) return;
    store::View& counters = m_ctx.dm.view(store::DmView::system);
    try {
        // The refresh happens only when the counters view is open and browsing, so a record being
        // edited is left alone; an error is reported and the window closes anyway.
        if (counters.isOpen() && counters.state() == store::ViewState::Browse) counters.refresh();
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    QDialog::done(result);
}

} // namespace lv::app
