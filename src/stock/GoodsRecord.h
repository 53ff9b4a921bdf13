#pragma once
// The data side of the goods item editor and of the catalogue's "Новая",
// "Копировать", "Редактировать", "Сохранить": all on the current record of
// the shared goods view "Tovar", so the catalogue shows the change at once.
//
// Invariants:
//  1. A goods code is never typed: a new item or a copy takes its own code
//     from the table when it is stored.
//  2. The editor checks nothing on storing; the choice (GoodsChoice) checks
//     an item when another window takes it.
//  3. A store that fails shows the store's message and leaves the edit open,
//     so nothing typed is lost.
//  4. A copy never carries the goods' balance, quantity to pick,
//     registration date or cross reference: those belong to the original.

#include <QString>
#include <QStringList>

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::stock {

using store::rules::RuleContext;

inline constexpr int kNewGoodsRight = 186;
inline constexpr int kEditGoodsRight = 187;
inline constexpr int kCopyGoodsRight = 188;

inline constexpr const char* kCopyQuestion = "Сделать копию строки?";

enum class CopyKind {
    Catalogue,   // "Копировать" F3 of the catalogue (right 188): all but the balance fields
    Editor,      // "Копировать" of the editor: the describing fields only
};

// The fields a copy of `kind` takes over from the original.
const QStringList& copiedFields(CopyKind kind);

// The editor's Enter order; empty after the last field (the exit button).
QString nextField(const QString& field);
// The reminder shown when Enter leaves `field`; empty when there is none.
QString reminderAfter(const QString& field);

class GoodsRecord {
public:
    explicit GoodsRecord(RuleContext& ctx);

    // "Новая": an empty item appended, being inserted. False when refused.
    bool startNew();
    // "Редактировать": the current item put into edit; not on an empty view.
    bool startEdit();
    // "Копировать": after "Сделать копию строки?", a new item filled from the
    // current one, being inserted (the catalogue then opens the editor on it).
    bool copy(CopyKind kind);
    // "Сохранить": stores a pending edit or insert; true when nothing is
    // pending or it was stored.
    bool save();
    // Enter leaving `field` in the editor: shows its reminder, if any, and
    // names the field that takes the focus next.
    QString leaveField(const QString& field);
    // A click on the "Скидки" text: discounts allowed flips.
    void flipDiscounts();

private:
    RuleContext& m_ctx;
    store::View& m_goods;
};

} // namespace lv::stock
