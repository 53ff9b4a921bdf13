/*
 * Offers two recalculation passes from the stock logic, one per button. The chosen pass runs with
 * a progress window, and its outcome is shown in a label that resultText reads back. Both buttons
 * go through run, which differs only in the pass function it is given.
 */
#include "stock/ui/DocumentSumsWindow.h"

#include "stock/DocumentSums.h"
#include "widgets/ProgressWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

namespace {

QString resultOf(const stock::OperationResult& r)
{
    // There are three outcomes: not done, done with nothing changed, or done with a count; e.g.
    // changed 3 gives "Готово: исправлено записей 3.".
    if (!r.done) return QStringLiteral("Пересчет не выполнен.");
    return r.changed == 0 ? QStringLiteral("Готово: все суммы уже сходились со строками.")
                          : QStringLiteral("Готово: исправлено записей %1.").arg(r.changed);
}

} // namespace

DocumentSumsWindow::DocumentSumsWindow(store::rules::RuleContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormPereschet"));
    setWindowTitle(QStringLiteral("Пересчет сумм  накладных"));
    auto* l = new QVBoxLayout(this);
    auto* sales = new QPushButton(QStringLiteral("Пересчет сумм в накладных расхода"), this);
    auto* receipts = new QPushButton(QStringLiteral("Пересчет сумм в накладных прихода"), this);
    for (QPushButton* b : {sales, receipts}) b->setAutoDefault(false);
    connect(sales, &QPushButton::clicked, this, &DocumentSumsWindow::runSales);
    connect(receipts, &QPushButton::clicked, this, &DocumentSumsWindow::runReceipts);
    l->addWidget(sales);
    l->addWidget(new QLabel(QStringLiteral("^ В соответствие тип накладной"), this));
    l->addSpacing(12);
    l->addWidget(receipts);
    l->addWidget(new QLabel(QStringLiteral("^ В соответствие дата и клиент"), this));
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("Result"));
    l->addSpacing(12);
    l->addWidget(m_result);
}

void DocumentSumsWindow::run(stock::OperationResult (*pass)(store::rules::RuleContext&, platform::Progress*))
{
    // The progress window lives on the stack for the pass only and is destroyed when run returns.
    // The Dialog flag makes it a window of its own rather than a child drawn inside this one.
    ProgressWindow progress(this);
    progress.setWindowFlag(Qt::Dialog);
    progress.show();
    m_result->setText(resultOf(pass(m_ctx, &progress)));
}

void DocumentSumsWindow::runSales()
{
    run(&stock::recalculateSalesSums);
}

void DocumentSumsWindow::runReceipts()
{
    run(&stock::recalculateReceiptSums);
}

QString DocumentSumsWindow::resultText() const
{
    return m_result->text();
}

} // namespace lv::app
