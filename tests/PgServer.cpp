/*
 * Makes a throwaway database cluster in a temporary folder with initdb, starts the server on it,
 * and polls until the server answers; the destructor stops it. The constructor stores the program
 * and data paths, and start() reuses them, so calling start() after stop() brings the server back
 * on the same data. When this process runs as root, every child goes through runAsServerUser,
 * which drops to "nobody" between fork and exec. The folder is handed to that user first. run()
 * opens a new connection for each statement over the folder's socket, and createDatabase and
 * dropDatabase both go through it.
 */
#include "PgServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <libpq-fe.h>

#include <chrono>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdexcept>
#include <unistd.h>

namespace lv::test {

namespace {

// A slow, busy machine may take long to make and start a cluster; nothing
// here measures it.
constexpr int kProgramTimeoutMs = 10 * 60 * 1000;
// Bounds only the polling for connections after the process has started; kProgramTimeoutMs bounds
// initdb and the process start itself.
constexpr auto kStartTimeout = std::chrono::minutes(5);
constexpr int kStopTimeoutMs = 2 * 60 * 1000;

std::runtime_error failure(const QString& what)
{
    return std::runtime_error(what.toStdString());
}

} // namespace

QString PgServer::binDir()
{
    QString dir = qEnvironmentVariable("LAVENTA_PG_BINDIR");
#ifdef LAVENTA_PG_BINDIR
    if (dir.isEmpty()) dir = QStringLiteral(LAVENTA_PG_BINDIR);
#endif
    // Both initdb and postgres must be executable in the chosen folder, or the result is empty;
    // the environment variable takes precedence over the build-time default.
    if (dir.isEmpty() || !QFileInfo(QDir(dir).filePath(QStringLiteral("initdb"))).isExecutable() ||
        !QFileInfo(QDir(dir).filePath(QStringLiteral("postgres"))).isExecutable())
        return {};
    return dir;
}

PgServer::PgServer()
{
    const QString bin = binDir();
    if (bin.isEmpty()) throw failure(QStringLiteral("the database server's programs are not installed"));
    if (!m_dir.isValid()) throw failure(QStringLiteral("no temporary folder: ") + m_dir.errorString());
    if (geteuid() == 0) {
        const passwd* pw = getpwnam("nobody");
        if (!pw) throw failure(QStringLiteral("running as root and there is no user \"nobody\" to run the server as"));
        m_uid = int(pw->pw_uid);
        m_gid = int(pw->pw_gid);
        // initdb runs as "nobody" and must create the data folder inside this one, so ownership
        // has to change before it runs.
        if (chown(QFile::encodeName(m_dir.path()).constData(), uid_t(m_uid), gid_t(m_gid)) != 0)
            throw failure(QStringLiteral("cannot hand the temporary folder to \"nobody\""));
    }
    const QString data = QDir(m_dir.path()).filePath(QStringLiteral("data"));

    QProcess initdb;
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    runAsServerUser(initdb, QDir(bin).filePath(QStringLiteral("initdb")),
                    {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-A"),
                     QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                     QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")});
    if (!initdb.waitForFinished(kProgramTimeoutMs) || initdb.exitStatus() != QProcess::NormalExit || initdb.exitCode() != 0)
        throw failure(QStringLiteral("initdb failed: ") + QString::fromLocal8Bit(initdb.readAll()));

    // These are set only after initdb has succeeded, and start() reads them from here.
    m_data = data;
    m_bin = bin;
    start();
}

void PgServer::start()
{
    // Calling start() on a server that is already running or starting does nothing.
    if (m_server.state() != QProcess::NotRunning) return;
    const QString data = m_data;
    const QString bin = m_bin;
    // Only the socket in the folder: no network port is opened. Durability
    // is not wanted of a cluster removed at the end.
    m_server.setStandardOutputFile(QDir(m_dir.path()).filePath(QStringLiteral("server.log")), QIODevice::Append);
    // Both streams append to one file, so log() returns the output of every start, in the order it
    // was written.
    m_server.setStandardErrorFile(QDir(m_dir.path()).filePath(QStringLiteral("server.log")), QIODevice::Append);
    runAsServerUser(m_server, QDir(bin).filePath(QStringLiteral("postgres")),
                    {QStringLiteral("-D"), data, QStringLiteral("-k"), m_dir.path(), QStringLiteral("-c"),
                     QStringLiteral("listen_addresses="), QStringLiteral("-c"), QStringLiteral("fsync=off"),
                     QStringLiteral("-c"), QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"),
                     QStringLiteral("full_page_writes=off"), QStringLiteral("-c"), QStringLiteral("max_connections=100")});
    if (!m_server.waitForStarted(kProgramTimeoutMs)) throw failure(QStringLiteral("the server did not start: ") + log());

    const QByteArray probe = connectionString(QStringLiteral("postgres")).toUtf8();
    const auto until = std::chrono::steady_clock::now() + kStartTimeout;
    // Checks every 50 ms. If the server process exits, it throws at once with the log. After five
    // minutes it stops the server before throwing, so no process is left running.
    while (PQping(probe.constData()) != PQPING_OK) {
        if (m_server.state() == QProcess::NotRunning) throw failure(QStringLiteral("the server stopped: ") + log());
        if (std::chrono::steady_clock::now() > until) {
            stop();
            throw failure(QStringLiteral("the server did not accept connections: ") + log());
        }
        QThread::msleep(50);
    }
}

PgServer::~PgServer()
{
    stop();
}

void PgServer::runAsServerUser(QProcess& process, const QString& program, const QStringList& args) const
{
    // The lambda captures copies of these values and does not capture this.
    const int uid = m_uid, gid = m_gid;
    // m_uid stays -1 unless the constructor ran as root; in that case the child keeps this
    // process's user.
    if (uid >= 0) {
        process.setChildProcessModifier([uid, gid] {
            // Between fork and exec: only calls safe there. A failure leaves
            // the child as root, which the server itself refuses.
            if (setgroups(0, nullptr) != 0 || setgid(gid_t(gid)) != 0 || setuid(uid_t(uid)) != 0) _exit(126);
        });
    }
    process.setWorkingDirectory(m_dir.path());
    process.start(program, args);
}

QString PgServer::connectionString(const QString& database) const
{
    // A directory as host makes libpq use the Unix socket in that folder. The server gets no port
    // option, so both sides use 5432 to name the socket file.
    return QStringLiteral("host=%1 port=5432 user=postgres dbname=%2").arg(m_dir.path(), database);
}

void PgServer::run(const QString& database, const QString& sql)
{
    PGconn* c = PQconnectdb(connectionString(database).toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        throw failure(QStringLiteral("cannot connect to the test server: ") + why);
    }
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    // COMMAND_OK covers statements that return no rows, and TUPLES_OK covers queries. The message
    // is copied before PQclear frees the result.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    const QString why = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    if (!ok) throw failure(QStringLiteral("%1: %2").arg(sql, why));
}

QString PgServer::createDatabase(const QString& name)
{
    // Runs in "postgres" because the new database does not exist yet. The quotes keep the name's
    // case, as in "t1".
    run(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
    return connectionString(name);
}

void PgServer::dropDatabase(const QString& name)
{
    // IF EXISTS makes an absent name no error, and FORCE ends the sessions still open on the
    // database.
    run(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
}

QString PgServer::log() const
{
    QFile f(QDir(m_dir.path()).filePath(QStringLiteral("server.log")));
    // Returns empty when the file cannot be opened, for example before the first start has written
    // it.
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

void PgServer::stop()
{
    if (m_server.state() == QProcess::NotRunning) return;
    // SIGINT: fast shutdown, open sessions are ended.
    ::kill(pid_t(m_server.processId()), SIGINT);
    // If fast shutdown does not finish within two minutes, the server is killed outright and
    // waited for again.
    if (m_server.waitForFinished(kStopTimeoutMs)) return;
    m_server.kill();
    m_server.waitForFinished(kStopTimeoutMs);
}

} // namespace lv::test
