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

    // Copies the whole result into a new table `table` of `directory`,
    // replacing a table of that name. Runs the query when it is not open.
    void copyToTable(const QString& directory, const QString& table);

private:
    const TranslatedQuery& translation();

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
