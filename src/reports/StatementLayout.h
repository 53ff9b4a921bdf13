#pragma once
// The one-page reports of a few labelled amounts (the cash summary, the
// parts of the trade report): a heading and a subheading, then one line per
// amount with its caption on the left and the amount, already written as
// text, on the right; a line without an amount is a section caption. Under
// the lines two lines of signatures, when given.

#include "forms/PreparedForm.h"

#include <QString>
#include <utility>
#include <vector>

namespace lv::reports {

// One line: its caption and its amount as printed ("" for a section caption).
using StatementLine = std::pair<QString, QString>;

// The report of `lines` under `heading` and `subheading`; `signatures`
// stand under the lines, one a line.
report::Report statementReport(print::PreparedForm& form, const QString& heading, const QString& subheading,
                               std::vector<StatementLine> lines, const QStringList& signatures = {});

// An amount as the statements print it: rounded to kopecks halves away from zero.
QString amountText(double value);

} // namespace lv::reports
