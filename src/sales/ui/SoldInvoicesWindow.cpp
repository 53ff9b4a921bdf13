/*
 * Builds a modal list of the invoice rows found for a serial number and reports which invoice, if
 * any, the user picks. The constructor keeps a copy of the rows in m_rows and fills a read-only
 * grid from them in the same order, so a grid row index is also an index into m_rows. The button,
 * a double click and Enter (caught by eventFilter) all go through choose, which stores the current
 * row's invoice code and accepts. chooseSoldInvoice runs the dialog and returns chosen(), which
 * stays empty when the dialog is closed any other way.
 */
#include "sales/ui/SoldInvoicesWindow.h"

#include "widgets/ScreenFit.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace lv::app {

SoldInvoicesWindow::SoldInvoicesWindow(const QString& serial, const QList<sales::SoldInvoice>& rows, QWidget* parent)
    : QDialog(parent), m_rows(rows)
{
    setObjectName(QStringLiteral("FormSN"));
    setWindowTitle(QStringLiteral("Поиск по SN"));
    auto* root = new QVBoxLayout(this);
    // The serial is HTML-escaped because the label renders the <b> markup as rich text, so any
    // markup characters in the serial are shown literally.
    auto* title = new QLabel(QStringLiteral("Накладные с SN: <b>%1</b>").arg(serial.toHtmlEscaped()), this);
    root->addWidget(title);

    m_grid = new QTableWidget(int(rows.size()), 5, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Код"), QStringLiteral("Дата"), QStringLiteral("№ накладной"), QStringLiteral("Клиент"), QStringLiteral("Товар")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows.size(); ++r) {
        const sales::SoldInvoice& row = rows[r];
        const QString cells[] = {QString::number(row.invoice), row.date.toString(QStringLiteral("dd.MM.yyyy")), row.number, row.client,
                                 row.goods};
        for (int c = 0; c < 5; ++c) m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_grid->resizeColumnsToContents();
    // Each of the first four columns gets 12 pixels of padding, capped at 260: a 100-pixel column
    // becomes 112, and a 300-pixel one is cut to 260. The goods column is left alone because it
    // stretches to fill the rest of the width.
    for (int c = 0; c < 4; ++c) m_grid->setColumnWidth(c, std::min(m_grid->columnWidth(c) + 12, 260));
    // With rows present, the first one starts as current, so Enter or "В Ы Б О Р" works without a
    // click first.
    if (!rows.isEmpty()) m_grid->setCurrentCell(0, 0);
    m_grid->installEventFilter(this);
    root->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    auto* choice = new QPushButton(QStringLiteral("В Ы Б О Р"), this);
    choice->setObjectName(QStringLiteral("ButtonChoice"));
    auto* exit = new QPushButton(QStringLiteral("&Выход"), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    // No button becomes an automatic default, so pressing Enter in the grid is not taken by a
    // button; the event filter turns it into choose instead.
    for (QPushButton* b : {choice, exit}) b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(choice);
    buttons->addWidget(exit);
    root->addLayout(buttons);

    connect(choice, &QPushButton::clicked, this, &SoldInvoicesWindow::choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked cell's coordinates are not needed, because the double click has already made
    // that row current and choose reads the current row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { choose(); });
    fitToScreen(*this, {720, 360});
}

void SoldInvoicesWindow::choose()
{
    const int row = m_grid->currentRow();
    // An empty grid reports row -1, so nothing is chosen and the dialog stays open.
    if (row < 0 || row >= m_rows.size()) return;
    m_chosen = m_rows[row].invoice;
    accept();
}

bool SoldInvoicesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter choose, and the key press is consumed so
        // the grid does not act on it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<qint64> chooseSoldInvoice(const QString& serial, const QList<sales::SoldInvoice>& rows, QWidget* parent)
{
    // The dialog lives on the stack for the call only, and exec blocks until it is accepted or
    // rejected.
    SoldInvoicesWindow window(serial, rows, parent);
    window.exec();
    return window.chosen();
}

} // namespace lv::app
