#pragma once
// The goods turnover of a period ("Оборот товара"): per goods line its
// opening stock, what came in, what went out and the closing stock, at the
// purchase price, with the sale price and the income of what was sold.
//
// Two ways to count it:
//  - by lots ("От остатков" and "От наименования" both off): one line per
//    distribution row of a receipt that reached this trading point, its
//    opening quantity the row's quantity less what was sold from it before
//    the period, its sales those of the period;
//  - from the stock ("От остатков" and "От наименования" both on): lines per
//    name and price counted backwards from today's stock (the stock now,
//    less what came in since the period began, plus what went out since),
//    one line per figure read, never merged, so the lines of one name and
//    price stand next to each other and add up to its turnover.
// The two switches set differently give no report.

#include "reports/ReportCatalogue.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace lv::reports {

inline constexpr int kGoodsTurnoverRight = 87;

// The choices of the window "Параметры отчета".
struct TurnoverOptions {
    bool fromStock = true;      // "От остатков"
    bool byName = true;         // "От наименования"
    bool hideZeros = true;      // "Убрать нули": a zero quantity or amount prints empty
    bool view = true;           // "Просмотр": the lines in a grid before the report
    bool documentDate = true;   // "Дата документа": the document's date, else the day it was entered
    QString article;            // "Артикул": only lines of this article (trimmed; empty: all)
};

enum class TurnoverMode { Lots, Stock };

// The way the switches count the turnover; none when they disagree.
std::optional<TurnoverMode> turnoverMode(const TurnoverOptions& options);

// One line of the report. The amounts follow from these: each quantity at
// `cena`, the sold quantity also at `cenaSkid`.
struct TurnoverRow {
    QString name;
    double cena = 0;       // "Цена закупки"
    double cenaSkid = 0;   // "Цена продажи"
    double ostOpen = 0;    // opening quantity
    double prihod = 0;     // received in the period
    double rashod = 0;     // sold in the period
    qint64 lot = 0;        // the distribution row (SKLAD) of a lot line; 0 in the stock count

    double ostClose() const { return ostOpen + prihod - rashod; }
};

// The lines of the period `from`..`to`, ordered by name (case aside),
// purchase price and sale price; lines that tie keep the order they were
// read in. By lots names compare as Unicode text; from the stock in the
// house's name order ("ё" right after "е"), as the store sorts them.
// Checks the report's right. Nothing when it is refused, when the switches disagree
// (said through the prompt) or when `progress` asks to stop.
std::optional<std::vector<TurnoverRow>> goodsTurnoverRows(store::rules::RuleContext& ctx, const QDate& from, const QDate& to,
                                                          const TurnoverOptions& options, const ReportProgress& progress = {});

// The printed report of `rows` (landscape), titled by the period.
print::PreparedForm goodsTurnoverForm(std::vector<TurnoverRow> rows, const ReportChoices& choices, const TurnoverOptions& options);

// Both of the above; from the stock the form holds no lines but reads them
// from the store, in their order, on each pass over its pages (counted,
// then drawn), so the store must stay open while it is printed.
std::optional<print::PreparedForm> goodsTurnover(store::rules::RuleContext& ctx, const ReportChoices& choices, const TurnoverOptions& options,
                                                 const ReportProgress& progress = {});

// The amounts of a line as the report prints them, each rounded to money.
struct TurnoverAmounts {
    double ostOpen, prihod, rashod, sale, income, ostClose;
};
TurnoverAmounts amountsOf(const TurnoverRow& row);

// The status texts of the steps, in order, as the progress shows them.
inline const QString kTurnoverConditionsStep = QStringLiteral("формирование условий запроса и параметров");
inline const QString kTurnoverQueryStep = QStringLiteral("общий запрос");

} // namespace lv::reports
