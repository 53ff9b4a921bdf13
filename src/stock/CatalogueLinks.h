#pragma once
// How the catalogue's category list and goods list follow each other:
//  "<=>" both lists whole; goods by name; moving in one positions the other;
//  "=>"  the goods list shows only the current category's goods;
//  "<="  the category list shows only the current item's category.
// The mode lasts while the program runs (it is kept in the catalogue's
// window state, WindowState::catalogue). The catalogue window applies it when shown and releases it when
// closed, so the shared goods view is never left narrowed for the windows
// that read it after.
//
// Views: "Tovar" (goods, shared) and "KategTovar" (the catalogue's own
// category view).

#include <QString>

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::stock {

using store::rules::RuleContext;

enum class LinkMode { Both, CategoryToGoods, GoodsToCategory };

// "<=>", "=>", "<=" as the window's label shows the mode.
QString modeMark(LinkMode mode);
// The menu entries: "Категория<=>товар", "Категория=>товар", "Категория<=товар".
QString modeCaption(LinkMode mode);

class CatalogueLinks {
public:
    explicit CatalogueLinks(RuleContext& ctx);

    LinkMode mode() const;
    // Links the two views as `mode` asks, keeping the current item.
    void apply(LinkMode mode);
    // Both views back to their own order, unlinked, on the same item.
    void release();

    // "<=>": the goods list on the first item of the current category.
    bool categoryMoved();
    // "<=>": the category list on the current item's category (not while
    // the item is being edited).
    bool goodsMoved();

    // A click on the category grid's title: code order and name order in turn.
    void toggleCategoryOrder();
    bool categoriesByName() const;

    store::View& goods() { return m_goods; }
    store::View& categories() { return m_categories; }

private:
    RuleContext& m_ctx;
    store::View& m_goods;
    store::View& m_categories;
};

} // namespace lv::stock
