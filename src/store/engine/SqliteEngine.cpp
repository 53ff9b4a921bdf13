/*
 * Runs an in-memory SQLite connection to which each directory's file is attached as a schema;
 * SqliteStatement wraps one prepared statement and converts between QVariant and stored values.
 * Statements come from prepare, or from cached, which looks first in a slot chosen by the string's
 * data address and then in a hash keyed by the SQL text. The update hook records every written
 * rowid with a rising write mark; commit turns those records into an entry of the schema's
 * "_changes" log, which other copies read with otherCopiesChanges. Read groupings (beginReads,
 * beginReadsAtFirstRead, beginWaitingReads, endReads) and write transactions (begin, commit,
 * rollback) share the connection's autocommit state, and dataVersion keeps its readings only while
 * one of them is open. The authorizer forces deletes row by row so the hook sees each one, and the
 * progress handler stops statements past a deadline.
 */
#include "store/engine/SqliteEngine.h"

#include <QRandomGenerator>
#include <map>

#include "store/StoreError.h"
#include "store/engine/RussianText.h"

#include <QDir>
#include <sqlite3.h>

#include <cerrno>
#include <algorithm>
#include <utility>

namespace lv::store {

QString Engine::quote(const QString& identifier)
{
    // Embedded double quotes are doubled: a"b becomes "a""b".
    QString q = identifier;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

namespace {

QString sqlType(FieldType t)
{
    // Dates, times and plain text fall to TEXT, matching bind, which stores them as formatted
    // text.
    switch (t) {
    case FieldType::AutoInc: case FieldType::Short: case FieldType::Long: case FieldType::Logical:
        return QStringLiteral("INTEGER");
    case FieldType::Number: case FieldType::Money:
        return QStringLiteral("REAL");
    case FieldType::Graphic: case FieldType::Binary:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

QString errorText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Messages of the engine that a user may see, in the program's language.
QString userMessage(sqlite3* db, int code, const QString& raw)
{
    // A full disk reaches the program as SQLITE_FULL or, for the journal and
    // its index, as an I/O error whose system error says so.
    if ((code & 0xff) == SQLITE_IOERR && (sqlite3_system_errno(db) == ENOSPC || sqlite3_system_errno(db) == EDQUOT))
        code = SQLITE_FULL;
    // Only the low byte, the primary result code, chooses the message, so any extended code falls
    // into its base class.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Таблица занята другим пользователем, повторите позже (%1)").arg(raw);
    case SQLITE_CONSTRAINT:
        return QStringLiteral("Нарушение ключа: запись с таким ключом уже есть (%1)").arg(raw);
    case SQLITE_FULL:
        return QStringLiteral("Недостаточно места на диске (%1)").arg(raw);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("Нет доступа к файлу базы данных (%1)").arg(raw);
    case SQLITE_IOERR:
        return QStringLiteral("Ошибка чтения или записи файла базы данных: проверьте диск (%1)").arg(raw);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Файл базы данных повреждён (%1)").arg(raw);
    // Codes not listed pass the engine's text unchanged.
    default:
        return raw;
    }
}

} // namespace

// ---------------------------------------------------------------- statement

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* stmt, QString sql, SqliteEngine* engine)
    : m_db(db), m_stmt(stmt), m_sql(std::move(sql)), m_engine(engine)
{
}

SqliteStatement::~SqliteStatement()
{
    // After this the statement handle is gone; the statement must not outlive the connection
    // closed in the engine's destructor.
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(int index, const QVariant& v)
{
    int rc = SQLITE_OK;
    // Both an invalid and a null QVariant bind SQL NULL.
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (v.typeId()) {
        // Every integer type is bound as a 64-bit value.
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
        case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::Long:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        // Stored as 0 or 1; storedColumn reads a Logical field back as value != 0.
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Double: case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        // SQLITE_TRANSIENT has the engine copy the bytes, needed because b and the temporaries
        // below die before the statement runs.
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        // Dates, times and timestamps are stored as fixed text ("yyyy-MM-dd", "HH:mm:ss",
        // "yyyy-MM-dd HH:mm:ss"), the forms lv_date_part parses; length -1 reads up to the
        // terminating zero.
        case QMetaType::QDate:
            rc = sqlite3_bind_text(m_stmt, index, v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        case QMetaType::QTime:
            rc = sqlite3_bind_text(m_stmt, index, v.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(m_stmt, index, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        default: {
            // Any other type is bound as its string form.
            const QByteArray u = v.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, u.constData(), u.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }
    // A failed bind, such as an index out of range, becomes a StoreError with the user message.
    if (rc != SQLITE_OK) throw StoreError(userMessage(m_db, rc, errorText(m_db)));
}

int SqliteStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

QString SqliteStatement::parameterName(int index) const
{
    const char* n = sqlite3_bind_parameter_name(m_stmt, index);
    return n ? QString::fromUtf8(n) : QString();
}

bool SqliteStatement::step()
{
    // The engine gets a call before every step.
    if (m_engine) m_engine->beforeStatement();
    const int rc = sqlite3_step(m_stmt);
    // A row gives true, the end gives false; any other result throws.
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The message is read before the reset so it describes the failed step.
    const QString msg = userMessage(m_db, rc, errorText(m_db));
    sqlite3_reset(m_stmt);
    throw StoreError(msg);
}

void SqliteStatement::reset()
{
    // Clearing bindings sets every parameter to NULL, so a caller binding fewer parameters next
    // time does not reuse stale values.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant SqliteStatement::column(int c) const
{
    // Follows the value's stored type in the current row; NULL and unknown types give an invalid
    // QVariant.
    switch (sqlite3_column_type(m_stmt, c)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qint64>(sqlite3_column_int64(m_stmt, c)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, c));
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, c)));
    }
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(m_stmt, c));
        return QVariant(QByteArray(b, sqlite3_column_bytes(m_stmt, c)));
    }
    default: return {};
    }
}

// For example, a Money field stored as INTEGER 5 returns 5.0, a Logical stored as 2 returns true,
// and a Date stored as TEXT goes through fromStorage.
QVariant SqliteStatement::storedColumn(int c, FieldType type) const
{
    // The common pairs straight from the engine's value; the rest through
    // the general conversion, which gives the same result.
    const bool dated = type == FieldType::Date || type == FieldType::Time || type == FieldType::Timestamp;
    switch (sqlite3_column_type(m_stmt, c)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER:
        if (dated) break;
        if (type == FieldType::Logical) return sqlite3_column_int64(m_stmt, c) != 0;
        if (type == FieldType::Number || type == FieldType::Money) return double(sqlite3_column_int64(m_stmt, c));
        return QVariant(static_cast<qint64>(sqlite3_column_int64(m_stmt, c)));
    case SQLITE_FLOAT:
        if (dated || type == FieldType::Logical) break;
        return QVariant(sqlite3_column_double(m_stmt, c));
    case SQLITE_TEXT:
        if (dated || type == FieldType::Logical || type == FieldType::Number || type == FieldType::Money) break;
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c)), sqlite3_column_bytes(m_stmt, c)));
    default: break;
    }
    return fromStorage(column(c), type);
}

