/*
 * Runs one read-only query against the store: the text is translated by QueryTranslator through a
 * resolver that maps each table to its engine schema and hides secret fields, and the translation
 * is cached until a directory binding changes. bound() then fills the cached engine statement with
 * the stored parameters, and stepAll() steps it under a deadline. open() buffers every row for
 * cursor-style reading through first/next/value, while forEachRow() streams rows without keeping
 * them. copyToTable() writes the buffered rows into a fresh table. setText() and close() drop the
 * buffered result.
 */
#include "store/query/Query.h"

#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/schema/Catalogue.h"

#include <QLocale>

namespace lv::store {

namespace {

// The engine's deadline for the statements of one query, lifted however it ends.
class QueryDeadline {
public:
    // Setting the deadline in the constructor and clearing it in the destructor lifts the limit
    // even when stepping throws.
    QueryDeadline(Engine& engine, std::chrono::milliseconds limit) : m_engine(engine)
    {
        m_engine.setDeadline(std::chrono::steady_clock::now() + limit);
    }
    ~QueryDeadline() { m_engine.setDeadline(std::nullopt); }
    QueryDeadline(const QueryDeadline&) = delete;
    QueryDeadline& operator=(const QueryDeadline&) = delete;

private:
    Engine& m_engine;
};

QString timeLimitMessage(std::chrono::milliseconds limit)
{
    // The seconds are formatted in the Russian locale, so 30000 ms reads "30" and 1500 ms reads
    // "1,5".
    return QStringLiteral("Запрос прерван: превышен предел времени выполнения запроса (%1 с)")
        .arg(QLocale(QLocale::Russian).toString(double(limit.count()) / 1000.0));
}

} // namespace

Query::Query(Store& store, Db db, const QString& text) : m_store(store), m_db(db), m_text(text) {}

void Query::setText(const QString& text)
{
    // Clearing the key forces a new translation. A bindings key is never empty, because it always
    // holds five '|' separators, so an empty key cannot match.
    close();
    m_text = text;
    m_translatedFor.clear();
}

void Query::setParam(const QString& name, const QVariant& value)
{
    QString n = name;
    // ":Kod" and "kod" both end up stored under "KOD", which is the form bound() looks up.
    if (n.startsWith(QLatin1Char(':'))) n.remove(0, 1);
    m_params.insert(n.toUpper(), value);
}

const TranslatedQuery& Query::translation()
{
    // The translation names the engine schemas of the bound directories:
    // made again only when a binding changed.
    QString bindings = m_store.schema(m_db);
    // Each of the five directories adds a slot, and an unbound directory leaves its slot empty, so
    // binding or unbinding any of them changes the key.
    for (Db d : {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account})
        bindings += QLatin1Char('|') + (m_store.isBound(d) ? m_store.schema(d) : QString());
    if (bindings == m_translatedFor) return m_translated;
    m_translated = QueryTranslator::translate(m_text, [this](const QString& database, const QString& table) {
        Db db = m_db;
        if (!database.isEmpty()) {
            const auto named = dbFromName(database);
            // A database name the program does not know stops translation with an error, instead
            // of falling back to the query's own database.
            if (!named) throw StoreError(QStringLiteral("Ошибка в запросе: неизвестная база данных %1").arg(database));
            db = *named;
        }
        // A query sees the fields, but never a password or its hash, nor the
        // engine's own row version.
        const TableInfo& info = m_store.table(db, table);
        // "_ver" starts out hidden, and each field then goes to either the hidden list or the
        // visible list.
        QueryTable seen{info.qualified(), {}, {QStringLiteral("_ver")}};
        for (const FieldInfo& f : info.fields) (isSecretField(info.name, f.name) ? seen.hidden : seen.fields) << f.name;
        for (const FieldInfo& f : info.fields) {
            // The translator uses these two lists to rewrite equalities on indexed number fields.
            if (info.holdsNumbers(f.name)) seen.numbers << f.name;
            if (info.leadsNumberIndex(f.name)) seen.numberKeys << f.name;
        }
        return seen;
    });
    m_translatedFor = bindings;
    return m_translated;
}

QString Query::translatedSql()
{
    return translation().sql;
}

Statement& Query::bound()
{
    const TranslatedQuery& tq = translation();
    Statement& st = m_store.engine().cached(tq.sql);
    // A statement that would write is refused here, whatever the translation accepted.
    if (!st.readOnly()) throw StoreError(QStringLiteral("Запрос должен только читать данные"));
    for (int i = 1; i <= st.parameterCount(); ++i) {
        // The engine's parameter name carries its prefix character, which mid(1) strips, and it is
        // then upper-cased to match the keys setParam stores.
        const QString name = st.parameterName(i).mid(1).toUpper();
        auto it = m_params.find(name);
        if (it == m_params.end()) {
            // Resetting before throwing leaves the cached statement reusable by the next query.
            st.reset();
            throw StoreError(QStringLiteral("Не задан параметр запроса :%1").arg(st.parameterName(i).mid(1)));
        }
        QVariant value = *it;
        // Text bound to a parameter that is compared with a number key is made numeric. For
        // example, " 42 " becomes 42, "4.5" becomes 4.5, and "abc" stays text.
        if (value.typeId() == QMetaType::QString && tq.numberParameters.contains(name, Qt::CaseInsensitive)) {
            const QString text = value.toString().trimmed();
            bool whole = false, number = false;
            const qlonglong n = text.toLongLong(&whole);
            const double d = whole ? 0 : text.toDouble(&number);
            if (whole) value = n;
            else if (number) value = d;
        }
        st.bind(i, value);
    }
    return st;
}

void Query::stepAll(Statement& st, const std::function<void()>& row)
{
    try {
        // The deadline exists only inside the try block, so it is lifted before either handler
        // runs.
        const QueryDeadline deadline(m_store.engine(), m_timeLimit);
        while (st.step()) row();
    } catch (const lv::platform::Error&) {
        const bool timedOut = m_store.engine().deadlinePassed();
        st.reset();
        // Only an engine error that follows a passed deadline becomes the time-limit message; any
        // other error is rethrown unchanged.
        if (timedOut) throw StoreError(timeLimitMessage(m_timeLimit));
        throw;
    } catch (...) {
        st.reset();
        throw;
    }
    // The reset after success is what lets bound() reuse the cached statement.
    st.reset();
}

void Query::open()
{
    close();
    Statement& st = bound();
    m_columns.clear();
    // The column names are read before stepping, so they are known even when the result has no
    // rows.
    for (int c = 0; c < st.columnCount(); ++c) m_columns << st.columnName(c);
    try {
        stepAll(st, [&] {
            std::vector<QVariant> row(size_t(m_columns.size()));
            for (int c = 0; c < m_columns.size(); ++c) row[size_t(c)] = st.column(c);
            m_rows.push_back(std::move(row));
        });
    } catch (...) {
        // On failure, rows that were already read are dropped, and m_open stays false.
        m_rows.clear();
        throw;
    }
    m_open = true;
    m_pos = 0;
}

void Query::forEachRow(const std::function<void(const Row&)>& visit)
{
    close();
    Statement& st = bound();
    // Row reads straight from the statement, so its values are valid only during each call to
    // visit.
    const Row row(st);
    stepAll(st, [&] { visit(row); });
}

void Query::close()
{
    m_open = false;
    m_rows.clear();
    m_columns.clear();
    m_pos = 0;
}

int Query::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Query::value(int column) const
{
    if (!m_open) throw StoreError(QStringLiteral("Запрос не выполнен"));
    // A cursor past the end (eof) or a bad column yields an empty value rather than an error.
    if (m_pos < 0 || m_pos >= int(m_rows.size()) || column < 0 || column >= m_columns.size()) return {};
    return m_rows[size_t(m_pos)][size_t(column)];
}

QVariant Query::value(const QString& name) const
{
    const int i = fieldIndex(name);
    // An unknown column name throws, unlike an out-of-range index.
    if (i < 0) throw StoreError(QStringLiteral("В результате запроса нет поля %1").arg(name));
    return value(i);
}

qint64 Query::asInt(const QString& name) const { return toInt(value(name)); }
double Query::asDouble(const QString& name) const { return toDouble(value(name)); }
QString Query::asString(const QString& name) const { return toText(value(name)); }
QDate Query::asDate(const QString& name) const { return toDate(value(name)); }
bool Query::asBool(const QString& name) const { return toBool(value(name)); }

void Query::copyToTable(const QString& directory, const QString& table)
{
    if (!m_open) open();
    // Column types from the values: integers stay integers unless a
    // fraction appears; text wider than 255 characters becomes memo.
    std::vector<ColumnSpec> cols;
    // Each column's type is derived from its values. Values 3 and 4.5 give Number, values that are
    // only integers give Long, text up to 300 characters long gives Memo, any blob gives Binary,
    // and a column with only empty values stays Number.
    for (int c = 0; c < m_columns.size(); ++c) {
        FieldType type = FieldType::Number;
        int width = 0;
        bool sawInt = false, sawReal = false, sawText = false, sawBlob = false;
        for (const auto& row : m_rows) {
            const QVariant& v = row[size_t(c)];
            if (isEmptyValue(v)) continue;
            switch (v.typeId()) {
            case QMetaType::LongLong: sawInt = true; break;
            case QMetaType::Double: sawReal = true; break;
            case QMetaType::QByteArray: sawBlob = true; break;
            default: sawText = true; width = std::max(width, int(v.toString().size()));
            }
        }
        if (sawBlob) type = FieldType::Binary;
        else if (sawText) type = width > 255 ? FieldType::Memo : FieldType::Alpha;
        else if (sawInt && !sawReal) type = FieldType::Long;
        // Every Alpha column gets a fixed width of 255, whatever its longest text.
        if (type == FieldType::Alpha) width = 255;
        QString name = m_columns[c];
        for (const ColumnSpec& prev : cols)
            if (prev.name.compare(name, Qt::CaseInsensitive) == 0) name += QStringLiteral("_%1").arg(c);
        cols.push_back({name, type, width});
    }
    // A result table is made where it is asked for, its directory with it.
    const QString schema = m_store.schemaForDirectory(directory, Store::IfMissing::Create);
    const QString name = stripTableExtension(table);
    // Dropping, creating and filling the table commit together, so a failure leaves no half-made
    // table behind.
    Transaction tx(m_store);
    tablefile::drop(m_store.engine(), schema, name);
    tablefile::create(m_store.engine(), schema, name, {}, cols);
    QStringList names, marks;
    for (const ColumnSpec& c : cols) {
        names << Engine::quote(c.name);
        marks << QStringLiteral("?");
    }
    auto ins = m_store.engine().prepare(QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)")
                                            .arg(Engine::quote(schema), Engine::quote(name), names.join(QLatin1Char(',')),
                                                 marks.join(QLatin1Char(','))));
    for (const auto& row : m_rows) {
        // The statement is reset before each row's values are bound.
        ins->reset();
        for (size_t c = 0; c < row.size(); ++c) ins->bind(int(c) + 1, row[c]);
        ins->step();
    }
    tx.commit();
    // Structures cached for this schema are forgotten, because the schema now holds a new table.
    m_store.forgetStructures(schema);
}

} // namespace lv::store
