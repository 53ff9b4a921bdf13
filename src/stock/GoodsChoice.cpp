/*
 * Decides whether the current item of the shared goods view may be handed to another window, and
 * if not, tells the user why. The item's relevant values are gathered into ChoiceFacts. Every rule
 * in kFaults is tested against them, and all failures are joined under one heading into a single
 * message.
 */
#include "stock/GoodsChoice.h"

#include "datamodule/rules/RuleContext.h"
#include "stock/StockKeys.h"
#include "platform/Prompt.h"

using lv::store::DmView;

namespace lv::stock {

namespace {

using Goods = keys::Goods;


// Refusals in the order they are listed.
struct Fault {
    bool (*failed)(const ChoiceFacts&);
    const char* text;
};
// Every rule is tested, not only the first that fails, and messages keep this table's order: an
// item with no name and zero in a pack yields two lines.
const Fault kFaults[] = {
    {[](const ChoiceFacts& i) { return i.name.isEmpty(); }, "Пустое наименование товара!"},
    {[](const ChoiceFacts& i) { return i.code <= 0; }, "Отсутствует код товара!"},
    {[](const ChoiceFacts& i) { return i.category <= 0; }, "Неопределена категория товара! Пример: 1"},
    {[](const ChoiceFacts& i) { return !i.unitKnown; }, "Введите правильно единицу измерения! Пример: шт."},
    {[](const ChoiceFacts& i) { return !(i.inPack > 0); }, "Поставьте количество в упаковке! Пример: 1"},
};

} // namespace

QStringList choiceFaults(const ChoiceFacts& item)
{
    QStringList out;
    for (const Fault& f : kFaults)
        if (f.failed(item)) out << QString::fromUtf8(f.text);
    return out;
}

QString choiceMessage(const QStringList& faults)
{
    QString text = QString::fromUtf8(kChoiceHeading);
    for (const QString& f : faults) text += QLatin1Char('\r') + f;
    return text;
}

bool unitKnown(RuleContext& ctx, const QString& unit)
{
    if (unit.isEmpty()) return false;
    store::View units(ctx.dm.store(), keys::Unit::table.db, keys::Unit::table);
    units.open();
    // Each call opens a fresh view on the unit table and looks the name up with locate; an empty
    // unit is refused before any lookup.
    return units.locate(keys::Unit::Name, unit);
}

std::optional<qint64> chooseCurrentGoods(RuleContext& ctx)
{
    store::View& goods = ctx.dm.view(DmView::Tovar);
    if (!goods.isOpen() || goods.isEmpty()) {
        ctx.prompt.inform(platform::kMessageCaption, QString::fromUtf8(kChooseEmpty));
        return std::nullopt;
    }
    const ChoiceFacts item{
        .name = goods.asString(Goods::Name),
        .code = goods.asInt(Goods::Kod),
        .category = goods.asInt(Goods::Kateg_Tovara),
        .unitKnown = unitKnown(ctx, goods.asString(Goods::Ed_Izm)),
        .inPack = goods.asDouble(Goods::In_Pack),
    };
    const QStringList faults = choiceFaults(item);
    if (!faults.isEmpty()) {
        ctx.prompt.inform(platform::kMessageCaption, choiceMessage(faults));
        return std::nullopt;
    }
    return item.code;
}

} // namespace lv::stock
