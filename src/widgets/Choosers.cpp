/*
 * Builds the modal choosers. chooseRecord lists every record of a view by its Kod and a name field
 * in a NameChooser, and chooseClient and chooseGoods are thin wrappers over it. chooseDate wraps a
 * calendar in an OK/Cancel dialog. Each returns none when its dialog is not accepted.
 */
#include "widgets/Choosers.h"
#include "platform/Clock.h"

#include "store/View.h"
#include "widgets/NameChooser.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace lv::app {

std::optional<qint64> chooseRecord(store::View& records, const QString& title, const QString& nameField, qint64 current,
                                   QWidget* parent)
{
    std::vector<NameChooser::Entry> entries;
    // The loop below moves the view's cursor over every record. The current id is kept so the
    // cursor can be put back afterwards; an id of 0 counts as no current record, and the cursor is
    // then left where the loop ended.
    const qint64 keep = records.recordId();
    for (records.first(); !records.eof(); records.next())
        entries.emplace_back(records.asInt(QStringLiteral("Kod")), records.asString(nameField));
    if (keep) records.locate(QStringLiteral("Kod"), keep);
    NameChooser d(title, entries, current, parent);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return d.chosen();
}

std::optional<qint64> chooseClient(store::View& clients, qint64 current, QWidget* parent)
{
    return chooseRecord(clients, QStringLiteral("Выбор клиента"), QStringLiteral("NAME"), current, parent);
}

std::optional<qint64> chooseGoods(store::View& goods, QWidget* parent)
{
    // Goods open with nothing highlighted, because NameChooser highlights only a nonzero current
    // code.
    return chooseRecord(goods, QStringLiteral("Выбор товара"), QStringLiteral("Name"), 0, parent);
}

std::optional<QDate> chooseDate(const QDate& initial, QWidget* parent, const QString& title)
{
    QDialog d(parent);
    d.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&d);
    auto* calendar = new QCalendarWidget(&d);
    // An invalid date, or one in 1900 or earlier, counts as unset, and the calendar opens on
    // today.
    calendar->setSelectedDate(initial.isValid() && initial.year() > 1900 ? initial : platform::Clock::today());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Activating a date, by double-click or Return, accepts at once without the OK button.
    QObject::connect(calendar, &QCalendarWidget::activated, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return calendar->selectedDate();
}

} // namespace lv::app
