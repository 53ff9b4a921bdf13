/*
 * Connects the client windows to their host. The constructor registers the menu command that opens
 * the directory over the host's command window. choose and chooseCompact each open their client
 * view, move it to the caller's client and run a chooser modally; once the chooser's tag is 1,
 * they read the chosen code from that view's current record. prepare gives each directory its card
 * opener and its shown callback, and openCard passes the card's callbacks through.
 */
#include "clients/ui/ClientCommands.h"

#include "clients/ClientSearch.h"
#include "clients/ui/ClientCard.h"
#include "clients/ui/ClientDirectory.h"
#include "clients/ui/CompactClientChooser.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/CommandHost.h"

using lv::store::DmView;

namespace lv::app {

ClientCommands::ClientCommands(CommandHost& host, store::rules::RuleContext& rules) : m_host(host), m_rules(rules)
{
    host.setCommand(QStringLiteral("Сервис|Справочники|Клиенты"), [this] { openDirectory(m_host.commandWindow()); });
}

void ClientCommands::prepare(ClientDirectory& d)
{
    // The lambda is stored inside d itself, so the reference it captures lives exactly as long as
    // the callback can be called.
    d.openCard = [this, &d] { openCard(&d); };
    // directoryShown is copied here, so assigning it later does not reach a directory that is
    // already prepared.
    d.onShown = directoryShown;
}

std::optional<qint64> ClientCommands::choose(qint64 current, QWidget* parent, bool filterOff)
{
    store::View& clients = m_rules.dm.view(DmView::Klient_);
    // The view is opened before it is positioned, since the directory then reads this same view.
    if (!clients.isOpen()) clients.open();
    clients::ClientSearch search(m_rules);
    // The filter is switched off only when it is on; a list that is already unfiltered is left
    // alone.
    if (filterOff && search.filterOn()) search.setFilter(false, QString());
    // A current of 0 means no positioning, and the list stays on whatever record it holds.
    if (current) clients.locate(store::keys::Klient::Kod, current);
    ClientDirectory d(m_rules, parent);
    prepare(d);
    d.exec();
    // The isEmpty check keeps Kod from being read off an empty list even after a choice.
    if (d.tag() != 1 || clients.isEmpty()) return std::nullopt;
    // The code comes from the view's current record, which ClientDirectory::choose moved to the
    // grid's row.
    return clients.asInt(store::keys::Klient::Kod);
}

std::optional<qint64> ClientCommands::chooseCompact(qint64 current, QWidget* parent)
{
    // Klient_S is a separate view, so the compact chooser never moves the main list's current
    // record.
    store::View& clients = m_rules.dm.view(DmView::Klient_S);
    if (!clients.isOpen()) clients.open();
    if (current) clients.locate(store::keys::Klient::Kod, current);
    CompactClientChooser chooser(m_rules, m_compactSearch, parent);
    chooser.exec();
    if (chooser.tag() != 1 || clients.isEmpty()) return std::nullopt;
    return clients.asInt(store::keys::Klient::Kod);
}

void ClientCommands::openDirectory(QWidget* parent)
{
    store::View& clients = m_rules.dm.view(DmView::Klient_);
    if (!clients.isOpen()) clients.open();
    {
        ClientDirectory d(m_rules, parent);
        prepare(d);
        d.exec();
    }
    if (directoryClosed) directoryClosed();
}

void ClientCommands::openCard(QWidget* parent)
{
    // Without right 20 nothing is opened.
    if (!m_rules.checkModule(20)) return;
    ClientCard card(m_rules, platform::Dialler(), parent);
    card.editTypes = editTypes;
    card.printCards = printCards;
    card.exec();
}

} // namespace lv::app
