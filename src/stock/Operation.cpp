#include "stock/Operation.h"

#include "platform/Error.h"
#include "store/Store.h"
#include "store/Transaction.h"
#include "store/View.h"

#include <algorithm>
#include <vector>

namespace lv::stock {

bool runAtomically(store::rules::RuleContext& ctx, const std::function<void()>& body,
                   const std::function<QString(const QString&)>& failureText)
{
    try {
        store::Transaction tx(ctx.dm.store());
        body();
        tx.commit();
        return true;
    } catch (const platform::Error& e) {
        ctx.prompt.error(QStringLiteral("Ошибка"), failureText ? failureText(e.message()) : e.message());
        return false;
    }
}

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

void walkApart(store::View& shared, platform::Progress* progress, const QString& label,
               const std::function<void(store::View&)>& step)
{
    std::vector<qint64> codes;
    const QString key = shared.info().key;
    for (shared.first(); !shared.isEmpty() && !shared.eof(); shared.next()) codes.push_back(shared.asInt(key));
    if (progress) {
        progress->setLabel(label);
        progress->setValue(0);
    }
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
