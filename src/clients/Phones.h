#pragma once
// A client's phone numbers and calling one of them. Several numbers stand in
// one text, cut at the separator of the settings (EditFhoneSpais, ";" by
// default); the number is dialled as the settings say (platform::Dialler:
// an external program started with an argument list, or the modem).

#include "platform/Dialler.h"

#include <QString>
#include <QStringList>

namespace lv::config {
class Settings;
}
namespace lv::platform {
class Prompt;
}

namespace lv::clients {

inline constexpr int kPhoneBoxes = 10;

// The numbers of `text`, at most kPhoneBoxes: while text remains, a part up
// to the separator, or the whole rest when the separator is absent or comes
// first (the cutting then ends).
QStringList splitPhones(const QString& text, const QString& separator);
QString phoneSeparator(const config::Settings& settings);

platform::DialSettings dialSettings(const config::Settings& settings);

// "Позвонить": asks for the number with `proposed` as its default, then
// dials it and shows what the dialler answered. Nothing happens on cancel,
// nor when the external program is chosen but no folder is set for it.
void callNumber(platform::Prompt& prompt, const config::Settings& settings, const platform::Dialler& dialler,
                const QString& proposed);

} // namespace lv::clients
