/*
 * Drives the desk's stock list over the data module's KartaOborot view. In lots mode every call
 * works on that view; in products mode a query of goods items is opened, and m_productRow alone
 * records which row is current, so each read walks the query back to that row. The name filter,
 * price check, search text and receipt filter go both into members and into the window state, and
 * refresh reads the list again after each switch. A shown price or article may come from the goods
 * item's Tovar record instead of the lot's.
 */
#include "sales/LotList.h"

#include "config/Settings.h"
#include "store/Conditions.h"
#include "store/FirstInOrder.h"
#include "store/StoreError.h"
#include "store/StoredRow.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/ViewOrder.h"
#include "store/filter/FilterParser.h"
#include "datamodule/rules/RecordFilters.h"
#include "datamodule/rules/RuleContext.h"
#include "store/schema/Keys.h"

using lv::store::DmView;

namespace lv::sales {

using store::View;
namespace keys = store::keys;

namespace {

using keys::Karta;

// The goods column of the products query: a column of its result, not of a table.
const QString kGoodsColumn = QStringLiteral("Kod_Tovar");

} // namespace

// setSortOrder takes a position in this vector; each entry pairs a caption with the index name it
// puts on the view.
const std::vector<StockOrder>& stockOrders()
{
    static const std::vector<StockOrder> orders{
        {"По документам", "Food"},
        {"По категориям", "karta"},
        {"По наименованию", "name_"},
        {"По коду товара", "KodTovar"},
        {"По коду карты", ""},
    };
    return orders;
}

LotList::LotList(store::rules::RuleContext& ctx) : m_ctx(ctx)
{
    // A new list starts from cleared window switches, so an earlier list's filters do not carry
    // over.
    m_ctx.windows.lotList = {};
}

LotList::~LotList() = default;

View& LotList::view()
{
    return m_ctx.dm.view(DmView::KartaOborot);
}

void LotList::refresh()
{
    View& v = view();
    // Only a browsing view is read again, so a record being edited is left as it is.
    if (v.isOpen() && v.state() == store::ViewState::Browse) v.refresh();
    if (m_mode != StockMode::Products || !m_products) return;
    // Read before the query is closed, because in products mode it comes from the query row; after
    // reopening, that item's row is found again, else row 0, or -1 when the query is empty.
    const qint64 goods = currentGoods();
    m_products->close();
    m_products->open();
    m_productRow = m_products->isEmpty() ? -1 : 0;
    int row = 0;
    for (m_products->first(); !m_products->eof(); m_products->next(), ++row)
        if (m_products->asInt(kGoodsColumn) == goods) {
            m_productRow = row;
            break;
        }
}

// ------------------------------------------------------------------ mode

QString LotList::modeCaption() const
{
    return m_mode == StockMode::Lots ? QStringLiteral("&Карта") : QStringLiteral("Прай&с");
}

qint64 LotList::currentGoods()
{
    if (m_mode == StockMode::Products) {
        // The query's cursor is not kept on the current row, so it is walked from the first row to
        // m_productRow: for a row of 2 that is first, then next twice.
        if (!m_products || m_productRow < 0 || m_productRow >= m_products->recordCount()) return 0;
        m_products->first();
        for (int i = 0; i < m_productRow; ++i) m_products->next();
        return m_products->asInt(kGoodsColumn);
    }
    View& v = view();
    return v.isOpen() && !v.isEmpty() ? v.asInt(Karta::Kod_Tovar) : 0;
}

void LotList::setMode(StockMode mode)
{
    if (mode == m_mode) return;
    if (mode == StockMode::Products) {
        const qint64 goods = currentGoods();   // the product of the lot stood on before the filters go
        if (m_nameFilter) setNameFilter(false);
        if (m_priceCheck) setPriceCheck(false);
        m_products = std::make_unique<store::Query>(m_ctx.dm.store(), store::Db::RedoRazuSpider,
                                                    QString::fromUtf8(kProductListQuery));
        m_products->open();
        m_mode = StockMode::Products;
        m_productRow = m_products->isEmpty() ? -1 : 0;
        int row = 0;
        for (m_products->first(); !m_products->eof(); m_products->next(), ++row)
            if (m_products->asInt(kGoodsColumn) == goods) {
                m_productRow = row;
                break;
            }
        // In products mode the desk's auto-add and "++" tags are 1; going back to lots sets them
        // to 0.
        m_ctx.windows.desk.autoAddTag = 1;
        m_ctx.windows.desk.plusPlusTag = 1;
        return;
    }
    // Read while the query still exists, so the lots list can be put on a lot of the same goods
    // item.
    const qint64 goods = currentGoods();
    m_ctx.windows.desk.autoAddTag = 0;
    m_ctx.windows.desk.plusPlusTag = 0;
    m_mode = StockMode::Lots;
    m_products.reset();
    m_productRow = -1;
    View& v = view();
    if (goods != 0 && v.isOpen()) v.locate(Karta::Kod_Tovar, goods);
}

// ------------------------------------------------------------------ filter

void LotList::setNameFilter(bool on)
{
    m_nameFilter = on;
    m_ctx.windows.lotList.nameOn = on;
    refresh();
}

QString LotList::nameFilterCaption() const
{
    return m_nameFilter ? QStringLiteral("Вкл.") : QStringLiteral("Выкл.");
}

QString LotList::nameColumnTitle() const
{
    return m_nameFilter ? QStringLiteral("фильтр [наименование товара]") : QStringLiteral("Наименование товара");
}

void LotList::setPriceCheck(bool on)
{
    m_priceCheck = on;
    m_ctx.windows.lotList.priceNotAbovePurchase = on;
    refresh();
}

// ------------------------------------------------------------------ orders

void LotList::setSortOrder(int index)
{
    // An index outside the vector is ignored and the order stays as it was.
    if (index < 0 || index >= int(stockOrders().size())) return;
    m_order = index;
    view().setIndexName(QString::fromLatin1(stockOrders()[size_t(index)].index));
}

// ------------------------------------------------------------------ searches

bool LotList::searchName(const QString& text)
{
    // The text and the cleared miss flag are stored before any check, so the name filter and
    // nameSearchMessage use this text even when the view is not browsing.
    m_searchText = text;
    m_searchMissed = false;
    m_ctx.windows.lotList.nameText = text;
    const QString prefix = text.trimmed();
    View& v = view();
    if (!v.isOpen() || v.state() != store::ViewState::Browse) return false;
    // A list standing elsewhere than the last search left it was moved by
    // the operator: that lot is the one a miss goes back to.
    if (v.recordId() != m_searchLanded) m_searchOrigin = v.recordId();
    // The statement keeps every lot the list may show; the view itself has
    // the last word, so a lot its record filter hides is never stood on.
    // Standing on the lot reads the list again from it with the new text, so
    // the list is refreshed only when there is no such lot.
    const qint64 candidate = prefix.isEmpty() ? 0 : firstByName(prefix);
    // The candidate is stood on by the view's key; locate fails when the view's record filter
    // hides it.
    bool found = candidate != 0 && v.locate(v.info().key, candidate);
    if (!found) {
        if (m_nameFilter) refresh();
        // Fallback: a case-insensitive partial match on NAME in the view's own order, tried only
        // when the statement found some lot.
        if (candidate != 0) found = v.locate(Karta::NAME, prefix, {.caseInsensitive = true, .partialKey = true});
    }
    if (!found && !prefix.isEmpty()) {
        // Never left on a lot an earlier letter found: Enter or "+" would sell it.
        if (m_searchOrigin != 0 && v.recordId() != m_searchOrigin) v.locate(v.info().key, m_searchOrigin);
        m_searchMissed = true;
    }
    // Remembered so the next search can tell whether the operator has moved the list since.
    m_searchLanded = v.recordId();
    return found;
}

QString LotList::nameSearchMessage() const
{
    if (!m_searchMissed) return {};
    return QStringLiteral("Товар не найден ! [ ") + m_searchText.trimmed() + QStringLiteral(" ]");
}

qint64 LotList::firstByName(const QString& prefix)
{
    View& v = view();
    const store::TableInfo& t = v.info();
    // The name range is what the name index holds: the engine seeks instead of reading the table.
    std::vector<store::SqlCondition> where = store::where::startsWith(t, Karta::NAME, prefix);
    where.push_back(store::where::sumNotZero(t, {Karta::Ostatok_Kol_SkladN1, Karta::Ostatok_Kol_SkladN2}));
    // The name filter matches the untrimmed search text, while the name range uses the trimmed
    // prefix.
    if (m_nameFilter) where.push_back(store::where::textContains(Karta::NAME, m_searchText));
    if (m_priceCheck) where.push_back(store::where::notLess(t, Karta::Cena_Pokup, Karta::Cena_Prodag));
    // In category order a short prefix matches lots of every category, and
    // sorting them all costs far more than asking each category in turn.
    const store::IndexInfo* index = v.indexName().isEmpty() ? nullptr : t.index(v.indexName());
    // The comparison ignores case; for example, an index on Kod_Kategorii then NAME turns on the
    // per-category search, while one starting with NAME does not.
    const bool byCategory = index && index->fields.size() >= 2 &&
                            index->fields[0].compare(Karta::Kod_Kategorii.name(), Qt::CaseInsensitive) == 0 &&
                            index->fields[1].compare(Karta::NAME.name(), Qt::CaseInsensitive) == 0;
    return store::firstInOrder(v, where, byCategory);
}

bool LotList::locateGoods(qint64 code)
{
    if (m_mode == StockMode::Products) {
        if (!m_products) return false;
        int row = 0;
        // The query cursor is left on the matching row and m_productRow is set to it; on a miss
        // m_productRow is unchanged.
        for (m_products->first(); !m_products->eof(); m_products->next(), ++row)
            if (m_products->asInt(kGoodsColumn) == code) {
                m_productRow = row;
                return true;
            }
        return false;
    }
    View& v = view();
    return v.isOpen() && v.state() == store::ViewState::Browse && v.locate(Karta::Kod_Tovar, code);
}

bool LotList::confirmGoods(qint64 code)
{
    // Code 0 is never confirmed, even when the list stands on no goods item.
    if (currentGoods() == code && code != 0) return true;
    m_ctx.prompt.inform(QStringLiteral("Сообщение"),
                        QStringLiteral("Текущая позиция товара в остатках не равна <> ") + QString::number(code));
    return false;
}

bool LotList::locateArticle(const QString& text)
{
    View& v = view();
    if (text.isEmpty() || !v.isOpen() || v.state() != store::ViewState::Browse) return false;
    // Unlike the name search, the article match is case-sensitive; it is a partial match from the
    // start of the key.
    return v.locate(Karta::Artikul, text, {.caseInsensitive = false, .partialKey = true});
}

bool LotList::findArticle(const QString& text)
{
    const QString wanted = text.trimmed();
    View& v = view();
    // A reader of its own walks the list, so the working view moves only to the find.
    View reader(v.store(), v.db(), v.tableName());
    // The reader copies the list's record filter hook, index, filter and filter switch, so it
    // walks the same lots in the same order.
    reader.hooks.onFilterRecord = v.hooks.onFilterRecord;
    reader.setIndexName(v.indexName());
    reader.setFilter(v.filter());
    reader.setFiltered(v.filtered());
    reader.open();
    for (reader.first(); !reader.eof(); reader.next()) {
        // Only the first lot whose trimmed article equals the trimmed text is tried; when the list
        // cannot stand on it, the not-found message is shown.
        if (reader.asString(Karta::Artikul).trimmed() == wanted) {
            if (v.locate(Karta::Kod, reader.asInt(Karta::Kod))) return true;
            break;
        }
    }
    m_ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Товар не найден ! [ ") + text + QStringLiteral(" ]"));
    return false;
}

// ------------------------------------------------------------------ receipt filter

bool LotList::applyReceiptFilter(int number, const QDate& date)
{
    // One formatted day goes into both filters, so the document and its lots are matched on the
    // same date.
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    View dok(m_ctx.dm.store(), keys::Dok::table.db, keys::Dok::table);
    dok.setFilter(QStringLiteral("N_nakladnoi=%1 and DATA='%2'").arg(number).arg(day));
    dok.setFiltered(true);
    dok.open();
    if (dok.isEmpty()) {
        m_ctx.prompt.warn(QStringLiteral("Внимание!"), QStringLiteral("Документ не обнаружен! Будьте внимательны!"));
        return false;
    }
    View& v = view();
    // The lots are filtered by the code of the first document found with that number and date, and
    // the named index is cleared.
    v.setFilter(QStringLiteral("Nakladnaj=%1 and DATA='%2'").arg(dok.asInt(keys::Dok::Kod)).arg(day));
    v.setIndexName(QString());
    m_receiptFilter = true;
    return true;
}

void LotList::clearReceiptFilter()
{
    View& v = view();
    v.setFilter(QString());
    // Clearing restores the "karta" index and the default order number along with the empty
    // filter.
    v.setIndexName(QStringLiteral("karta"));
    m_order = kDefaultStockOrder;
    m_receiptFilter = false;
}

// ------------------------------------------------------------------ prices

void LotList::setPriceNumber(int n)
{
    if (n == m_priceNumber) return;
    m_priceNumber = n;
    // Cached prices belong to the old price number, so they are dropped.
    m_priceCache.clear();
    refresh();
}

std::optional<double> LotList::goodsPrice(qint64 goods, int level)
{
    const store::StoredRow item(m_ctx.dm.store(), keys::Tovar::table.db, keys::Tovar::table, goods);
    if (!item.found()) return std::nullopt;
    // The field is picked by level: level 3 reads Cena3.
    return item.asDouble(QStringLiteral("Cena%1").arg(level));
}

double LotList::shownPrice(qint64 goods, double lotPrice)
{
    // Only when the SpinEditCenaProdag setting is 2 is a price level of the goods item shown;
    // otherwise the lot's own price is shown.
    if (m_ctx.settings.number(QStringLiteral("SpinEditCenaProdag")) != 2) return lotPrice;
    // A price number from 2 to 10 is used as it is; any other, for example 0, reads Cena1.
    const int level = m_priceNumber >= 2 && m_priceNumber <= 10 ? m_priceNumber : 1;
    auto it = m_priceCache.find(goods);
    // A goods item with no Tovar record is cached as empty too, so it is not read again, and it
    // shows 0.
    if (it == m_priceCache.end()) it = m_priceCache.insert(goods, goodsPrice(goods, level));
    return it->value_or(0.0);
}

QString LotList::shownArticle(qint64 goods, const QString& lotArticle)
{
    // When the SpinEditFabArtikul setting is 1, the shown article is the goods item's Fab field
    // instead of the lot's article.
    if (m_ctx.settings.number(QStringLiteral("SpinEditFabArtikul")) != 1) return lotArticle;
    return store::StoredRow(m_ctx.dm.store(), keys::Tovar::table.db, keys::Tovar::table, goods).asString(QStringLiteral("Fab"));
}

} // namespace lv::sales
