#include "store/engine/PgEngine.h"

#include "store/engine/PgLocks.h"

#include "store/StoreError.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <libpq-fe.h>

#include <algorithm>
#include <utility>

namespace lv::store {

namespace {

// The schema of the engine's collations and functions, first on the search path.
const QString kOwnSchema = QStringLiteral("laventa_sql");
// Where commits are told to the other copies: the payload is the schema written.
constexpr char kChangesChannel[] = "laventa_changes";
// The advisory lock writers take in turn.
constexpr int kWritersLock = 7270184;
constexpr int kMaxIdentifierBytes = 63;
// Maintenance waits this long for the other copies to let go of a table.
const char* const kMaintenanceLockTimeout = "10s";

// Type numbers of the server's built-in types the storage forms depend on.
enum TypeOid : unsigned {
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, OidOid = 26,
    Float4Oid = 700, Float8Oid = 701, DateOid = 1082, TimeOid = 1083, TimestampOid = 1114,
    TimestampTzOid = 1184, NumericOid = 1700,
};

// Everything the engine needs on the server, made once per database; the
// advisory lock keeps two copies starting together from making it twice.
const char* const kServerObjects[] = {
    "SELECT pg_advisory_xact_lock(7270183)",
    "CREATE SCHEMA IF NOT EXISTS laventa_sql",
    // The installer's last step writes here: an installation without it was interrupted.
    "CREATE TABLE IF NOT EXISTS laventa_sql.installation (mark text NOT NULL)",
    // The name order: letters without regard to case, "ё" a letter of its
    // own right after "е" (the tailoring of that locale), Latin before Cyrillic.
    "CREATE COLLATION IF NOT EXISTS laventa_sql.ru_nocase "
    "(provider = icu, locale = 'be-u-ks-level2-kr-latn-cyrl', deterministic = false)",
    "CREATE COLLATION IF NOT EXISTS laventa_sql.nocase "
    "(provider = icu, locale = 'und-u-ks-level2', deterministic = false)",
    // Case mapping of every alphabet whatever the database's own locale.
    "CREATE COLLATION IF NOT EXISTS laventa_sql.ru_case (provider = icu, locale = 'ru')",
    "CREATE OR REPLACE FUNCTION laventa_sql.upper(text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE "
    "AS $$ SELECT pg_catalog.upper($1 COLLATE laventa_sql.ru_case) $$",
    "CREATE OR REPLACE FUNCTION laventa_sql.lower(text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE "
    "AS $$ SELECT pg_catalog.lower($1 COLLATE laventa_sql.ru_case) $$",
    // An empty field is the empty text for both tests.
    "CREATE OR REPLACE FUNCTION laventa_sql.ru_prefix(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE "
    "AS $$ SELECT pg_catalog.starts_with(pg_catalog.lower(COALESCE($1, '') COLLATE laventa_sql.ru_case), "
    "pg_catalog.lower(COALESCE($2, '') COLLATE laventa_sql.ru_case)) $$",
    // LIKE ignores case in every alphabet, as the embedded engine's does:
    // the operator found first on the search path, before the server's own.
    "CREATE OR REPLACE FUNCTION laventa_sql.ru_like(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE "
    "AS $$ SELECT pg_catalog.lower($1 COLLATE laventa_sql.ru_case) OPERATOR(pg_catalog.~~) "
    "pg_catalog.lower($2 COLLATE laventa_sql.ru_case) $$",
    "CREATE OR REPLACE FUNCTION laventa_sql.ru_not_like(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE "
    "AS $$ SELECT NOT laventa_sql.ru_like($1, $2) $$",
    "DO $$ BEGIN IF to_regoperator('laventa_sql.~~(text,text)') IS NULL THEN "
    "CREATE OPERATOR laventa_sql.~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = laventa_sql.ru_like); "
    "CREATE OPERATOR laventa_sql.!~~ (LEFTARG = text, RIGHTARG = text, FUNCTION = laventa_sql.ru_not_like); "
    "END IF; END $$",
    // The position of a part in a text, from 1; 0 when it is not there.
    "CREATE OR REPLACE FUNCTION laventa_sql.instr(text, text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE "
    "AS $$ SELECT pg_catalog.strpos($1, $2) $$",
    // A part of a stored date, time or both, as the embedded engine's
    // lv_date_part: empty when the value holds no such part.
    "CREATE OR REPLACE FUNCTION laventa_sql.lv_date_part(text, text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE "
    "AS $$ SELECT CASE WHEN $2 ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN CASE $1 "
    "WHEN 'YEAR' THEN substr($2, 1, 4)::integer WHEN 'MONTH' THEN substr($2, 6, 2)::integer "
    "WHEN 'DAY' THEN substr($2, 9, 2)::integer "
    "WHEN 'HOUR' THEN CASE WHEN $2 ~ '^.{10}[ T][0-9]{2}:[0-9]{2}' THEN substr($2, 12, 2)::integer "
    "WHEN length($2) = 10 THEN 0 END "
    "WHEN 'MINUTE' THEN CASE WHEN $2 ~ '^.{10}[ T][0-9]{2}:[0-9]{2}' THEN substr($2, 15, 2)::integer "
    "WHEN length($2) = 10 THEN 0 END END "
    "WHEN $2 ~ '^[0-9]{2}:[0-9]{2}' THEN CASE $1 WHEN 'HOUR' THEN substr($2, 1, 2)::integer "
    "WHEN 'MINUTE' THEN substr($2, 4, 2)::integer END END $$",
    "CREATE OR REPLACE FUNCTION laventa_sql.ru_contains(text, text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE "
    "AS $$ SELECT pg_catalog.strpos(pg_catalog.lower(COALESCE($1, '') COLLATE laventa_sql.ru_case), "
    "pg_catalog.lower(COALESCE($2, '') COLLATE laventa_sql.ru_case)) > 0 $$",
};

QString pgType(FieldType t)
{
    switch (t) {
    case FieldType::AutoInc: case FieldType::Short: case FieldType::Long: case FieldType::Logical:
        return QStringLiteral("bigint");
    case FieldType::Number: case FieldType::Money:
        return QStringLiteral("double precision");
    case FieldType::Graphic: case FieldType::Binary:
        return QStringLiteral("bytea");
    default:
        // Byte order, as the embedded engine compares text unless told otherwise.
        return QStringLiteral("text COLLATE \"C\"");
    }
}

QString quoteLiteral(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// A name the server keeps whole: longer ones end in a hash of the full name.
QString fitIdentifier(const QString& name)
{
    if (name.toUtf8().size() <= kMaxIdentifierBytes) return name;
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    QString head = name;
    while ((head + QLatin1Char('_') + hash).toUtf8().size() > kMaxIdentifierBytes) head.chop(1);
    return head + QLatin1Char('_') + hash;
}

QString canonicalTable(const QString& table)
{
    return table.toLower();
}

QString serverMessage(const PGresult* r, pg_conn* conn)
{
    const char* m = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = QString::fromUtf8(m ? m : PQerrorMessage(conn)).trimmed();
    if (r) {
        if (const char* d = PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL)) text += QStringLiteral(": ") + QString::fromUtf8(d);
    }
    return text;
}

// Messages of the server that a user may see, in the program's language.
QString userMessage(const QByteArray& state, const QString& raw)
{
    if (state == "23505")
        return QStringLiteral("Нарушение ключа: запись с таким ключом уже есть (%1)").arg(raw);
    if (state == "55P03" || state == "40P01" || state == "40001")
        return QStringLiteral("Таблица занята другим пользователем, повторите позже (%1)").arg(raw);
    if (state == "53100")
        return QStringLiteral("Недостаточно места на диске сервера базы данных (%1)").arg(raw);
    if (state == "42501")
        return QStringLiteral("Нет доступа к базе данных (%1)").arg(raw);
    if (state.startsWith("08") || state.isEmpty())
        return QStringLiteral("Нет связи с сервером базы данных (%1)").arg(raw);
    if (state == "XX001" || state == "XX002")
        return QStringLiteral("База данных повреждена (%1)").arg(raw);
    return raw;
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Statements that only read: the first word tells.
bool readsOnly(const QString& sql)
{
    const QString head = sql.trimmed().section(QRegularExpression(QStringLiteral("\\s|\\(")), 0, 0, QString::SectionSkipEmpty).toUpper();
    if (head == QLatin1String("SELECT") || head == QLatin1String("VALUES") || head == QLatin1String("SHOW") ||
        head == QLatin1String("EXPLAIN") || head == QLatin1String("TABLE"))
        return true;
    if (head != QLatin1String("WITH")) return false;
    static const QRegularExpression writes(QStringLiteral("\\b(INSERT|UPDATE|DELETE)\\b"), QRegularExpression::CaseInsensitiveOption);
    return !writes.match(sql).hasMatch();
}

// The storage form of a value the server sent as text.
QVariant storageForm(const char* text, int length, unsigned type)
{
    const QByteArray bytes = QByteArray::fromRawData(text, length);
    switch (type) {
    case BoolOid:
        return QVariant(qint64(text[0] == 't' ? 1 : 0));
    case Int2Oid: case Int4Oid: case Int8Oid: case OidOid:
        return QVariant(bytes.toLongLong());
    case Float4Oid: case Float8Oid:
        return QVariant(bytes.toDouble());
    case NumericOid: {
        // Sums of integers come back as numeric: whole ones read as integers.
        bool ok = false;
        const qint64 i = bytes.toLongLong(&ok);
        if (ok) return QVariant(i);
        return QVariant(bytes.toDouble());
    }
    case ByteaOid: {
        size_t n = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
        QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return QVariant(out);
    }
    case DateOid:
        return QVariant(QString::fromLatin1(bytes));
    case TimeOid:   // whole seconds, as the store keeps times
        return QVariant(QString::fromLatin1(bytes.left(8)));
    case TimestampOid:
        return QVariant(QString::fromLatin1(bytes.left(19)));
    case TimestampTzOid: {
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(bytes), Qt::ISODateWithMs);
        if (t.isValid()) return QVariant(t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        return QVariant(QString::fromLatin1(bytes.left(19)));
    }
    default:
        return QVariant(QString::fromUtf8(bytes));
    }
}

} // namespace

// ---------------------------------------------------------------- statement

PgStatement::PgStatement(PgEngine& engine, QString sql, int parameterCount, QStringList parameterNames, bool readOnly)
    : m_engine(engine), m_sql(std::move(sql)), m_parameterCount(parameterCount),
      m_parameterNames(std::move(parameterNames)), m_readOnly(readOnly), m_bound(size_t(parameterCount))
{
}

PgStatement::~PgStatement()
{
    PQclear(m_result);
}

void PgStatement::bind(int index, const QVariant& v)
{
    if (index < 1 || index > m_parameterCount)
        throw StoreError(QStringLiteral("Нет параметра %1 в запросе").arg(index));
    Bound& b = m_bound[size_t(index - 1)];
    b = {};
    if (!v.isValid() || v.isNull()) return;
    b.null = false;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::Long:
        b.bytes = QByteArray::number(v.toLongLong());
        break;
    case QMetaType::Bool:
        b.bytes = v.toBool() ? "1" : "0";
        break;
    case QMetaType::Double: case QMetaType::Float:
        b.bytes = QByteArray::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::QByteArray:
        b.bytes = v.toByteArray();
        b.binary = true;
        break;
    case QMetaType::QDate:
        b.bytes = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        break;
    case QMetaType::QTime:
        b.bytes = v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
        break;
    case QMetaType::QDateTime:
        b.bytes = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        break;
    default:
        b.bytes = v.toString().toUtf8();
    }
}

QString PgStatement::parameterName(int index) const
{
    if (index < 1 || index > m_parameterNames.size()) return {};
    return m_parameterNames.at(index - 1);
}

void PgStatement::run()
{
    std::vector<const char*> values(m_bound.size());
    std::vector<int> lengths(m_bound.size()), formats(m_bound.size());
    std::vector<unsigned> types(m_bound.size());
    for (size_t i = 0; i < m_bound.size(); ++i) {
        const Bound& b = m_bound[i];
        // Text values go untyped: the server reads them as whatever the
        // statement compares them with, as the embedded engine does.
        values[i] = b.null ? nullptr : b.bytes.constData();
        lengths[i] = int(b.bytes.size());
        formats[i] = b.binary ? 1 : 0;
        types[i] = b.binary ? unsigned(ByteaOid) : 0u;
    }
    PQclear(m_result);
    m_result = nullptr;
    const QByteArray sql = m_sql.toUtf8();
    auto execute = [&] {
        m_engine.ensureConnected();
        if (m_engine.m_deadline) m_engine.applyDeadline();
        m_result = PQexecParams(m_engine.m_conn, sql.constData(), int(m_bound.size()), types.data(), values.data(),
                                lengths.data(), formats.data(), 0);
    };
    // A statement stopped by its deadline leaves the transaction it ran in
    // going, as on the embedded engine: it runs inside a savepoint.
    const bool guarded = m_engine.m_deadline && m_engine.m_transactionOpen;
    if (guarded) m_engine.run(QStringLiteral("SAVEPOINT lv_deadline"));
    execute();
    ExecStatusType status = PQresultStatus(m_result);
    if (guarded && PQstatus(m_engine.m_conn) == CONNECTION_OK)
        PQclear(PQexec(m_engine.m_conn, status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK
                                            ? "RELEASE SAVEPOINT lv_deadline"
                                            : "ROLLBACK TO SAVEPOINT lv_deadline; RELEASE SAVEPOINT lv_deadline"));
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK && m_readOnly && PQstatus(m_engine.m_conn) != CONNECTION_OK
        && !m_engine.m_transactionOpen && !m_engine.m_readsGrouped) {
        // A read outside a transaction on a connection the server closed
        // meanwhile: asked again on a new connection.
        PQclear(std::exchange(m_result, nullptr));
        execute();
        status = PQresultStatus(m_result);
    }
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        pg_result* failed = std::exchange(m_result, nullptr);
        m_engine.fail(failed, qEnvironmentVariableIsSet("LV_PGDEBUG") ? m_sql : QString());
    }
    const char* changed = PQcmdTuples(m_result);
    m_engine.m_changes = changed && *changed ? QByteArray(changed).toInt() : 0;
    m_ran = true;
    m_row = -1;
}

