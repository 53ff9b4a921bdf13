#pragma once
// Window tests against another program copy: the copy in a forked process
// with a session of its own on the same data folder, the statements this
// copy's store runs meanwhile, and this copy's event loop run until what the
// other copy committed shows.

#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "store/Store.h"
#include "store/engine/SqliteEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>
#include <stdexcept>

namespace lv::test {

// The statements a store's engine starts while this lives.
class StatementLog {
public:
    explicit StatementLog(store::Store& store) : m_engine(dynamic_cast<store::SqliteEngine*>(&store.engine()))
    {
        if (!m_engine) throw std::logic_error("statements are counted on the embedded engine");
        m_engine->setStatementListener([this](const QString& sql) { m_sql << sql; });
    }
    ~StatementLog() { m_engine->setStatementListener({}); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    void clear() { m_sql.clear(); }
    // The statements that name `table` as the engine quotes it.
    QStringList naming(const QString& table) const
    {
        return m_sql.filter(QLatin1Char('"') + table + QLatin1Char('"'), Qt::CaseInsensitive);
    }
    QString text() const { return m_sql.join(QLatin1Char('\n')); }

private:
    store::SqliteEngine* m_engine;
    QStringList m_sql;
};

// Runs this copy's event loop, calling nothing else, until `shown` holds or
// `ms` pass; true when it holds.
inline bool showsWithin(int ms, const std::function<bool()>& shown)
{
    QElapsedTimer clock;
    clock.start();
    while (!shown() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return shown();
}

// Another program copy: opens the administrator's session on trading point
// 1 of `folder`, waits for go(), runs `commit` on it and says when it is
// done (finished() is true when `commit` returned true).
class OtherCopy {
public:
    OtherCopy(const QString& folder, std::function<bool(app::Session&)> commit)
        : m_peer([folder, commit](Peer& self) {
              ScriptedPrompt quiet;
              std::unique_ptr<app::Session> s =
                  app::openSession(folder, 1, QStringLiteral("Администратор"), QStringLiteral("1"), quiet, QStringLiteral("other"));
              self.send('r');
              if (self.receive() != 'g') return 1;
              const bool done = commit(*s);
              self.send(done ? 'd' : 'f');
              return done ? 0 : 2;
          })
    {
        m_ready = m_peer.receive() == 'r';
    }
    bool ready() const { return m_ready; }
    // Lets the copy commit and waits until it has.
    bool commitNow()
    {
        m_peer.send('g');
        return m_peer.receive() == 'd';
    }
    int wait() { return m_peer.wait(); }

private:
    Peer m_peer;
    bool m_ready = false;
};

} // namespace lv::test
