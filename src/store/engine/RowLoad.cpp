// The load of rows every engine can do: one prepared insert, run for each
// row inside the caller's transaction. The embedded engine's own key
// counter moves past every code inserted.

#include "store/engine/Engine.h"

namespace lv::store {

namespace {

class InsertLoad final : public RowLoad {
public:
    InsertLoad(Engine& engine, const QString& schema, const QString& table, const QStringList& columns)
    {
        QStringList quoted, marks;
        for (const QString& c : columns) {
            quoted << Engine::quote(c);
            marks << QStringLiteral("?");
        }
        m_insert = engine.prepare(QStringLiteral("INSERT INTO %1.%2 (%3) VALUES (%4)")
                                      .arg(Engine::quote(schema), Engine::quote(table), quoted.join(QLatin1Char(',')),
                                           marks.join(QLatin1Char(','))));
    }

    void add(const std::vector<QVariant>& row) override
    {
        for (size_t i = 0; i < row.size(); ++i) m_insert->bind(int(i) + 1, row[i]);
        m_insert->step();
        m_insert->reset();
    }

    void finish() override {}

private:
    std::unique_ptr<Statement> m_insert;
};

} // namespace

std::unique_ptr<RowLoad> Engine::loadRows(const QString& schema, const QString& table, const QStringList& columns)
{
    return std::make_unique<InsertLoad>(*this, schema, table, columns);
}

} // namespace lv::store
