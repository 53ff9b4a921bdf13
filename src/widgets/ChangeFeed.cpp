/*
 * Delivers store changes to screen code that subscribed to particular tables, batched and deferred
 * to the event loop. Each store gets one shared Hub while any ChangeSubscription for it lives. The
 * hub registers a single change observer, files each reported table under every subscriber that
 * listed its key, merges repeated reports of a row, and delivers them from a zero-delay timer.
 * While a modal dialog is active, only subscribers inside that dialog are served; the rest keep
 * accumulating and are retried every 200 ms. Ending a subscription drops its undelivered changes,
 * and the hub unregisters from the store when the last subscription goes.
 */
#include "widgets/ChangeFeed.h"

#include "platform/Error.h"
#include "store/View.h"
#include "store/schema/Catalogue.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QtDebug>
#include <map>
#include <set>

namespace lv::app {

namespace {

// Finds the top-level window holding owner by climbing to the nearest widget ancestor. It returns
// null when owner is null or has no widget above it, which is also what a destroyed owner gives
// through its QPointer.
QWidget* windowOf(QObject* owner)
{
    QObject* o = owner;
    while (o && !o->isWidgetType()) o = o->parent();
    return o ? static_cast<QWidget*>(o)->window() : nullptr;
}

} // namespace

// Both constructors take the store's own key for the table, the same string the hub builds from
// each change report, so a subscription matches only tables keyed this way.
ShownTable::ShownTable(store::View& view) : key(view.info().storeKey) {}

ShownTable::ShownTable(store::Store& store, store::Db db, const QString& table) : key(store.table(db, table).storeKey) {}

// One per store while anything subscribes: the store's one change observer
// for the screen, and what waits for each subscriber.
class ChangeSubscription::Hub : public std::enable_shared_from_this<Hub> {
public:
    explicit Hub(store::Store& store) : m_store(store)
    {
        // Single-shot with interval 0, so the first report schedules a flush for the next event
        // loop pass and later reports join that same flush.
        m_flush.setSingleShot(true);
        m_flush.setInterval(0);
        QObject::connect(&m_flush, &QTimer::timeout, [this] { flush(); });
        m_observer = m_store.addChangeObserver([this](const std::vector<store::Store::ChangedTable>& told) { take(told); });
    }
    ~Hub()
    {
        // By the time this runs, the registry entry no longer holds a live hub; removing it keeps
        // the expired pointer out of the registry.
        m_store.removeChangeObserver(m_observer);
        hubs().remove(&m_store);
    }

    // Returns the store's live hub if any subscription still holds it, otherwise creates one. The
    // registry keeps only weak references, so it never keeps a hub alive by itself.
    static std::shared_ptr<Hub> of(store::Store& store)
    {
        if (std::shared_ptr<Hub> hub = hubs().value(&store).lock()) return hub;
        auto hub = std::make_shared<Hub>(store);
        hubs().insert(&store, hub);
        return hub;
    }
    static QHash<store::Store*, std::weak_ptr<Hub>>& hubs()
    {
        static QHash<store::Store*, std::weak_ptr<Hub>> all;
        return all;
    }

    // Ids start at 1 and rise for the hub's lifetime. Tables are kept as a key set, so listing one
    // twice does no harm, and an empty list makes a subscriber that is never called.
    int add(QObject* owner, std::vector<ShownTable> tables, Handler handler)
    {
        Subscriber s{owner, {}, std::move(handler), {}};
        for (const ShownTable& t : tables) s.keys.insert(t.key);
        const int id = m_next++;
        m_subscribers.emplace(id, std::move(s));
        return id;
    }
    // Erasing drops whatever was still pending for that subscriber, undelivered.
    void remove(int id) { m_subscribers.erase(id); }

    // True when some subscriber's owner sits in that window; questionOpen uses this to tell a
    // subscribing dialog from any other modal.
    bool isShownIn(const QWidget* window) const
    {
        for (const auto& [id, s] : m_subscribers)
            if (windowOf(s.owner) == window) return true;
        return false;
    }

private:
    // What was told of one table and not yet delivered.
    struct Pending {
        bool whole = false;
        std::vector<store::RowChange> rows;
        QHash<qint64, size_t> at;   // place of each row in `rows`

        // Once whole, further reports add nothing. A whole-table report, or a row total past
        // ChangeSet::kMostRows counted before merging, turns the entry whole. Otherwise a row id
        // already held is merged in place through `at`, and a new id is appended. For example,
        // with 5 rows held, a report of kMostRows - 4 rows makes 5 + (kMostRows - 4) = kMostRows +
        // 1 rows and goes whole, even if every id repeats.
        void add(const store::Store::ChangedTable& t)
        {
            if (whole) return;
            if (t.whole || rows.size() + t.rows.size() > store::ChangeSet::kMostRows) {
                markWhole();
                return;
            }
            for (const store::RowChange& r : t.rows) {
                if (const auto it = at.constFind(r.id); it != at.cend()) {
                    rows[*it].merge(r.how, r.fields);
                    continue;
                }
                at.insert(r.id, rows.size());
                rows.push_back(r);
            }
        }
        void markWhole()
        {
            whole = true;
            rows.clear();
            at.clear();
        }
    };
    struct Subscriber {
        QPointer<QObject> owner;
        QSet<QString> keys;
        Handler handler;
        std::map<QString, Pending> pending;   // by table key: told and not yet delivered
    };

