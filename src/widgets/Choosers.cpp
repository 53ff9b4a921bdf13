#include "widgets/Choosers.h"

#include "store/View.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace lv::app {

namespace {

// The records of `records` listed by `nameField`, with a name search; the
// chosen record's Kod. The view's current record is kept.
std::optional<qint64> chooseByName(store::View& records, const QString& title, const QString& nameField, QWidget* parent)
{
    QDialog d(parent);
    d.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&d);
    auto* search = new QLineEdit(&d);
    search->setPlaceholderText(QStringLiteral("Поиск по наименованию"));
    auto* list = new QListWidget(&d);
    list->setMinimumSize(420, 320);
    const qint64 keep = records.recordId();
    for (records.first(); !records.eof(); records.next()) {
        auto* item = new QListWidgetItem(records.asString(nameField), list);
        item->setData(Qt::UserRole, records.asInt(QStringLiteral("Kod")));
    }
    if (keep) records.locate(QStringLiteral("Kod"), keep);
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

} // namespace

std::optional<qint64> chooseClient(store::View& clients, QWidget* parent)
{
    return chooseByName(clients, QStringLiteral("Выбор клиента"), QStringLiteral("NAME"), parent);
}

std::optional<qint64> chooseGoods(store::View& goods, QWidget* parent)
{
    return chooseByName(goods, QStringLiteral("Выбор товара"), QStringLiteral("Name"), parent);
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
