/*
 * Keeps rows in the intents table of one database: record appends one in its own transaction,
 * remove deletes one by id, and recorded lists those of a table, or of one record of it, sorted by
 * id. hold takes a record lock through the store's Locks and returns a Hold that releases it on
 * destruction, or nullptr when the record is already locked elsewhere.
 */
#include "store/Intents.h"
#include "platform/Clock.h"

#include "store/Store.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/schema/Catalogue.h"
#include "store/schema/Keys.h"

#include <QDate>
#include <QTime>
#include <algorithm>

namespace lv::store {

using Row = keys::Intent;

Intents::Intents(Store& store, Db db) : m_store(store), m_db(db) {}

bool Intents::oneTransactionCovers(const QString& otherSchema) const
{
    // Server engines are always covered; engines that keep files only for the intents' own schema.
    return !m_store.engine().keepsFiles() || otherSchema == m_store.schema(m_db);
}

Intents::Hold::Hold(Store& store, QString lockKey, qint64 record) : m_store(store), m_key(std::move(lockKey)), m_record(record) {}

Intents::Hold::~Hold()
{
    // Errors are swallowed, since a throwing destructor during stack unwinding would end the
    // program.
    try {
        m_store.locks().unlockRecord(m_key, m_record);
    } catch (...) {
    }
}

std::unique_ptr<Intents::Hold> Intents::hold(const QString& table, qint64 record)
{
    const QString key = m_store.table(m_db, table).lockPath;
    // nullptr means another copy holds the record; a second hold in this copy nests and still
    // succeeds.
    if (!m_store.locks().tryLockRecord(key, record)) return nullptr;
    return std::unique_ptr<Hold>(new Hold(m_store, key, record));
}

qint64 Intents::record(const Intent& intent)
{
    // A file made before intents were kept gets the table on first use.
    if (!m_store.tableExists(m_db, Row::table)) m_store.createTable(m_db, *findTable(m_db, Row::table));
    Transaction t(m_store);
    View v(m_store, m_db, Row::table);
    v.setRange({-1}, {-1});   // shows nothing: opening it reads nothing
    v.open();
    v.append();
    // Upper-cased, matching the upper-cased lookup in recorded.
    v.setValue(Row::Tbl, intent.table.toUpper());
    v.setValue(Row::Record, intent.record);
    v.setValue(Row::Kind, intent.kind);
    v.setValue(Row::Point, intent.point);
    v.setValue(Row::Dir, intent.directory);
    v.setValue(Row::Data, platform::Clock::today());
    v.setValue(Row::Time_, platform::Clock::time());
    v.post();
    const qint64 id = v.postedId();
    t.commit();
    return id;
}

void Intents::remove(qint64 id)
{
    View v(m_store, m_db, Row::table);
    // No transaction here; an empty view means the row is already gone.
    v.setRange({id}, {id});
    v.open();
    if (!v.isEmpty()) v.remove();
}

std::vector<Intent> Intents::recorded(const QString& table, qint64 record)
{
    std::vector<Intent> out;
    // An unbound database or a missing table gives an empty list without creating anything.
    if (!m_store.isBound(m_db) || !m_store.tableExists(m_db, Row::table)) return out;
    View v(m_store, m_db, Row::table);
    v.setIndexName(QStringLiteral("ByRecord"));
    // Record 0 asks for every record of the table, so the range covers only the table key.
    if (record != 0)
        v.setRange({table.toUpper(), record}, {table.toUpper(), record});
    else
        v.setRange({table.toUpper()}, {table.toUpper()});
    v.open();
    for (v.first(); !v.eof(); v.next())
        out.push_back({v.asInt(Row::Kod), v.asString(Row::Tbl), v.asInt(Row::Record), v.asString(Row::Kind),
                       int(v.asInt(Row::Point)), v.asString(Row::Dir)});
    // The view runs in ByRecord order; sorting by id puts the intents in the order they were
    // recorded.
    std::sort(out.begin(), out.end(), [](const Intent& a, const Intent& b) { return a.id < b.id; });
    return out;
}

} // namespace lv::store