bool PgStatement::step()
{
    if (!m_ran) run();
    if (!m_result || PQresultStatus(m_result) != PGRES_TUPLES_OK) return false;
    if (m_row + 1 >= PQntuples(m_result)) {
        m_row = PQntuples(m_result);
        return false;
    }
    ++m_row;
    return true;
}

void PgStatement::reset()
{
    PQclear(m_result);
    m_result = nullptr;
    m_ran = false;
    m_row = -1;
    for (Bound& b : m_bound) b = {};
}

void PgStatement::describe() const
{
    if (m_described) return;
    // Columns are known before the first step on the embedded engine:
    // the statement is described without running it.
    PGresult* d = PQprepare(m_engine.m_conn, "", m_sql.toUtf8().constData(), 0, nullptr);
    const bool ok = PQresultStatus(d) == PGRES_COMMAND_OK;
    PQclear(d);
    if (!ok) return;
    PGresult* desc = PQdescribePrepared(m_engine.m_conn, "");
    if (PQresultStatus(desc) == PGRES_COMMAND_OK)
        for (int c = 0; c < PQnfields(desc); ++c) m_columnNames << QString::fromUtf8(PQfname(desc, c));
    PQclear(desc);
    m_described = true;
}

int PgStatement::columnCount() const
{
    if (m_result) return PQnfields(m_result);
    describe();
    return int(m_columnNames.size());
}

