/*
 * Builds a dialog with one row per denomination line of a BanknoteCount: a caption, a spin box for
 * the number of notes, and a label with that line's amount, then a bold total and two buttons.
 * Each spin box change is pushed into m_count, and the line and total labels are refilled from the
 * texts the count returns. The dialog watches key presses on its own spin boxes so that Enter
 * steps to the next count, and the report button previews a form built from the count as it
 * stands.
 */
#include "money/ui/BanknoteWindow.h"

#include "report/ui/PreviewWindow.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace lv::money {

BanknoteWindow::BanknoteWindow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Купюры"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < BanknoteCount::kLines; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(kDenominations[size_t(i)].caption), this);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* box = new QSpinBox(this);
        // Counts run from 0 up to 9999999 notes; a negative count cannot be entered.
        box->setRange(0, 9999999);
        // The dialog filters its own spin boxes so that eventFilter sees Enter before the dialog's
        // default-button handling does.
        box->installEventFilter(this);
        auto* amount = new QLabel(QStringLiteral("0"), this);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The width of a fourteen-character sample is reserved, so the amount column does not
        // widen as amounts grow.
        amount->setMinimumWidth(amount->fontMetrics().horizontalAdvance(QStringLiteral("00000000000,00")));
        grid->addWidget(caption, i, 0);
        grid->addWidget(new QLabel(QStringLiteral("×"), this), i, 1);
        grid->addWidget(box, i, 2);
        grid->addWidget(new QLabel(QStringLiteral("="), this), i, 3);
        grid->addWidget(amount, i, 4);
        m_boxes[size_t(i)] = box;
        m_amounts[size_t(i)] = amount;
        // `i` is captured by value, so each box reports its own line to changed().
        connect(box, &QSpinBox::valueChanged, this, [this, i](int v) { changed(i, v); });
    }
    // Denominations take rows 0 to kLines - 1, the total takes row kLines, and the buttons take
    // row kLines + 1.
    const int last = BanknoteCount::kLines;
    auto* totalCaption = new QLabel(QStringLiteral("ИТОГО:"), this);
    totalCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total = new QLabel(QStringLiteral("0"), this);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = m_total->font();
    bold.setBold(true);
    for (QLabel* l : {totalCaption, m_total}) l->setFont(bold);
    grid->addWidget(totalCaption, last, 2, 1, 2);
    grid->addWidget(m_total, last, 4);
    auto* report = new QPushButton(QStringLiteral("ОТЧЁТ"), this);
    auto* close = new QPushButton(QStringLiteral("Выход"), this);
    // Enter belongs to the counts: no button takes it.
    for (QPushButton* b : {report, close}) b->setAutoDefault(false);
    connect(report, &QPushButton::clicked, this, [this] {
        // The form is built from the count at the moment of the click, so later edits need another
        // press.
        print::PreparedForm form = banknoteReport(m_count);
        report::PreviewWindow::showModal(form.reports, this);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(report, last + 1, 0, 1, 3);
    grid->addWidget(close, last + 1, 3, 1, 2);
}

void BanknoteWindow::changed(int line, int value)
{
    // The count is updated first, and both texts are then read back from it, so the labels always
    // show the count's own formatting.
    m_count.setCount(line, value);
    m_amounts[size_t(line)]->setText(m_count.lineText(line));
    m_total->setText(m_count.totalText());
}

bool BanknoteWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves down the counts, from the last back to the first.
            for (int i = 0; i < BanknoteCount::kLines; ++i)
                if (m_boxes[size_t(i)] == watched) {
                    // The modulo wraps the index: with kLines lines, Enter on index kLines - 1
                    // moves to index 0.
                    QSpinBox* next = m_boxes[size_t((i + 1) % BanknoteCount::kLines)];
                    next->setFocus();
                    // The whole value is selected, so typing replaces the old count instead of
                    // adding digits to it.
                    next->selectAll();
                    // Returning true consumes the key, so the spin box and the dialog never see
                    // this Enter.
                    return true;
                }
        }
    }
    // All other events, and keys on objects that are not count boxes, go on to the default
    // handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace lv::money
