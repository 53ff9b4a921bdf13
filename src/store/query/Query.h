#pragma once
// A read-only query in the program's query dialect, run on one logical
// database. Its result reads like a table and can be copied into a new
// table of a directory (report result tables).

#include "store/Store.h"
#include "store/query/QueryTranslator.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <vector>

namespace lv::store {

// How long one query may run. A report over a shop's tables takes seconds;
// a runaway one (a join without its condition) would hold the program for
// good, so it is stopped with a message instead.
inline constexpr std::chrono::milliseconds kQueryTimeLimit = std::chrono::seconds(30);

class Query {
public:
    Query(Store& store, Db db, const QString& text = {});

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    // Named parameters, without the colon; names match regardless of case.
    void setParam(const QString& name, const QVariant& value);
    QString translatedSql();
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    void open();
    void close();

    // The values of the row being read, by position in the select list.
    class Row {
    public:
        explicit Row(const Statement& st) : m_st(st) {}
        QVariant value(int column) const { return m_st.column(column); }

    private:
        const Statement& m_st;
    };
    // Runs the query and hands each row to `visit` as it is read, keeping
    // none: for a long result read once (a month of cash orders), where
    // open() would hold every value. The query stays closed.
    void forEachRow(const std::function<void(const Row&)>& visit);

    bool isOpen() const { return m_open; }

    void first() { m_pos = 0; }
    void last() { m_pos = m_rows.empty() ? 0 : int(m_rows.size()) - 1; }
    void next() { if (m_pos < int(m_rows.size())) ++m_pos; }
    void prior() { if (m_pos > 0) --m_pos; }
    bool eof() const { return m_pos >= int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recordCount() const { return int(m_rows.size()); }

    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int i) const { return m_columns.value(i); }
    int fieldIndex(const QString& name) const;
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    qint64 asInt(const QString& name) const;
    double asDouble(const QString& name) const;
    QString asString(const QString& name) const;
    QDate asDate(const QString& name) const;
    bool asBool(const QString& name) const;
    // A column named as a table's field, by the field's key.
    int fieldIndex(FieldKey key) const { return fieldIndex(key.name()); }
    QVariant value(FieldKey key) const { return value(key.name()); }
    qint64 asInt(FieldKey key) const { return asInt(key.name()); }
    double asDouble(FieldKey key) const { return asDouble(key.name()); }
    QString asString(FieldKey key) const { return asString(key.name()); }
    QDate asDate(FieldKey key) const { return asDate(key.name()); }
    bool asBool(FieldKey key) const { return asBool(key.name()); }

    // Copies the whole result into a new table `table` of `directory`,
    // replacing a table of that name. Runs the query when it is not open.
    void copyToTable(const QString& directory, const QString& table);

private:
    const TranslatedQuery& translation();
    Statement& bound();                  // the cached statement with the parameters bound
    // Steps `st` under the time limit, `row` at each row; resets it however it ends.
    void stepAll(Statement& st, const std::function<void()>& row);

    Store& m_store;
    Db m_db;
    QString m_text;
    QHash<QString, QVariant> m_params;   // upper-cased name → value
    TranslatedQuery m_translated;
    QString m_translatedFor;             // bindings the translation was made for
    std::chrono::milliseconds m_timeLimit = kQueryTimeLimit;
    bool m_open = false;
    QStringList m_columns;
    std::vector<std::vector<QVariant>> m_rows;
    int m_pos = 0;
};

} // namespace lv::store
