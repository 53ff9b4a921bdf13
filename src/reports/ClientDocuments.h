#pragma once
// A client's documents of a period in four independent columns (receipts
// from the client, payments to the client, invoices to the client, payments
// by the client), each listed from the top in date order: line i of a
// client's list holds the i-th entry of each column, so the client takes
// as many lines as its longest column.

#include "reports/BalanceSources.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lv::reports {

struct DocumentEntry {
    double number = 0;   // "№ /код": the document's number, a payment's code, an accounting document's number
    qint64 code = 0;     // the record's own code, printed where the document has no number
    QDate date;
    double sum = 0;
    QString note;        // the document's note (PS, PSDOK), a payment's PS, an accounting document's contents
    bool accounting = false;   // a DOCUMENT record: listed after the payments of its column
};

struct ClientDocuments {
    std::array<std::vector<DocumentEntry>, 4> columns;   // by DocumentColumn

    const std::vector<DocumentEntry>& operator[](DocumentColumn c) const { return columns[size_t(c)]; }
    size_t lines() const;
};

// The documents of `from`..`to` per client, at every point of `points`;
// `client`: that client alone. Clients as clientTurnovers() reads them.
std::unordered_map<qint64, ClientDocuments> clientDocuments(store::Store& store, const std::vector<PointTables>& points,
                                                            const QDate& from, const QDate& to,
                                                            std::optional<qint64> client = std::nullopt);

// The columns of a printed document line and the values of line `line` of
// `documents`: for each column in DocumentColumn order its number, date
// (dd.MM.yyyy), sum and note; an empty place has an empty number, date and
// note and a sum of 0.
QStringList documentLineFields();
QVariantList documentLine(const ClientDocuments& documents, size_t line);

} // namespace lv::reports
