#pragma once
// The searches and filters of the catalogue's goods view ("Tovar").
//
// Searches only move the current record: the name, code, category and
// article searches position on the first item, in the view's order, that
// begins with what was typed (case counts); the exact article search
// compares whole articles, both sides trimmed. An empty search text (after
// trimming) moves nothing: an empty article is never "found".
//
// The filters keep the items whose upper-cased name (or article) contains
// the upper-cased text. They are the view's own filter callback, which reads
// the catalogue's state written here (WindowState::catalogue), and the same test in SQL for the engine, so a
// read of the view asks only for the items that pass; at most one of them
// is on at a time.

#include <QString>

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::stock {

using store::rules::RuleContext;

inline constexpr const char* kArticleNotFound = "Товар не найден ! ";

class GoodsSearch {
public:
    explicit GoodsSearch(RuleContext& ctx);

    // Each returns true when it moved to a matching item.
    bool byName(const QString& typed);
    bool byCode(qint64 code);
    bool byCategory(qint64 category);
    // On the article, or on the link code while `useLinkCode` ("Код связи").
    bool byArticle(const QString& typed);
    // ">>": the first item whose trimmed article equals the trimmed text.
    // None: "Товар не найден ! " + the text, and the view stays on its last item.
    bool exactArticle(const QString& typed);

    // The filter buttons: each switches itself and turns the other off.
    // The text is read when the button is pressed.
    void toggleNameFilter(const QString& nameText);
    void toggleArticleFilter(const QString& articleText);
    // Text typed while a filter is on: the list is filtered anew by it.
    // Returns true when the list changed its filter.
    bool retype(const QString& nameText, const QString& articleText);
    // The name box's text changed: while the name filter is on, the view
    // shows the items holding the new text, from the first.
    void setNameFilterText(const QString& nameText);
    bool nameFilterOn() const;
    bool articleFilterOn() const;
    // The texts the filters filter by (kept while the window is closed).
    QString nameFilterText() const;
    QString articleFilterText() const;
    // Button captions: "Вкл." / "Выкл." (the article button "Выкл" when off).
    QString nameFilterCaption() const;
    QString articleFilterCaption() const;

    void setUseLinkCode(bool on);
    bool useLinkCode() const;

private:
    QString articleField() const;
    void applyFilters();

    RuleContext& m_ctx;
    store::View& m_goods;
};

} // namespace lv::stock
