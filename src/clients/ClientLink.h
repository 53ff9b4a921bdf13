#pragma once
// How the client tab links the client list (Klient_) and the client's
// invoices (Naklad_K): "от клиента>>", every client by name and the current
// client's invoices; or "<<от накладной", every invoice by code and the
// client of the current invoice. The views' own links are the state.

#include <QString>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::clients {

enum class ClientLink { FromClient, FromInvoice };

QString linkCaption(ClientLink link);
ClientLink currentLink(store::rules::RuleContext& ctx);
// Links the two views so; a running name filter of the client list goes off first.
void applyLink(store::rules::RuleContext& ctx, ClientLink link);

} // namespace lv::clients