bool SqliteStatement::readOnly() const
{
    // True when the statement makes no direct change to the database files.
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

// ---------------------------------------------------------------- engine

SqliteEngine::SqliteEngine()
{
    // The main database stays in memory; the real files are attached later as schemas by
    // attachDirectory. NOMUTEX leaves SQLite's own locking off, so the connection must be used by
    // one thread at a time.
    const int rc = sqlite3_open_v2(":memory:", &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) fail(QStringLiteral("open"));
    // A locked file is waited for up to ten seconds before a busy error.
    sqlite3_busy_timeout(m_db, 10000);
    // Primary result codes only.
    sqlite3_extended_result_codes(m_db, 0);
    // Registered at once, before any statement is prepared, so every statement sees the replaced
    // upper, lower and like and the RU_NOCASE collation.
    registerRussianText(m_db);
    // Both hooks receive this engine as context, so it must outlive the connection; the destructor
    // closes it.
    sqlite3_update_hook(m_db, &SqliteEngine::noteWrite, this);
    sqlite3_set_authorizer(m_db, &SqliteEngine::authorize, this);
    // With LV_PROF set, each statement's run time is printed in milliseconds (the engine reports
    // nanoseconds); setStatementListener installs its own trace, which replaces this one.
    if (getenv("LV_PROF")) sqlite3_trace_v2(m_db, SQLITE_TRACE_PROFILE, [](unsigned, void*, void* p, void* x) -> int {
        const double ms = double(*static_cast<sqlite3_int64*>(x)) / 1e6;
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        fprintf(stderr, "PROF %.3f ms %.3000s\n", ms, sql ? sql : "?");
        sqlite3_free(sql);
        return 0; }, nullptr);
}

int SqliteEngine::authorize(void* self, int action, const char* table, const char*, const char* schema, const char*)
{
    // A DELETE without WHERE would empty the table at once, telling the
    // update hook nothing: row by row, every deleted record is reported.
    // A DROP asks for DELETE on the table right after asking for itself;
    // IGNORE there, or on the engine's own tables, would cancel the DROP.
    auto* e = static_cast<SqliteEngine*>(self);
    // Any action other than DELETE notes whether it is a drop, and the very next DELETE check
    // consumes that note.
    if (action != SQLITE_DELETE) {
        e->m_dropping = action == SQLITE_DROP_TABLE || action == SQLITE_DROP_TEMP_TABLE || action == SQLITE_DROP_VIEW ||
                        action == SQLITE_DROP_TEMP_VIEW || action == SQLITE_DROP_VTABLE;
        return SQLITE_OK;
    }
    if (std::exchange(e->m_dropping, false)) return SQLITE_OK;
    // Only user tables of attached schemas are ignored, e.g. DELETE FROM "dir"."ORDERS"; the
    // engine's sqlite_ tables and the temp schema keep the fast path.
    if (table && qstrnicmp(table, "sqlite_", 7) != 0 && schema && qstrcmp(schema, "temp") != 0) return SQLITE_IGNORE;
    return SQLITE_OK;
}

// The engine asks every so many steps of a statement; a clock reading costs
// far less than the steps between two asks.
constexpr int kStepsBetweenDeadlineChecks = 1000;

namespace {

QString changeLogOf(const QString& schema)
{
    return Engine::quote(schema) + QStringLiteral(".\"_changes\"");
}

// The engine's own tables and the program's work tables are nobody's view.
bool isWorkTable(const QString& schema, const QString& table)
{
    return schema == QLatin1String("temp") || schema == QLatin1String("main") || table.startsWith(QLatin1Char('_')) ||
           table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

constexpr size_t kMostLoggedRows = 256;   // past this a table is logged whole

} // namespace

void SqliteEngine::keepChangeLog(const QString& schema)
{
    // A random value, made positive and never zero, set once per engine; log entries carrying it
    // are skipped when this copy reads the log.
    if (m_copyMark == 0) m_copyMark = qint64(QRandomGenerator::global()->generate64() >> 2) + 1;
    const QString log = changeLogOf(schema);
    // seq is the rowid, so each new entry gets one past the highest.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + log + QStringLiteral("(seq INTEGER PRIMARY KEY, copy INTEGER, tbls TEXT)"));
    Statement& last = cached(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM ") + log);
    // Reading starts at the present end, so entries written before this engine began following the
    // log are never reported.
    const qint64 seq = last.step() ? last.column(0).toLongLong() : 0;
    last.reset();
    m_logSeen.insert(schema, seq);
}

// One entry per file the transaction wrote, "TABLE:id,id;TABLE:*" (* the
// whole table), made inside the transaction so that it commits with what it
// names. Rows of a savepoint rolled back are named too: telling another copy
// more than changed is safe, telling it less is not.
void SqliteEngine::logWrites()
{
    // Nothing is logged without a followed schema or without written rows.
    if (m_logSeen.isEmpty() || m_written.isEmpty()) return;
    struct Rows {
        std::vector<qint64> ids;
        bool whole = false;
    };
    // std::map keeps tables in name order so the entry text is stable.
    QHash<QString, std::map<QString, Rows>> bySchema;
    // m_written is keyed by rowid with one record per schema and table; this turns it around into
    // schema, table and ids.
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it)
        for (const WrittenRow& r : *it) {
            if (!m_logSeen.contains(r.schema) || isWorkTable(r.schema, r.table)) continue;
            Rows& rows = bySchema[r.schema][r.table];
            if (rows.whole) continue;
            // The first 256 ids of a table are listed; the next write switches the table to "*",
            // drops the ids, and later rows of it are skipped.
            if (rows.ids.size() >= kMostLoggedRows) {
                rows.whole = true;
                rows.ids.clear();
                continue;
            }
            rows.ids.push_back(it.key());
        }
    for (auto it = bySchema.cbegin(); it != bySchema.cend(); ++it) {
        QString entry;
        for (const auto& [table, rows] : it.value()) {
            if (!entry.isEmpty()) entry += QLatin1Char(';');
            entry += table + QLatin1Char(':');
            if (rows.whole) {
                entry += QLatin1Char('*');
                continue;
            }
            // Sorted ascending, e.g. ids 7 and 3 with a whole STOCK table give
            // "ORDERS:3,7;STOCK:*".
            std::vector<qint64> ids = rows.ids;
            std::sort(ids.begin(), ids.end());
            for (size_t i = 0; i < ids.size(); ++i) {
                if (i) entry += QLatin1Char(',');
                entry += QString::number(ids[i]);
            }
        }
        const QString log = changeLogOf(it.key());
        // The key of a new row is one past the highest, as the log's readers
        // expect: the trimming below never removes the newest entries.
        Statement& add = cached(QStringLiteral("INSERT INTO ") + log + QStringLiteral("(copy, tbls) VALUES (?, ?)"));
        // The copy mark lets this copy skip its own entries when reading.
        add.bind(1, m_copyMark);
        add.bind(2, entry);
        exec(add);
        // The log keeps the last thousand or so entries; a copy further
        // behind is told whole tables.
        const qint64 seq = lastInsertId();
        if (seq % 256 == 0) {
            Statement& trim = cached(QStringLiteral("DELETE FROM ") + log + QStringLiteral(" WHERE seq <= ?"));
            trim.bind(1, seq - 1024);
            exec(trim);
        }
    }
}

std::optional<std::vector<SqliteEngine::LoggedTable>> SqliteEngine::otherCopiesChanges(const QString& schema)
{
    // A schema whose log is not followed gives no answer.
    const auto seen = m_logSeen.find(schema);
    if (seen == m_logSeen.end()) return std::nullopt;
    Statement& st = cached(QStringLiteral("SELECT seq, copy, tbls FROM ") + changeLogOf(schema) + QStringLiteral(" WHERE seq > ? ORDER BY seq"));
    st.bind(1, *seen);
    qint64 last = *seen;
    bool complete = true;
    QStringList entries;
    try {
        while (st.step()) {
            const qint64 seq = st.column(0).toLongLong();
            // A gap in seq, e.g. 105 after last seen 100, means entries were trimmed before this
            // copy read them, and the answer becomes nullopt.
            if (seq != last + 1) complete = false;
            last = seq;
            if (st.column(1).toLongLong() != m_copyMark) entries << st.column(2).toString();
        }
    } catch (const platform::Error&) {
        st.reset();
        return std::nullopt;
    }
    st.reset();
    // The position advances even when nullopt is returned below, so one gap is reported only once.
    m_logSeen.insert(schema, last);
    // nullopt comes both from a gap and from no entries by other copies.
    if (!complete || entries.isEmpty()) return std::nullopt;
    std::vector<LoggedTable> out;
    // Entries naming one table in different case merge into one result, keeping the spelling met
    // first.
    QHash<QString, size_t> place;   // upper-cased table → place in out
    for (const QString& entry : std::as_const(entries))
        for (const QString& part : entry.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // The last colon splits table from rows; a part with no colon or with an empty table
            // name is skipped.
            const qsizetype colon = part.lastIndexOf(QLatin1Char(':'));
            if (colon <= 0) continue;
            const QString table = part.left(colon);
            auto at = place.constFind(table.toUpper());
            if (at == place.cend()) {
                at = place.insert(table.toUpper(), out.size());
                out.push_back({table, {}, false});
            }
            LoggedTable& t = out[*at];
            const QString rows = part.mid(colon + 1);
            // Once a table is whole, ids from any entry are dropped and later ids for it are
            // ignored.
            if (rows == QLatin1String("*")) t.whole = true;
            if (t.whole) {
                t.ids.clear();
                continue;
            }
            // Ids of several entries are appended as they come, so one id can appear more than
            // once.
            for (const QString& id : rows.split(QLatin1Char(','), Qt::SkipEmptyParts)) t.ids.push_back(id.toLongLong());
        }
    return out;
}

void SqliteEngine::setStatementListener(StatementListener listener)
{
    m_statementListener = std::move(listener);
    // Turning the listener off turns all tracing off, LV_PROF's included.
    if (!m_statementListener) {
        sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
        return;
    }
    // The engine reports each statement as it starts to run, and each
    // statement of a trigger as a comment line starting with "--".
    sqlite3_trace_v2(
        m_db, SQLITE_TRACE_STMT,
        [](unsigned, void* context, void*, void* text) -> int {
            // The listener is checked again inside the callback, since it runs for every
            // statement.
            auto* e = static_cast<SqliteEngine*>(context);
            if (e->m_statementListener) e->m_statementListener(QString::fromUtf8(static_cast<const char*>(text)));
            return 0;
        },
        this);
}

void SqliteEngine::setDeadline(Deadline deadline)
{
    // An empty deadline also removes the progress handler.
    m_deadline = deadline;
    if (!deadline) {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        return;
    }
    m_deadlinePassed = false;
    // The handler runs every 1000 steps of a running statement.
    sqlite3_progress_handler(m_db, kStepsBetweenDeadlineChecks, &SqliteEngine::progress, this);
}

int SqliteEngine::progress(void* self)
{
    auto* e = static_cast<SqliteEngine*>(self);
    // Returning 0 lets the statement go on; m_deadlinePassed stays set until a new deadline is
    // given.
    if (!e->m_deadline || std::chrono::steady_clock::now() < *e->m_deadline) return 0;
    e->m_deadlinePassed = true;
    return 1;   // the statement stops with SQLITE_INTERRUPT
}

SqliteEngine::~SqliteEngine()
{
    // The BEGIN statement and the cache are finalized before the close so the connection closes at
    // once rather than waiting for open statements.
    m_beginWrite.reset();
    clearCache();
    sqlite3_close_v2(m_db);
}

void SqliteEngine::fail(const QString& what) const
{
    // Reads the connection's last error and adds what failed in brackets, e.g. "[open]".
    const int rc = sqlite3_errcode(m_db);
    throw StoreError(userMessage(m_db, rc, errorText(m_db) + QStringLiteral(" [") + what + QLatin1Char(']')));
}

void SqliteEngine::clearCache()
{
    // The slots hold plain pointers into the cache's statements, so they are emptied with it.
    for (TextSlot& s : m_slots) s = {};
    m_cache.clear();
}

void SqliteEngine::attachDirectory(const QString& schema, const QString& directory)
{
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(directory))
        throw StoreError(QStringLiteral("Не удается создать каталог %1").arg(directory));
    const QString file = QDir(directory).filePath(fileNameInDirectory());
    m_contains.forget();
    // The file path goes in as a parameter, so no character in it needs quoting.
    auto st = prepare(QStringLiteral("ATTACH DATABASE ? AS ") + quote(schema));
    st->bind(1, file);
    // step throws on failure; the statement is finalized when st leaves scope.
    st->step();
    // A prepared BEGIN IMMEDIATE locks only the files attached when it was
    // compiled, and ATTACH does not expire it: compile it anew so the next
    // write transaction locks this file too.
    m_beginWrite.reset();
    const QString s = quote(schema);
    exec(QStringLiteral("PRAGMA %1.journal_mode=WAL").arg(s));
    // FULL: a committed record survives a power cut, not only a crash of the program.
    exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(s));
    // Searches and lists of a big shop touch the same index and table pages
    // keystroke after keystroke: a page cache of 32 MB a file (the engine's
    // default is 2 MB) keeps them here instead of copying them from the
    // system's cache each time. It fills only as pages are read.
    exec(QStringLiteral("PRAGMA %1.cache_size=-32768").arg(s));
}

