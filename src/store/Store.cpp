#include "store/Store.h"

#include "store/StoreError.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/engine/SqliteEngine.h"
#include "store/schema/Catalogue.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace lv::store {

namespace {

QString canonicalDir(const QString& directory)
{
    QDir().mkpath(directory);
    const QString c = QFileInfo(directory).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QDir(directory).absolutePath()) : c;
}

QString tableKey(const QString& schema, const QString& table)
{
    return schema + QLatin1Char('|') + stripTableExtension(table).toUpper();
}

} // namespace

Store::Store(std::unique_ptr<Engine> engine)
    : m_engine(engine ? std::move(engine) : std::make_unique<SqliteEngine>())
{
    m_engine->setWriteListener([this](const QString& schema, const QString& table, qint64 id) { forgetImagesOf(schema, table, id); });
}

Store::~Store()
{
    m_engine->setWriteListener({});
    for (View* v : QSet<View*>(m_views)) v->detachFromStore();
    if (m_depth > 0) {
        try { m_engine->rollback(); } catch (...) {}
    }
}

void Store::bind(Db db, const QString& directory)
{
    if (m_depth > 0) throw StoreError(QStringLiteral("Нельзя переключать базы данных внутри транзакции"));
    const QString dir = canonicalDir(directory);
    m_bound[db] = Bound{dir, schemaForDirectory(dir)};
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

QString Store::schemaForDirectory(const QString& directory)
{
    const QString dir = canonicalDir(directory);
    auto it = m_schemaByDir.find(dir);
    if (it != m_schemaByDir.end()) return *it;
    const QString schema = QStringLiteral("d%1").arg(m_nextSchema++);
    m_engine->attachDirectory(schema, dir);
    tablefile::ensureMetadata(*m_engine, schema);
    m_schemaByDir.insert(dir, schema);
    return schema;
}

void Store::detachUnused()
{
    QSet<QString> used;
    for (const auto& [db, bound] : m_bound) used.insert(bound.schema);
    for (View* v : m_views)
        if (v->isOpen()) used.insert(v->info().schema);
    for (auto it = m_schemaByDir.begin(); it != m_schemaByDir.end();) {
        if (!used.contains(*it)) {
            forgetStructures(*it);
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
    if (const TableInfo* known = m_tablesBySpelling.value(spelling)) return *known;
    const TableInfo& info = tableByKey(tableKey(schema, name), schema, name);
    m_tablesBySpelling.insert(spelling, &info);
    return info;
}

QString Store::storeKeyOf(const QString& schema, const QString& table) const
{
    if (const TableInfo* known = m_tablesBySpelling.value({schema, table})) return known->storeKey;
    return tableKey(schema, table);
}

const TableInfo& Store::tableByKey(const QString& key, const QString& schema, const QString& name)
{
    auto it = m_tables.find(key);
    if (it != m_tables.end()) return **it;
    auto info = std::make_shared<TableInfo>();
    if (!tablefile::load(*m_engine, schema, stripTableExtension(name), *info)) {
        const QString dir = m_schemaByDir.key(schema);
        throw StoreError(QStringLiteral("Таблица %1 не найдена в каталоге %2").arg(stripTableExtension(name), dir));
    }
    info->directory = m_schemaByDir.key(schema);
    info->lockPath = Locks::lockPathFor(info->directory, info->name);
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
    Statement& st = m_engine->cached(QStringLiteral("SELECT 1 FROM ") + table.qualified() + QStringLiteral(" WHERE ") + kf.ordered +
                                     QStringLiteral(" = ? AND COALESCE(") + table.fields[size_t(f)].quoted +
                                     QStringLiteral(",0) <> 0 LIMIT 1"));
    const QVariant stored = toStorage(normalizeForField(key, kf.type, kf.width, kf.name), kf.type);
    st.bind(1, isEmptyValue(stored) ? (isNumericType(kf.type) ? QVariant(0) : QVariant(QString())) : stored);
    return yieldsARow(st);
}

void Store::createTable(Db db, const TableDef& def)
{
    const QString s = schema(db);
    tablefile::create(*m_engine, s, def);
    m_tables.remove(tableKey(s, QString::fromUtf8(def.name.data(), qsizetype(def.name.size()))));
    m_tablesBySpelling.clear();
    forgetImages();
}

void Store::createCatalogueTables(Db db)
{
    const QString s = schema(db);
    begin();
    try {
        for (const TableDef& def : catalogue()) {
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
    if (m_depth == 0) {
        m_posted.clear();
        m_engine->begin();
        ++m_txSerial;
        m_rollbackPending = false;
    } else {
        m_engine->savepoint(QStringLiteral("lv%1").arg(m_depth));
    }
    ++m_depth;
}

void Store::commit()
{
    if (m_depth == 0) throw StoreError(QStringLiteral("Нет активной транзакции"));
    --m_depth;
    if (m_depth == 0) {
        // The images still true now, with the file's version this
        // transaction saw: the commit of this connection leaves it as it is.
        struct Image {
            const TableInfo* table;
            StoredRecord record;
            std::optional<quint64> dataVersion;
        };
        std::vector<Image> kept;
        for (auto& [ref, p] : m_posted)
            if (stillAsPosted(ref, p)) kept.push_back({ref.first, std::move(p.record), m_engine->dataVersion(ref.first->schema)});
        m_posted.clear();
        try {
            m_engine->commit();
        } catch (...) {
            m_engine->rollback();
            ++m_txSerial;
            forgetImages();
            for (View* v : QSet<View*>(m_views)) v->afterRollback();
            throw;
        }
        for (Image& i : kept) keepImage(*i.table, std::move(i.record), i.dataVersion);
    } else {
        m_engine->release(QStringLiteral("lv%1").arg(m_depth));
    }
}

void Store::rollback()
{
    if (m_depth == 0) return;
    --m_depth;
    ++m_txSerial;   // what was read before may have been undone
    forgetImages();
    if (m_depth == 0) {
        m_posted.clear();
        m_engine->rollback();
    } else {
        const QString sp = QStringLiteral("lv%1").arg(m_depth);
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
    it->removeOne(v);
    if (it->isEmpty()) m_openByTable.erase(it);
}

int Store::timesListedOpen(const View* v) const
{
    int n = 0;
    for (const QList<View*>& views : m_openByTable) n += int(views.count(v));
    return n;
}

void Store::refreshViewsOf(const QString& schema, const QString& table, const View* except)
{
    const QList<View*> views = m_openByTable.value(storeKeyOf(schema, table));
    for (View* v : views) {
        // A rule run by an earlier refresh may have closed or destroyed it.
        if (v == except || !m_views.contains(v) || !v->isOpen()) continue;
        v->refresh();
    }
}

void Store::refreshViewsFor(const QString& schema, const QString& table, qint64 id)
{
    // The record is read once for every view that holds it and can take it
    // as it is; the others ask the engine with their own conditions.
    std::optional<std::optional<View::StoredRecord>> fresh;
    const QString key = storeKeyOf(schema, table);
    const QList<View*> views = m_openByTable.value(key);
    if (views.isEmpty()) return;
    const TableInfo* info = &tableByKey(key, schema, table);
    for (View* v : views) {
        // A rule run by an earlier refresh may have closed or destroyed it.
        if (!m_views.contains(v) || !v->isOpen() || v->state() != ViewState::Browse) continue;
        if (v->mayDefer()) {
            v->deferChange(id);
            continue;
        }
        if (!fresh) fresh = View::readStored(*this, *info, id);
        v->takeChange(id, &*fresh);
    }
}

void Store::notePosted(const TableInfo& table, StoredRecord record)
{
    // A bulk change keeps no images past a few hundred: those records are
    // read again as before.
    constexpr size_t kMostImages = 256;
    if (m_depth == 0 || (m_posted.size() >= kMostImages && !m_posted.count({&table, record.id}))) return;
    const qint64 id = record.id;
    m_posted[{&table, id}] = Posted{m_txSerial, m_engine->writeMark(), std::move(record)};
}

const StoredRecord* Store::postedImage(const TableInfo& table, qint64 id) const
{
    if (m_depth == 0) return nullptr;
    auto it = m_posted.find({&table, id});
    return it != m_posted.end() && stillAsPosted(it->first, it->second) ? &it->second.record : nullptr;
}

bool Store::stillAsPosted(const RecordRef& ref, const Posted& p) const
{
    // Nothing rolled back since the post (the serial stands) and the row
    // not written after it.
    return p.serial == m_txSerial && m_engine->lastWriteOf(ref.first->schema, ref.first->name, ref.second) <= p.mark;
}

const StoredRecord* Store::keptImage(const TableInfo& table, qint64 id)
{
    if (const StoredRecord* posted = postedImage(table, id)) return posted;
    const auto it = m_kept.find(id);
    if (it == m_kept.end()) return nullptr;
    for (auto k = it->begin(); k != it->end(); ++k) {
        if (k->table != &table) continue;
        const std::optional<quint64> now = m_engine->dataVersion(table.schema);
        if (now && *now == k->dataVersion) return &k->record;
        it->erase(k);   // another connection has committed since
        --m_keptCount;
        return nullptr;
    }
    return nullptr;
}

void Store::keepImage(const TableInfo& table, StoredRecord record, std::optional<quint64> dataVersion)
{
    if (!dataVersion) return;
    // A bulk read keeps no more than a few hundred: past that all go.
    constexpr size_t kMostImages = 512;
    if (m_keptCount >= kMostImages) forgetImages();
    std::vector<Kept>& same = m_kept[record.id];
    for (Kept& k : same)
        if (k.table == &table) {
            k.dataVersion = *dataVersion;
            k.record = std::move(record);
            return;
        }
    same.push_back({&table, *dataVersion, std::move(record)});
    ++m_keptCount;
}

void Store::forgetImagesOf(const QString& schema, const QString& table, qint64 id)
{
    const auto it = m_kept.find(id);
    if (it == m_kept.end()) return;
    const auto gone = std::remove_if(it->begin(), it->end(), [&](const Kept& k) {
        return k.table->schema == schema && (k.table->name == table || k.table->name.compare(table, Qt::CaseInsensitive) == 0);
    });
    m_keptCount -= size_t(it->end() - gone);
    it->erase(gone, it->end());
}

void Store::forgetImages()
{
    m_kept.clear();
    m_keptCount = 0;
}

void Store::noteOwnWrite(const TableInfo& table, qint64 id, qint64 version)
{
    m_ownVersions.insert({table.lockPath, id}, version);
}

qint64 Store::ownVersion(const TableInfo& table, qint64 id) const
{
    return m_ownVersions.value({table.lockPath, id}, -1);
}

void Store::forgetStructures(const QString& schema)
{
    m_posted.clear();
    forgetImages();
    m_tablesBySpelling.clear();
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        if (it.key().startsWith(schema + QLatin1Char('|')))
            it = m_tables.erase(it);
        else
            ++it;
    }
}

} // namespace lv::store
