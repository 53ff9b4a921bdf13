/*
 * Reads a firm or a client by code into a Party of trimmed texts, and formats its bank details.
 * Both go through one reader; for a client whose type is found in the type table, typedName comes
 * from clientTypeName with that type's short name.
 */
#include "forms/Parties.h"

#include "datamodule/rules/CalcFormulas.h"
#include "store/RecordByCode.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QStringList>

namespace lv::print {

namespace {

// The fields firms and clients name alike; `type` receives the client's type code.
Party read(store::Store& s, store::TableKey table, store::FieldKey keyField, qint64 code, qint64* type = nullptr)
{
    Party p;
    // A zero code or a missing record gives an empty Party with found false, so callers can test
    // found before printing.
    if (code == 0) return p;
    store::RecordByCode record(s, table, keyField, code);
    if (!record.found()) return p;
    store::View& v = record.view;
    p.found = true;
    // A field the table lacks reads as empty, which lets firms and clients share this reader.
    auto text = [&](const char* f) { return v.fieldIndex(QLatin1String(f)) >= 0 ? v.asString(QLatin1String(f)).trimmed() : QString(); };
    p.name = text("NAME");
    p.typedName = p.name;
    p.address = text("ADRES");
    p.phone = text("FHONE");
    p.fax = text("FAKS");
    p.inn = text("INN");
    p.kpp = text("KPP");
    p.okpo = text("OKPO");
    p.account = text("RS");
    p.bank = text("BANK");
    p.bik = text("BIK");
    p.correspondent = text("KS");
    p.boss = text("BOSS");
    p.accountant = text("BUX");
    p.priceNote = text("PRICE");
    if (type) *type = v.asInt(store::keys::Klient::Tip);
    return p;
}

} // namespace

Party firm(store::Store& store, qint64 code)
{
    return read(store, store::keys::Rekviz::table, store::keys::Rekviz::KOD, code);
}

Party client(store::Store& store, qint64 code)
{
    qint64 type = 0;
    Party p = read(store, store::keys::Klient::table, store::keys::Klient::Kod, code, &type);
    if (!p.found) return p;
    // Without a type, or without the type table, typedName stays equal to name.
    if (type != 0 && store.tableExists(store::keys::STip::table.db, store::keys::STip::table)) {
        store::RecordByCode types(store, store::keys::STip::table, type);
        if (types.found())
            p.typedName = store::rules::clientTypeName(types.view.asString(store::keys::STip::Name_Smoll), p.name);
    }
    return p;
}

QString bankDetails(const Party& party)
{
    QStringList parts;
    if (!party.account.isEmpty()) parts << QStringLiteral("Р/С: ") + party.account;
    if (!party.bank.isEmpty()) parts << QStringLiteral("БАНК: ") + party.bank;
    if (!party.bik.isEmpty()) parts << QStringLiteral("БИК: ") + party.bik;
    if (!party.correspondent.isEmpty()) parts << QStringLiteral("К/С: ") + party.correspondent;
    // Empty details are left out with their labels and the rest are joined by two spaces, e.g.
    // "Р/С: 1  БИК: 2"; with none the result is empty.
    return parts.join(QStringLiteral("  "));
}

} // namespace lv::print
