#pragma once
// The four document columns side by side ("Приход товара", "Оплата
// клиенту", "Расход товара", "Оплата клиента", each "№ /код", "Дата",
// "Сумма" with its note under it) that the expanded balances and a
// client's statement print, and the rows they read.

#include "report/DataSource.h"
#include "report/ReportDef.h"
#include "reports/ClientDocuments.h"

#include <unordered_map>
#include <vector>

namespace lv::reports {

// The heading cells of the columns, `y` mm down their band (16 mm high).
std::vector<report::Element> documentColumnsHeading(double y);
// A document line: the twelve cells and the notes under them (7.5 mm and more).
report::Band documentLineBand(report::BandKind kind, const QString& source = {});

// The document lines of the client the main source stands on (its column
// "Kod"), for a sub-detail band: rewound after each client line.
class ClientLinesSource : public report::DataSource {
public:
    ClientLinesSource(report::DataSource* clients, const std::unordered_map<qint64, ClientDocuments>& documents);
    void first() override;
    bool eof() override;
    void next() override;
    QVariant value(const QString& column) override;

private:
    report::DataSource* m_clients;
    QStringList m_columns;
    std::unordered_map<qint64, std::vector<QVariantList>> m_lines;
    const std::vector<QVariantList>* m_now = nullptr;
    size_t m_at = 0;
};

} // namespace lv::reports
