// Rows loaded into a table of the server with COPY: one stream of text
// lines instead of a statement each. The table's triggers, which give
// codes and tell each row written, stay off while it runs (the rows bring
// their codes, and nobody is to hear of them); at the end the code
// sequence is moved past the largest code, as an insert of that code would.

#include "store/StoreError.h"
#include "store/engine/PgEngine.h"

#include <libpq-fe.h>

namespace lv::store {

namespace {

// Sent to the server in pieces of about this size.
constexpr qsizetype kChunk = 1 << 18;

// A value in COPY's text form: \N is the empty value; a backslash, tab,
// line feed or carriage return inside a text is escaped.
void appendValue(QByteArray& out, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        out += "\\N";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::Long:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Bool:
        out += v.toBool() ? '1' : '0';
        return;
    case QMetaType::Double: case QMetaType::Float:
        // 17 digits: the double read back is the one sent.
        out += QByteArray::number(v.toDouble(), 'g', 17);
        return;
    case QMetaType::QByteArray:
        out += "\\\\x";
        out += v.toByteArray().toHex();
        return;
    default:
        break;
    }
    const QByteArray text = v.toString().toUtf8();
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

} // namespace

std::unique_ptr<RowLoad> PgEngine::loadRows(const QString& schema, const QString& table, const QStringList& columns)
{
    // A class of this member function: it reaches the connection as the engine does.
    class PgCopyLoad final : public RowLoad {
    public:
        PgCopyLoad(PgEngine& engine, QString table, const QStringList& columns)
            : m_engine(engine), m_table(std::move(table))
        {
            if (m_engine.idle()) throw StoreError(QStringLiteral("Загрузка таблицы %1 возможна только внутри транзакции").arg(m_table));
            QStringList quoted;
            for (const QString& c : columns) quoted << Engine::quote(c.toLower());   // the server keeps names in one case
            m_engine.run(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(m_table));
            PGresult* r = PQexec(m_engine.m_conn, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m_table, quoted.join(QLatin1Char(','))).toUtf8().constData());
            if (PQresultStatus(r) != PGRES_COPY_IN) m_engine.fail(r, m_table);
            PQclear(r);
            m_copying = true;
            m_buffer.reserve(kChunk + 4096);
        }

        ~PgCopyLoad() override
        {
            if (!m_copying) return;
            // Dropped midway: the server ends the COPY with an error and the
            // caller rolls the transaction back.
            PQputCopyEnd(m_engine.m_conn, "загрузка прервана");
            while (PGresult* r = PQgetResult(m_engine.m_conn)) PQclear(r);
        }

        void add(const std::vector<QVariant>& row) override
        {
            for (size_t i = 0; i < row.size(); ++i) {
                if (i) m_buffer += '\t';
                appendValue(m_buffer, row[i]);
            }
            m_buffer += '\n';
            if (m_buffer.size() >= kChunk) send();
        }

        void finish() override
        {
            send();
            m_copying = false;
            if (PQputCopyEnd(m_engine.m_conn, nullptr) != 1) m_engine.fail(nullptr, m_table);
            PGresult* r = PQgetResult(m_engine.m_conn);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            while (PGresult* more = PQgetResult(m_engine.m_conn)) PQclear(more);
            if (!ok) m_engine.fail(r, m_table);
            PQclear(r);
            m_engine.run(QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(m_table));
            // The sequence the table's key column owns, moved to its largest code.
            m_engine.run(QStringLiteral(
                "DO $d$ DECLARE s text; c text; m bigint; BEGIN "
                "SELECT d.objid::regclass::text, a.attname INTO s, c FROM pg_catalog.pg_depend d "
                "JOIN pg_catalog.pg_class q ON q.oid = d.objid AND q.relkind = 'S' "
                "JOIN pg_catalog.pg_attribute a ON a.attrelid = d.refobjid AND a.attnum = d.refobjsubid "
                "WHERE d.classid = 'pg_catalog.pg_class'::regclass AND d.refobjid = %1::regclass AND d.deptype = 'a'; "
                "IF s IS NULL THEN RETURN; END IF; "
                "EXECUTE format('SELECT max(%I) FROM %s', c, %1) INTO m; "
                "IF m IS NOT NULL THEN PERFORM setval(s, m); END IF; END $d$")
                              .arg(quoteText(m_table)));
        }

    private:
        static QString quoteText(const QString& s)
        {
            QString q = s;
            q.replace(QLatin1Char('\''), QLatin1String("''"));
            return QLatin1Char('\'') + q + QLatin1Char('\'');
        }

        void send()
        {
            if (m_buffer.isEmpty()) return;
            if (PQputCopyData(m_engine.m_conn, m_buffer.constData(), int(m_buffer.size())) != 1) {
                m_copying = false;
                PQputCopyEnd(m_engine.m_conn, nullptr);
                PGresult* r = PQgetResult(m_engine.m_conn);
                while (PGresult* more = PQgetResult(m_engine.m_conn)) PQclear(more);
                m_engine.fail(r, m_table);
            }
            m_buffer.clear();
        }

        PgEngine& m_engine;
        QString m_table;   // schema-qualified, quoted
        QByteArray m_buffer;
        bool m_copying = false;
    };

    return std::make_unique<PgCopyLoad>(*this, quote(realSchema(schema)) + QLatin1Char('.') + quote(table.toLower()), columns);
}

} // namespace lv::store
