#pragma once
// Small modal choosers the desk's operations ask through: a client from
// the client list, a goods item from the catalogue, a date from a calendar.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace lv::store {
class View;
}

namespace lv::app {

// The records of `records` listed by `nameField` under `title`; the chosen
// record's Kod, or none. The view's current record is kept.
std::optional<qint64> chooseRecord(store::View& records, const QString& title, const QString& nameField, qint64 current,
                                   QWidget* parent);
// The client directory as a window that needs a client opens it: on the
// client `current`; the chosen client's code, or none.
using ClientDirectoryChoice = std::function<std::optional<qint64>(qint64 current, QWidget* parent)>;
// The clients of `clients` by name, opened on `current`; the chosen client's code, or none.
std::optional<qint64> chooseClient(store::View& clients, qint64 current, QWidget* parent);
// The goods items of `goods` by name; the chosen item's code, or none.
std::optional<qint64> chooseGoods(store::View& goods, QWidget* parent);
// The calendar set to `initial`; the chosen date, or none when cancelled.
std::optional<QDate> chooseDate(const QDate& initial, QWidget* parent, const QString& title = QStringLiteral("Календарь"));

} // namespace lv::app
