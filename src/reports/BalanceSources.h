#pragma once
// Where each amount of a client's balance comes from, as data: the table,
// its client, date, amount, number and note fields, the turnover columns it
// adds to and the document column of the expanded lists it fills. The
// balance sums and the document lists read the same sources, so they
// always agree.

#include "reports/ClientTurnover.h"
#include "store/Figures.h"
#include "store/RecordsRead.h"
#include "store/schema/FieldKey.h"

#include <optional>
#include <vector>

namespace lv::reports {

// The four columns of a client's documents, side by side.
enum class DocumentColumn { Receipts, PaidToClient, Invoices, PaidByClient };

struct BalanceSource {
    const store::TableInfo* table = nullptr;
    store::FieldKey client, date, amount;
    store::FieldKey code;     // printed in "№ /код" of a payment, and the key of a document's note
    store::FieldKey number;   // printed in "№ /код"
    // DOCUMENT: only the records whose PlusMinus is this.
    std::optional<bool> plusMinus;
    double ClientTurnover::*before = nullptr;
    double ClientTurnover::*during = nullptr;
    DocumentColumn column = DocumentColumn::Receipts;
    // The note: a field of the record itself, or a note table (PS, PSDOK)
    // whose kod_shet is the record's code.
    std::optional<store::FieldKey> noteField;
    const store::TableInfo* noteTable = nullptr;

    // "D.Field": the read names its own table D.
    static QString ownField(store::FieldKey field);
    // The conditions of the source's records: of `client`, else of any
    // client whose OstOpen is 0 or less; DOCUMENT of its PlusMinus.
    std::vector<store::SqlCondition> where(store::Store& store, std::optional<qint64> client) const;
    // The client joined as K (a record without its client is not read).
    std::vector<store::Join> joins() const;
    // A grouped read of the source with its conditions and join.
    store::FiguresRead read(store::Store& store, std::optional<qint64> client) const;
};

// The sources of one trading point, in the order the document columns list
// them (a column's payments before its DOCUMENT records).
std::vector<BalanceSource> balanceSources(const PointTables& point);

} // namespace lv::reports