void SqliteEngine::detach(const QString& schema)
{
    m_contains.forget();
    clearCache();
    m_beginWrite.reset();
    // Forgetting the position makes otherCopiesChanges give nullopt for this schema until
    // keepChangeLog runs again.
    m_logSeen.remove(schema);
    exec(QStringLiteral("DETACH DATABASE ") + quote(schema));
}

std::unique_ptr<Statement> SqliteEngine::prepare(const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray u = sql.toUtf8();
    const char* tail = nullptr;
    // tail points just past the first statement in the text.
    const int rc = sqlite3_prepare_v2(m_db, u.constData(), static_cast<int>(u.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        const QString msg = errorText(m_db);
        throw StoreError(userMessage(m_db, rc, msg));
    }
    // Text beyond the first statement other than whitespace or a single ";" is refused, e.g.
    // "SELECT 1; SELECT 2".
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(stmt);
        throw StoreError(QStringLiteral("Запрос должен состоять из одного оператора"));
    }
    // Empty text or text holding only a comment yields no statement and no error code.
    if (!stmt) throw StoreError(QStringLiteral("Пустой запрос"));
    // The plan is told only when a statement is prepared, so a cached one is told once;
    // setPlanListener clears the cache so statements prepared after it are told.
    if (m_planListener) tellPlan(sql, u);
    return std::make_unique<SqliteStatement>(m_db, stmt, sql, this);
}

