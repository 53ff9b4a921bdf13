/*
 * Builds a modal, read-only table of payment rows, one table row per entry with its date, sum and
 * note texts as given, and runs it with exec. The dialog lives on the stack, so the table and
 * buttons parented to it are gone when the function returns.
 */
#include "sales/ui/PaymentsWindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace lv::app {

void showPaymentRows(const QString& caption, const QList<sales::PaymentRow>& rows, QWidget* parent)
{
    QDialog d(parent);
    d.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&d);
    auto* table = new QTableWidget(int(rows.size()), 3, &d);
    table->setHorizontalHeaderLabels({QStringLiteral("ДАТА"), QStringLiteral("СУММА"), QStringLiteral("ПРИМЕЧАНИЕ")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rows.size(); ++r) {
        const sales::PaymentRow& row = rows[r];
        table->setItem(r, 0, new QTableWidgetItem(row.date));
        table->setItem(r, 1, new QTableWidgetItem(row.sum));
        table->setItem(r, 2, new QTableWidgetItem(row.note));
    }
    table->setMinimumSize(480, 240);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &d);
    // The Close button carries the reject role, so it closes the dialog through rejected, as Esc
    // does.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    layout->addWidget(table);
    layout->addWidget(buttons);
    d.exec();
}

} // namespace lv::app
