#pragma once
// The reference books attached to the window that hosts them: each book
// the menu opens gets its handler, and other windows open a book by its id
// under their label's caption to show it, edit it or pick a row of it.

#include <QString>
#include <functional>
#include <optional>
#include <string_view>

namespace lv::store::rules {
class RuleContext;
}
namespace lv::stock {
struct ReferenceBook;
}

namespace lv::app {

class CommandHost;
class ReferenceBookWindow;

class ReferenceBookCommands {
public:
    ReferenceBookCommands(CommandHost& host, store::rules::RuleContext& rules);

    // Shows the book of `id` under `caption` (empty: the book's own) once its
    // right allows, and answers the record chosen by double click, on which
    // the book's view then stands; nothing when refused, left or unknown.
    std::optional<qint64> open(std::string_view id, const QString& caption = {});

    // Called with each window just before it is shown.
    std::function<void(ReferenceBookWindow&)> beforeShow;

private:
    std::optional<qint64> show(const stock::ReferenceBook& book, const QString& caption);

    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
};

} // namespace lv::app
