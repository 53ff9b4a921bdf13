#pragma once
// "Удалить товар из накладной": a sales line returned to the stock lot it
// came from, and "Вернуть все".
//
// Invariants of a return:
//  1. It is one store transaction: the lot's columns, the price-difference
//     record, the invoice totals (journalled "Удаление товара"), the
//     client's sales total, the day-list row, the serial-number event, the
//     distribution rows, the journal entry and the line's deletion are
//     stored together or not at all; a failure shows the store's message
//     and leaves the line where it was.
//  2. A refused return deletes nothing: a line with a distribution row
//     already sent to another trading point keeps all its rows.
//  3. The line finds its lot by key, and the lot must hold the line's goods
//     item; otherwise "Товар не найден на складе!" and the line stays.
//  4. The lot's remainder grows by exactly the line's quantity (the stored
//     remainder, not received − issued).

#include <QString>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::sales {

class LotList;
using store::rules::RuleContext;

inline constexpr int kReturnLineRight = 140;
inline constexpr int kReturnAllRight = 226;

// Whether the day list (EVRIDAY) is connected to the desk: while it is,
// returned lines give their quantity back to its rows.
enum class DayList { Apart, Connected };

class Returns {
public:
    Returns(RuleContext& ctx, LotList& lots, DayList dayList = DayList::Apart);

    // Sales line `line` back to its lot, with every check of "-" (right,
    // operator of its invoice, payment and production locks, the question,
    // goods sent to other points). The desk's views keep their current
    // records. True when the line was returned.
    bool returnLine(qint64 line);

    // "-" / F5: line `line` of the desk (the one it stands on, as the desk
    // passes it, its edit stored; 0 when none, which is said); the lot list
    // then stands on its goods.
    bool returnDeskLine(qint64 line);
    // "Вернуть все" / Ctrl+Del: every line of invoice `invoice` (the one the
    // desk stands on, as the desk passes it; 0 when none), each asked about
    // and checked as "-" checks it. Nothing for a locked invoice or one
    // without lines. Returns the number of lines returned.
    int returnAll(qint64 invoice);

private:
    // The goods item of the line returned (0 for a line without goods), or
    // none when nothing was returned.
    std::optional<qint64> returnCode(qint64 line);
    bool returnListed(qint64 line);

    RuleContext& m_ctx;
    LotList& m_lots;
    DayList m_dayList;
};

} // namespace lv::sales
