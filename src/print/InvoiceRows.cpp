/*
 * Builds a row source of an invoice's stored RASHOD lines for forms that print them one by one.
 * Each requested column is checked against the table and selected by its quoted name, with the
 * invoice bound as a parameter. The rows come back in Kod order, each prefixed with a running
 * number.
 */
#include "print/InvoiceRows.h"

#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/engine/Engine.h"
#include "store/schema/Keys.h"

namespace lv::print {

std::unique_ptr<report::VectorSource> invoiceRows(store::Store& store, qint64 invoice, const QStringList& columns)
{
    using store::keys::Rashod;
    const store::TableInfo& table = store.table(Rashod::table.db, Rashod::table);
    QStringList quoted;
    for (const QString& c : columns) {
        // Column names come from the forms' own tables, never from input;
        // an unknown one is a mistake in a form.
        const int i = table.fieldIndex(c);
        // Fails before any query runs, so a form with a misspelt column gets no rows at all.
        if (i < 0) throw store::StoreError(QStringLiteral("В строках накладной нет поля %1").arg(c));
        // Only names found in the table's field list reach the SQL text.
        quoted << table.fields[size_t(i)].quoted;
    }
    auto st = store.engine().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE Kod_Nakladnoi = ? ORDER BY Kod")
                                         .arg(quoted.join(QStringLiteral(", ")), table.qualified()));
    st->bind(1, invoice);
    std::vector<QVariantList> rows;
    while (st->step()) {
        // The running number starts at 1 and goes into the "No" column placed before the requested
        // ones.
        QVariantList row{qint64(rows.size() + 1)};
        for (int i = 0; i < columns.size(); ++i) row << st->column(i);
        rows.push_back(std::move(row));
    }
    return std::make_unique<report::VectorSource>(QStringList{QStringLiteral("No")} + columns, std::move(rows));
}

} // namespace lv::print
