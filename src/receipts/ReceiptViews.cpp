/*
 * Opens views of their own over receipt tables, in a logical database or a named schema,
 * restricted to one field value, and stores single fields through them.
 */
#include "receipts/ReceiptViews.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "store/Transaction.h"

namespace lv::receipts {

using store::View;

std::unique_ptr<View> openTable(store::Store& s, const Place& at, store::TableKey table)
{
    // An empty schema opens the table of the logical database; otherwise the table is named inside
    // that schema.
    return at.schema.isEmpty() ? std::make_unique<View>(s, table.db, table) : std::make_unique<View>(s, at.schema, QString(table), 0);
}

std::unique_ptr<View> appendView(store::Store& s, const Place& at, store::TableKey table)
{
    // No record has code -1: the view stands on nothing and reads no page.
    return recordsWhere(s, at, table, QStringLiteral("Kod"), -1);
}

std::unique_ptr<View> recordsWhere(store::Store& s, const Place& at, store::TableKey table, const QString& field,
                                   const QVariant& value)
{
    auto v = openTable(s, at, table);
    // Kod after the field orders records sharing the value by code; the range from the value to
    // itself keeps only those.
    v->setIndexFieldNames(field + QStringLiteral(";Kod"));
    v->setRange({value}, {value});
    v->open();
    return v;
}

void storeField(View& v, const QString& field, const QVariant& value)
{
    v.edit();
    v.setValue(field, value);
    v.post();
}

} // namespace lv::receipts
