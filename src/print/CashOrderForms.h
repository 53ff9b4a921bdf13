#pragma once
// The cash orders of a sales invoice on the unified forms: the incoming
// order (КО-1) with its tear-off receipt, for the invoice's payment or for a
// certificate, and the outgoing order (КО-2). The amount is the invoice's
// amount due.

#include "forms/PreparedForm.h"

#include <QDate>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::print {

// "Стандарт": the external order for a legal entity's invoice, else the internal.
std::optional<PreparedForm> cashOrderIn(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});
// "Простой": the internal order whatever the invoice.
std::optional<PreparedForm> cashOrderInSimple(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});
// "За серификат": paid for a certificate.
std::optional<PreparedForm> cashOrderInCertificate(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});
std::optional<PreparedForm> cashOrderOut(store::rules::RuleContext& ctx, qint64 invoice, const PrintOptions& options = {});

// An order of the cash desk, or the order of one payment, on the same forms.
struct CashOrderText {
    bool incoming = true;
    QString firm, okpo;
    QString number;
    QDate date;
    double amount = 0;
    QString party;       // "Принято от" (incoming) or "Выдать" (outgoing)
    QString ground;      // "Основание"
    QString including;   // "В том числе"
    QString boss, accountant;
    int country = 1;     // the currency of the amount in words
};
PreparedForm cashOrderForm(const CashOrderText& order);

} // namespace lv::print