QString PgStatement::columnName(int column) const
{
    if (m_result) return QString::fromUtf8(PQfname(m_result, column));
    describe();
    return m_columnNames.value(column);
}

QVariant PgStatement::column(int c) const
{
    if (!m_result || m_row < 0 || m_row >= PQntuples(m_result) || c < 0 || c >= PQnfields(m_result)) return {};
    if (PQgetisnull(m_result, m_row, c)) return {};
    return storageForm(PQgetvalue(m_result, m_row, c), PQgetlength(m_result, m_row, c), PQftype(m_result, c));
}

// ---------------------------------------------------------------- engine

bool PgEngine::holdsPassword(const QString& connection)
{
    PQconninfoOption* options = PQconninfoParse(connection.toUtf8().constData(), nullptr);
    if (!options) return false;
    bool held = false;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val) held = true;
    PQconninfoFree(options);
    return held;
}

QString PgEngine::describe(const QString& connection)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(connection.toUtf8().constData(), &error);
    if (!options) {
        PQfreemem(error);
        return QStringLiteral("(неверная строка подключения)");
    }
    QStringList parts;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val || !*o->val) continue;
        const QByteArray key(o->keyword);
        if (key == "host" || key == "hostaddr" || key == "port" || key == "dbname" || key == "user")
            parts << QString::fromUtf8(key) + QLatin1Char('=') + QString::fromUtf8(o->val);
    }
    PQconninfoFree(options);
    return parts.join(QLatin1Char(' '));
}

