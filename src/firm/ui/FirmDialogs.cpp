/*
 * Answers the firm operations' questions with modal windows opened over m_parent, which the caller
 * moves while another window runs.
 */
#include "firm/ui/FirmDialogs.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "firm/ui/AccountInputWindow.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/Choosers.h"

namespace lv::app {

FirmDialogs::FirmDialogs(store::rules::RuleContext& ctx, QWidget* parent) : m_ctx(ctx), m_parent(parent) {}

std::optional<qint64> FirmDialogs::chooseClient(qint64 current)
{
    // Clients come from the installed directory hook first, then from the data module's client
    // view if it is open. Otherwise a view of its own is opened and dropped on return.
    if (clientDirectory) return clientDirectory(current, m_parent);
    store::View& clients = m_ctx.dm.view(store::DmView::Klient_);
    if (clients.isOpen()) return app::chooseClient(clients, current, m_parent);
    using C = store::keys::Klient;
    store::View own(m_ctx.dm.store(), C::table.db, C::table);
    own.open();
    return app::chooseClient(own, current, m_parent);
}

std::optional<firm::TypedAccount> FirmDialogs::account(const firm::AccountAsk& ask)
{
    AccountInputWindow window(ask, m_parent);
    if (window.exec() != QDialog::Accepted) return std::nullopt;
    return window.typed();
}

} // namespace lv::app
