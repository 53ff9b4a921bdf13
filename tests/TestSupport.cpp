/*
 * Test helpers: a process-wide factory chooses the engine of every temporary store, TempStore
 * binds all logical databases of a fresh folder, and refuseWrites/allowWrites add and drop a
 * trigger that makes chosen writes fail, in the dialect of either a file-based engine or a
 * database server. Fixed table definitions are built once and shared. Peer forks a child process
 * that runs a script and talks to the parent one byte at a time over two pipes; wait reaps it and
 * kill ends it at once. numbersWritten and salesLinesOf read back what peers wrote and an
 * invoice's line codes.
 */
#include "TestSupport.h"
#include "TestEngines.h"

#include "platform/Error.h"
#include "store/View.h"

#include <cstdio>

namespace lv::test {

using namespace lv::store;

std::function<std::unique_ptr<Engine>(const QString& dataFolder)>& engineForTempStores()
{
    // A function-local static, so the whole binary shares one factory; it stays empty until a test
    // binary sets it.
    static std::function<std::unique_ptr<Engine>(const QString&)> make;
    return make;
}

std::unique_ptr<Engine> storeEngine(const QString& dataFolder)
{
    // With no factory set, the result is null, which means the store's default engine.
    return engineForTempStores() ? engineForTempStores()(dataFolder) : nullptr;
}

TempStore::TempStore() : store(std::make_unique<Store>(storeEngine())) {}

void refuseWrites(Store& store, const QString& name, const QString& op, const QString& qualifiedTable,
                  const QString& when, const QString& message)
{
    // A file-based engine gets a temporary trigger that aborts with `message`; the WHEN clause is
    // added only when `when` is given.
    if (store.engine().keepsFiles()) {
        store.engine().exec(QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(ABORT, '%5'); END")
                                .arg(name, op, qualifiedTable, when.isEmpty() ? QString() : QStringLiteral("WHEN ") + when, message));
        return;
    }
    // On a server a trigger belongs to the table: its function beside it.
    const QString schema = qualifiedTable.section(QLatin1Char('.'), 0, 0);
    store.engine().exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1.%2() RETURNS trigger LANGUAGE plpgsql AS "
                                       "'BEGIN RAISE EXCEPTION ''%3''; END'")
                            .arg(schema, name, message));
    // Fires for each row, with the condition in parentheses as this dialect needs.
    store.engine().exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4 EXECUTE FUNCTION %5.%1()")
                            .arg(name, op, qualifiedTable, when.isEmpty() ? QString() : QStringLiteral("WHEN (%1)").arg(when), schema));
}

void allowWrites(Store& store, const QString& name, const QString& qualifiedTable)
{
    // A file-based engine drops the trigger by name alone; a server needs the table too, and the
    // function is left behind, which the next CREATE OR REPLACE simply overwrites.
    if (store.engine().keepsFiles()) {
        store.engine().exec(QStringLiteral("DROP TRIGGER %1").arg(name));
        return;
    }
    store.engine().exec(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, qualifiedTable));
}

void TempStore::bindAll(const QString& sub)
{
    // A fixture's folder starts empty: its table file is made here.
    for (Db db : {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account})
        store->bind(db, path(sub), Store::IfMissing::Create);
}

const TableDef& goodsTable()
{
    // Built once on first call; the last list names each index with its fields, the last one
    // unnamed over two fields.
    static const TableDef t{"GOODS", Db::Basa, "Kod",
                            {{"Kod", F::AutoInc}, {"Name", F::Alpha, 10}, {"Kateg", F::Number}, {"Price", F::Money},
                             {"Qty", F::Short}, {"Reg", F::Date}, {"Active", F::Logical}, {"Note", F::Memo}},
                            {{"Name_", "Name"}, {"Kateg", "Kateg"}, {"", "Kateg;Name"}}};
    return t;
}

const TableDef& headerTable()
{
    static const TableDef t{"HEAD", Db::RedoRazuSpider, "Kod",
                            {{"Kod", F::AutoInc}, {"Client", F::Number}, {"Data", F::Date}, {"Total", F::Number}},
                            {{"client", "Client"}}};
    return t;
}

const TableDef& lineTable()
{
    static const TableDef t{"LINE", Db::RedoRazuSpider, "Kod",
                            {{"Kod", F::AutoInc}, {"Head", F::Number}, {"Name", F::Alpha, 40}, {"Kol", F::Number},
                             {"Cena", F::Number}},
                            {{"kod_head", "Head"}}};
    return t;
}

} // namespace lv::test

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace lv::test {

// Files that cannot be opened are skipped; empty pieces from doubled spaces are skipped too.
QList<qint64> numbersWritten(const QString& dir, const QString& pattern)
{
    QList<qint64> out;
    for (const QString& name : QDir(dir).entryList({pattern})) {
        QFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& n : f.readAll().split(' '))
            if (!n.isEmpty()) out << n.toLongLong();
    }
    return out;
}

Peer::Peer(const Script& script)
{
    // One pipe per direction: the child reads toChild and writes toParent, the parent the other
    // way round, and each side closes the ends it does not use.
    int toChild[2], toParent[2];
    if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) throw std::runtime_error("pipe");
    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("fork");
    if (m_pid == 0) {
        ::close(toChild[1]);
        ::close(toParent[0]);
        m_in = toChild[0];
        m_out = toParent[1];
        // The child's exit code is the script's result, or 98 when it throws.
        int rc = 99;
        try {
            rc = script(*this);
        } catch (const lv::platform::Error& e) {
            std::fprintf(stderr, "peer: %s\n", e.message().toLocal8Bit().constData());
            rc = 98;
        } catch (...) {
            rc = 98;
        }
        ::_exit(rc);   // never run the parent's destructors here
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    m_in = toParent[0];
    m_out = toChild[1];
}

void Peer::kill()
{
    // After SIGKILL the child is reaped, and wait marks it gone, so a second call or the
    // destructor does nothing.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        wait();
    }
}

Peer::~Peer()
{
    kill();
    if (m_in >= 0) ::close(m_in);
    if (m_out >= 0) ::close(m_out);
}

void Peer::send(char c)
{
    // Exactly one byte must be written, or it throws.
    if (::write(m_out, &c, 1) != 1) throw std::runtime_error("peer write");
}

char Peer::receive()
{
    char c = 0;
    // End of input and a read error both give 0, so a sent 0 cannot be told apart from a closed
    // pipe.
    return ::read(m_in, &c, 1) == 1 ? c : 0;
}

int Peer::wait()
{
    // -1 when there is no child, and also when the child did not exit normally, as after kill.
    if (m_pid <= 0) return -1;
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QList<qint64> salesLinesOf(store::Store& store, qint64 invoice)
{
    store::View r(store, store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    // The kod_naklad index limited to the one invoice gives only its lines, in that index's order.
    r.setIndexName(QStringLiteral("kod_naklad"));
    r.setRange({invoice}, {invoice});
    r.open();
    QList<qint64> out;
    for (; !r.eof(); r.next()) out << r.asInt(QStringLiteral("Kod"));
    return out;
}

} // namespace lv::test