PgEngine::PgEngine(const QString& connection)
{
    if (PQconninfoOption* options = PQconninfoParse(connection.toUtf8().constData(), nullptr)) {
        for (PQconninfoOption* o = options; o->keyword; ++o)
            if (qstrcmp(o->keyword, "password") == 0 && o->val) m_password = QString::fromUtf8(o->val);
        PQconninfoFree(options);
    }
    m_conn = PQconnectdb(connection.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        QString why = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        if (!m_password.isEmpty()) why.replace(m_password, QStringLiteral("***"));
        PQfinish(m_conn);
        m_conn = nullptr;
        throw StoreError(QStringLiteral("Не удается подключиться к серверу базы данных %1: %2").arg(describe(connection), why));
    }
    m_described = describe(connection);
    // Notices tell the rows written; the server's own ones (an index that
    // exists already) are not the program's output.
    PQsetNoticeReceiver(m_conn, &PgEngine::noticed, this);
    setUpSession();
}

void PgEngine::setUpSession()
{
    // Texts as the report dialect writes them: a backslash is a character,
    // whatever the server's own setting says.
    run(QStringLiteral("SET client_encoding TO 'UTF8'; SET DateStyle TO ISO, YMD; SET client_min_messages TO notice; "
                       "SET standard_conforming_strings TO on"));
    prepareServerObjects();
    run(QStringLiteral("SET search_path TO %1, pg_catalog; LISTEN %2").arg(kOwnSchema, QLatin1String(kChangesChannel)));
}

void PgEngine::ensureConnected()
{
    if (m_transactionLost)
        throw StoreError(QStringLiteral("Связь с сервером базы данных прервалась: операция отменена, "
                                        "ничего из неё не записано"));
    if (PQstatus(m_conn) == CONNECTION_OK) {
        if (m_transactionOpen || m_readsGrouped || !idle()) return;
        // Idle: a connection the server has closed meanwhile shows here, at no wait.
        if (PQconsumeInput(m_conn) == 1 && PQstatus(m_conn) == CONNECTION_OK) return;
    }
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        QString why = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        if (!m_password.isEmpty()) why.replace(m_password, QStringLiteral("***"));
        throw StoreError(QStringLiteral("Нет связи с сервером базы данных %1: %2").arg(m_described, why));
    }
    ++m_session;
    m_readsGrouped = false;
    m_transactionOpen = false;
    m_openingSavepoint.clear();
    transactionEnded();
    // Whatever other copies committed while this one was away went untold.
    for (const QString& real : std::as_const(m_schemas)) ++m_otherCommits[real];
    setUpSession();
}

void PgEngine::takeNotifications()
{
    if (PQstatus(m_conn) != CONNECTION_OK) return;
    if (idle()) PQconsumeInput(m_conn);
    const int self = PQbackendPID(m_conn);
    while (PGnotify* n = PQnotifies(m_conn)) {
        if (n->be_pid != self) ++m_otherCommits[QString::fromUtf8(n->extra)];
        PQfreemem(n);
    }
}

std::optional<quint64> PgEngine::dataVersion(const QString& schema)
{
    takeNotifications();
    return m_otherCommits.value(realSchema(schema), 0);
}

void PgEngine::setDeadline(Deadline deadline)
{
    m_deadline = deadline;
    if (deadline) {
        m_deadlinePassed = false;
        return;
    }
    if (std::exchange(m_timeoutSet, false) && PQstatus(m_conn) == CONNECTION_OK)
        PQclear(PQexec(m_conn, "SET statement_timeout = 0"));
}

void PgEngine::applyDeadline()
{
    using namespace std::chrono;
    const qint64 left = std::max<qint64>(1, duration_cast<milliseconds>(*m_deadline - steady_clock::now()).count());
    PQclear(PQexec(m_conn, QByteArray("SET statement_timeout = ").append(QByteArray::number(left)).constData()));
    m_timeoutSet = true;
}

std::unique_ptr<Locks> PgEngine::makeLocks()
{
    return std::make_unique<PgLocks>(*this);
}

PgEngine::~PgEngine()
{
    m_cache.clear();
    if (m_conn) PQfinish(m_conn);
}

