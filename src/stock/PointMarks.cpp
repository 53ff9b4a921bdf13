/*
 * Sets and reads one trading point's digit in the decimal text of the Tovar MinMet value, and
 * marks the current item for the current point. markCurrentGoods converts the stored double to
 * text, sets the digit, and posts it back on the shared Tovar view. A failed post takes back only
 * the mark and names the item and point in an error.
 */
#include "stock/PointMarks.h"

#include "datamodule/rules/RuleContext.h"
#include "stock/StockKeys.h"
#include "store/StoreError.h"

#include <cmath>

namespace lv::stock {

using Goods = keys::Goods;

namespace {

constexpr int kDigits = 15;
const QString kCaption = QStringLiteral("Сообщение");

bool hasDigit(int point)
{
    return point >= 1 && point <= kMarkedPoints;
}

// A trimmed text shorter than 15 characters becomes kUnmarked. The digit index is fixed at kDigits
// − point, so point 1 reads index 14.
QString normalised(const QString& marks)
{
    const QString t = marks.trimmed();
    return t.size() < kDigits ? QString::fromLatin1(kUnmarked) : t;
}

QString pointName(RuleContext& ctx, int point)
{
    // An unknown point code gives an empty name in the message.
    store::View boxes(ctx.dm.store(), keys::Point::table.db, keys::Point::table);
    boxes.open();
    return boxes.locate(keys::Point::Kod, point) ? boxes.asString(keys::Point::Name) : QString();
}

} // namespace

std::optional<QString> withMark(const QString& marks, int point, bool owned)
{
    if (!hasDigit(point)) return std::nullopt;
    QString out = normalised(marks);
    out[kDigits - point] = owned ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

bool carries(const QString& marks, int point)
{
    if (!hasDigit(point)) return false;
    return normalised(marks)[kDigits - point] == QLatin1Char('1');
}

QString marksText(double stored)
{
    // Zero, negatives and NaN all give "", which withMark then reads as unmarked.
    if (!(stored > 0)) return {};
    // Rounding to an integer gives plain digits such as "100000000000100", not an exponent form.
    return QString::number(std::llround(stored));
}

bool markCurrentGoods(RuleContext& ctx, bool owned)
{
    const int point = ctx.pointCode();
    if (!hasDigit(point)) {
        ctx.prompt.inform(kCaption, QString::fromUtf8(kNoMarkDigit));
        return false;
    }
    store::View& goods = ctx.dm.view(QStringLiteral("Tovar"));
    if (goods.isEmpty()) return false;
    const QString name = goods.asString(Goods::Name);
    // A view already editing is not put into edit again; its post stores the user's pending change
    // together with the mark.
    const bool wasPending = goods.state() != store::ViewState::Browse;
    // Kept so a failure while a change is pending can restore only MinMet.
    const QVariant before = goods.value(Goods::MinMet);
    try {
        // Dereferencing is sound because the point was checked above.
        const QString marks = *withMark(marksText(goods.asDouble(Goods::MinMet)), point, owned);
        if (!wasPending) goods.edit();
        goods.setValue(Goods::MinMet, marks.toDouble());
        goods.post();
        return true;
    } catch (const std::exception&) {
        // A change the user had pending stays; only the mark is taken back.
        if (!wasPending && goods.state() != store::ViewState::Browse) goods.cancel();
        else if (wasPending) goods.setValue(Goods::MinMet, before);
        const QString box = pointName(ctx, point);
        ctx.prompt.error(kCaption, owned ? QStringLiteral("Товар [%1] не может принадлежать складу [%2]").arg(name, box)
                                         : QStringLiteral("Товар [%1] может не принадлежать складу [%2]").arg(name, box));
        return false;
    }
}

} // namespace lv::stock
