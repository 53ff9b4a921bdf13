#include "stock/Operation.h"

#include "platform/Error.h"
#include "store/Store.h"
#include "store/Transaction.h"
#include "store/View.h"

#include <algorithm>
#include <vector>

namespace lv::stock {

void walk(store::View& view, bool fromCurrent, platform::Progress* progress, const QString& label,
          const std::function<bool(store::View&)>& step)
{
    if (!fromCurrent) view.first();
    const int total = progress ? view.recordCount() : 0;
    if (progress) {
        progress->setLabel(label);
        progress->setValue(0);
    }
    int done = 0;
    while (!view.isEmpty() && !view.eof()) {
        if (!step(view)) view.next();
        ++done;
        if (progress && total > 0) progress->setValue(std::min(100, done * 100 / total));
    }
    if (progress) progress->setValue(100);
}

namespace {

// Calls `step` on each record of `codes` (values of the key of `shared`'s
// table) on a view of its own; a code no longer stored is passed over.
void eachApart(store::View& shared, const std::vector<qint64>& codes, platform::Progress* progress, const QString& label,
               const std::function<void(store::View&)>& step)
{
    if (progress) {
        progress->setLabel(label);
        progress->setValue(0);
    }
    const QString key = shared.info().key;
    store::View own(shared.store(), shared.db(), shared.info().name);
    own.setIndexFieldNames(key);
    int done = 0;
    for (qint64 code : codes) {
        own.setRange({code}, {code});
        if (!own.isOpen()) own.open();
        if (!own.isEmpty()) step(own);
        if (progress) progress->setValue(int(++done * 100LL / qint64(codes.size())));
    }
    if (progress) progress->setValue(100);
}

// The key values of the records `shared` shows from the record it stands on
// (or from the first) to the end, in its order and filter.
std::vector<qint64> codesOnward(store::View& shared, bool fromFirst)
{
    const QString key = shared.info().key;
    if (shared.info().autoKey) {
        // The key is the record's identity: listed in one read.
        std::vector<qint64> ids = shared.shownIds();
        if (fromFirst || shared.isEmpty()) return ids;
        const auto at = std::find(ids.begin(), ids.end(), shared.recordId());
        if (at != ids.end()) {
            ids.erase(ids.begin(), at);
            return ids;
        }
    }
    std::vector<qint64> codes;
    if (fromFirst) shared.first();
    for (; !shared.isEmpty() && !shared.eof(); shared.next()) codes.push_back(shared.asInt(key));
    return codes;
}

} // namespace

void walkApart(store::View& shared, platform::Progress* progress, const QString& label,
               const std::function<void(store::View&)>& step)
{
    eachApart(shared, codesOnward(shared, true), progress, label, step);
}

void walkApartFromCurrent(store::View& shared, platform::Progress* progress, const QString& label,
                          const std::function<void(store::View&)>& step)
{
    eachApart(shared, codesOnward(shared, false), progress, label, step);
}

namespace {

// Reports the share done when it moved on by a whole percent.
class Share {
public:
    Share(platform::Progress* progress, const QString& label, size_t total) : m_progress(progress), m_total(total)
    {
        if (!m_progress) return;
        m_progress->setLabel(label);
        m_progress->setValue(0);
    }
    void step()
    {
        if (!m_progress) return;
        const int now = int(++m_done * 100 / m_total);
        if (now != m_shown) m_progress->setValue(m_shown = now);
    }
    void finish()
    {
        if (m_progress) m_progress->setValue(100);
    }

private:
    platform::Progress* m_progress;
    size_t m_total;
    size_t m_done = 0;
    int m_shown = 0;
};

} // namespace

void rewriteApart(store::View& shared, store::RecordUpdate& update, platform::Progress* progress, const QString& label,
                  const std::function<void(store::RecordUpdate&)>& step)
{
    const std::vector<qint64> ids = shared.shownIds();
    Share share(progress, label, ids.size());
    for (qint64 id : ids) {
        if (update.read(id)) step(update);
        share.step();
    }
    share.finish();
}

void storeRecord(store::View& view, const std::function<void(store::View&)>& set)
{
    view.edit();
    try {
        set(view);
        view.post();
    } catch (...) {
        view.cancel();
        throw;
    }
}

bool confirm(store::rules::RuleContext& ctx, const QString& text)
{
    return ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), text);
}

} // namespace lv::stock
