/*
 * Implements the two row sources. VectorSource walks an in-memory table by index and skips the
 * rows its filter rejects. ViewSource passes each call on to a store view. Both throw ReportError
 * for a column they do not know.
 */
#include "report/DataSource.h"

#include "report/ReportError.h"
#include "store/View.h"

namespace lv::report {

// m_at starts at the row count, so eof() is true and value() is empty until first() is called.
VectorSource::VectorSource(QStringList columns, std::vector<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_at(m_rows.size())
{
}

void VectorSource::first()
{
    m_at = 0;
    skipRejected();
}

void VectorSource::next()
{
    if (m_at < m_rows.size()) ++m_at;
    skipRejected();
}

void VectorSource::skipRejected()
{
    while (filter && m_at < m_rows.size() && !filter(m_rows[m_at])) ++m_at;
}

QVariant VectorSource::value(const QString& column)
{
    const int i = m_columns.indexOf(column);
    if (i < 0) throw ReportError(QStringLiteral("В данных отчёта нет поля %1").arg(column));
    if (m_at >= m_rows.size()) return {};
    return m_rows[m_at].value(i);
}

void ViewSource::first() { m_view.first(); }
bool ViewSource::eof() { return m_view.eof(); }
void ViewSource::next() { m_view.next(); }

QVariant ViewSource::value(const QString& column)
{
    if (m_view.fieldIndex(column) < 0) throw ReportError(QStringLiteral("В данных отчёта нет поля %1").arg(column));
    return m_view.value(column);
}

} // namespace lv::report
