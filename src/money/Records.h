#pragma once
// What the money code repeats: the names of a directory by code. A record
// by its code is store/RecordByCode.h's reader; a change made as one
// transaction is datamodule/Atomic.h's `atomically`.

#include "datamodule/Atomic.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "store/RecordByCode.h"
#include "store/Store.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/query/Query.h"
#include "store/schema/FieldKey.h"

#include <QHash>
#include <QStringList>
#include <functional>

namespace lv::money {

using store::RecordByCode;

// `code` → `columns` of `table` joined by spaces (surname, name and
// patronymic give a person's full name); empty when the table is missing.
inline QHash<qint64, QString> namesByCode(store::Store& s, store::TableKey table, store::FieldKey code,
                                          std::initializer_list<store::FieldKey> columns)
{
    QHash<qint64, QString> out;
    if (!s.tableExists(table.db, table)) return out;
    QStringList selected{code.name()};
    for (store::FieldKey c : columns) selected << c.name();
    store::Query q(s, table.db, QStringLiteral("SELECT %1 FROM \"%2.DB\"").arg(selected.join(QStringLiteral(", ")), table.name()));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        QStringList parts;
        for (int i = 1; i < q.fieldCount(); ++i) parts << store::toText(q.value(i)).trimmed();
        out.insert(store::toInt(q.value(0)), parts.join(QLatin1Char(' ')).simplified());
    }
    return out;
}

} // namespace lv::money
