#pragma once
// The packaging turnover of a client ("Оборот тары"): for every packaging
// good (TOVAR.Min = 1) what the client had before the invoice's day, what
// came back from it and what went to it that day, and what is left.

#include "forms/PreparedForm.h"

#include <QDate>
#include <QString>
#include <vector>

namespace lv::store {
class Store;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

struct InvoiceData;

struct PackagingRow {
    QString name;
    double opening = 0;    // received from the client less sold to it, before the day
    double received = 0;   // received from the client on the day
    double sold = 0;       // sold to the client on the day
    double closing() const { return opening + received - sold; }
};

// By name, packaging goods only.
std::vector<PackagingRow> packagingTurnover(store::Store& store, qint64 client, const QDate& day);

// Appends the report of the client of invoice `invoice` on its date to `form`.
void addPackagingReport(store::rules::RuleContext& ctx, qint64 invoice, const InvoiceData& data, PreparedForm& form);

} // namespace lv::print
