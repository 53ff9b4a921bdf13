#pragma once
// Choosing a goods item from the catalogue for another window: the current
// item of the shared goods view is handed over only when it can stand on a
// document line. Otherwise the user is told every reason at once, in a
// fixed order, and nothing is changed.

#include <QString>
#include <QStringList>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::stock {

using store::rules::RuleContext;

inline constexpr const char* kChooseEmpty = "Выберите товар!";
inline constexpr const char* kChoiceHeading = "О Ш И Б К И :";

// What the choice looks at in an item.
struct ChoiceFacts {
    QString name;
    qint64 code = 0;
    qint64 category = 0;
    bool unitKnown = false;   // a unit record carries the item's unit name
    double inPack = 0;
};

// The refusals of an item, in the order they are shown; empty: acceptable.
QStringList choiceFaults(const ChoiceFacts& item);
// The one message listing `faults`, each on its own line.
QString choiceMessage(const QStringList& faults);

// True when a unit record is named exactly `unit`.
bool unitKnown(RuleContext& ctx, const QString& unit);

// "В ы б о р  Т о в а р а": the current item of the goods view "Tovar" when
// it passes, else the message and none.
std::optional<qint64> chooseCurrentGoods(RuleContext& ctx);

} // namespace lv::stock