void SqliteEngine::setPlanListener(PlanListener listener)
{
    m_planListener = std::move(listener);
    clearCache();
}

void SqliteEngine::tellPlan(const QString& sql, const QByteArray& utf8)
{
    // Statements that read no table (transactions, pragmas) have no plan worth telling.
    const QByteArray head = utf8.trimmed().left(8).toUpper();
    // A statement starting with a comment, or with any word not listed, gets no plan.
    if (!head.startsWith("SELECT") && !head.startsWith("WITH") && !head.startsWith("INSERT") && !head.startsWith("UPDATE") &&
        !head.startsWith("DELETE") && !head.startsWith("REPLACE"))
        return;
    sqlite3_stmt* explain = nullptr;
    const QByteArray text = "EXPLAIN QUERY PLAN " + utf8;
    // A statement that cannot be explained is passed over without a plan.
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &explain, nullptr) != SQLITE_OK || !explain) {
        sqlite3_finalize(explain);
        return;
    }
    QStringList steps;
    while (sqlite3_step(explain) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(explain, 3)));
    sqlite3_finalize(explain);
    m_planListener(sql, steps);
}

Statement& SqliteEngine::cached(const QString& sql)
{
    // The slot hangs on the address of the string's characters, not its text: a hit needs the same
    // data pointer and length, i.e. the same shared string such as a QStringLiteral passed on
    // every call; other strings fall to the hash below.
    TextSlot& slot = m_slots[(reinterpret_cast<quintptr>(sql.constData()) >> 4) % m_slots.size()];
    if (slot.statement && slot.sql.constData() == sql.constData() && slot.sql.size() == sql.size()) {
        slot.statement->reset();
        return *slot.statement;
    }
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        // Past 512 statements the whole cache is emptied, so a reference returned by cached must
        // be used at once and not kept across calls that may prepare or clear.
        if (m_cache.size() > 512) clearCache();
        it = m_cache.insert(sql, std::shared_ptr<Statement>(prepare(sql)));
    }
    if (!sql.isEmpty()) slot = {sql, it->get()};
    (*it)->reset();
    return **it;
}

