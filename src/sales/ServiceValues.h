#pragma once
// The values of the window "Сервис" kept in the firm's counters record
// (SYSTEM, the record of the firm the program works for): the last numbers
// issued of the document counters, the cash limit and the default client of
// new invoices. Each is stored as soon as it is typed, in one transaction;
// a text that is not such a value is refused with a message saying why and
// nothing is stored.

#include "store/schema/FieldKey.h"

#include <QString>
#include <span>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::sales {

using store::rules::RuleContext;

enum class ServiceValue {
    ReceiptOrderNumber,   // "№ Прих.ордера", N_po
    CertificateNumber,    // "№ Сертификата", N_ScetFact
    PaymentBillNumber,    // "№ счёта на оплату", N_po_sertif
    TaxInvoiceNumber,     // "№ счёт-фактуры", N_SHET
    CashLimit,            // "Лимит кассы", Sum_Kontrol
    DefaultClient,        // "Код клиента умолч.", Sum_User (0: none)
};

struct ServiceValueDef {
    ServiceValue value;
    store::FieldKey field;
    const char* caption;
    const char* hint;      // empty: none
    bool money = false;    // a sum in roubles and kopecks; otherwise a whole number
};

// In the order the window shows them.
std::span<const ServiceValueDef> serviceValues();
const ServiceValueDef& serviceValueDef(ServiceValue value);

// The value as stored; 0 when the firm has no counters record.
double serviceValue(RuleContext& ctx, ServiceValue value);
// The value as the window shows it: a whole number, or a sum with kopecks.
QString serviceValueText(RuleContext& ctx, ServiceValue value);

// Stores `typed` (module right 5, as the window that edits them). An empty
// text is 0. Refused with a message: a text that is no whole number (a sum,
// for the cash limit) of at least 0, and a default client the client
// directory does not hold. A firm without a counters record gets one.
bool storeServiceValue(RuleContext& ctx, ServiceValue value, const QString& typed);

} // namespace lv::sales