void PgEngine::prepareServerObjects()
{
    // Made by the first copy to connect; a later one, maybe connecting as
    // another user who may not replace them, leaves them alone.
    const char* const made = "SELECT to_regprocedure('laventa_sql.ru_contains(text,text)') IS NOT NULL "
                             "AND to_regprocedure('laventa_sql.instr(text,text)') IS NOT NULL "
                             "AND to_regprocedure('laventa_sql.lv_date_part(text,text)') IS NOT NULL "
                             "AND to_regoperator('laventa_sql.~~(text,text)') IS NOT NULL "
                             "AND to_regcollation('laventa_sql.ru_nocase') IS NOT NULL "
                             "AND to_regclass('laventa_sql.installation') IS NOT NULL";
    PGresult* r = PQexec(m_conn, made);
    const bool there = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 't';
    PQclear(r);
    if (there) return;
    run(QStringLiteral("BEGIN"));
    try {
        for (const char* sql : kServerObjects) run(QString::fromUtf8(sql));
        run(QStringLiteral("COMMIT"));
    } catch (...) {
        PQclear(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
}

void PgEngine::fail(pg_result* result, const QString& what)
{
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The server's transaction went with the connection.
        if (m_transactionOpen) m_transactionLost = true;
        m_readsGrouped = false;
    }
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    QString raw = serverMessage(result, m_conn);
    if (!what.isEmpty()) raw += QStringLiteral(" [") + what + QLatin1Char(']');
    if (!m_password.isEmpty()) raw.replace(m_password, QStringLiteral("***"));
    const QByteArray code(state ? state : (PQstatus(m_conn) == CONNECTION_OK ? "XX000" : ""));
    if (code == "57014" && m_deadline) m_deadlinePassed = true;
    PQclear(result);
    // After a failed statement the server refuses every other one of the
    // transaction until it ends; what went wrong is the first failure.
    if (code == "25P02" && !m_firstFailure.isEmpty()) throw StoreError(m_firstFailure);
    const QString message = userMessage(code, raw);
    if (PQtransactionStatus(m_conn) == PQTRANS_INERROR && m_firstFailure.isEmpty()) m_firstFailure = message;
    throw StoreError(message);
}

void PgEngine::run(const QString& sql)
{
    ensureConnected();
    PGresult* r = PQexec(m_conn, sql.toUtf8().constData());
    const ExecStatusType s = PQresultStatus(r);
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) fail(r, {});
    const char* changed = PQcmdTuples(r);
    m_changes = changed && *changed ? QByteArray(changed).toInt() : 0;
    PQclear(r);
}

