/*
 * Builds the discount and markup window over one invoice code. Two check boxes choose discount or
 * markup and percent or sum, and the value box feeds applyDiscount; two further buttons reprice
 * the lines at purchase or accounting prices. Each action runs its sales routine with a progress
 * callback and shows a platform::Error as a message instead of letting it escape. It then re-reads
 * the invoice sums from the Naklad view. Enter on the boxes moves focus forward instead of being
 * taken by the dialog.
 */
#include "sales/ui/DiscountWindow.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/Money.h"
#include "sales/InvoiceDiscounts.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using lv::store::DmView;

namespace lv::app {

namespace {

// Auto-default is turned off so these buttons never become the dialog's default, and Enter is not
// read as a press of whichever button last had focus.
QPushButton* discountButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

DiscountWindow::DiscountWindow(store::rules::RuleContext& ctx, qint64 invoice, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_invoice(invoice)
{
    setObjectName(QStringLiteral("FormSkid"));
    setWindowTitle(QStringLiteral("С К И Д К И / Н А Д Б А В К И"));
    auto* root = new QVBoxLayout(this);
    auto* sums = new QFormLayout;
    m_listSum = new QLabel(this);
    m_saleSum = new QLabel(this);
    m_difference = new QLabel(this);
    m_percent = new QLabel(this);
    sums->addRow(QStringLiteral("Сумма по прайсу"), m_listSum);
    sums->addRow(QStringLiteral("Сумма продажи"), m_saleSum);
    sums->addRow(QStringLiteral("Сумма +/-"), m_difference);
    sums->addRow(QStringLiteral("%"), m_percent);
    root->addLayout(sums);

    m_markup = new QCheckBox(this);
    m_markup->setObjectName(QStringLiteral("CheckBoxPlusMinus"));
    m_bySum = new QCheckBox(this);
    m_bySum->setObjectName(QStringLiteral("CheckBoxProcCena"));
    auto* valueRow = new QHBoxLayout;
    m_value = new QLineEdit(QStringLiteral("0"), this);
    m_value->setObjectName(QStringLiteral("EditCena"));
    m_valueLabel = new QLabel(this);
    m_valueLabel->setBuddy(m_value);
    valueRow->addWidget(m_value, 1);
    valueRow->addWidget(m_valueLabel);
    m_apply = discountButton(QStringLiteral("Применить =>"), this);
    m_apply->setObjectName(QStringLiteral("ButtonApply"));
    valueRow->addWidget(m_apply);
    root->addWidget(m_markup);
    root->addWidget(m_bySum);
    root->addLayout(valueRow);

    auto* others = new QHBoxLayout;
    auto* purchase = discountButton(QStringLiteral("По ценам  закупки"), this);
    auto* accounting = discountButton(QStringLiteral("По учетным ценам"), this);
    others->addWidget(purchase);
    others->addWidget(accounting);
    root->addLayout(others);
    m_progress = new QProgressBar(this);
    m_progress->setValue(0);
    root->addWidget(m_progress);
    auto* exit = discountButton(QStringLiteral("&Выход"), this);
    root->addWidget(exit, 0, Qt::AlignRight);

    connect(m_markup, &QCheckBox::toggled, this, &DiscountWindow::showKinds);
    connect(m_bySum, &QCheckBox::toggled, this, &DiscountWindow::showKinds);
    connect(m_apply, &QPushButton::clicked, this, &DiscountWindow::apply);
    connect(purchase, &QPushButton::clicked, this, &DiscountWindow::atPurchasePrices);
    connect(accounting, &QPushButton::clicked, this, &DiscountWindow::atAccountingPrices);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    // Enter walks direction → kind → value → "Применить =>".
    for (QWidget* w : {static_cast<QWidget*>(m_markup), static_cast<QWidget*>(m_bySum), static_cast<QWidget*>(m_value)})
        w->installEventFilter(this);
    // The labels are set once before any toggle, so the window opens showing Скидка, В процентах
    // and [%] for the unchecked boxes.
    showKinds();
    showTotals();
    lv::app::fitToScreen(*this, {420, 0});
}

void DiscountWindow::showKinds()
{
    m_markup->setText(m_markup->isChecked() ? QStringLiteral("Наценка") : QStringLiteral("Скидка"));
    m_bySum->setText(m_bySum->isChecked() ? QStringLiteral("На сумму") : QStringLiteral("В процентах"));
    m_valueLabel->setText(m_bySum->isChecked() ? QStringLiteral("[Сумма]") : QStringLiteral("[%]"));
}

void DiscountWindow::showTotals()
{
    store::View& invoices = m_ctx.dm.view(DmView::Naklad);
    // The sums are shown only while the Naklad view stands on this window's invoice. When the view
    // is closed, empty or on another record, every label is blank, so another invoice's figures
    // never appear.
    const bool shown = invoices.isOpen() && !invoices.isEmpty() && invoices.asInt(store::keys::Naklad::Kod) == m_invoice;
    auto money = [&](const QString& field) { return shown ? platform::moneyText(invoices.asDouble(field)) : QString(); };
    m_listSum->setText(money(QStringLiteral("Sum_Prodagi")));
    m_saleSum->setText(money(QStringLiteral("SumSkid")));
    m_difference->setText(money(QStringLiteral("Skid")));
    m_percent->setText(money(QStringLiteral("Procent")));
}

void DiscountWindow::progress(int line, int count)
{
    m_progress->setMaximum(std::max(count, 1));
    m_progress->setValue(line);
    // This lets the bar repaint during a long run while holding back keys and clicks, so no second
    // action can start in the middle of a run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DiscountWindow::apply()
{
    // Percent applies unless the sum box is checked, and the markup box is passed as a flag for
    // the direction. The value goes as the typed text, so parsing it and refusing it are left to
    // applyDiscount.
    const auto by = m_bySum->isChecked() ? sales::DiscountBy::Sum : sales::DiscountBy::Percent;
    try {
        sales::applyDiscount(m_ctx, m_invoice, m_value->text(), by, m_markup->isChecked(),
                             [this](int line, int count) { progress(line, count); });
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    // The totals are re-read after a failed run as well as after a successful one.
    showTotals();
}

void DiscountWindow::atPurchasePrices()
{
    try {
        sales::priceAtPurchase(m_ctx, m_invoice, [this](int line, int count) { progress(line, count); });
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    showTotals();
}

void DiscountWindow::atAccountingPrices()
{
    try {
        sales::priceAtAccounting(m_ctx, m_invoice, [this](int line, int count) { progress(line, count); });
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    showTotals();
}

// Return or Enter on the markup box, the kind box or the value box moves focus one step toward
// Применить =>. Other keys and other watched widgets fall through to the dialog's own filtering.
bool DiscountWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_markup) m_bySum->setFocus();
            else if (watched == m_bySum) m_value->setFocus();
            else if (watched == m_value) m_apply->setFocus();
            // Returning true consumes the key, so the dialog never sees this Enter as an accept.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lv::app
