/*
 * Binds logical databases to directories, each attached once to one engine connection under a
 * generated schema name, and keeps table structures keyed by "schema|TABLE". Transactions nest
 * over the engine's begin and savepoints, and each level pushes a mark of the change set. The
 * engine's write listener drops the kept image of every written row and notes the row in the
 * change set. After the outermost commit, deliverChanges tells the open views of each named table
 * and then the observers. takeOtherCopiesChanges compares each file's data version with the last
 * one seen and feeds the same delivery.
 */
#include "store/Store.h"

#include "platform/Prompt.h"
#include "store/ColumnIndexes.h"
#include "store/FileLocks.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/ReadGroupAtFirstRead.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/engine/SqliteEngine.h"
#include "store/schema/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>
#include <algorithm>

namespace lv::store {

namespace {

// For a store that keeps files, the directory is made or required, then symlinks are resolved.
// This canonical form is what lets two spellings of one directory find one m_schemaByDir entry.
QString canonicalDir(const QString& directory, Store::IfMissing ifMissing, bool keepsFiles)
{
    // On a server a directory only names its schema: nothing of it is on this machine.
    if (!keepsFiles) return QDir::cleanPath(QDir(directory).absolutePath());
    if (ifMissing == Store::IfMissing::Create)
        QDir().mkpath(directory);   // a failure is the engine's to report
    else if (!QFileInfo(directory).isDir())
        throw StoreError(QStringLiteral("Каталог %1 не найден").arg(QDir::toNativeSeparators(directory)));
    // canonicalFilePath is empty for a path that does not exist, such as after a failed mkpath, so
    // the cleaned absolute path stands in for it.
    const QString c = QFileInfo(directory).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(directory).absolutePath()) : c;
}

QString tableKey(const QString& schema, const QString& table)
{
    // Schema, a bar, then the table name without its extension in upper case. Spellings that
    // differ only in case therefore share one m_tables entry.
    return schema + QLatin1Char('|') + stripTableExtension(table).toUpper();
}

} // namespace

// m_cache is built over *m_engine, so m_engine must stay declared before m_cache in Store.h.
Store::Store(std::unique_ptr<Engine> engine)
    : m_engine(engine ? std::move(engine) : std::make_unique<SqliteEngine>()), m_cache(*m_engine)
{
    // Falls back to FileLocks when the engine offers no locks of its own.
    m_locks = m_engine->makeLocks();
    if (!m_locks) m_locks = std::make_unique<FileLocks>();
    // The lambda captures this, which is why the destructor clears the listener before anything
    // else.
    m_engine->setWriteListener([this](const QString& schema, const QString& table, qint64 id, RowWrite how) {
        m_cache.forget(schema, table, id);
        noteWritten(schema, table, id, how);
    });
}

Store::~Store()
{
    // Cleared first so that neither the rollback below nor the detaching of views calls back into
    // a half-destroyed store.
    m_engine->setWriteListener({});
    m_observers.clear();
    // Iterates a copy of the set, since detaching a view may unregister it from m_views.
    for (View* v : QSet<View*>(m_views)) v->detachFromStore();
    if (m_depth > 0) {
        // A destructor may not throw, so a failing rollback is dropped.
        try { m_engine->rollback(); } catch (...) {}
    }
}

void Store::bind(Db db, const QString& directory, IfMissing ifMissing)
{
    // Rebinding would change which schema the open transaction writes through.
    if (m_depth > 0) throw StoreError(QStringLiteral("Нельзя переключать базы данных внутри транзакции"));
    const QString dir = canonicalDir(directory, ifMissing, m_engine->keepsFiles());
    // Binding again replaces the entry. The detach below then drops a schema that no name and no
    // open view uses any more.
    m_bound[db] = Bound{dir, schemaForDirectory(dir, ifMissing)};
    detachUnused();
}

bool Store::isBound(Db db) const
{
    return m_bound.count(db) > 0;
}

