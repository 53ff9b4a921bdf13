/*
 * Sets and reads one trading point's digit in the Tovar MinMet number, and applies a mark to the
 * current item or to every item the catalogue view shows. run checks that the current point has a
 * digit, then marks inside one atomically transaction: either the record the view stands on, or
 * each record through walkApart. A refusal names the last item tried and the point.
 */
#include "stock/OwnershipMarks.h"

#include "store/StoredRow.h"
#include "store/schema/Keys.h"

using lv::store::DmView;

namespace lv::stock {

namespace {

using store::keys::Tovar;

// A text shorter than 15 digits is replaced by kNone, so zero reads as no point marked:
// digitsOf(0) gives "100000000000000".
constexpr int kDigits = 15;
constexpr int kLastPoint = 14;
const QString kNone = QStringLiteral("100000000000000");

QString digitsOf(qint64 marks)
{
    const QString text = QString::number(marks);
    return text.size() < kDigits ? kNone : text;
}

// Point 0, negative codes and codes above 14 have no digit.
bool hasDigit(int point) { return point >= 1 && point <= kLastPoint; }

QString pointName(store::rules::RuleContext& ctx)
{
    using store::keys::Box;
    // Reads the Box record keyed by the current point code, only to name the point in a refusal.
    const store::StoredRow box(ctx.dm.store(), Box::table.db, Box::table, ctx.pointCode());
    return box.asString(Box::Name);
}

// Why the item the view stands on could not be marked.
QString refusal(store::rules::RuleContext& ctx, const QString& goodsName, bool owns)
{
    return (owns ? QStringLiteral("Товар [%1] не может принадлежать складу [%2]")
                 : QStringLiteral("Товар [%1] может не принадлежать складу [%2]"))
        .arg(goodsName, pointName(ctx));
}

// Marks the item the view stands on; true when the value changed.
bool mark(store::View& goods, int point, bool owns)
{
    const qint64 now = goods.asInt(Tovar::MinMet);
    // Only reached after run has checked hasDigit, so withMark always returns a value here.
    const qint64 next = *withMark(now, point, owns);
    // An unchanged value is not stored, so changed counts only items whose marks actually moved.
    if (next == now) return false;
    storeRecord(goods, [&](store::View& v) { v.setValue(Tovar::MinMet, double(next)); });
    return true;
}

OperationResult run(store::rules::RuleContext& ctx, bool owns, bool all, platform::Progress* progress)
{
    OperationResult r;
    const int point = ctx.pointCode();
    if (!hasDigit(point)) {
        ctx.prompt.warn(QStringLiteral("Внимание!"), QStringLiteral("Код склада > 14!"));
        return r;
    }
    store::View& goods = ctx.dm.view(DmView::Tovar);
    if (goods.isEmpty()) return r;
    QString failing;
    int changed = 0;
    const auto markOne = [&](store::View& v) {
        // Set before marking, so if the store fails the refusal names the item being marked.
        failing = v.asString(Tovar::Name);
        if (mark(v, point, owns)) ++changed;
        return false;
    };
    r.done = atomically(
        ctx,
        [&] {
            // Reset at the start of the body so the count covers only this run.
            changed = 0;
            if (all)
                walkApart(goods, progress, QStringLiteral("Отметки товара"), [&](store::View& v) { markOne(v); });
            else
                markOne(goods);
        },
        {.text = [&](const QString& reason) { return refusal(ctx, failing, owns) + QStringLiteral("\r") + reason; }});
    // A rolled-back run reports no changes, even for records stored before the failure.
    r.changed = r.done ? changed : 0;
    return r;
}

} // namespace

std::optional<qint64> withMark(qint64 marks, int point, bool owns)
{
    if (!hasDigit(point)) return std::nullopt;
    QString digits = digitsOf(marks);
    // The index counts from the right: with 15 digits point 1 is index 14 and point 14 index 1.
    // withMark(0, 3, true) sets index 12 of "100000000000000", giving 100000000000100.
    digits[digits.size() - point] = owns ? QLatin1Char('1') : QLatin1Char('0');
    return digits.toLongLong();
}

bool carries(qint64 marks, int point)
{
    if (!hasDigit(point)) return false;
    const QString digits = digitsOf(marks);
    return digits[digits.size() - point] == QLatin1Char('1');
}

OperationResult markItem(store::rules::RuleContext& ctx, bool owns) { return run(ctx, owns, false, nullptr); }

OperationResult markAll(store::rules::RuleContext& ctx, bool owns, platform::Progress* progress)
{
    return run(ctx, owns, true, progress);
}

} // namespace lv::stock
