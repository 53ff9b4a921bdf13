#pragma once
// The quantity dialogs of the write-off: "Текущая позиция товара на складе"
// for one lot and "Текущая позиция товара в прайсе" for a product, and the
// serial-number event window.

#include "sales/SalesQuestions.h"

#include <QDate>
#include <QTime>
#include <functional>
#include <optional>

class QWidget;

namespace lv::platform {
class Prompt;
}

namespace lv::app {

// `remainderNow` re-reads the lot's remainder when "В Ы Б О Р" is pressed.
std::optional<sales::LotQuantity> askLotQuantity(const sales::LotQuantityAsk& ask, const std::function<double()>& remainderNow,
                                                 platform::Prompt& prompt, QWidget* parent);
std::optional<double> askProductQuantity(const sales::ProductQuantityAsk& ask, platform::Prompt& prompt, QWidget* parent);

struct EventNote {
    QDate date;
    QTime time;
    QString note;
};
// "Введите: причину, дату и время события ": the event's date, time and note as edited.
std::optional<EventNote> editEventNote(const EventNote& initial, QWidget* parent);

} // namespace lv::app
