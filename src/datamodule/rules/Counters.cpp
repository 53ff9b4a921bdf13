#include "datamodule/rules/Counters.h"

#include "store/StoreError.h"
#include "store/Transaction.h"

namespace lv::store::rules {

qint64 drawNumber(RuleContext& ctx, const QString& counterField)
{
    View& sys = ctx.dm.view(DmView::system);
    Transaction tx(ctx.dm.store());   // holds the write lock: no other copy raises it meanwhile
    sys.refresh();
    if (sys.recordId() == 0)
        throw StoreError(QStringLiteral("Для фирмы не заведена запись счётчиков документов (SYSTEM)"));
    sys.edit();
    const qint64 next = sys.asInt(counterField) + 1;
    sys.setValue(counterField, next);
    sys.post();
    tx.commit();
    return next;
}

} // namespace lv::store::rules