QString Store::directory(Db db) const
{
    auto it = m_bound.find(db);
    if (it == m_bound.end()) throw StoreError(QStringLiteral("База данных %1 не подключена").arg(dbName(db)));
    return it->second.directory;
}

QString Store::schema(Db db) const
{
    auto it = m_bound.find(db);
    if (it == m_bound.end()) throw StoreError(QStringLiteral("База данных %1 не подключена").arg(dbName(db)));
    return it->second.schema;
}

QString Store::schemaForDirectory(const QString& directory, IfMissing ifMissing)
{
    const QString dir = canonicalDir(directory, ifMissing, m_engine->keepsFiles());
    auto it = m_schemaByDir.find(dir);
    if (it != m_schemaByDir.end()) return *it;
    const QString file = QDir(dir).filePath(m_engine->fileNameInDirectory());
    // Only a refusing, file-keeping store checks the file before attaching, because attaching
    // would create it.
    if (ifMissing == IfMissing::Refuse && m_engine->keepsFiles()) {
        // Attaching a missing or empty file would make it a fresh one.
        const QFileInfo info(file);
        if (!info.exists())
            throw StoreError(QStringLiteral("В каталоге %1 нет файла таблиц %2")
                                 .arg(QDir::toNativeSeparators(dir), m_engine->fileNameInDirectory()));
        if (info.size() == 0) throw StoreError(QStringLiteral("Файл таблиц %1 пуст").arg(QDir::toNativeSeparators(file)));
    }
    // The counter advances even when the attach fails, so a schema name is never reused: "d1",
    // "d2", and so on.
    const QString schema = QStringLiteral("d%1").arg(m_nextSchema++);
    auto detachQuietly = [&] {
        try {
            m_engine->detach(schema);
        } catch (const platform::Error&) {
        }
    };
    try {
        m_engine->attachDirectory(schema, dir);
    } catch (const platform::Error& e) {
        detachQuietly();
        // With Create the engine's error goes out unchanged; with Refuse it is wrapped with the
        // file's path.
        if (ifMissing == IfMissing::Create) throw;
        throw StoreError(QStringLiteral("Файл таблиц %1 не открывается: %2").arg(QDir::toNativeSeparators(file), e.message()));
    }
    // A file without the _tables table is not one of this program's files. It is detached again so
    // that no entry is left behind.
    if (ifMissing == IfMissing::Refuse && !m_engine->tableExists(schema, QStringLiteral("_tables"))) {
        detachQuietly();
        if (!m_engine->keepsFiles())
            throw StoreError(QStringLiteral("В базе данных нет таблиц каталога %1").arg(QDir::toNativeSeparators(dir)));
        throw StoreError(QStringLiteral("Файл %1 не содержит таблиц программы").arg(QDir::toNativeSeparators(file)));
    }
    tablefile::ensureMetadata(*m_engine, schema);
    addMissingColumnIndexes(*m_engine, schema);
    // Recorded only after every check and preparation has passed, so a failed attach leaves no
    // schema in the map.
    m_schemaByDir.insert(dir, schema);
    // Commits of other copies count from here: nothing of the file is read yet.
    if (const std::optional<quint64> v = m_engine->dataVersion(schema)) m_seenVersions.insert(schema, *v);
    // On the embedded engine each commit names what it wrote in the file's
    // change log, so that other copies re-read those tables only.
    if (auto* embedded = dynamic_cast<SqliteEngine*>(m_engine.get())) {
        // Failure to keep the change log is swallowed. takeOtherCopiesChanges then falls back to
        // telling whole tables.
        try {
            embedded->keepChangeLog(schema);
        } catch (const platform::Error&) {
            // A file this copy may not write keeps no log: others are told every table whole.
        }
    }
    return schema;
}

