#pragma once
// Advance reports of accountable persons (AVANSKXO) and their expense lines
// (DOCUMENT by KodSource): what a person received from the cash desk, what
// they spent, and what they still hold.
//
// Invariants:
//  1. SumItogoPolucheno = SumPolucheno1 + 2 + 3; SumRashod = the sum of the
//     lines' Sum; SumOstatokClose = SumOstatokOpen + SumItogoPolucheno −
//     SumRashod — written in the same transaction as every change that moves
//     them, so no reader ever sees a report out of step with its lines.
//  2. Only the author of a report (Operator) changes or deletes it; only the
//     author of a line (KodUser) changes it.
//  3. A line is deleted only when it is not posted (MetMark) and was entered
//     here (KodSubSystem = 3).
//  4. A report goes with its lines and gives back the cash orders it took in
//     (Chistovik cleared) in one transaction.
//  5. The balance counts every cash movement once (see balance()).
//  6. Every change checks the cash desk's right first; a refusal writes nothing.

#include "store/schema/Keys.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::money {

// The three "received" slots of an advance report: from whom, date, amount.
struct ReceivedSlot {
    store::FieldKey from, date, sum;
};
inline constexpr ReceivedSlot kReceivedSlots[] = {
    {store::keys::AvansKXO::Polucheno1, store::keys::AvansKXO::DataPolucheno1, store::keys::AvansKXO::SumPolucheno1},
    {store::keys::AvansKXO::Polucheno2, store::keys::AvansKXO::DataPolucheno2, store::keys::AvansKXO::SumPolucheno2},
    {store::keys::AvansKXO::Polucheno3, store::keys::AvansKXO::DataPolucheno3, store::keys::AvansKXO::SumPolucheno3}};

class MoneyQuestions;

// The subsystem mark of lines entered in the advance report window.
inline constexpr int kAdvanceSubsystem = 3;

class AdvanceReports {
public:
    // Without `questions` the operations that ask (the line's choosers)
    // throw: an unanswered question is a wiring fault, not a "cancel".
    explicit AdvanceReports(store::rules::RuleContext& ctx);
    AdvanceReports(store::rules::RuleContext& ctx, MoneyQuestions& questions);

    // A new report of `person` by the current user, dated today and numbered;
    // its code, or 0 when it failed.
    qint64 create(qint64 person);

    // "№": 1 + the largest number among the reports of this report's year.
    bool renumber(qint64 report);

    // Header fields by name (Data, Naznachenie, PS, the three received slots,
    // KolDok, KolPages, SumOstatokOpen), with the totals, in one transaction.
    // Other fields are refused.
    bool setFields(qint64 report, const QVariantMap& values);

    // "-": after "Удалить документ?", the report, its lines and the release
    // of the cash orders it took in, together.
    bool remove(qint64 report);

    // A double click in "Ордера": after "Добавить в авнсовый отчет?", the
    // order fills the first free received slot and is marked as taken; false
    // when all three slots hold amounts (the order stays free).
    bool takeOrder(qint64 report, qint64 order);

    // A new expense line, or ("++") one copying the firm, kinds, department,
    // client, cash-flow articles and text of `copyFrom`; its code or 0.
    qint64 addLine(qint64 report, qint64 copyFrom = 0);

    // Line fields by name; changing Sum or Currency sets SumCurrency = Sum /
    // Currency. The report's totals follow in the same transaction.
    bool setLineFields(qint64 line, const QVariantMap& values);

    bool removeLine(qint64 line);

    // The line's "Клиент" and its dates ("Дата с", "по", "Дата контроля":
    // DateDocument, DateClose, DataControl): the choice asked, standing on
    // the line's own (a date: today when it has none), and stored as above.
    bool chooseLineClient(qint64 line);
    enum class LineDate { From, To, Control };
    bool chooseLineDate(qint64 line, LineDate which);

    // "Баланс": the report's opening balance from the person's cash orders
    // and reports, stored with the totals it moves.
    bool balance(qint64 report);

    // What "Баланс" stores, without storing it:
    //   opening = everything paid out − what came back up to the report's date
    //           − received by this report and every later one
    //           − spent by every earlier report,
    // reports ordered by date, then code. Every order paid out is either
    // still with the person or taken into exactly one report's received
    // sums, so it counts once: in the opening of the reports before the one
    // that took it, in the receipts of that one. The report's own spending
    // counts once, in its closing.
    double openingBalance(qint64 report);

private:
    bool allowed();                           // the cash desk's right, refusal said
    bool refuseUnlessAuthor(qint64 report);   // says why when it refuses

    MoneyQuestions& questions();

    store::rules::RuleContext& m_ctx;
    MoneyQuestions* m_questions = nullptr;
};

} // namespace lv::money
