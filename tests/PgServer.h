#pragma once
// A throwaway database server for tests: a cluster made in a temporary
// folder, listening only on a Unix socket there, stopped and removed at the
// end. Run as root, the server runs as the unprivileged user "nobody",
// since the server refuses to run as root.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace lv::test {

class PgServer {
public:
    // Where the server's programs are; empty when they are not installed.
    static QString binDir();

    // Starts the server; throws std::runtime_error with the server's log
    // when it does not come up.
    PgServer();
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // Makes an empty database and returns the connection string for it.
    QString createDatabase(const QString& name);
    // Ends its sessions and removes it.
    void dropDatabase(const QString& name);
    // Runs SQL in a database; throws std::runtime_error on failure.
    void run(const QString& database, const QString& sql);
    // A fast shutdown (open sessions ended), and a start on the same data.
    void stop();
    void start();
    QString connectionString(const QString& database) const;
    QString socketDir() const { return m_dir.path(); }

private:
    void runAsServerUser(QProcess& process, const QString& program, const QStringList& args) const;
    QString log() const;

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_bin;
    QString m_data;
    int m_uid = -1;   // the user the server runs as; -1: this process's own
    int m_gid = -1;
};

} // namespace lv::test