void Store::detachUnused()
{
    // A schema counts as used while a logical name is bound to it or an open view reads from it.
    QSet<QString> used;
    for (const auto& [db, bound] : m_bound) used.insert(bound.schema);
    for (View* v : m_views)
        if (v->isOpen()) used.insert(v->info().schema);
    for (auto it = m_schemaByDir.begin(); it != m_schemaByDir.end();) {
        if (!used.contains(*it)) {
            // forgetStructures drops every kept image, not only those of this schema, and the seen
            // version must go too so a later reattach starts afresh.
            forgetStructures(*it);
            m_seenVersions.remove(*it);
            m_engine->detach(*it);
            it = m_schemaByDir.erase(it);
        } else {
            ++it;
        }
    }
}

const TableInfo& Store::tableInSchema(const QString& schema, const QString& name)
{
    const std::pair<QString, QString> spelling{schema, name};
    // The cheapest lookup is by the exact (schema, spelling) pair. The pointer stays valid because
    // m_tables holds the structure by shared_ptr, and the spelling map is emptied whenever
    // m_tables loses an entry.
    if (const TableInfo* known = m_tablesBySpelling.value(spelling)) return *known;
    const TableInfo& info = tableByKey(tableKey(schema, name), schema, name);
    m_tablesBySpelling.insert(spelling, &info);
    return info;
}

QString Store::storeKeyOf(const QString& schema, const QString& table) const
{
    // A spelling not looked up yet still yields the key, built the long way.
    if (const TableInfo* known = m_tablesBySpelling.value({schema, table})) return known->storeKey;
    return tableKey(schema, table);
}

const TableInfo& Store::tableByKey(const QString& key, const QString& schema, const QString& name)
{
    auto it = m_tables.find(key);
    if (it != m_tables.end()) return **it;
    auto info = std::make_shared<TableInfo>();
    // The structure is loaded only once per key. Its directory is found by reverse lookup of the
    // schema, and its lock path is taken from the locks.
    if (!tablefile::load(*m_engine, schema, stripTableExtension(name), *info)) {
        const QString dir = m_schemaByDir.key(schema);
        throw StoreError(QStringLiteral("Таблица %1 не найдена в каталоге %2").arg(stripTableExtension(name), dir));
    }
    info->directory = m_schemaByDir.key(schema);
    info->lockPath = m_locks->keyFor(info->directory, info->name);
    info->storeKey = key;
    m_tables.insert(key, info);
    return *info;
}

const TableInfo& Store::table(Db db, const QString& name)
{
    return tableInSchema(schema(db), name);
}

bool Store::tableExists(Db db, const QString& name)
{
    // Any lv::platform::Error from the lookup reads as "no such table".
    try {
        table(db, name);
        return true;
    } catch (const lv::platform::Error&) {
        return false;
    }
}

