#pragma once
// The cash book's pages over a period: every order of the period with its
// opening and closing balances, the day's totals, the number of orders in
// words and the sheet numbers the book has reached. Three forms print it:
// the cash sheet, the cash book (one page per day) and the cashier's report.

#include "forms/PreparedForm.h"

#include <QDate>
#include <QString>
#include <vector>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::money {

enum class CashBookForm { Sheet, Book, CashierReport };

struct CashBookLine {
    QString number;   // N_Dok
    QString party;    // "От кого получено или кому выдано"
    QString account;  // KT of an incoming order, DT of an outgoing one
    double in = 0, out = 0;
};

struct CashBookPage {
    QDate from, to;
    QString heading;      // "КАССА за …" or "КАССА c … по …"
    QString subheading;   // "Вкладной лист кассовой книги" or "Отчёт кассира"
    QString sheet;        // "Лист …"
    double opening = 0;   // "Остаток на начало дня :"
    std::vector<CashBookLine> lines;
    double totalIn = 0, totalOut = 0;
    double closing = 0;   // "Остаток на конец дня :"
    QString countLine;    // "Записи в кассовой книге проверил и документы в количестве …"
    // The captions of the balances and the totals.
    QString openingCaption = QStringLiteral("Остаток на начало дня :");
    QString closingCaption = QStringLiteral("Остаток на конец дня :");
    QString totalCaption = QStringLiteral("Итого за день:");
};

// The page of the cash sheet or the cashier's report over `from`..`to`,
// or the cash book's pages, one per date with orders.
std::vector<CashBookPage> cashBookPages(store::rules::RuleContext& ctx, CashBookForm form, const QDate& from, const QDate& to);

// The turnover statement ("ОБОРОТНАЯ ВЕДОМОСТЬ") of accountable person
// `person` (their own orders and advance reports) or of client `client`
// (the firm's orders with them) over `from`..`to`; the balances count only
// the subject's orders.
CashBookPage personTurnover(store::rules::RuleContext& ctx, qint64 person, const QDate& from, const QDate& to);
CashBookPage clientTurnover(store::rules::RuleContext& ctx, qint64 client, const QDate& from, const QDate& to);

const report::ReportDef& cashBookLayout();

// The pages bound to the layout, one report each.
print::PreparedForm cashBookReport(const std::vector<CashBookPage>& pages);

} // namespace lv::money