// Several commands of the engine's own that stand or fall together.
void PgEngine::runInOne(const QString& sql)
{
    if (!idle()) return run(sql);
    run(QStringLiteral("BEGIN"));
    try {
        run(sql);
        run(QStringLiteral("COMMIT"));
    } catch (...) {
        PQclear(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
}

// The notice a table's trigger raises for each row written.
constexpr char kWrittenState[] = "LVW01";

void PgEngine::noticed(void* self, const PGresult* notice)
{
    const char* state = PQresultErrorField(notice, PG_DIAG_SQLSTATE);
    if (!state || qstrcmp(state, kWrittenState) != 0) return;
    const char* id = PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY);
    const char* table = PQresultErrorField(notice, PG_DIAG_MESSAGE_DETAIL);
    const char* schema = PQresultErrorField(notice, PG_DIAG_MESSAGE_HINT);
    if (!id || !table || !schema) return;
    static_cast<PgEngine*>(self)->noteWrite(QString::fromUtf8(schema), QString::fromUtf8(table), QByteArray(id).toLongLong());
}

void PgEngine::noteWrite(const QString& realSchema, const QString& table, qint64 id)
{
    ++m_writeMark;
    for (auto a = m_schemas.cbegin(); a != m_schemas.cend(); ++a) {
        if (*a != realSchema) continue;
        std::vector<WrittenRow>& rows = m_written[id];
        const auto same = std::find_if(rows.begin(), rows.end(),
                                       [&](const WrittenRow& r) { return r.schema == a.key() && r.table == table; });
        WrittenRow& row = same != rows.end() ? *same : rows.emplace_back(WrittenRow{a.key(), table, 0});
        row.mark = m_writeMark;
        // The trigger's notice names the row, not the statement's kind.
        if (m_writeListener) m_writeListener(a.key(), table, id, RowWrite::Unknown);
    }
}

quint64 PgEngine::lastWriteOf(const QString& schema, const QString& table, qint64 id) const
{
    if (m_written.isEmpty()) return 0;
    const auto it = m_written.constFind(id);
    if (it == m_written.cend()) return 0;
    const QString canonical = canonicalTable(table);
    for (const WrittenRow& r : *it)
        if (r.schema == schema && r.table == canonical) return r.mark;
    return 0;
}

void PgEngine::transactionEnded()
{
    m_written.clear();
    m_firstFailure.clear();
}

bool PgEngine::idle() const
{
    return PQtransactionStatus(m_conn) == PQTRANS_IDLE;
}

QString PgEngine::schemaNameFor(const QString& directory)
{
    // The directory's last two names: what every machine shares however the
    // data folder or the share is placed, and enough to tell the fixed
    // directory ("super.db/db") from a point's own ("Ziviz.Db/Db").
    const QStringList parts = QDir::cleanPath(directory).toLower().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString name = QStringLiteral("lv");
    for (qsizetype i = std::max<qsizetype>(0, parts.size() - 2); i < parts.size(); ++i) {
        name += QLatin1Char('_');
        for (const QChar c : parts.at(i)) name += isIdentifierChar(c) ? c : QLatin1Char('_');
    }
    return fitIdentifier(name);
}

QString PgEngine::schemaFor(const QString& directory) const
{
    return schemaNameFor(directory);
}

QString PgEngine::realSchema(const QString& alias) const
{
    const auto it = m_schemas.constFind(alias);
    if (it == m_schemas.cend()) throw StoreError(QStringLiteral("Каталог таблиц %1 не подключён").arg(alias));
    return *it;
}

QString PgEngine::qualified(const QString& alias, const QString& table) const
{
    return quote(realSchema(alias)) + QLatin1Char('.') + quote(canonicalTable(table));
}

void PgEngine::attachDirectory(const QString& schema, const QString& directory)
{
    const QString real = schemaFor(directory);
    run(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + quote(real));
    m_schemas.insert(schema, real);
    m_cache.clear();
}

std::optional<QString> PgEngine::installationMark()
{
    auto st = prepare(QStringLiteral("SELECT mark FROM laventa_sql.installation"));
    if (!st->step()) return std::nullopt;
    return st->column(0).toString();
}

void PgEngine::setInstallationMark(const QString& text)
{
    auto st = prepare(QStringLiteral("INSERT INTO laventa_sql.installation (mark) VALUES (?)"));
    st->bind(1, text);
    st->step();
}

bool PgEngine::directoryHoldsTables(const QString& directory)
{
    auto st = prepare(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
    st->bind(1, quote(schemaFor(directory)) + QStringLiteral("._tables"));
    return st->step() && st->column(0).toLongLong() != 0;
}

void PgEngine::detach(const QString& schema)
{
    m_schemas.remove(schema);
    m_cache.clear();
}

PgEngine::Translated PgEngine::translate(const QString& sql) const
{
    Translated out;
    QString& o = out.sql;
    o.reserve(sql.size() + 16);
    QHash<QString, int> named;
    int highest = 0;
    const qsizetype n = sql.size();
    auto at = [&](qsizetype i) { return i < n ? sql.at(i) : QChar(); };
    auto noteParameter = [&](int index, const QString& name) {
        highest = std::max(highest, index);
        while (out.parameterNames.size() < index) out.parameterNames << QString();
        if (!name.isEmpty()) out.parameterNames[index - 1] = name;
    };
    // A quoted name starting at i; returns the position after it.
    auto readQuoted = [&](qsizetype i, QString& name) {
        name.clear();
        for (++i; i < n; ++i) {
            if (sql.at(i) == QLatin1Char('"')) {
                if (at(i + 1) == QLatin1Char('"')) {
                    name += QLatin1Char('"');
                    ++i;
                    continue;
                }
                return i + 1;
            }
            name += sql.at(i);
        }
        return i;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {   // a literal, '' inside it
            qsizetype j = i + 1;
            while (j < n && !(sql.at(j) == QLatin1Char('\'') && at(j + 1) != QLatin1Char('\''))) j += sql.at(j) == QLatin1Char('\'') ? 2 : 1;
            o += QStringView(sql).mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0) j = n;
            o += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            o += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('"')) {
            QString name;
            qsizetype j = readQuoted(i, name);
            const auto alias = m_schemas.constFind(name);
            if (alias != m_schemas.cend() && at(j) == QLatin1Char('.')) {
                // "alias".table: the directory's schema and the table's one spelling.
                o += quote(*alias) + QLatin1Char('.');
                ++j;
                if (at(j) == QLatin1Char('"')) {
                    QString table;
                    j = readQuoted(j, table);
                    o += quote(canonicalTable(table));
                }
            } else {
                // Names are one spelling on the server, as unquoted ones
                // are folded: the embedded engine ignores their case. A
                // collation's name is the server's own.
                const bool collation = QStringView(o).trimmed().endsWith(QLatin1String("COLLATE"), Qt::CaseInsensitive);
                o += collation ? QStringView(sql).mid(i, j - i).toString() : quote(name.toLower());
            }
            i = j;
        } else if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < n && sql.at(j).isDigit()) ++j;
            const int index = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : highest + 1;
            noteParameter(index, {});
            o += QLatin1Char('$') + QString::number(index);
            i = j;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@')) && at(i + 1) != QLatin1Char(':') &&
                   (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && (at(i + 1).isLetter() || at(i + 1) == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && isIdentifierChar(sql.at(j))) ++j;
            const QString name = sql.mid(i, j - i);
            int index = named.value(name);
            if (!index) {
                index = highest + 1;
                named.insert(name, index);
            }
            noteParameter(index, name);
            o += QLatin1Char('$') + QString::number(index);
            i = j;
        } else if ((c == QLatin1Char('I') || c == QLatin1Char('i')) && (i == 0 || !isIdentifierChar(sql.at(i - 1)))
                   && (at(i + 1) == QLatin1Char('S') || at(i + 1) == QLatin1Char('s')) && !isIdentifierChar(at(i + 2))) {
            // "a IS b" and "a IS NOT b" compare values with empty ones
            // alike; the server spells that with DISTINCT FROM.
            auto wordAt = [&](qsizetype k, qsizetype& end) {
                while (k < n && sql.at(k).isSpace()) ++k;
                end = k;
                while (end < n && isIdentifierChar(sql.at(end))) ++end;
                return sql.mid(k, end - k).toUpper();
            };
            static const QStringList kept = {QStringLiteral("NULL"), QStringLiteral("TRUE"), QStringLiteral("FALSE"),
                                              QStringLiteral("DISTINCT"), QStringLiteral("UNKNOWN")};
            qsizetype afterIs = 0, afterNot = 0;
            const QString next = wordAt(i + 2, afterIs);
            if (next == QLatin1String("NOT")) {
                if (kept.contains(wordAt(afterIs, afterNot))) {
                    o += QStringView(sql).mid(i, afterIs - i);
                } else {
                    o += QStringLiteral("IS DISTINCT FROM");
                }
                i = afterIs;
            } else {
                o += kept.contains(next) ? QStringLiteral("IS") : QStringLiteral("IS NOT DISTINCT FROM");
                i += 2;
            }
        } else {
            o += c;
            ++i;
        }
    }
    return out;
}