void SqliteEngine::exec(const QString& sql)
{
    char* err = nullptr;
    // Unlike prepare, sqlite3_exec runs every statement in the text.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : errorText(m_db);
        sqlite3_free(err);
        throw StoreError(userMessage(m_db, rc, msg));
    }
}

qint64 SqliteEngine::lastInsertId() const
{
    // The rowid of this connection's most recent insert.
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteEngine::changes() const
{
    // Rows changed by the last INSERT, UPDATE or DELETE.
    return sqlite3_changes(m_db);
}

void SqliteEngine::noteWrite(void* self, int op, const char* schema, const char* table, long long rowid)
{
    auto* e = static_cast<SqliteEngine*>(self);
    // Rows of different tables sharing a rowid share one list, with one record per schema and
    // table.
    std::vector<WrittenRow>& rows = e->m_written[rowid];
    // The mark rises with every write, so the mark kept per row gives the order of the last
    // writes.
    ++e->m_writeMark;
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const WrittenRow& r) {   // schema names are ours, ASCII
        // The schema must match exactly; the table name is compared without case.
        return r.schema == QLatin1StringView(schema) && qstricmp(r.tableUtf8.constData(), table) == 0;
    });
    WrittenRow& row = same != rows.end()
                          ? *same
                          : rows.emplace_back(WrittenRow{QString::fromUtf8(schema), QString::fromUtf8(table), QByteArray(table), 0});
    // A second write to the row moves its mark up.
    row.mark = e->m_writeMark;
    // Every write is told, the second of a row as much as the first.
    if (e->m_writeListener) {
        const RowWrite how = op == SQLITE_INSERT   ? RowWrite::Inserted
                             : op == SQLITE_DELETE ? RowWrite::Deleted
                             : op == SQLITE_UPDATE ? RowWrite::Updated
                                                   : RowWrite::Unknown;
        e->m_writeListener(row.schema, row.table, rowid, how);
    }
}

