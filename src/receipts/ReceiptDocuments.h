#pragma once
// Receipt documents: created for a supplier, numbered and dated, moved to
// another supplier, recalculated from their lines and deleted.
//
// Invariants:
//  1. Each operation is one transaction; a refusal or a cancelled choice
//     changes nothing (the supplier's balance included).
//  2. Only who entered a document changes or deletes it.
//  3. After a recalculation the document's totals equal its lines' sums.

#include <QDate>
#include <QString>
#include <optional>

namespace lv::platform {
class PathMapper;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::receipts {

using store::rules::RuleContext;

// What stopped "-" from deleting a document, for the window to show the page.
enum class DeleteOutcome { Deleted, Refused, HasPayments, HasLines };

class ReceiptDocuments {
public:
    ReceiptDocuments(RuleContext& ctx, const platform::PathMapper& paths);

    // "Добавить документ": a document of `supplier`, dated `date` (today
    // when none) and numbered `number` when one was entered.
    std::optional<qint64> create(qint64 supplier, std::optional<QDate> date = {}, std::optional<qint64> number = {});
    // "-": after "Удалить накладную?", an empty document without payments.
    DeleteOutcome removeEmpty(qint64 doc);
    // "Удалить документ": every line back from stock and deleted, then the document.
    bool removeWithLines(qint64 doc);
    // The supplier's document number, journalled "Смена № прихода".
    bool changeNumber(qint64 doc, qint64 number);
    // The document date (or the creation date) and the date of its every line.
    bool changeDate(qint64 doc, const QDate& date, bool creationDate);
    // The payment type, changed only by who entered the document.
    bool changePaymentType(qint64 doc, qint64 met);
    // "Смена клиента": the document, its lines, its payments and the two
    // balances move to `supplier` together.
    bool changeSupplier(qint64 doc, qint64 supplier);
    // "Пересчет текущего документа": every line's sums from its prices, then
    // the totals; with `rateText` ("Пересчет документа в $") every line's
    // supplier price first becomes rate × accounting price.
    bool recalculate(qint64 doc, const QString& rateText = {});

private:
    RuleContext& m_ctx;
    const platform::PathMapper& m_paths;
};

} // namespace lv::receipts