    // The store's key of a table as the engine names it (TableInfo::storeKey).
    static QString keyOf(const store::Store::ChangedTable& t)
    {
        return t.schema + QLatin1Char('|') + store::stripTableExtension(t.table).toUpper();
    }

    // Runs inside the store's observer callback, so it only queues; delivery waits for the timer,
    // which gathers everything reported before it fires. A table that no subscriber lists is
    // dropped here.
    void take(const std::vector<store::Store::ChangedTable>& told)
    {
        bool any = false;
        for (const store::Store::ChangedTable& t : told) {
            const QString key = keyOf(t);
            for (auto& [id, s] : m_subscribers)
                if (s.keys.contains(key)) {
                    s.pending[key].add(t);
                    any = true;
                }
        }
        if (any && !m_flush.isActive()) m_flush.start();
    }

    void flush()
    {
        const std::shared_ptr<Hub> keep = shared_from_this();   // a handler may end the last subscription
        QWidget* modal = QApplication::activeModalWidget();
        // Ids are collected first because a handler may add or end subscriptions and so change the
        // map while it is walked. Each id is looked up again and skipped if it is gone.
        std::vector<int> due;
        for (const auto& [id, s] : m_subscribers)
            if (!s.pending.empty()) due.push_back(id);
        bool waiting = false;
        for (int id : due) {
            const auto it = m_subscribers.find(id);
            if (it == m_subscribers.end()) continue;
            if (modal && windowOf(it->second.owner) != modal) {
                waiting = true;
                continue;
            }
            std::vector<TableChange> changes;
            // Tables come out in the map's key order. Pending is emptied before the call, so
            // reports that arrive while the handler runs queue up for the next flush.
            for (auto& [key, p] : it->second.pending) changes.push_back({key, p.whole, std::move(p.rows)});
            it->second.pending.clear();
            // The handler is copied because it may end its own subscription, which would destroy
            // the stored copy while it runs. Only platform::Error is caught and logged; any other
            // exception leaves flush.
            const Handler handler = it->second.handler;
            try {
                handler(changes);
            } catch (const platform::Error& e) {
                qWarning().noquote() << e.message();
            }
        }
        // What waits behind a dialog is tried again until the dialog closes.
        if (waiting && !m_flush.isActive()) m_flush.start(200);
    }

    store::Store& m_store;
    int m_observer = 0;
    int m_next = 1;
    std::map<int, Subscriber> m_subscribers;
    QTimer m_flush;
};

ChangeSubscription::ChangeSubscription(store::Store& store, QObject* owner, std::vector<ShownTable> tables, Handler handler)
    : m_hub(Hub::of(store))
{
    m_id = m_hub->add(owner, std::move(tables), std::move(handler));
}

ChangeSubscription::~ChangeSubscription()
{
    m_hub->remove(m_id);
}

// True only while a modal widget is active and no subscriber of any hub lives in it, that is, when
// a dialog not fed by these subscriptions holds the screen.
bool ChangeSubscription::questionOpen()
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    for (const std::weak_ptr<Hub>& h : Hub::hubs())
        if (const std::shared_ptr<Hub> hub = h.lock(); hub && hub->isShownIn(modal)) return false;
    return true;
}

// Names whose table is absent, or whose database is not bound, are skipped without notice, so the
// result may be empty.
std::vector<ShownTable> existingTables(store::Store& store, store::Db db, std::initializer_list<const char*> names)
{
    std::vector<ShownTable> out;
    for (const char* name : names)
        if (store.isBound(db) && store.tableExists(db, QLatin1String(name))) out.emplace_back(store, db, QLatin1String(name));
    return out;
}

// Null and closed views are skipped, and the store of the last open view serves them all; with
// none open, nothing is subscribed and null is returned. The handler ignores which tables and rows
// changed and simply calls show once per delivery.
std::unique_ptr<ChangeSubscription> followViews(QObject* owner, std::vector<store::View*> views, std::function<void()> show)
{
    std::vector<ShownTable> tables;
    store::Store* store = nullptr;
    for (store::View* v : views)
        if (v && v->isOpen()) {
            tables.emplace_back(*v);
            store = &v->store();
        }
    if (!store) return nullptr;
    return std::make_unique<ChangeSubscription>(*store, owner, std::move(tables),
                                                [show = std::move(show)](const std::vector<TableChange>&) { show(); });
}

} // namespace lv::app