quint64 SqliteEngine::lastWriteOf(const QString& schema, const QString& table, qint64 id) const
{
    // 0 means no write to that row since the last transaction ended, since transactionEnded
    // empties m_written.
    if (m_written.isEmpty()) return 0;
    const auto it = m_written.constFind(id);
    if (it == m_written.cend()) return 0;
    for (const WrittenRow& r : *it)
        if (r.schema == schema && (r.table == table || r.table.compare(table, Qt::CaseInsensitive) == 0)) return r.mark;
    return 0;
}

std::optional<quint64> SqliteEngine::dataVersion(const QString& schema)
{
    // Inside a transaction the file stays as the transaction first read it,
    // so one reading serves until it ends; in a grouping not yet begun, the
    // reading runs alone and serves until the grouping begins or ends.
    const bool inOne = !sqlite3_get_autocommit(m_db) || m_readsWaiting;
    if (inOne) {
        const auto known = m_dataVersions.constFind(schema);
        if (known != m_dataVersions.cend()) return *known;
    }
    auto sql = m_dataVersionSql.find(schema);
    if (sql == m_dataVersionSql.end())
        sql = m_dataVersionSql.insert(schema, QStringLiteral("PRAGMA ") + quote(schema) + QStringLiteral(".data_version"));
    Statement& st = cached(*sql);
    // m_readsWaiting is restored on both the normal and the failing path.
    const bool waiting = std::exchange(m_readsWaiting, false);   // this reading begins no grouping
    quint64 v = 0;
    try {
        v = st.step() ? st.column(0).toULongLong() : 0;
    } catch (...) {
        m_readsWaiting = waiting;
        st.reset();
        throw;
    }
    m_readsWaiting = waiting;
    st.reset();
    if (inOne) m_dataVersions.insert(schema, v);
    return v;
}