namespace {
// Runs a bound statement that answers by whether it yields a row.
bool yieldsARow(Statement& st)
{
    // The cached statement is reset on both paths, so its next user finds it unbound and at its
    // start.
    bool found = false;
    try {
        found = st.step();
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    return found;
}
} // namespace

bool Store::recordExists(const TableInfo& table, qint64 id)
{
    Statement& st = m_engine->cached(table.existsById);
    st.bind(1, id);
    return yieldsARow(st);
}

bool Store::anyFlagged(const TableInfo& table, const QString& keyField, const QVariant& key, const QString& flagField)
{
    const int k = table.fieldIndex(keyField);
    const int f = table.fieldIndex(flagField);
    if (k < 0 || f < 0)
        throw StoreError(QStringLiteral("В таблице %1 нет поля %2").arg(table.name, k < 0 ? keyField : flagField));
    const FieldInfo& kf = table.fields[size_t(k)];
    const QVariant stored = toStorage(normalizeForField(key, kf.type, kf.width, kf.name), kf.type);
    // An empty key is asked as 0 or as an empty string, depending on whether the field is numeric.
    // The question string keys the cached answer, for example "<qualified>|2|5|A1" for key field
    // 2, flag field 5 and key "A1".
    const QVariant bound = isEmptyValue(stored) ? (isNumericType(kf.type) ? QVariant(0) : QVariant(QString())) : stored;
    const QString question = table.qualified() + QLatin1Char('|') + QString::number(k) + QLatin1Char('|') + QString::number(f) +
                             QLatin1Char('|') + bound.toString();
    if (const std::optional<bool> kept = m_cache.answer(table, question)) return *kept;
    // The version is taken before the query, as keepImage requires, so a commit landing in between
    // makes the kept answer stale rather than wrongly fresh.
    const std::optional<quint64> version = m_engine->dataVersion(table.schema);
    Statement& st = m_engine->cached(QStringLiteral("SELECT 1 FROM ") + table.qualified() + QStringLiteral(" WHERE ") + kf.ordered +
                                     QStringLiteral(" = ? AND COALESCE(") + table.fields[size_t(f)].quoted +
                                     QStringLiteral(",0) <> 0 LIMIT 1"));
    st.bind(1, bound);
    const bool yes = yieldsARow(st);
    m_cache.keepAnswer(table, question, yes, version);
    return yes;
}

void Store::createTable(Db db, const TableDef& def)
{
    const QString s = schema(db);
    tablefile::create(*m_engine, s, def);
    // The new table's cached structure is dropped, and with it the whole spelling map and every
    // kept image.
    m_tables.remove(tableKey(s, QString::fromUtf8(def.name.data(), qsizetype(def.name.size()))));
    m_tablesBySpelling.clear();
    forgetImages();
}

QStringList Store::tablesInDirectory(const QString& directory)
{
    return m_engine->tables(schemaForDirectory(directory));
}

void Store::replaceTables(const QString& directory, const std::vector<const TableDef*>& defs)
{
    // The directory and its file are made when missing, and the metadata is in place before the
    // transaction opens.
    const QString s = schemaForDirectory(directory, IfMissing::Create);
    tablefile::ensureMetadata(*m_engine, s);
    begin();
    try {
        for (const TableDef* def : defs) {
            const QString name = QString::fromUtf8(def->name.data(), qsizetype(def->name.size()));
            // Each def's table is dropped and made anew inside one transaction, so any failure
            // rolls all of them back. Structures are forgotten only after a successful commit.
            tablefile::drop(*m_engine, s, name);
            tablefile::create(*m_engine, s, *def);
        }
        commit();
    } catch (...) {
        rollback();
        throw;
    }
    forgetStructures(s);
}

void Store::createCatalogueTables(Db db)
{
    const QString s = schema(db);
    begin();
    try {
        for (const TableDef& def : catalogue()) {
            // Only this database's catalogue entries are made, and only those its file lacks, all
            // inside one transaction.
            if (def.db != db) continue;
            const QString name = QString::fromUtf8(def.name.data(), qsizetype(def.name.size()));
            if (m_engine->tableExists(s, name)) continue;
            tablefile::create(*m_engine, s, def);
        }
        commit();
    } catch (...) {
        rollback();
        throw;
    }
}

void Store::begin()
{
    // A mark is pushed at every level, so a rollback of that level can cut the change set back to
    // it.
    m_marks.push_back(m_changes.mark());
    if (m_depth == 0) {
        m_cache.dropPosts();   // none outlive their transaction
        m_engine->begin();
        ++m_txSerial;
        m_rollbackPending = false;
    } else {
        // Named by the depth before the increment. The first nested begin at depth 1 makes "lv1",
        // and the matching commit, having decremented to 1, releases "lv1".
        m_engine->savepoint(QStringLiteral("lv%1").arg(m_depth));
    }
    ++m_depth;
}

void Store::commit()
{
    if (m_depth == 0) throw StoreError(QStringLiteral("Нет активной транзакции"));
    --m_depth;
    if (m_depth == 0) {
        // The posts still valid under this serial are taken before the engine commits. They return
        // to the cache only once the commit has succeeded.
        std::vector<RecordCache::Carried> kept = m_cache.takeValidPosts(m_txSerial);
        const ChangeSet::Mark before = m_marks.back();
        m_marks.pop_back();
        try {
            m_engine->commit();
        } catch (...) {
            // m_depth is already 0 here, so a failed outermost commit undoes everything just as
            // rollback() would: a new serial, no images, the change set back to its mark, and
            // every view re-read.
            m_engine->rollback();
            ++m_txSerial;
            forgetImages();
            m_changes.rollbackTo(before);
            for (View* v : QSet<View*>(m_views)) v->afterRollback();
            throw;
        }
        m_cache.keepCarried(std::move(kept));
        deliverChanges();
    } else {
        // The mark is dropped without cutting the change set back, so what the savepoint noted
        // stays for the outer level.
        m_marks.pop_back();   // what the savepoint wrote joins the enclosing level
        m_engine->release(QStringLiteral("lv%1").arg(m_depth));
    }
}

void Store::rollback()
{
    // Rolling back with no transaction open does nothing.
    if (m_depth == 0) return;
    --m_depth;
    // Every level's rollback forgets all images and cuts the change set back to that level's mark
    // before the engine undoes its work.
    ++m_txSerial;   // what was read before may have been undone
    forgetImages();
    m_changes.rollbackTo(m_marks.back());
    m_marks.pop_back();
    if (m_depth == 0) {
        m_engine->rollback();
    } else {
        const QString sp = QStringLiteral("lv%1").arg(m_depth);
        // The savepoint is rolled back and then released, so the next begin at this depth can
        // reuse its name.
        m_engine->rollbackTo(sp);
        m_engine->release(sp);
    }
    for (View* v : QSet<View*>(m_views)) v->afterRollback();
}

void Store::registerView(View* v)
{
    m_views.insert(v);
}

void Store::unregisterView(View* v)
{
    m_views.remove(v);
}

void Store::viewOpened(View* v)
{
    m_openByTable[v->info().storeKey].append(v);
}

void Store::viewClosed(View* v)
{
    auto it = m_openByTable.find(v->info().storeKey);
    if (it == m_openByTable.end()) return;
    // Removes a single listing, and drops a table's list once it is empty.
    it->removeOne(v);
    if (it->isEmpty()) m_openByTable.erase(it);
}

int Store::timesListedOpen(const View* v) const
{
    int n = 0;
    // Counts across every table's list, so a view listed twice, or under two tables, shows as more
    // than one.
    for (const QList<View*>& views : m_openByTable) n += int(views.count(v));
    return n;
}

void Store::refreshViewsFor(const QString& schema, const QString& table, qint64 id)
{
    // The record is read once for every view that holds it and can take it
    // as it is; the others ask the engine with their own conditions.
    std::optional<std::optional<View::StoredRecord>> fresh;
    const QString key = storeKeyOf(schema, table);
    const QList<View*> views = m_openByTable.value(key);
    // With no open view of the table, its structure is not even looked up.
    if (views.isEmpty()) return;
    const TableInfo* info = &tableByKey(key, schema, table);
    for (View* v : views) {
        // A rule run by an earlier refresh may have closed or destroyed it.
        if (!m_views.contains(v) || !v->isOpen() || v->state() != ViewState::Browse) continue;
        if (v->mayDefer()) {
            v->deferChange(id);
            continue;
        }
        // Read at most once, and only when some view is willing to take it now.
        if (!fresh) fresh = View::readStored(*this, *info, id);
        v->takeChange(id, &*fresh);
    }
}

// ------------------------------------------------------------------ change delivery

void Store::noteWritten(const QString& schema, const QString& table, qint64 id, RowWrite how)
{
    // The engine's own tables and the store's work tables are nobody's view.
    if (table.startsWith(QLatin1Char('_')) || table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ||
        schema == QLatin1String("temp"))
        return;
    // An engine that cannot tell an update from an insert gives no fields either.
    const bool named = how == RowWrite::Updated && m_writing && m_writing->id == id && m_writing->schema == schema &&
                       m_writing->table.compare(table, Qt::CaseInsensitive) == 0;
    // The written fields are passed only for an update of exactly the record WritingFields names
    // (table matched case-insensitively); any other write passes an empty set.
    m_changes.note(schema, table, id, how, named ? m_writing->fields : QBitArray());
}

Store::WritingFields::WritingFields(Store& store, const TableInfo& table, qint64 id, QBitArray fields) : m_store(store)
{
    // WritingFields scopes do not nest: one m_writing holds a single record.
    Q_ASSERT(!m_store.m_writing);
    m_store.m_writing = FieldsWritten{table.schema, table.name, id, std::move(fields)};
}

Store::WritingFields::~WritingFields()
{
    m_store.m_writing.reset();
}

Store::DeliveryHold::~DeliveryHold()
{
    // Delivery happens only when the last hold ends outside any transaction; otherwise a later
    // commit or hold delivers.
    if (--m_store.m_holds > 0 || m_store.m_depth > 0) return;
    try {
        m_store.deliverChanges();
    } catch (const std::exception& e) {
        // Nothing may leave a destructor; the commit stands, the person is told.
        m_store.m_delivering = false;
        m_store.reportDeliveryFailure(QString::fromLocal8Bit(e.what()));
    }
}

int Store::addChangeObserver(ChangeObserver observer)
{
    // Ids start at 1 and are never reused, so removing a stale id cannot hit a newer observer.
    const int id = m_nextObserver++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void Store::removeChangeObserver(int id)
{
    m_observers.erase(id);
}

void Store::deliverChanges()
{
    // The m_delivering guard turns a commit made by a rule during delivery into work for the next
    // round, not a nested delivery.
    if (m_depth > 0 || m_holds > 0 || m_delivering) return;
    m_delivering = true;
    QString failure;
    auto noteFailure = [&failure](const QString& message) {
        if (failure.isEmpty()) failure = message;
    };
    // A rule run by a view taking a change may write and commit: what it
    // wrote is told in the next round.
    for (int round = 0; !m_changes.isEmpty() && round < 16; ++round) {
        const std::vector<ChangeSet::Table> batch = m_changes.take();
        std::vector<ChangedTable> told;
        told.reserve(batch.size());
        {
            // Views mostly take the records written from their kept images.
            ReadGroupAtFirstRead reads(*this);
            for (const ChangeSet::Table& t : batch) {
                // Rows are passed on only for a table not told whole.
                told.push_back({t.schema, t.name, t.whole, t.whole ? std::vector<RowChange>() : t.rows});
                if (t.whole) {
                    try {
                        tellWholeTable(t.schema, t.name);
                    } catch (const platform::Error& e) {
                        // Only the first failure is kept. The others still run, and the person is
                        // told once, at the end.
                        noteFailure(e.message());
                    }
                    continue;
                }
                for (qint64 id : t.ids) {
                    try {
                        refreshViewsFor(t.schema, t.name, id);
                    } catch (const platform::Error& e) {
                        noteFailure(e.message());
                    }
                }
            }
        }
        // An observer may remove itself or another while being told.
        std::vector<int> ids;
        // The ids are snapshotted and each observer copied before it is called, so one may remove
        // itself or another without invalidating the loop.
        for (const auto& [id, o] : m_observers) ids.push_back(id);
        for (int id : ids) {
            const auto it = m_observers.find(id);
            if (it == m_observers.end()) continue;
            const ChangeObserver observer = it->second;
            try {
                observer(told);
            } catch (const platform::Error& e) {
                noteFailure(e.message());
            }
        }
    }
    m_delivering = false;
    if (!failure.isEmpty()) reportDeliveryFailure(failure);
}

void Store::reportDeliveryFailure(const QString& message)
{
    const QString text = QStringLiteral("Изменения сохранены, но не все окна удалось обновить: ") + message;
    // With no prompt set, the failure goes to the debug log.
    if (m_deliveryPrompt)
        m_deliveryPrompt->error(QStringLiteral("Ошибка"), text);
    else
        qWarning().noquote() << text;
}

void Store::tellWholeTable(const QString& schema, const QString& table)
{
    const QList<View*> views = m_openByTable.value(storeKeyOf(schema, table));
    for (View* v : views) {
        // A rule run by an earlier refresh may have closed or destroyed it.
        if (!m_views.contains(v) || !v->isOpen() || v->state() != ViewState::Browse) continue;
        // A view that may defer re-reads when next used; others re-read at once.
        if (v->mayDefer())
            v->deferRefresh();
        else
            v->refresh();
    }
}

bool Store::takeOtherCopiesChanges()
{
    if (m_depth > 0 || m_holds > 0 || m_delivering) return false;
    bool any = false;
    for (const QString& schema : m_schemaByDir) {
        const std::optional<quint64> now = m_engine->dataVersion(schema);
        // A file whose engine gives no data version is never polled.
        if (!now) continue;
        const auto seen = m_seenVersions.find(schema);
        if (seen != m_seenVersions.end() && *seen == *now) continue;
        // The new version is recorded before telling, so one commit is told once even if delivery
        // fails.
        m_seenVersions.insert(schema, *now);
        any = true;
        // The log names the tables the other copies wrote: those are told.
        if (auto* embedded = dynamic_cast<SqliteEngine*>(m_engine.get())) {
            std::optional<std::vector<SqliteEngine::LoggedTable>> logged;
            try {
                // A failure to read the log falls through to the fallback below.
                logged = embedded->otherCopiesChanges(schema);
            } catch (const platform::Error&) {
            }
            if (logged) {
                // Each table is told whole, as before the log: a view taking
                // one row that another copy moved in the view's order is left
                // on a neighbour of the record it stood on.
                for (const SqliteEngine::LoggedTable& t : *logged) m_changes.noteWhole(schema, t.table);
                continue;
            }
        }
        // Without the log which rows the other copy wrote is not known:
        // every table of the file that an open view shows is told as a whole.
        for (auto it = m_openByTable.cbegin(); it != m_openByTable.cend(); ++it)
            if (!it->isEmpty() && it->first()->info().schema == schema) m_changes.noteWhole(schema, it->first()->info().name);
    }
    if (any) deliverChanges();
    return any;
}

void Store::notePosted(const TableInfo& table, StoredRecord record)
{
    // Outside a transaction nothing is kept, since another copy may write the record at any
    // moment.
    if (m_depth > 0) m_cache.notePost(table, std::move(record), m_txSerial);
}

const StoredRecord* Store::postedImage(const TableInfo& table, qint64 id) const
{
    // transactionSerial() is 0 outside a transaction, and the cache judges images by that serial.
    return m_cache.posted(table, id, transactionSerial());
}

RecordCache::Known Store::keptImage(const TableInfo& table, qint64 id)
{
    return m_cache.find(table, id, transactionSerial());
}

void Store::keepImage(const TableInfo& table, StoredRecord record, std::optional<quint64> dataVersion)
{
    m_cache.keep(table, std::move(record), dataVersion);
}

void Store::keepAbsence(const TableInfo& table, qint64 id, std::optional<quint64> dataVersion)
{
    m_cache.keepAbsence(table, id, dataVersion);
}

void Store::setRecordCacheEnabled(bool on)
{
    m_cache.setEnabled(on);
}

void Store::forgetImages()
{
    m_cache.forgetAll();
}

void Store::noteOwnWrite(const TableInfo& table, qint64 id, qint64 version)
{
    // Keyed by lock path, so views reaching one table through different schema spellings share one
    // version.
    m_cache.noteOwnWrite(table.lockPath, id, version);
}

qint64 Store::ownVersion(const TableInfo& table, qint64 id) const
{
    return m_cache.ownVersion(table.lockPath, id);
}

void Store::forgetStructures(const QString& schema)
{
    forgetImages();
    m_tablesBySpelling.clear();
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        // The bar keeps "d1" from matching "d10|GOODS", while "d1|GOODS" is dropped.
        if (it.key().startsWith(schema + QLatin1Char('|')))
            it = m_tables.erase(it);
        else
            ++it;
    }
}

} // namespace lv::store