std::unique_ptr<Statement> PgEngine::prepare(const QString& sql)
{
    if (sql.trimmed().isEmpty()) throw StoreError(QStringLiteral("Пустой запрос"));
    Translated t = translate(sql);
    const int count = int(t.parameterNames.size());
    return std::make_unique<PgStatement>(*this, std::move(t.sql), count, std::move(t.parameterNames), readsOnly(sql));
}

Statement& PgEngine::cached(const QString& sql)
{
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        if (m_cache.size() > 512) m_cache.clear();
        it = m_cache.insert(sql, std::shared_ptr<Statement>(prepare(sql)));
    }
    (*it)->reset();
    return **it;
}

void PgEngine::exec(const QString& sql)
{
    auto st = prepare(sql);
    st->step();
}

qint64 PgEngine::lastInsertId() const
{
    // Set by the key's trigger of every table, in this session only.
    PGresult* r = PQexec(m_conn, "SELECT current_setting('laventa.last_insert_id', true)");
    qint64 id = 0;
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0))
        id = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
    PQclear(r);
    return id;
}

void PgEngine::openWriteTransaction()
{
    endReads();
    transactionEnded();
    // Writers take turns, as on the embedded engine: each reads what the
    // one before committed, so a check made inside holds until the commit.
    // The wait is bounded as the embedded engine's is.
    try {
        run(QStringLiteral("BEGIN; SET LOCAL lock_timeout = '10s'; SELECT pg_advisory_xact_lock(%1)").arg(kWritersLock));
    } catch (...) {
        // Begun but not ours to write in: nothing of it may stay open.
        if (PQstatus(m_conn) == CONNECTION_OK && !idle()) PQclear(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
    m_transactionOpen = true;
}

void PgEngine::begin()
{
    openWriteTransaction();
}

void PgEngine::commit()
{
    ensureConnected();
    PGresult* r = PQexec(m_conn, "COMMIT");
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail(r, {});
    // The server ends a transaction a statement of which failed with a
    // rollback, and answers COMMIT with its word for that.
    const bool rolledBack = qstrcmp(PQcmdStatus(r), "ROLLBACK") == 0;
    PQclear(r);
    if (rolledBack) {
        m_transactionOpen = false;
        m_openingSavepoint.clear();
        transactionEnded();
        throw StoreError(QStringLiteral("Сервер базы данных отменил транзакцию после ошибки в ней: ничего из неё не записано"));
    }
    m_transactionOpen = false;
    m_openingSavepoint.clear();
    transactionEnded();
}

void PgEngine::rollback()
{
    const bool lost = std::exchange(m_transactionLost, false);
    m_transactionOpen = false;
    m_readsGrouped = false;
    m_openingSavepoint.clear();
    transactionEnded();
    if (lost || PQstatus(m_conn) != CONNECTION_OK) return;   // the server dropped it already
    if (!idle()) run(QStringLiteral("ROLLBACK"));
}

void PgEngine::savepoint(const QString& name)
{
    // The embedded engine opens a transaction for a savepoint made outside
    // one and ends it when that savepoint is released.
    if (idle()) {
        openWriteTransaction();
        m_openingSavepoint = name;
    }
    run(QStringLiteral("SAVEPOINT ") + quote(name));
}

void PgEngine::release(const QString& name)
{
    if (!m_openingSavepoint.isEmpty() && name == m_openingSavepoint) return commit();
    run(QStringLiteral("RELEASE SAVEPOINT ") + quote(name));
}

void PgEngine::rollbackTo(const QString& name)
{
    run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + quote(name));
    m_firstFailure.clear();
}

bool PgEngine::inTransaction() const
{
    return !idle() && !m_readsGrouped;
}

void PgEngine::beginReads()
{
    if (!idle()) return;
    // One snapshot for every statement of the grouping.
    run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
    m_readsGrouped = true;
}

void PgEngine::endReads()
{
    if (!m_readsGrouped) return;
    m_readsGrouped = false;
    if (!idle()) run(QStringLiteral("COMMIT"));
}

bool PgEngine::tableExists(const QString& schema, const QString& table)
{
    Statement& st = cached(QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = ? AND tablename = ?"));
    st.bind(1, realSchema(schema));
    st.bind(2, canonicalTable(table));
    const bool found = st.step();
    st.reset();
    return found;
}

QStringList PgEngine::tables(const QString& schema)
{
    QStringList out;
    auto st = prepare(QStringLiteral("SELECT tablename FROM pg_catalog.pg_tables WHERE schemaname = ? "
                                     "AND tablename NOT LIKE '\\_%' ESCAPE '\\' ORDER BY tablename COLLATE \"C\""));
    st->bind(1, realSchema(schema));
    while (st->step()) out << st->column(0).toString();
    return out;
}

void PgEngine::createTable(const QString& schema, const QString& table, const QString& key,
                           const std::vector<ColumnSpec>& columns)
{
    const QString target = qualified(schema, table);
    QStringList cols;
    QString idColumn;
    for (const ColumnSpec& c : columns) {
        QString def = quote(c.name.toLower()) + QLatin1Char(' ') + pgType(c.type);
        if (!key.isEmpty() && c.name.compare(key, Qt::CaseInsensitive) == 0) {
            if (c.type == FieldType::AutoInc && idColumn.isEmpty()) {
                def += QStringLiteral(" PRIMARY KEY");
                idColumn = c.name.toLower();
            } else {
                def += QStringLiteral(" UNIQUE");
            }
        }
        cols << def;
    }
    // A table without a record code is read and written by a row number of
    // its own, under the name the embedded engine gives its row number.
    if (idColumn.isEmpty()) {
        idColumn = QStringLiteral("rowid");
        cols.prepend(QStringLiteral("rowid bigint PRIMARY KEY"));
    }
    // Row version: raised by every update, so a stale write can be refused.
    cols << QStringLiteral("\"_ver\" bigint NOT NULL DEFAULT 0");

    const QString real = realSchema(schema);
    const QString base = canonicalTable(table);
    const QString sequence = quote(real) + QLatin1Char('.') + quote(fitIdentifier(base + QStringLiteral("__id")));
    const QString function = quote(real) + QLatin1Char('.') + quote(fitIdentifier(base + QStringLiteral("__key")));
    const QString written = quote(real) + QLatin1Char('.') + quote(fitIdentifier(base + QStringLiteral("__written")));
    const QString id = QStringLiteral("NEW.") + quote(idColumn);
    // Codes come from a sequence and are never given twice, also after the
    // last record is deleted; a code written explicitly moves the sequence
    // past it. The code given is kept for lastInsertId().
    QStringList ddl;
    ddl << QStringLiteral("CREATE TABLE %1 (%2)").arg(target, cols.join(QStringLiteral(", ")))
        << QStringLiteral("CREATE SEQUENCE %1 OWNED BY %2.%3").arg(sequence, target, quote(idColumn))
        << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                          "IF %2 IS NULL THEN %2 := nextval(%3); "
                          "ELSIF %2 > (SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM %4) THEN "
                          "PERFORM setval(%3, %2); END IF; "
                          "PERFORM set_config('laventa.last_insert_id', %2::text, false); "
                          "RETURN NEW; END $f$")
               .arg(function, id, quoteLiteral(sequence), sequence)
        << QStringLiteral("CREATE TRIGGER \"key\" BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION %2()").arg(target, function)
        // Every row written is told to the connection writing it, at once.
        << QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
                          "IF TG_OP <> 'INSERT' AND (TG_OP = 'DELETE' OR OLD.%2 IS DISTINCT FROM NEW.%2) THEN "
                          "RAISE NOTICE USING ERRCODE = '%3', MESSAGE = OLD.%2::text, DETAIL = TG_TABLE_NAME, HINT = TG_TABLE_SCHEMA; "
                          "END IF; "
                          "IF TG_OP <> 'DELETE' THEN "
                          "RAISE NOTICE USING ERRCODE = '%3', MESSAGE = NEW.%2::text, DETAIL = TG_TABLE_NAME, HINT = TG_TABLE_SCHEMA; "
                          "END IF; PERFORM pg_notify('%4', TG_TABLE_SCHEMA); RETURN NULL; END $f$")
               .arg(written, quote(idColumn), QLatin1String(kWrittenState), QLatin1String(kChangesChannel))
        << QStringLiteral("CREATE TRIGGER \"written\" AFTER INSERT OR UPDATE OR DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION %2()")
               .arg(target, written);
    runInOne(ddl.join(QStringLiteral("; ")));
    m_cache.clear();
}

