#pragma once
// What every printed form of a sales invoice reads about the invoice
// itself: its numbers, dates and totals, the parties, the payment method,
// the note and the firm's footer text, and the amount in words. Read once
// per print, from the stored record, so a form never depends on where a
// window's cursor stands.

#include "forms/Parties.h"

#include <QDate>
#include <QString>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

struct InvoiceData {
    qint64 code = 0;           // Kod
    QString number;            // N_nakladnoi
    QString billNumber;        // N_SHET
    QString orderNumber;       // N_Zakaz
    QDate date, dateReal;
    double listSum = 0;        // Sum_Prodagi: before the discount
    double discount = 0;       // Skid: list sum less the amount due
    double due = 0;            // SumSkid
    double costSum = 0;        // SumFab: the amount due less the income
    double vat10 = 0, vat20 = 0;                // NDS10, NDS20
    double base10 = 0, base20 = 0;              // SUMN10NDS, SUMN20NDS
    double salesTax = 0, salesTaxBase = 0;      // NP5SUM, NP5BazaSUM
    qint64 method = 0;         // Met
    bool legal = false;        // Legal: the "external" layouts
    bool paidLater = false;    // Oplata
    QString methodName;        // MET.Name of Met
    QString note;              // the invoice's PS note
    QString info;              // the firm's footer text (INFO)
    Party seller, buyer, consignee, consignor;
    bool hasConsignee = false, hasConsignor = false;
    int country = 1;           // SpinEditCountry: the currency of the words
    bool oneColumn = false;    // "Настройка" (system.Installations)
    QString words;             // the amount due in words
};

// The data of invoice `invoice`; none (said through the prompt) when there
// is no such invoice.
std::optional<InvoiceData> readInvoice(store::rules::RuleContext& ctx, qint64 invoice);

} // namespace lv::print
