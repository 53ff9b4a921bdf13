#pragma once
// The rows a report reads: the current row's values by column name, moving
// forward only, rewound by first() for every pass of the layout.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace lv::store { class View; }

namespace lv::report {

class DataSource {
public:
    virtual ~DataSource() = default;
    virtual void first() = 0;
    virtual bool eof() = 0;
    virtual void next() = 0;
    // An unknown column throws ReportError naming it.
    virtual QVariant value(const QString& column) = 0;
};

// Rows the caller computed (forms that build their lines, tests). An
// optional filter, asked at every row, lets it follow a master's row.
class VectorSource : public DataSource {
public:
    VectorSource(QStringList columns, std::vector<QVariantList> rows);
    void first() override;
    bool eof() override { return m_at >= m_rows.size(); }
    void next() override;
    QVariant value(const QString& column) override;

    std::function<bool(const QVariantList& row)> filter;

private:
    void skipRejected();
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
    size_t m_at = 0;
};

// A view of the store in its own order, range, filter and master link.
class ViewSource : public DataSource {
public:
    explicit ViewSource(store::View& view) : m_view(view) {}
    void first() override;
    bool eof() override;
    void next() override;
    QVariant value(const QString& column) override;

private:
    store::View& m_view;
};

} // namespace lv::report
