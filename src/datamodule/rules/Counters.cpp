#include "datamodule/rules/Counters.h"

#include "store/RecordByCode.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/schema/Keys.h"

namespace lv::store::rules {

qint64 drawNumber(RuleContext& ctx, qint64 firm, const QString& counterField)
{
    Store& s = ctx.dm.store();
    Transaction tx(s);   // holds the write lock: no other copy raises it meanwhile
    RecordByCode counters(s, keys::System::table, keys::System::KOdProdavca, firm);
    if (firm <= 0 || !counters.found())
        throw StoreError(QStringLiteral("Для фирмы не заведена запись счётчиков документов (SYSTEM)"));
    View& c = counters.view;
    c.edit();
    const qint64 next = c.asInt(counterField) + 1;
    c.setValue(counterField, next);
    c.post();
    tx.commit();
    // The counters the windows show read the number drawn.
    View& shown = ctx.dm.view(DmView::system);
    if (shown.isOpen() && shown.state() == ViewState::Browse) shown.refresh();
    return next;
}

} // namespace lv::store::rules
