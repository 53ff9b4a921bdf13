#pragma once
// The table store: binds logical databases to directories, reaches the
// tables of every bound directory through one engine connection, and owns
// the transactions, the locks between program copies and the registry of
// open views.
//
// Invariants:
//  1. A directory is attached once, under one schema name, however many
//     logical names are bound to it: two names on one directory share a file.
//  2. Every change runs inside a transaction of this store; outside an
//     explicit Transaction each post or delete commits on its own.
//  3. A rollback leaves every open view re-read from the files.
//  4. A record image is used in place of reading the record only while it
//     is certainly what the file holds (RecordCache states the rule); every
//     row the engine reports written drops its image, and every image goes
//     at a rollback and at any change of table structures or directories.
//  5. Every row the engine reports written is noted in the open change set;
//     once the outermost commit has succeeded (and no delivery hold stands)
//     the set is told to the open views of each table it names and then to
//     the change observers; a rollback takes back what it undid. Nothing
//     that writes lists what it touched.
//  6. Commits of other program copies are noticed by the files' data
//     versions (takeOtherCopiesChanges) and told the same way, table by
//     table, outside any transaction of this store.

#include "store/ChangeSet.h"
#include "store/Locks.h"
#include "store/RecordCache.h"
#include "store/StoredRecord.h"
#include "store/TableFile.h"
#include "store/engine/Engine.h"
#include "store/schema/FieldKey.h"
#include "store/schema/TableDef.h"

#include <QBitArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lv::platform {
class Prompt;
}

namespace lv::store {

class View;

class Store {
public:
    explicit Store(std::unique_ptr<Engine> engine = {});
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // What binding does with a directory that holds no tables yet. Only
    // creating work (the installer, a result table, a test's fixture) asks
    // for Create; opening refuses, so a wrong or missing directory is
    // reported and never silently filled with an empty file.
    enum class IfMissing { Refuse, Create };

    // Binds a logical database to a local directory. Refusing, it throws a
    // StoreError with the cause when the directory or its table file is
    // missing, empty or not a table file of this program, and creates nothing.
    void bind(Db db, const QString& directory, IfMissing ifMissing = IfMissing::Refuse);
    bool isBound(Db db) const;
    QString directory(Db db) const;
    QString schema(Db db) const;
    // Schema of an arbitrary directory, attaching it when needed (as bind()).
    QString schemaForDirectory(const QString& directory, IfMissing ifMissing = IfMissing::Refuse);

    // Structure of a table of a bound database; throws naming the table
    // when the file has no such table.
    const TableInfo& table(Db db, const QString& name);
    const TableInfo& tableInSchema(const QString& schema, const QString& name);
    bool tableExists(Db db, const QString& name);
    const TableInfo& table(Db db, TableKey key) { return table(db, key.name()); }
    bool tableExists(Db db, TableKey key) { return tableExists(db, key.name()); }
    // True when the table holds a record with this identity now.
    bool recordExists(const TableInfo& table, qint64 id);
    // True when a record whose `keyField` equals `key` has its logical
    // `flagField` set; asked of the key's index, no record read. The answer
    // is kept by the rule of the kept images (any write of the table drops it).
    bool anyFlagged(const TableInfo& table, const QString& keyField, const QVariant& key, const QString& flagField);
    bool anyFlagged(const TableInfo& table, FieldKey keyField, const QVariant& key, FieldKey flagField)
    {
        return anyFlagged(table, keyField.name(), key, flagField.name());
    }

    // The tables a directory's file holds, by the engine's names, attaching
    // the directory when needed (as schemaForDirectory()).
    QStringList tablesInDirectory(const QString& directory);

    // Makes `def` anew in the directory's file, in one transaction: a table
    // of its name is dropped first, with its rows. The directory and its
    // file are made when missing.
    void replaceTables(const QString& directory, const std::vector<const TableDef*>& defs);
    bool tableExistsInSchema(const QString& schema, const QString& name) { return m_engine->tableExists(schema, name); }

    // Creates every catalogue table of `db` that its directory lacks.
    void createCatalogueTables(Db db);
    void createTable(Db db, const TableDef& def);

    Engine& engine() { return *m_engine; }
    Locks& locks() { return *m_locks; }

    // Transactions nest: the outermost commits or rolls back the file.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Names the stretch of the open transaction since it began or last
    // rolled anything back (0 outside a transaction): a record read under
    // one serial and not written since is still as read while it lasts.
    quint64 transactionSerial() const { return m_depth > 0 ? m_txSerial : 0; }

    void registerView(View* v);
    void unregisterView(View* v);
    // Open views by their table, so a change visits only the views of its table.
    void viewOpened(View* v);
    void viewClosed(View* v);
    // How many times `v` is among the open views (View's checks: once while open).
    int timesListedOpen(const View* v) const;
    // After record `id` was added, changed or deleted: re-reads it in place in
    // the open views of the table that hold it, and re-reads whole the views
    // it left, moved in, or now belongs to; views it has nothing to do with
    // are left alone. A view nothing follows (View::mayDefer) does this when
    // it is next used.
    // The record comes from keptImage() while that holds, else from the file.
    void refreshViewsFor(const QString& schema, const QString& table, qint64 id);

