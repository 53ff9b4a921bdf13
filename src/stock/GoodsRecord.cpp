/*
 * Backs the goods editor and the catalogue actions on the current record of the shared goods view.
 * GoodsRecord checks each action's right. It stores any pending edit through save before a new or
 * copied record is started. A store failure is shown as a message instead of propagating. The free
 * functions fix which fields a copy takes and set the editor's Enter order and reminders.
 */
#include "stock/GoodsRecord.h"

#include "datamodule/rules/RuleContext.h"
#include "stock/StockKeys.h"
#include "store/StoreError.h"

#include <QVariant>
#include <vector>
#include "platform/Prompt.h"

using lv::store::DmView;

namespace lv::stock {

using Goods = keys::Goods;
using store::ViewState;

namespace {

const QString kConfirm = QStringLiteral("Подтверждение");

QStringList names(std::initializer_list<store::FieldKey> keys)
{
    QStringList out;
    for (const store::FieldKey& k : keys) out << k.name();
    return out;
}

const QStringList& editorEnterOrder()
{
    // The order Enter moves through; nextField finds a field by its name in this list.
    static const QStringList order = names({Goods::Name, Goods::Kateg_Tovara, Goods::Ed_Izm, Goods::In_Pack,
        Goods::Artikul, Goods::Cross, Goods::DateReg, Goods::Fab, Goods::CenaGosReestr, Goods::Cena11,
        Goods::In_Pack2, Goods::Country, Goods::Cena1, Goods::Cena2, Goods::Cena3, Goods::Cena4, Goods::Cena5,
        Goods::Cena6, Goods::Cena7, Goods::Cena8, Goods::Cena9, Goods::Cena10, Goods::Artikul1C, Goods::NDS,
        Goods::Knz, Goods::Min, Goods::KolOut, Goods::Ci, Goods::ProcPlus});
    return order;
}

bool pending(store::View& v)
{
    return v.state() == ViewState::Edit || v.state() == ViewState::Insert;
}

QString messageOf(const std::exception& e)
{
    // A platform error carries its own message; any other exception falls back to what().
    if (const auto* pe = dynamic_cast<const platform::Error*>(&e)) return pe->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

const QStringList& copiedFields(CopyKind kind)
{
    static const QStringList editor = names({Goods::Kateg_Tovara, Goods::Name, Goods::Ed_Izm, Goods::NDS,
        Goods::In_Pack, Goods::Artikul, Goods::Min, Goods::Ci, Goods::ProcPlus});
    // The catalogue copy takes every editor field plus the prices and the other describing fields
    // listed.
    static const QStringList catalogue = editor + names({Goods::Knz, Goods::Cena1, Goods::Cena2, Goods::Cena3,
        Goods::Cena4, Goods::Cena5, Goods::Cena6, Goods::Cena7, Goods::Cena8, Goods::Cena9, Goods::Cena10,
        Goods::Cena11, Goods::CenaGosReestr, Goods::Fab, Goods::MinMet, Goods::Check, Goods::Country,
        Goods::In_Pack2, Goods::Artikul1C});
    return kind == CopyKind::Editor ? editor : catalogue;
}

QString nextField(const QString& field)
{
    const QStringList& order = editorEnterOrder();
    const qsizetype at = order.indexOf(field);
    // In_Pack gives Artikul; the last field, ProcPlus, and any field not in the list give an empty
    // string.
    return at >= 0 && at + 1 < order.size() ? order[at + 1] : QString();
}

QString reminderAfter(const QString& field)
{
    if (field == Goods::In_Pack.name()) return QStringLiteral("Не забудьте поставить\rартикул/каталажный номер!\rЕсли это требуется!");
    if (field == Goods::Cena10.name()) return QStringLiteral("Не забудьте поставить\rкод поставщика/код связи\rЕсли это требует учёт!");
    return {};
}

GoodsRecord::GoodsRecord(RuleContext& ctx) : m_ctx(ctx), m_goods(ctx.dm.view(DmView::Tovar)) {}

bool GoodsRecord::startNew()
{
    if (!m_ctx.checkModule(kNewGoodsRight)) return false;
    // A pending edit is stored first; if that fails, no record is appended, so the typed values
    // stay in the buffer.
    if (!save()) return false;
    m_goods.append();
    return true;
}

bool GoodsRecord::startEdit()
{
    if (!m_ctx.checkModule(kEditGoodsRight)) return false;
    if (m_goods.isEmpty()) return false;
    // Only a browsing record is put into edit; one already in edit or insert is left as it is.
    if (m_goods.state() == ViewState::Browse) m_goods.edit();
    return true;
}

bool GoodsRecord::copy(CopyKind kind)
{
    // Only the catalogue copy needs its right; the editor copy needs only a non-empty view and a
    // yes to the question.
    if (kind == CopyKind::Catalogue && !m_ctx.checkModule(kCopyGoodsRight)) return false;
    if (m_goods.isEmpty()) return false;
    if (!m_ctx.prompt.askYesNo(kConfirm, QString::fromUtf8(kCopyQuestion))) return false;
    // The original as shown, a pending edit included, before the buffer
    // becomes the new record's.
    std::vector<QVariant> values;
    for (const QString& f : copiedFields(kind)) values.push_back(m_goods.value(f));
    if (!save()) return false;
    m_goods.insert();
    const QStringList& fields = copiedFields(kind);
    // The same list is used for reading and writing, so values[i] belongs to fields[i].
    for (qsizetype i = 0; i < fields.size(); ++i) m_goods.setValue(fields[i], values[size_t(i)]);
    return true;
}

bool GoodsRecord::save()
{
    if (!pending(m_goods)) return true;
    try {
        m_goods.post();
        return true;
    } catch (const std::exception& e) {
        m_ctx.prompt.error(platform::kMessageCaption, messageOf(e));
        return false;
    }
}

QString GoodsRecord::leaveField(const QString& field)
{
    const QString reminder = reminderAfter(field);
    if (!reminder.isEmpty()) m_ctx.prompt.inform(platform::kMessageCaption, reminder);
    return nextField(field);
}

void GoodsRecord::flipDiscounts()
{
    // An empty view is left alone only while browsing; a record being inserted can still be
    // flipped.
    if (m_goods.isEmpty() && m_goods.state() == ViewState::Browse) return;
    if (m_goods.state() == ViewState::Browse) m_goods.edit();
    m_goods.setValue(Goods::Check, !m_goods.asBool(Goods::Check));
}

} // namespace lv::stock
