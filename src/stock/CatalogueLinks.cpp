/*
 * Couples the catalogue's goods view and category view in one of three modes that are kept in the
 * shared window state. apply records the mode, opens both views, clears any existing master links
 * and re-links them, so the current item and category stay in place. release undoes the link when
 * the window closes. categoryMoved and goodsMoved keep the two lists in step by hand only in "<=>"
 * mode, where no master link exists. The category order (by code or by name) is a separate flag,
 * flipped by toggleCategoryOrder and honoured by apply.
 */
#include "stock/CatalogueLinks.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "stock/StockKeys.h"
#include "store/View.h"

using lv::store::DmView;

namespace lv::stock {

using Goods = keys::Goods;

namespace {

const QString kGoodsByName = QStringLiteral("Name_");
const QString kGoodsByCategory = QStringLiteral("Kateg");

// Re-places a view on record `id` after its order or link changed.
void keepGoods(store::View& view, qint64 id)
{
    // A code of 0 means no record was current, so the view is left where it is.
    if (id != 0) view.locate(Goods::Kod, id);
}
void keepCategory(store::View& view, qint64 id)
{
    if (id != 0) view.locate(QStringLiteral("KOD"), id);
}

} // namespace

QString modeMark(LinkMode mode)
{
    switch (mode) {
    case LinkMode::CategoryToGoods: return QStringLiteral("=>");
    case LinkMode::GoodsToCategory: return QStringLiteral("<=");
    case LinkMode::Both: break;
    }
    // The Both mode reaches this line by breaking out of the switch, as does any value outside the
    // enum, so both show "<=>".
    return QStringLiteral("<=>");
}

QString modeCaption(LinkMode mode)
{
    // For example, GoodsToCategory gives "Категория<=товар".
    return QStringLiteral("Категория") + modeMark(mode) + QStringLiteral("товар");
}

CatalogueLinks::CatalogueLinks(RuleContext& ctx)
    : m_ctx(ctx), m_goods(ctx.dm.view(DmView::Tovar)), m_categories(ctx.dm.view(DmView::KategTovar))
{
}

LinkMode CatalogueLinks::mode() const
{
    // The mode is kept as an int in the shared window state, so it survives the window and is cast
    // back here.
    return LinkMode(m_ctx.windows.catalogue.linkMode);
}

void CatalogueLinks::apply(LinkMode mode)
{
    m_ctx.windows.catalogue.linkMode = int(mode);
    if (!m_goods.isOpen()) m_goods.open();
    if (!m_categories.isOpen()) m_categories.open();
    const qint64 item = m_goods.recordId();
    // With an item current, its own category is the one to keep; otherwise the category view's
    // current record is used.
    const qint64 category = item ? m_goods.asInt(Goods::Kateg_Tovara) : m_categories.recordId();
    // Both master links are cleared before any index changes, so that a still-linked view does not
    // refilter while the order is being changed.
    m_goods.clearMaster();
    m_categories.clearMaster();
    if (categoriesByName()) m_categories.setIndexFieldNames(QStringLiteral("NAME;KOD"));
    else m_categories.setIndexName(QString());
    switch (mode) {
    case LinkMode::Both:
        m_goods.setIndexName(kGoodsByName);
        keepCategory(m_categories, category);
        keepGoods(m_goods, item);
        break;
    case LinkMode::CategoryToGoods:
        // The category is positioned before the goods are linked to it, so the goods range follows
        // that category and the item can then be located inside it.
        keepCategory(m_categories, category);
        m_goods.setIndexName(kGoodsByCategory);
        m_goods.setMaster(&m_categories, QStringLiteral("KOD"));
        keepGoods(m_goods, item);
        break;
    case LinkMode::GoodsToCategory:
        m_goods.setIndexName(kGoodsByName);
        keepGoods(m_goods, item);
        // Code order is forced here, whatever categoriesByName says, because the master link from
        // the goods view matches on the category code.
        m_categories.setIndexName(QString());
        m_categories.setMaster(&m_goods, Goods::Kateg_Tovara);
        break;
    }
}

void CatalogueLinks::release()
{
    // A closed goods view has no current item, so 0 is used and no relocation happens.
    const qint64 item = m_goods.isOpen() ? m_goods.recordId() : 0;
    m_goods.clearMaster();
    m_categories.clearMaster();
    if (m_goods.isOpen()) {
        // The goods view is given back the category-then-name order. The category view is only
        // unlinked here; its index is not changed.
        m_goods.setIndexFieldNames(QStringLiteral("Kateg_Tovara;Name"));
        keepGoods(m_goods, item);
    }
}

bool CatalogueLinks::categoryMoved()
{
    if (mode() != LinkMode::Both || m_categories.isEmpty()) return false;
    // The goods view moves to the first item whose Kateg_Tovara equals the current category code.
    // The result is false when no such item is found.
    return m_goods.locate(Goods::Kateg_Tovara, m_categories.recordId());
}

bool CatalogueLinks::goodsMoved()
{
    // The sync is skipped unless the goods view is browsing, so a record being edited or inserted
    // does not drag the category list along.
    if (mode() != LinkMode::Both || m_goods.isEmpty() || m_goods.state() != store::ViewState::Browse) return false;
    return m_categories.locate(QStringLiteral("KOD"), m_goods.asInt(Goods::Kateg_Tovara));
}

void CatalogueLinks::toggleCategoryOrder()
{
    m_ctx.windows.catalogue.categoriesByName = !categoriesByName();
    // The flag is flipped even in "<=" mode, where it takes effect only when another mode is
    // applied.
    const qint64 category = m_categories.recordId();
    // The "<=" link keeps the code order its master link needs.
    if (mode() == LinkMode::GoodsToCategory) return;
    if (categoriesByName()) m_categories.setIndexFieldNames(QStringLiteral("NAME;KOD"));
    else m_categories.setIndexName(QString());
    keepCategory(m_categories, category);
}

bool CatalogueLinks::categoriesByName() const
{
    return m_ctx.windows.catalogue.categoriesByName;
}

} // namespace lv::stock
