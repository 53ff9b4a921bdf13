#pragma once
// The client cards: every detail of one client, or of every client by name,
// as a list form with the client's own lines under the heading for one card.

#include "forms/PreparedForm.h"

namespace lv::store {
class Store;
}

namespace lv::print {

// "Карта клиента" of client `client`, or "Список карт" (every client) when it is 0.
PreparedForm clientCards(store::Store& store, qint64 client);

} // namespace lv::print
