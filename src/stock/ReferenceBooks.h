#pragma once
// The small reference books (units, categories, VAT rates, countries,
// personnel and the other dictionaries) as data, declared once: which view
// or table each one shows, under which caption and module right, with which
// columns and navigator buttons. One window shows any of them; the menu
// entries that open a book go by its id, which is their handler id.

#include "store/schema/TableDef.h"

#include <string_view>
#include <vector>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::stock {

struct BookColumn {
    std::string_view field;
    std::string_view title;
};

// The navigator buttons a book offers.
enum class BookButtons {
    Full,      // prior, next, insert, edit, post, refresh
    NoInsert,  // prior, next, edit, post, refresh: the rows are fixed, their names may be corrected
};

struct ReferenceBook {
    // The handler id of the main-menu entry that opens the book; for a book
    // that only labels of windows open, the book's own name.
    std::string_view id;
    bool fromMenu;
    std::string_view view;         // data-module view; empty: `table` opened on its own
    store::Db db = store::Db::Basa;  // with `table`
    std::string_view table {};
    std::string_view caption {};   // when the caller gives none
    int module = 0;                // right checked before the book opens; 0: none
    std::vector<BookColumn> columns {};
    BookButtons buttons = BookButtons::Full;
};

const std::vector<ReferenceBook>& referenceBooks();
// The book of an id; nullptr when there is none.
const ReferenceBook* findBook(std::string_view id);

// The book's right, its refusal said: asked before the book opens, whoever
// opens it (its menu entry, a label of another window).
bool admitBook(store::rules::RuleContext& ctx, const ReferenceBook& book);

} // namespace lv::stock
