#pragma once
// A throw-away data folder with a store bound to it, and small fixture tables.

#include "store/Store.h"
#include "store/schema/TableDef.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace lv::test {

struct TempStore {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;

    TempStore();
    QString path(const QString& sub) const { return dir.filePath(sub); }
    // Binds every logical database to `sub` of the folder, making it.
    void bindAll(const QString& sub = QStringLiteral("db"));
};

// A fault in the middle of an operation: the engine refuses `op`
// ("INSERT", "UPDATE" or "DELETE") on the rows of `qualifiedTable` while
// `when` (SQL over OLD and NEW; empty: always) holds, with `message`, until
// allowWrites() with the same name.
void refuseWrites(store::Store& store, const QString& name, const QString& op, const QString& qualifiedTable,
                  const QString& when, const QString& message);
void allowWrites(store::Store& store, const QString& name, const QString& qualifiedTable);

// The data folder of another program copy: on a database server another
// machine's own folder in `own` (nothing shared but the server), the
// installation's `shared` folder on the embedded engine.
QString otherMachineFolder(store::Store& store, const QString& shared, const QTemporaryDir& own);

// A small goods-like table with names, a category and an amount.
const store::TableDef& goodsTable();
// A master/detail pair: invoice headers and lines.
const store::TableDef& headerTable();
const store::TableDef& lineTable();

} // namespace lv::test


#include <QList>
#include <functional>
#include <sys/types.h>

namespace lv::test {

// Another program copy: a forked process with a store of its own, talking
// to the test through two pipes one character at a time.
// Numbers that peer processes wrote, space-separated, into the files of
// `dir` matching `pattern`.
QList<qint64> numbersWritten(const QString& dir, const QString& pattern);

// The codes of a sales invoice's lines (RASHOD), in line order.
QList<qint64> salesLinesOf(store::Store& store, qint64 invoice);

class Peer {
public:
    using Script = std::function<int(Peer& self)>;
    // Forks; the child runs `script` and exits with its result.
    explicit Peer(const Script& script);
    ~Peer();
    void send(char c);
    char receive();   // 0 when the other side is gone
    int wait();       // exit code of the child
    void kill();      // ends the child at once, as a crash would
private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

} // namespace lv::test


#include "platform/Clock.h"

namespace lv::test {

// The program's clock stood still at `moment` for the life of the object, then
// given back to the system: a test that stamps or compares dates runs on a day
// of its own choosing, never on the day it happens to run.
class ClockAt {
public:
    explicit ClockAt(const QDateTime& moment) { platform::Clock::standAt(moment); }
    ClockAt(const QDate& day, const QTime& time = QTime(12, 0)) : ClockAt(QDateTime(day, time)) {}
    ~ClockAt() { platform::Clock::useSystem(); }
    ClockAt(const ClockAt&) = delete;
    ClockAt& operator=(const ClockAt&) = delete;
    void moveTo(const QDateTime& moment) { platform::Clock::standAt(moment); }
};

// The day tests stand their clock on unless they need another.
inline const QDate kTestDay(2026, 6, 15);

} // namespace lv::test
