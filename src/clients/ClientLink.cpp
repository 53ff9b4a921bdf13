/*
 * Implements the two ways of linking the client list and its invoices. The current link is read
 * from whether the client view has a master. Switching the link clears the master of the other
 * direction, sets the index order of both views, and makes one view the master of the other.
 */
#include "clients/ClientLink.h"

#include "clients/ClientSearch.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "store/View.h"
#include "store/schema/Keys.h"

using lv::store::DmView;

namespace lv::clients {

namespace keys = store::keys;

QString linkCaption(ClientLink link)
{
    return link == ClientLink::FromInvoice ? QStringLiteral("<<от накладной") : QStringLiteral("от клиента>>");
}

ClientLink currentLink(store::rules::RuleContext& ctx)
{
    return ctx.dm.view(DmView::Klient_).master() ? ClientLink::FromInvoice : ClientLink::FromClient;
}

void applyLink(store::rules::RuleContext& ctx, ClientLink link)
{
    ClientSearch search(ctx);
    if (search.filterOn()) search.setFilter(false, QString());
    store::View& clients = ctx.dm.view(DmView::Klient_);
    store::View& invoices = ctx.dm.view(DmView::Naklad_K);
    // The filter is turned off before this check, so asking for the link already in force still
    // turns off a running name filter.
    if (link == currentLink(ctx)) return;
    if (link == ClientLink::FromInvoice) {
        invoices.clearMaster();
        invoices.setIndexFieldNames(keys::Naklad::Kod);
        clients.setIndexFieldNames(keys::Klient::Kod);
        clients.setMaster(&invoices, keys::Naklad::Kod_Klienta);
    } else {
        clients.clearMaster();
        clients.setIndexFieldNames(keys::Klient::NAME);
        invoices.setIndexFieldNames(keys::Naklad::Kod_Klienta);
        invoices.setMaster(&clients, keys::Klient::Kod);
    }
}

} // namespace lv::clients
