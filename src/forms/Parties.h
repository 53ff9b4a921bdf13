#pragma once
// The parties a printed form names: the seller firm (REKVIZ) and the
// clients (buyer, consignee, consignor, KLIENT_), read by code with the
// details the forms print.

#include <QString>

namespace lv::store {
class Store;
}

namespace lv::print {

struct Party {
    bool found = false;
    QString name;
    QString typedName;   // "ООО Ромашка": the client type's short name before the name
    QString address;
    QString phone, fax;
    QString inn, kpp, okpo;
    QString account, bank, bik, correspondent;   // RS, BANK, BIK, KS
    QString boss, accountant;                    // firm only
    QString priceNote;                           // PRICE
};

Party firm(store::Store& store, qint64 code);
Party client(store::Store& store, qint64 code);

// "Р/С: … БАНК: … БИК: … К/С: …", each part only when not empty.
QString bankDetails(const Party& party);

} // namespace lv::print
