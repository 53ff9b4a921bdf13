#pragma once
// The printed lists the "Документы" menu offers beside the invoice's forms:
// those of the current receipt, the receipt journal, the movements of one
// good over a period, and the register of the period's invoices. Each asks
// what it needs and shows the preview.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class CommandHost;

class DocumentPrintCommands {
public:
    DocumentPrintCommands(CommandHost& host, store::rules::RuleContext& rules);

    // The calendar titled `title`; none when cancelled. Replaceable (tests).
    std::function<std::optional<QDate>(const QString& title)> askDate;

    // The receipt lists of the current receipt document (print::ReceiptList
    // as a number) and the receipts' journal, as their menu entries print them.
    void receiptList(int kind);
    void receiptJournal();
    // The movements of goods item `goods` (print::Movement as a number) over a period asked.
    void goodsMovementsOf(int movement, qint64 goods);

private:
    void goodsMovements(int movement);
    void documentRegister();
    std::optional<std::pair<QDate, QDate>> askPeriod();

    CommandHost& m_host;
    store::rules::RuleContext& m_rules;
};

} // namespace lv::app