void PgEngine::createIndex(const QString& schema, const QString& table, const QString& indexName,
                           const QStringList& orderExpressions, bool unique)
{
    QStringList exprs;
    for (const QString& e : orderExpressions) exprs << QLatin1Char('(') + translate(e).sql + QLatin1Char(')');
    const QString name = fitIdentifier(canonicalTable(table) + QStringLiteral("__") + indexName);
    run(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
            .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quote(name), qualified(schema, table), exprs.join(QStringLiteral(", "))));
}

void PgEngine::rebuildIndexes(const QString& schema, const QString& table)
{
    const QString target = qualified(schema, table);
    m_cache.clear();
    // Another copy using the table makes the rebuild wait; not for ever.
    runInOne(QStringLiteral("SET LOCAL lock_timeout = '%1'; REINDEX TABLE %2").arg(QLatin1String(kMaintenanceLockTimeout), target));
}

void PgEngine::pack(const QString& schema, const QString& table)
{
    // The table is rewritten whole under the server's exclusive lock; this
    // cannot run inside a transaction.
    if (!idle()) throw StoreError(QStringLiteral("Сжатие таблицы %1 нельзя выполнить внутри транзакции").arg(table));
    const QString target = qualified(schema, table);
    m_cache.clear();
    run(QStringLiteral("SET lock_timeout = '%1'").arg(QLatin1String(kMaintenanceLockTimeout)));
    try {
        run(QStringLiteral("VACUUM FULL ") + target);
    } catch (...) {
        PQclear(PQexec(m_conn, "RESET lock_timeout"));
        throw;
    }
    run(QStringLiteral("RESET lock_timeout"));
}

SqlCondition PgEngine::containsCondition(const QString& schema, const QString& table, const QString& idColumn,
                                         const QString& column, const QString& text)
{
    Q_UNUSED(schema) Q_UNUSED(table) Q_UNUSED(idColumn)
    // Every record is tested; a trigram index is for a later step.
    return {QStringLiteral("ru_contains(%1, ?)").arg(quote(column)), {text}};
}

} // namespace lv::store
