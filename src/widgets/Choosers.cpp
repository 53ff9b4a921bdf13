#include "widgets/Choosers.h"

#include "store/View.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace lv::app {

std::optional<qint64> chooseClient(store::View& clients, QWidget* parent)
{
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Выбор клиента"));
    auto* layout = new QVBoxLayout(&d);
    auto* search = new QLineEdit(&d);
    search->setPlaceholderText(QStringLiteral("Поиск по наименованию"));
    auto* list = new QListWidget(&d);
    list->setMinimumSize(420, 320);
    const qint64 keep = clients.recordId();
    for (clients.first(); !clients.eof(); clients.next()) {
        auto* item = new QListWidgetItem(clients.asString(QStringLiteral("NAME")), list);
        item->setData(Qt::UserRole, clients.asInt(QStringLiteral("Kod")));
    }
    if (keep) clients.locate(QStringLiteral("Kod"), keep);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    layout->addWidget(search);
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(search, &QLineEdit::textChanged, list, [list](const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setHidden(!list->item(i)->text().contains(text, Qt::CaseInsensitive));
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &d, &QDialog::accept);
    if (list->count() > 0) list->setCurrentRow(0);
    if (d.exec() != QDialog::Accepted || !list->currentItem()) return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toLongLong();
}

std::optional<QDate> chooseDate(const QDate& initial, QWidget* parent)
{
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Календарь"));
    auto* layout = new QVBoxLayout(&d);
    auto* calendar = new QCalendarWidget(&d);
    calendar->setSelectedDate(initial.isValid() && initial.year() > 1900 ? initial : QDate::currentDate());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return calendar->selectedDate();
}

} // namespace lv::app
