#pragma once
// The events of serial-numbered items (LOVE) as the event administrator
// "Администратор событий" keeps them: the events of this trading point,
// with what a person may correct in them (the serial number, the kind, the
// note and when the event happened) and new events of an item. Events are
// never deleted here: a sale's event goes with its line (Returns).
// Every operation checks module right 120 itself.

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::sales {

using store::rules::RuleContext;

inline constexpr int kEventsRight = 120;   // "Режимы › Просмотр событий"

// The right, its refusal shown when missing.
bool mayBrowseEvents(RuleContext& ctx);

// The order of the events the window lists: by serial number, then the
// date and time of the event.
inline constexpr const char* kEventOrder = "Sn1;DateHistory;TimeHistory";

// A view of the events of this trading point in that order; not open yet.
std::unique_ptr<store::View> pointEvents(RuleContext& ctx);

// Whether `field` of an event is one a person may change.
bool isEditableEventField(const QString& field);

// Stores `typed` into `field` of event `event` (right 120). Refused: a
// field not editable, an event of another trading point or none, and a value
// the field cannot hold (said by the store). True when stored.
bool changeEvent(RuleContext& ctx, qint64 event, const QString& field, const QVariant& typed);

// A new event of the item `serial` at this trading point, entered now by
// the current user, its event date and time now (right 120). Its code, or
// none when refused or failed.
std::optional<qint64> addEvent(RuleContext& ctx, const QString& serial);

} // namespace lv::sales
