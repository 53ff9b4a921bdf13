#include "store/SearchedTexts.h"

#include "store/Store.h"
#include "store/StoreError.h"
#include "store/engine/Engine.h"
#include "store/schema/Keys.h"

namespace lv::store {

namespace {

// The lot list and the goods catalogue by name, the clients by name and tax
// number, the receipt's lines by name.
const SearchedText kSearchedTexts[] = {
    {keys::Karta::table, keys::Karta::NAME},   {keys::Tovar::table, keys::Tovar::Name}, {keys::Klient::table, keys::Klient::NAME},
    {keys::Klient::table, keys::Klient::INN}, {keys::Detail::table, keys::Detail::NAME},
};

} // namespace

std::span<const SearchedText> searchedTexts()
{
    return kSearchedTexts;
}

int prepareSearchedTexts(Store& store, const std::function<void(const QString& table, const QString& field)>& making)
{
    int made = 0;
    for (const SearchedText& s : kSearchedTexts) {
        if (!store.isBound(s.table.db)) continue;
        try {
            const QString schema = store.schema(s.table.db);
            const QString table = s.table.name();
            if (!store.engine().tableExists(schema, table)) continue;
            const TableInfo& info = store.table(s.table.db, s.table);
            if (!store.engine().containsSearchMissing(schema, info.name, s.field.name())) continue;
            if (making) making(table, s.field.name());
            if (store.engine().prepareContainsSearch(schema, info.name, info.idColumn(), s.field.name())) ++made;
        } catch (const StoreError&) {
            // A file this copy cannot read or write here (read-only, busy past
            // the wait, damaged): its searches work as before, testing each
            // record or making the structure at the first search, and the next
            // opening tries again.
        }
    }
    return made;
}

} // namespace lv::store
