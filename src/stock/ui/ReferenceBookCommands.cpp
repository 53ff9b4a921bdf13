/*
 * Registers a host command for each reference book marked for the menu, and opens books on
 * request. open() finds a book by id; show() checks the book's right, finds or builds its view,
 * and runs a modal ReferenceBookWindow over it. A choice made in the window comes back as the
 * view's current record id. A refusal, an open failure or a close without a choice gives nothing.
 */
#include "stock/ui/ReferenceBookCommands.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "stock/ReferenceBooks.h"
#include "stock/ui/ReferenceBookWindow.h"
#include "store/View.h"
#include "widgets/CommandHost.h"

#include <memory>
#include "platform/Utf8.h"

namespace lv::app {

namespace {

std::vector<ViewNavigator::Action> buttonsOf(stock::BookButtons buttons)
{
    using N = ViewNavigator;
    // Books marked NoInsert get the same navigator without the Insert action.
    if (buttons == stock::BookButtons::NoInsert) return {N::Prior, N::Next, N::Edit, N::Post, N::Refresh};
    return {N::Prior, N::Next, N::Insert, N::Edit, N::Post, N::Refresh};
}

} // namespace

ReferenceBookCommands::ReferenceBookCommands(CommandHost& host, store::rules::RuleContext& rules)
    : m_host(host), m_rules(rules)
{
    for (const stock::ReferenceBook& book : stock::referenceBooks()) {
        if (!book.fromMenu) continue;
        const QString handler = platform::utf8Text(book.id);
        // The window takes the menu entry's caption.
        const QString caption = handler.section(QLatin1Char('|'), -1);
        m_host.setCommand(handler, [this, &book, caption] { show(book, caption); });
    }
}

std::optional<qint64> ReferenceBookCommands::open(std::string_view id, const QString& caption)
{
    const stock::ReferenceBook* book = stock::findBook(id);
    if (!book) return std::nullopt;
    return show(*book, caption.isEmpty() ? platform::utf8Text(book->caption) : caption);
}

std::optional<qint64> ReferenceBookCommands::show(const stock::ReferenceBook& book, const QString& caption)
{
    if (!stock::admitBook(m_rules, book)) return std::nullopt;
    std::unique_ptr<store::View> own;
    store::View* view = nullptr;
    try {
        // A book naming a view uses the data module's shared one. Otherwise a view of the book's
        // table is made here and kept in `own` until show returns, after recordId has been read.
        if (!book.view.empty()) {
            view = &m_rules.dm.viewNamed(platform::utf8Text(book.view));
        } else {
            own = std::make_unique<store::View>(m_rules.dm.store(), book.db, platform::utf8Text(book.table));
            own->open();
            view = own.get();
        }
        if (!view->isOpen()) view->open();
    } catch (const lv::platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
        return std::nullopt;
    }
    ReferenceBookWindow window(*view, caption, book.columns, buttonsOf(book.buttons), m_rules.prompt,
                               m_host.commandWindow());
    if (beforeShow) beforeShow(window);
    window.exec();
    if (window.tag() != 1) return std::nullopt;
    return view->recordId();
}

} // namespace lv::app