void SqliteEngine::transactionEnded()
{
    // Written rows and version readings both belong to one transaction and end with it.
    m_written.clear();
    m_dataVersions.clear();
}

void SqliteEngine::beginReads()
{
    // Does nothing while a transaction is open or a grouping is waiting.
    if (!readsIdle()) return;
    m_dataVersions.clear();
    // A plain BEGIN is deferred: the files are read-locked only at the first read.
    exec(cached(QStringLiteral("BEGIN")));
    m_readsGrouped = true;
}

void SqliteEngine::beginReadsAtFirstRead()
{
    if (!readsIdle()) return;
    m_dataVersions.clear();
    // Only marks the grouping as waiting; the BEGIN runs later in beginWaitingReads.
    m_readsWaiting = true;
}

bool SqliteEngine::readsIdle() const
{
    return sqlite3_get_autocommit(m_db) && !m_readsWaiting;
}

void SqliteEngine::beginWaitingReads()
{
    // The readings taken while waiting described the files before the
    // transaction: inside it, each is read again.
    m_readsWaiting = false;
    m_dataVersions.clear();
    exec(cached(QStringLiteral("BEGIN")));
    m_readsGrouped = true;
}

void SqliteEngine::endReads()
{
    // A grouping that never began has nothing to commit.
    if (m_readsWaiting) {
        m_readsWaiting = false;
        m_dataVersions.clear();
        return;
    }
    if (!m_readsGrouped) return;
    m_readsGrouped = false;
    m_dataVersions.clear();
    // COMMIT runs only if a transaction is really open.
    if (!sqlite3_get_autocommit(m_db)) exec(cached(QStringLiteral("COMMIT")));
}

void SqliteEngine::begin()
{
    // Any read grouping is ended first, since BEGIN inside an open transaction fails.
    endReads();
    transactionEnded();
    // BEGIN IMMEDIATE takes the write lock on every attached file at once, waiting up to the busy
    // timeout.
    if (!m_beginWrite) m_beginWrite = prepare(QStringLiteral("BEGIN IMMEDIATE"));
    exec(*m_beginWrite);
}
void SqliteEngine::commit()
{
    // The log entry is written before COMMIT so it commits with the rows it names.
    logWrites();
    exec(cached(QStringLiteral("COMMIT")));
    // If COMMIT throws, the written rows are kept and this line is not reached.
    transactionEnded();
}
void SqliteEngine::rollback()
{
    m_readsGrouped = false;
    // ROLLBACK runs only with a transaction open, so a call without one raises no error.
    if (!sqlite3_get_autocommit(m_db)) exec(QStringLiteral("ROLLBACK"));
    transactionEnded();
}
// Savepoints come and go around every post: prepared once, not parsed each time.
void SqliteEngine::exec(Statement& st)
{
    // The step's answer is ignored; any rows are discarded.
    st.step();
    st.reset();
}
// Each distinct name becomes its own cached statement, prepared once.
void SqliteEngine::savepoint(const QString& name) { exec(cached(QStringLiteral("SAVEPOINT ") + quote(name))); }
void SqliteEngine::release(const QString& name) { exec(cached(QStringLiteral("RELEASE ") + quote(name))); }
void SqliteEngine::rollbackTo(const QString& name) { exec(cached(QStringLiteral("ROLLBACK TO ") + quote(name))); }
// A read grouping's BEGIN does not count as a transaction here.
bool SqliteEngine::inTransaction() const { return !sqlite3_get_autocommit(m_db) && !m_readsGrouped; }

