#include "stock/GoodsSearch.h"

#include "datamodule/rules/RecordFilters.h"
#include "datamodule/rules/RuleContext.h"
#include "stock/StockKeys.h"
#include "store/Conditions.h"
#include "platform/Prompt.h"

using lv::store::DmView;

namespace lv::stock {

using Goods = keys::Goods;
using store::LocateOptions;

namespace {


// The filter callback's test in SQL, so a read asks the engine only for the
// items that pass instead of reading every item into the callback. The
// store's containment ignores case as the callback does.
store::View::Prefilter filterInSql(RuleContext& ctx)
{
    QString field, text;
    const store::rules::CatalogueState& c = ctx.windows.catalogue;
    if (c.articleOn) {
        field = c.useArtikul1C ? QString(Goods::Artikul1C) : QString(Goods::Artikul);
        text = c.articleText;
    } else if (c.nameOn) {
        field = Goods::Name.name();
        text = c.nameText;
    }
    store::View::Prefilter p;
    if (text.isEmpty()) return p;
    // Names through the engine's search of kept texts and their trigram
    // index: a part of three letters finds its items without reading every
    // item of a big catalogue.
    if (field == QString(Goods::Name)) return store::rules::containingText(ctx, ctx.dm.view(DmView::Tovar), field, text);
    const store::SqlCondition contains = store::where::textContains(field, text);
    return {contains.sql, contains.params};
}

} // namespace

GoodsSearch::GoodsSearch(RuleContext& ctx) : m_ctx(ctx), m_goods(ctx.dm.view(DmView::Tovar))
{
    RuleContext* c = &ctx;
    m_goods.prefilter = [c] { return filterInSql(*c); };
}

bool GoodsSearch::byName(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) return false;
    return m_goods.locate(Goods::Name, text, LocateOptions{.partialKey = true});
}

bool GoodsSearch::byCode(qint64 code)
{
    return m_goods.locate(Goods::Kod, code);
}

bool GoodsSearch::byCategory(qint64 category)
{
    return m_goods.locate(Goods::Kateg_Tovara, category);
}

bool GoodsSearch::byArticle(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) return false;
    return m_goods.locate(articleField(), text, LocateOptions{.partialKey = true});
}

bool GoodsSearch::exactArticle(const QString& typed)
{
    const QString text = typed.trimmed();
    // Stored articles may carry spaces the engine's equality would not
    // forgive, so the items are compared one by one, both sides trimmed.
    if (!text.isEmpty() && !m_goods.isEmpty()) {
        m_goods.first();
        for (;;) {
            if (m_goods.asString(Goods::Artikul).trimmed() == text) return true;
            const qint64 at = m_goods.recordId();
            m_goods.next();
            if (m_goods.recordId() == at) break;   // nothing after it
        }
    }
    m_goods.last();
    m_ctx.prompt.inform(platform::kMessageCaption, QString::fromUtf8(kArticleNotFound) + typed);
    return false;
}

void GoodsSearch::toggleNameFilter(const QString& nameText)
{
    const bool on = !nameFilterOn();
    m_ctx.windows.catalogue.nameText = nameText;
    m_ctx.windows.catalogue.nameOn = on;
    m_ctx.windows.catalogue.articleOn = false;
    applyFilters();
}

void GoodsSearch::toggleArticleFilter(const QString& articleText)
{
    const bool on = !articleFilterOn();
    m_ctx.windows.catalogue.articleText = articleText;
    m_ctx.windows.catalogue.articleOn = on;
    m_ctx.windows.catalogue.nameOn = false;
    applyFilters();
}

bool GoodsSearch::retype(const QString& nameText, const QString& articleText)
{
    const bool name = nameFilterOn() && m_ctx.windows.catalogue.nameText != nameText;
    const bool article = articleFilterOn() && m_ctx.windows.catalogue.articleText != articleText;
    if (!name && !article) return false;
    m_ctx.windows.catalogue.nameText = nameText;
    m_ctx.windows.catalogue.articleText = articleText;
    m_goods.refresh();
    return true;
}

void GoodsSearch::setNameFilterText(const QString& nameText)
{
    if (retype(nameText, m_ctx.windows.catalogue.articleText))
        m_goods.first();
    else
        m_ctx.windows.catalogue.nameText = nameText;
}

bool GoodsSearch::nameFilterOn() const
{
    return m_ctx.windows.catalogue.nameOn;
}

bool GoodsSearch::articleFilterOn() const
{
    return m_ctx.windows.catalogue.articleOn;
}

QString GoodsSearch::nameFilterText() const
{
    return m_ctx.windows.catalogue.nameText;
}

QString GoodsSearch::articleFilterText() const
{
    return m_ctx.windows.catalogue.articleText;
}

QString GoodsSearch::nameFilterCaption() const
{
    return nameFilterOn() ? QStringLiteral("Вкл.") : QStringLiteral("Выкл.");
}

QString GoodsSearch::articleFilterCaption() const
{
    return articleFilterOn() ? QStringLiteral("Вкл.") : QStringLiteral("Выкл");
}

void GoodsSearch::setUseLinkCode(bool on)
{
    m_ctx.windows.catalogue.useArtikul1C = on;
    // The article filter reads the field as it filters: show it anew.
    if (articleFilterOn()) applyFilters();
}

bool GoodsSearch::useLinkCode() const
{
    return m_ctx.windows.catalogue.useArtikul1C;
}

QString GoodsSearch::articleField() const
{
    return useLinkCode() ? QString(Goods::Artikul1C) : QString(Goods::Artikul);
}

void GoodsSearch::applyFilters()
{
    // The callback reads the catalogue's state at every read: the view is read anew
    // whether filtering stays on or goes off.
    m_goods.setFiltered(nameFilterOn() || articleFilterOn());
    m_goods.refresh();
}

} // namespace lv::stock
