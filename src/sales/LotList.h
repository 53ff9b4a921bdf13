#pragma once
// The stock list of the sales desk, apart from its widgets: the lot list
// (the data module's KartaOborot, one row per stock lot) or the product
// list (one row per goods item with its summed remainder), its permanent
// filter, sort orders, searches, the receipt-document filter and the price
// level shown.
//
// The lot list's record filter reads WindowState::lotList (WindowState.h);
// this class sets it and refreshes the view. The desk's buttons "+" and
// "++" (WindowState::desk.autoAddTag and plusPlusTag) are 1 while the
// product list is shown.

#include "store/query/Query.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::sales {

enum class StockMode { Lots, Products };

// "Сортировка остатков": caption and the named index of KARTA (empty: the card code).
struct StockOrder {
    const char* caption;
    const char* index;
};
const std::vector<StockOrder>& stockOrders();
inline constexpr int kDefaultStockOrder = 1;   // "По категориям"

// The product list query over the lots. An empty column counts as 0, as
// it does everywhere else a lot's remainder is read.
inline constexpr const char* kProductListQuery =
    "SELECT Kod_Tovar,  NAME, sum(Cena_Prodag-Cena_Prodag) Cena_Prodag,  "
    "SUM(  COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, 0)  ) Kol,  sum(Orig_pak-Orig_pak) Orig_pak "
    "FROM \"Karta.DB\" Karta where (COALESCE(Ostatok_Kol_SkladN1, 0) + COALESCE(Ostatok_Kol_SkladN2, 0) )>0 GROUP BY Kod_Tovar, NAME";

class LotList {
public:
    explicit LotList(store::rules::RuleContext& ctx);
    ~LotList();

    store::View& view();   // KartaOborot

    // ---- mode ("&Карта" / "Прай&с")
    StockMode mode() const { return m_mode; }
    QString modeCaption() const;
    // Switching to products turns the name filter and the price check off,
    // opens the product list on the product of the current lot and sets the
    // add flags; switching back stands the lot list on the first lot of the
    // current product and clears them.
    void setMode(StockMode mode);
    // The product list while in product mode (nullptr otherwise), and its current row.
    store::Query* products() { return m_products.get(); }
    int productRow() const { return m_productRow; }
    void setProductRow(int row) { m_productRow = row; }
    qint64 currentGoods();   // goods code of the current lot or product, 0 when none

    // ---- the permanent filter
    bool nameFilter() const { return m_nameFilter; }
    void setNameFilter(bool on);                 // refreshes the list
    QString nameFilterCaption() const;           // "Вкл." / "Выкл."
    QString nameColumnTitle() const;             // title of the name column
    bool priceCheck() const { return m_priceCheck; }
    void setPriceCheck(bool on);                 // "Цена продажи<=цене бухгалтерии"

    // ---- sort orders
    int sortOrder() const { return m_order; }
    void setSortOrder(int index);                // index into stockOrders()

    // ---- searches
    // The name search box changed: the filter takes its text (the list is
    // refreshed while the name filter is on) and the list stands on the
    // first lot whose name begins with the trimmed text, in the current
    // order; true then. When no shown lot's name begins with it, the list
    // goes back to the lot it stood on before the typing moved it (the one
    // the operator chose, which the search box's earlier letters may have
    // left for another) and the miss is kept for the desk to show until the
    // next search. An empty text searches nothing and misses nothing.
    bool searchName(const QString& text);
    bool nameSearchMissed() const { return m_searchMissed; }
    // "Товар не найден ! [ text ]" while the last search missed, else empty.
    QString nameSearchMessage() const;
    QString searchText() const { return m_searchText; }
    // The code search: the first lot (product) of the goods code.
    bool locateGoods(qint64 code);
    // Enter in the code search: true when the current lot (product) is of
    // that goods code; otherwise shows the refusal and returns false.
    bool confirmGoods(qint64 code);
    // Article search: the first lot whose Artikul begins with the text; and
    // ">>": the lot whose trimmed Artikul equals the trimmed text, scanning
    // from the first lot; a miss shows "Товар не найден ! [ text ]".
    bool locateArticle(const QString& text);
    bool findArticle(const QString& text);

    // ---- receipt-document filter ("ФИЛЬТР    №")
    // Shows only the lots of receipt document `number` of `date`, in card
    // code order. No such document: the warning, the list keeps its filter, false.
    bool applyReceiptFilter(int number, const QDate& date);
    void clearReceiptFilter();                   // back to the index "karta"
    bool receiptFilter() const { return m_receiptFilter; }

    // ---- price shown
    int priceNumber() const { return m_priceNumber; }
    // "№ цены": with SpinEditCenaProdag = 2 the list shows level N of the
    // goods item's prices; the list is read again and keeps its lot.
    void setPriceNumber(int n);
    // The price the list shows for a lot of `goods` whose own price is `lotPrice`.
    double shownPrice(qint64 goods, double lotPrice);
    // The article column: with SpinEditFabArtikul = 1 the goods item's
    // serial Fab, otherwise the lot's own article.
    QString shownArticle(qint64 goods, const QString& lotArticle);

    // Re-reads the list, keeping the current lot (in product mode, the
    // product list too, keeping the current product).
    void refresh();

private:
    // The first lot in the list's order whose name begins with `prefix`,
    // found by one indexed statement over what the list's filter asks that
    // SQL can tell; 0 when there is none.
    qint64 firstByName(const QString& prefix);
    std::optional<double> goodsPrice(qint64 goods, int level);

    store::rules::RuleContext& m_ctx;
    StockMode m_mode = StockMode::Lots;
    std::unique_ptr<store::Query> m_products;
    int m_productRow = -1;
    bool m_nameFilter = false;
    bool m_priceCheck = false;
    int m_order = kDefaultStockOrder;
    QString m_searchText;
    bool m_searchMissed = false;
    qint64 m_searchOrigin = 0;   // the lot stood on before the typing moved the list
    qint64 m_searchLanded = 0;   // the lot the last search left the list on
    bool m_receiptFilter = false;
    int m_priceNumber = 1;
    QHash<qint64, std::optional<double>> m_priceCache;   // goods code → shown level price
};

} // namespace lv::sales