bool SqliteEngine::tableExists(const QString& schema, const QString& table)
{
    // NOCASE folds only ASCII letters, so table names match without case for Latin letters only.
    Statement& st = cached(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE")
                               .arg(quote(schema)));
    st.bind(1, table);
    const bool found = st.step();
    st.reset();
    return found;
}

QStringList SqliteEngine::tables(const QString& schema)
{
    QStringList out;
    // The underscore is escaped because it is LIKE's one-character wildcard; this leaves out the
    // program's work tables such as "_changes".
    auto st = prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' "
                                     "AND name NOT LIKE 'sqlite_%' AND name NOT LIKE '\\_%' ESCAPE '\\' ORDER BY name")
                          .arg(quote(schema)));
    while (st->step()) out << st->column(0).toString();
    return out;
}

void SqliteEngine::createTable(const QString& schema, const QString& table, const QString& key,
                               const std::vector<ColumnSpec>& columns)
{
    QStringList cols;
    bool haveAutoKey = false;
    for (const ColumnSpec& c : columns) {
        QString def = quote(c.name) + QLatin1Char(' ') + sqlType(c.type);
        // Only the key column gets a constraint: the first AutoInc key becomes INTEGER PRIMARY KEY
        // AUTOINCREMENT, the rowid itself; any other key is UNIQUE. An empty key adds none.
        if (!key.isEmpty() && c.name.compare(key, Qt::CaseInsensitive) == 0) {
            if (c.type == FieldType::AutoInc && !haveAutoKey) {
                def += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
                haveAutoKey = true;
            } else {
                def += QStringLiteral(" UNIQUE");
            }
        }
        cols << def;
    }
    // Row version: raised by every update, so a stale write can be refused.
    cols << QStringLiteral("\"_ver\" INTEGER NOT NULL DEFAULT 0");
    exec(QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(quote(schema), quote(table), cols.join(QStringLiteral(", "))));
}

void SqliteEngine::createIndex(const QString& schema, const QString& table, const QString& indexName,
                               const QStringList& orderExpressions, bool unique)
{
    // The index is named table__index and put in the schema; its ON clause names the table
    // unqualified because SQLite looks for it in the index's own schema.
    exec(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2.%3 ON %4 (%5)")
             .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quote(schema), quote(table + QStringLiteral("__") + indexName), quote(table),
                  orderExpressions.join(QStringLiteral(", "))));
}

void SqliteEngine::rebuildIndexes(const QString& schema, const QString& table)
{
    // The cache is emptied before the rebuild.
    clearCache();
    exec(QStringLiteral("REINDEX %1.%2").arg(quote(schema), quote(table)));
}

void SqliteEngine::pack(const QString& schema, const QString& table)
{
    // The file of a directory is packed as a whole; the caller holds the
    // table exclusively, other tables of the file keep working during it.
    rebuildIndexes(schema, table);
    // VACUUM rewrites the whole file of the schema and cannot run inside a transaction.
    exec(QStringLiteral("VACUUM ") + quote(schema));
}

SqlCondition SqliteEngine::containsCondition(const QString& schema, const QString& table, const QString& idColumn,
                                             const QString& column, const QString& text)
{
    // The contains-search calls below are passed to m_contains unchanged.
    return m_contains.condition(schema, table, idColumn, column, text);
}

bool SqliteEngine::containsSearchMissing(const QString& schema, const QString& table, const QString& column)
{
    return m_contains.missing(schema, table, column);
}

bool SqliteEngine::prepareContainsSearch(const QString& schema, const QString& table, const QString& idColumn, const QString& column)
{
    return m_contains.prepare(schema, table, idColumn, column);
}

} // namespace lv::store
