/*
 * Reads and stores the values of the Service window in the firm's counters record, found by
 * KodProdavca equal to the firm code. kServiceValues ties each ServiceValue to its field, caption,
 * hint and money flag, and serviceValueDef looks entries up in it. storeServiceValue picks a
 * parser by the money flag, refuses with a message before anything is written, then edits or
 * creates the record in one atomic step. Afterwards it refreshes the data module's system view so
 * the desk reads the new value.
 */
#include "sales/ServiceValues.h"

#include "datamodule/Atomic.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Money.h"
#include "sales/Invoices.h"
#include "store/RecordByCode.h"
#include "store/StoredRow.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <cmath>
#include <optional>

namespace lv::sales {

namespace {

using System = store::keys::System;

// The order here is the order serviceValues() returns. Only CashLimit sets money, which picks
// serviceSum over serviceWholeNumber and money text over a whole number.
constexpr ServiceValueDef kServiceValues[] = {
    {ServiceValue::ReceiptOrderNumber, System::N_po, "№ Прих.ордера", "предыдущий № "},
    {ServiceValue::CertificateNumber, System::N_ScetFact, "№ Сертификата", "предыдущий № "},
    {ServiceValue::PaymentBillNumber, System::N_po_sertif, "№ счёта на оплату", "предыдущий № "},
    {ServiceValue::TaxInvoiceNumber, System::N_SHET, "№ счёт-фактуры", "предыдущий № "},
    {ServiceValue::CashLimit, System::Sum_Kontrol, "Лимит кассы", "", true},
    {ServiceValue::DefaultClient, System::Sum_User, "Код клиента умолч.", ""},
};

// Whole numbers a counter or a client code may hold.
constexpr qint64 kMostServiceNumber = 2147483647;
// The largest sum a cash limit may be.
constexpr double kMostServiceSum = 1e12;

// Only digits pass, so a sign, space or decimal point is refused at its character: "-5" and "1.5"
// give none, while "007" gives 7. Digit strings too long for qint64 fail toLongLong, and larger
// values fail the kMostServiceNumber bound.
std::optional<double> serviceWholeNumber(const QString& text)
{
    if (text.isEmpty()) return 0.0;
    for (QChar c : text)
        if (!c.isDigit()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n > kMostServiceNumber) return std::nullopt;
    return double(n);
}

std::optional<double> serviceSum(const QString& text)
{
    if (text.isEmpty()) return 0.0;
    bool ok = false;
    // "15 000,50" as well as "15000.50".
    const double d = QString(text).remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(d) || d < 0 || d > kMostServiceSum) return std::nullopt;
    return platform::roundMoney(d);
}

QString serviceCaption(const ServiceValueDef& def)
{
    return QString::fromUtf8(def.caption);
}

} // namespace

std::span<const ServiceValueDef> serviceValues()
{
    return kServiceValues;
}

const ServiceValueDef& serviceValueDef(ServiceValue value)
{
    for (const ServiceValueDef& d : kServiceValues)
        if (d.value == value) return d;
    // A value missing from the table falls back to the first entry rather than failing.
    return kServiceValues[0];
}

double serviceValue(RuleContext& ctx, ServiceValue value)
{
    store::RecordByCode counters(ctx.dm.store(), System::table, System::KOdProdavca, ctx.firmCode());
    // A firm without a counters record reads as 0 for every value.
    return counters.found() ? counters.view.asDouble(serviceValueDef(value).field) : 0.0;
}

QString serviceValueText(RuleContext& ctx, ServiceValue value)
{
    const double v = serviceValue(ctx, value);
    // A whole number is shown through llround, so a stored 12.6 shows as 13.
    return serviceValueDef(value).money ? platform::moneyText(v) : QString::number(qint64(std::llround(v)));
}

bool storeServiceValue(RuleContext& ctx, ServiceValue value, const QString& typed)
{
    // The checks run in this order: right, parse, client, firm. Each refusal returns before the
    // transaction, so nothing is written.
    if (!ctx.checkModule(kListToolsRight)) return false;
    const ServiceValueDef& def = serviceValueDef(value);
    const QString text = typed.trimmed();
    const std::optional<double> number = def.money ? serviceSum(text) : serviceWholeNumber(text);
    if (!number) {
        ctx.prompt.inform(kMessage, def.money ? QStringLiteral("«%1»: «%2» — не сумма. Введите число не меньше 0, например 15000,00.")
                                                    .arg(serviceCaption(def), text)
                                              : QStringLiteral("«%1»: «%2» — не номер. Введите целое число не меньше 0.")
                                                    .arg(serviceCaption(def), text));
        return false;
    }
    // Client code 0 means none, so it skips the directory lookup.
    if (value == ServiceValue::DefaultClient && *number != 0 &&
        !store::StoredRow(ctx.dm.store(), store::keys::Klient::table.db, store::keys::Klient::table, qint64(*number)).found()) {
        ctx.prompt.inform(kMessage, QStringLiteral("Клиента с кодом %1 нет в справочнике клиентов.").arg(qint64(*number)));
        return false;
    }
    const qint64 firm = ctx.firmCode();
    if (firm <= 0) {
        ctx.prompt.inform(kMessage, QStringLiteral("Не заведена фирма (Реквизиты фирмы): значения «Сервис» хранятся у неё."));
        return false;
    }
    // Inside the transaction, an existing record is edited; otherwise a new one is appended and
    // keyed by the firm before the field is set.
    const bool stored = store::rules::atomically(ctx, [&] {
        store::RecordByCode counters(ctx.dm.store(), System::table, System::KOdProdavca, firm);
        store::View& v = counters.view;
        if (counters.found()) {
            v.edit();
        } else {
            v.append();
            v.setValue(System::KOdProdavca, firm);
        }
        v.setValue(def.field, *number);
        v.post();
    });
    // The record the desk reads the counters from shows the value stored.
    store::View& shown = ctx.dm.view(store::DmView::system);
    // The view is refreshed only when it is open and browsing, so an edit in progress there is not
    // thrown away.
    if (stored && shown.isOpen() && shown.state() == store::ViewState::Browse) shown.refresh();
    return stored;
}

} // namespace lv::sales
