#pragma once
// Receipt documents: created for a supplier, numbered and dated, moved to
// another supplier, recalculated from their lines and deleted.
//
// Invariants:
//  1. Each operation is one transaction; a refusal or a cancelled choice
//     changes nothing (the supplier's balance included).
//  2. Only who entered a document changes or deletes it.
//  3. After a recalculation the document's totals equal its lines' sums.
//  4. A question is asked only once the rights allow the operation; the
//     creation date is changed only after the supervisor password.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace lv::platform {
class PathMapper;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::receipts {

class ReceiptQuestions;

using store::rules::RuleContext;

inline constexpr int kSupplierRight = 13;   // "Смена клиента"
inline constexpr int kDateRight = 14;       // "Смена даты", "Смена даты создания"
inline constexpr int kReceiptsModule = 18;  // "Ввод товара": the receipt window

// The right to the receipt window, its refusal said: asked before it opens;
// what it then runs checks its own right again.
bool admitReceiptWindow(RuleContext& ctx);

// What stopped "-" from deleting a document, for the window to show the page.
enum class DeleteOutcome { Deleted, Refused, HasPayments, HasLines };

class ReceiptDocuments {
public:
    ReceiptDocuments(RuleContext& ctx, const platform::PathMapper& paths, ReceiptQuestions& questions);

    // "Добавить документ": a document of `supplier`, dated `date` (today
    // when none) and numbered `number` when one was entered.
    std::optional<qint64> create(qint64 supplier, std::optional<QDate> date = {}, std::optional<qint64> number = {});
    // The same, asking the date (when the setting CheckBoxDokDateChang asks
    // for it; cancelled: today) and the supplier's number (cancelled: none).
    std::optional<qint64> add(qint64 supplier);
    // "Добавить товар": the item chosen from the catalogue, as a new line.
    std::optional<qint64> addLine(qint64 doc, bool onePoint);
    // "-": after "Удалить накладную?", an empty document without payments.
    DeleteOutcome removeEmpty(qint64 doc);
    // "Удалить документ": every line back from stock and deleted, then the document.
    bool removeWithLines(qint64 doc);
    // The supplier's document number, journalled "Смена № прихода".
    bool changeNumber(qint64 doc, qint64 number);
    bool askNumber(qint64 doc);
    // The document date (or the creation date, after the supervisor
    // password) and the date of its every line.
    bool changeDate(qint64 doc, const QDate& date, bool creationDate);
    // The same, the date chosen on the calendar.
    bool askDate(qint64 doc, bool creationDate);
    // The payment type, changed only by who entered the document.
    bool changePaymentType(qint64 doc, qint64 met);
    // "Смена клиента": the document, its lines, its payments and the two
    // balances move to `supplier` together.
    bool changeSupplier(qint64 doc, qint64 supplier);
    // The same, the supplier chosen from the directory; a cancel changes nothing.
    bool askSupplier(qint64 doc);
    // "Пересчет текущего документа": every line's sums from its prices, then
    // the totals; with `rateText` ("Пересчет документа в $") every line's
    // supplier price first becomes rate × accounting price.
    bool recalculate(qint64 doc, const QString& rateText = {});
    // "Пересчет группы документов": each of `docs`; how many were recalculated.
    int recalculateEach(const std::vector<qint64>& docs);
    // "Пересчет документов": whether its window may open (right 192 and the
    // supervisor password).
    bool admitSumsRecalculation();

private:
    bool mayChangeDate(qint64 doc, bool creationDate);
    bool writeDate(qint64 doc, const QDate& date, bool creationDate);

    RuleContext& m_ctx;
    const platform::PathMapper& m_paths;
    ReceiptQuestions& m_questions;
};

} // namespace lv::receipts