    // A record a view just wrote, as the file now stores it (called right
    // after the write, before any rule after the post runs).
    void notePosted(const TableInfo& table, StoredRecord record);
    // Inside a transaction, the record as a view of this store last posted
    // it, while nothing wrote it since or rolled that back: the file holds
    // exactly that, as the transaction keeps every other copy out.
    const StoredRecord* postedImage(const TableInfo& table, qint64 id) const;
    // The record as this copy last read or wrote it, or that it is absent,
    // while that is certainly what the file holds (invariant 4); posts of the
    // open transaction first.
    RecordCache::Known keptImage(const TableInfo& table, qint64 id);
    // Keeps a record just read; `dataVersion` is the engine's reading taken
    // before the record was read.
    void keepImage(const TableInfo& table, StoredRecord record, std::optional<quint64> dataVersion);
    // The same for a record looked for and not found.
    void keepAbsence(const TableInfo& table, qint64 id, std::optional<quint64> dataVersion);

    // Versions this program wrote, so a view holding an older copy of a
    // record changed through a sibling view can tell it from a change made
    // by another program copy.
    void noteOwnWrite(const TableInfo& table, qint64 id, qint64 version);
    qint64 ownVersion(const TableInfo& table, qint64 id) const;

    // ---- changes told to the views (invariants 5 and 6)
    // Told, after its views, of the tables a delivered change touched: with
    // the rows this copy wrote and how, or whole when which rows is not known
    // (another copy's commit, a bulk change).
    struct ChangedTable {
        QString schema;
        QString table;   // as the engine names it
        bool whole = true;
        std::vector<RowChange> rows;   // when not whole: every row written
    };
    using ChangeObserver = std::function<void(const std::vector<ChangedTable>&)>;
    int addChangeObserver(ChangeObserver observer);
    void removeChangeObserver(int id);
    // Where a failure to bring a view up to date after a commit is reported:
    // the commit stands, so it is told to the person, once per delivery.
    void setDeliveryPrompt(platform::Prompt* prompt) { m_deliveryPrompt = prompt; }
    // Keeps what commits inside its scope wrote from the views until it ends:
    // a view's own post holds delivery until the view is itself consistent.
    class DeliveryHold {
    public:
        explicit DeliveryHold(Store& store) : m_store(store) { ++m_store.m_holds; }
        ~DeliveryHold();
        DeliveryHold(const DeliveryHold&) = delete;
        DeliveryHold& operator=(const DeliveryHold&) = delete;

    private:
        Store& m_store;
    };
    // While it lives, an update of record `id` of `table` that the engine
    // reports is noted as writing only `fields` (by table field index): a
    // view's post names the fields it sets. Any other write in its scope is
    // noted as it comes.
    class WritingFields {
    public:
        WritingFields(Store& store, const TableInfo& table, qint64 id, QBitArray fields);
        ~WritingFields();
        WritingFields(const WritingFields&) = delete;
        WritingFields& operator=(const WritingFields&) = delete;

    private:
        Store& m_store;
    };
    // Tells the open views what was written and committed but not yet told.
    void deliverChanges();
    // Asks each file whether another program copy committed to it since the
    // last asking; tells the open views of each such file and returns true.
    // Does nothing inside a transaction or under a delivery hold.
    bool takeOtherCopiesChanges();

    // Drops cached structures of a schema (after maintenance).
    void forgetStructures(const QString& schema);
    // The kept record images on or off (on by default): off, every record
    // is read from the file; for tests that prove the images change nothing.
    void setRecordCacheEnabled(bool on);
    // Drops every kept record image: after work that may renumber records
    // without the engine reporting them (packing a table).
    void forgetImages();

private:
    void detachUnused();
    void noteWritten(const QString& schema, const QString& table, qint64 id, RowWrite how);
    struct FieldsWritten {
        QString schema;
        QString table;
        qint64 id = 0;
        QBitArray fields;
    };
    std::optional<FieldsWritten> m_writing;   // WritingFields in scope
    // Every open view of the table re-reads, or will when next used.
    void tellWholeTable(const QString& schema, const QString& table);
    void reportDeliveryFailure(const QString& message);
    // tableInSchema() with its "schema|TABLE" key already made.
    const TableInfo& tableByKey(const QString& key, const QString& schema, const QString& name);

    std::unique_ptr<Engine> m_engine;
    RecordCache m_cache;   // invariant 4
    std::unique_ptr<Locks> m_locks;
    struct Bound {
        QString directory;   // canonical
        QString schema;
    };
    std::map<Db, Bound> m_bound;
    QHash<QString, QString> m_schemaByDir;      // canonical directory → schema
    int m_nextSchema = 1;
    QHash<QString, std::shared_ptr<TableInfo>> m_tables;   // "schema|TABLE" → structure
    // (schema, name as a caller spells it) → structure: finds it without
    // building the key. Emptied whenever an entry leaves m_tables.
    QHash<std::pair<QString, QString>, const TableInfo*> m_tablesBySpelling;
    QString storeKeyOf(const QString& schema, const QString& table) const;
    int m_depth = 0;
    bool m_rollbackPending = false;
    quint64 m_txSerial = 0;
    QSet<View*> m_views;
    QHash<QString, QList<View*>> m_openByTable;   // "schema|TABLE" → open views
    ChangeSet m_changes;
    std::vector<ChangeSet::Mark> m_marks;   // the change set at each begin()
    int m_holds = 0;
    bool m_delivering = false;
    std::map<int, ChangeObserver> m_observers;
    int m_nextObserver = 1;
    platform::Prompt* m_deliveryPrompt = nullptr;
    QHash<QString, quint64> m_seenVersions;   // schema → data version last seen
};

} // namespace lv::store
