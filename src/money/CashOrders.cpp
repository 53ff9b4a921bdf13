/*
 * Manages cash orders: creating and numbering them, editing their fields, paying them into the
 * client's documents, closing, deleting and carrying a day's payments into new orders. Writing
 * methods check the cash-desk right first; makeOrdersFromPayments gets this check through its two
 * callers. For a single order they also check that it exists, belongs to the current user and is
 * open. Each write then runs inside atomically(), which returns whether it succeeded. kindOf picks
 * the tables for a direction: Naklad with HistoryP for incoming, Dok with History for outgoing. A
 * payment's KodOrder holds the code of the order that made or carried it, and remove, deleteToday
 * and makeOrdersFromPayments depend on that link.
 */
#include "money/CashOrders.h"

#include "money/MoneyQuestions.h"
#include "money/MoneyRights.h"
#include "money/Records.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/Defaults.h"
#include "datamodule/rules/Documents.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/Clock.h"
#include "platform/Money.h"
#include "forms/Parties.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/query/Query.h"
#include "store/schema/Keys.h"

#include <QTime>
#include <functional>
#include <map>
#include "platform/Prompt.h"

namespace lv::money {

namespace {

using store::Db;
using K = store::keys::DokKassa;

// Shown when the order's Kod_Kassira is not the current user's code.
const QString kOtherCashier = QStringLiteral("Документ введен другим оператором!");
// Shown whenever Chistovik is set on the order.
const QString kFinal = QStringLiteral("Ордер закрыт: его нельзя изменить, оплатить или удалить, пока он не открыт кнопкой «X».");

// What an incoming order pays (sales invoices) and an outgoing one
// (receipts). The two payment tables have the same fields: HistoryP's keys
// name them on both.
using P = store::keys::HistoryP;
// Binds one direction to its document table, the document fields for code, client, date, amount
// due and amount paid, and its payment table. paymentText is the start of the text written on each
// payment; the order's number and date are added to it.
struct Kind {
    store::TableKey documents;
    store::FieldKey documentCode, documentClient, documentDate, due, paid;
    store::TableKey payments;
    const char* paymentText;
};
// For incoming orders the amount due is SumSkid; for outgoing ones it is SUM_Sertifikat. Both
// directions read the paid amount from Payment.
const Kind kIncoming{store::keys::Naklad::table, store::keys::Naklad::Kod, store::keys::Naklad::Kod_Klienta, store::keys::Naklad::Data,
                     store::keys::Naklad::SumSkid, store::keys::Naklad::Payment, store::keys::HistoryP::table,
                     "Оплата за товар по приходному ордеру № "};
const Kind kOutgoing{store::keys::Dok::table, store::keys::Dok::Kod, store::keys::Dok::Kod_Klienta, store::keys::Dok::Data, store::keys::Dok::SUM_Sertifikat,
                     store::keys::Dok::Payment, store::keys::History::table, "Оплата за товар по расходному ордеру № "};
const Kind& kindOf(bool incoming) { return incoming ? kIncoming : kOutgoing; }


// Only the order fields that the checks and payments need. `incoming` is PlusMinus, `firm` is
// TipFirmPiepl and `final` is Chistovik.
struct Order {
    qint64 code = 0, number = 0, client = 0, cashier = 0;
    bool incoming = true, firm = true, final = false;
    double sum = 0;
    QDate date;
};

// Empty when no record has this code, for example after another user removed it. The fields are
// filled in the member order of Order.
std::optional<Order> readOrder(store::Store& s, qint64 code)
{
    RecordByCode o(s, K::table, K::Kod, code);
    if (!o.found()) return std::nullopt;
    store::View& v = o.view;
    return Order{code,
                 v.asInt(K::N_Dok),
                 v.asInt(K::Kod_Klient),
                 v.asInt(K::Kod_Kassira),
                 v.asBool(K::PlusMinus),
                 v.asBool(K::TipFirmPiepl),
                 v.asBool(K::Chistovik),
                 v.asDouble(K::Summa),
                 v.value(K::Data).toDate()};
}

// Opens `view` on no rows (no record has code -1): it only takes new ones.
void standOnNothing(store::View& view, store::FieldKey code)
{
    view.setIndexFieldNames(code);
    view.setRange({qint64(-1)}, {qint64(-1)});
    view.open();
}


// Returns one more than the highest N_Dok among orders of the same direction dated in today's
// year. Incoming and outgoing orders are numbered separately. Example: incoming orders numbered up
// to 57 this year give 58. Orders with N_Dok 0 never raise the maximum.
qint64 nextNumber(store::Store& s, bool incoming, const QDate& today)
{
    // The year of today, not of the order: numbers restart every January.
    const int year = today.year();
    store::Query q(s, K::table.db,
                   QStringLiteral("SELECT MAX(%1) M FROM \"%2.DB\" WHERE (%3>=:DBegin) and (%3<=:DEnd) and (%4=:PR)")
                       .arg(K::N_Dok.name(), K::table.name(), K::Data.name(), K::PlusMinus.name()));
    q.setParam(QStringLiteral("DBegin"), QDate(year, 1, 1));
    q.setParam(QStringLiteral("DEnd"), QDate(year, 12, 31));
    q.setParam(QStringLiteral("PR"), incoming);
    q.open();
    return (q.isEmpty() ? 0 : q.asInt(QStringLiteral("M"))) + 1;
}

// The sum as stored: rounded to the kopeck; an order's must then be above zero.
bool refuseSum(store::rules::RuleContext& ctx, double rounded)
{
    if (rounded > 0) return false;   // also false for NaN
    ctx.prompt.warn(platform::kMessageCaption, QStringLiteral("Сумма ордера должна быть больше 0!"));
    return true;
}

// Deletes one payment and recomputes the paid amount of its document. A payment already gone is
// skipped. The document code is read before remove(), because the row can't be read after it is
// removed.
void removePayment(store::rules::RuleContext& ctx, const Kind& kind, bool sales, qint64 payment)
{
    RecordByCode p(ctx.dm.store(), kind.payments, P::KOD, payment);
    if (!p.found()) return;
    const qint64 document = p.view.asInt(P::KOD_SHETA);
    p.view.remove();
    store::rules::recomputeDocumentPayment(ctx, sales, document);
}

} // namespace

CashOrders::CashOrders(store::rules::RuleContext& ctx, MoneyQuestions& questions) : m_ctx(ctx), m_questions(questions) {}

bool CashOrders::allowed()
{
    return m_ctx.checkModule(kCashDeskRight);
}

// Returns the new order's code, or 0 when refused: no right, or a sum that rounds to 0 or below
// (0.004 becomes 0.00). The order starts open, with seller 1 and the current user as cashier.
qint64 CashOrders::create(const NewOrder& order)
{
    if (!allowed()) return 0;
    const double sum = platform::roundMoney(order.sum);
    if (refuseSum(m_ctx, sum)) return 0;
    qint64 code = 0;
    atomically(m_ctx, [&] {
        store::View o(m_ctx.dm.store(), K::table.db, K::table);
        standOnNothing(o, K::Kod);
        o.append();
        const QDateTime made = platform::Clock::now();   // the date, time and numbering year of one instant
        o.setValue(K::Data, made.date());
        o.setValue(K::Time_, made.time());
        o.setValue(K::Kod_Prodavca, 1);
        o.setValue(K::Kod_Kassira, m_ctx.userCode());
        o.setValue(K::Chistovik, false);
        o.setValue(K::PlusMinus, order.incoming);
        o.setValue(K::TipFirmPiepl, order.firm);
        o.setValue(K::Kod_Klient, order.client);
        o.setValue(K::FromFIO, order.person);
        o.setValue(K::Summa, sum);
        o.setValue(K::Osnovanie, order.ground);
        // Drawn inside the writing transaction: two desks never get one number.
        o.setValue(K::N_Dok, order.numbered ? nextNumber(m_ctx.dm.store(), order.incoming, made.date()) : 0);
        o.post();
        // Taken straight after post(), which is when the new row has its code.
        code = o.postedId();
    });
    return code;
}

// Asks in a fixed order: direction, firm or person, client, the person only for a person's order,
// then the sum. Any cancel returns 0 and writes nothing.
qint64 CashOrders::createAsked()
{
    if (!allowed()) return 0;
    NewOrder o;
    o.incoming = m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Приходный ордер - [Да], расходный - [Нет]!"));
    o.firm = m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Фирма - [Да], подотчетное лицо - [Нет]!"));
    // The client, and for a person's order the person: a cancelled choice makes no order.
    const std::optional<qint64> client = m_questions.chooseClient(0);
    // A chosen code of 0 or below counts as no choice.
    if (!client || *client <= 0) return 0;
    o.client = *client;
    if (!o.firm) {
        const std::optional<qint64> person = m_questions.choosePerson(0);
        if (!person || *person <= 0) return 0;
        o.person = *person;
    }
    // The sum before the order is made: an order never stands at no sum.
    const std::optional<double> sum = m_questions.orderSum();
    if (!sum) return 0;
    o.sum = *sum;
    return create(o);
}

// Returns true, after telling the user why, when the order is gone, belongs to another cashier, or
// is closed. The caller then stops. The tests run in that order, so a closed order of another
// cashier reports the other cashier.
bool CashOrders::refuseUnlessOwnOpen(qint64 order)
{
    const std::optional<Order> o = readOrder(m_ctx.dm.store(), order);
    if (!o) {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Ордер удален другим пользователем."));
        return true;
    }
    if (o->cashier != m_ctx.userCode()) {
        m_ctx.prompt.inform(platform::kMessageCaption, kOtherCashier);
        return true;
    }
    if (o->final) {
        m_ctx.prompt.inform(platform::kMessageCaption, kFinal);
        return true;
    }
    return false;
}

bool CashOrders::renumber(qint64 order)
{
    if (!allowed() || refuseUnlessOwnOpen(order)) return false;
    return atomically(m_ctx, [&] {
        RecordByCode o(m_ctx.dm.store(), K::table, K::Kod, order);
        // Out of the count first, so it never counts itself.
        o.view.edit();
        o.view.setValue(K::N_Dok, 0);
        o.view.post();
        o.view.edit();
        // The year comes from today, as in create; the order's own date is not used.
        o.view.setValue(K::N_Dok, nextNumber(m_ctx.dm.store(), o.view.asBool(K::PlusMinus), platform::Clock::today()));
        o.view.post();
    });
}

bool CashOrders::setSum(qint64 order, double sum)
{
    if (!allowed()) return false;
    const double rounded = platform::roundMoney(sum);
    // The sum is checked before the owner, so a bad sum is reported even for another cashier's
    // order.
    if (refuseSum(m_ctx, rounded) || refuseUnlessOwnOpen(order)) return false;
    return atomically(m_ctx, [&] {
        RecordByCode o(m_ctx.dm.store(), K::table, K::Kod, order);
        o.view.edit();
        o.view.setValue(K::Summa, rounded);
        o.view.post();
    });
}

bool CashOrders::update(qint64 order, const QVariantHash& fields)
{
    // Only these fields change through update. Sum, number, date, direction, closing and cashier
    // go through their own methods.
    static const store::FieldKey editable[] = {K::Osnovanie, K::Prilogenie, K::Kod_Analit, K::Shifr_CN, K::DT,
                                               K::KT,        K::Kod_Klient, K::FromFIO,    K::Kod_Osnovanie};
    // Checked before the right and the owner, so an unknown field name throws StoreError even for
    // a user who would be refused.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (std::none_of(std::begin(editable), std::end(editable), [&](store::FieldKey k) { return k.name() == it.key(); }))
            throw store::StoreError(QStringLiteral("Поле ордера %1 так не меняется").arg(it.key()));
    if (!allowed() || refuseUnlessOwnOpen(order)) return false;
    return atomically(m_ctx, [&] {
        RecordByCode o(m_ctx.dm.store(), K::table, K::Kod, order);
        o.view.edit();
        // The hash keys are field names, already checked against `editable` above.
        for (auto it = fields.begin(); it != fields.end(); ++it) o.view.setValue(it.key(), it.value());
        o.view.post();
    });
}

// Sends only the fields that differ from what is stored, so a form with no changes writes nothing
// and returns false.
bool CashOrders::setDetails(qint64 order, const OrderDetails& typed)
{
    const OrderInfo stored = info(order);
    QVariantHash changed;
    auto text = [&](store::FieldKey field, const QString& now, const QString& before) {
        if (now != before) changed.insert(field.name(), now);
    };
    text(K::Osnovanie, typed.ground, stored.ground);
    text(K::Prilogenie, typed.attachment, stored.attachment);
    text(K::Kod_Analit, typed.analytic, stored.analytic);
    text(K::DT, typed.debit, stored.debit);
    text(K::KT, typed.credit, stored.credit);
    // Shifr_CN is compared and stored as a number, unlike the text fields above.
    if (typed.purpose != stored.purpose) changed.insert(K::Shifr_CN.name(), typed.purpose);
    return !changed.isEmpty() && update(order, changed);
}

bool CashOrders::choose(qint64 order, const QVariantHash& fields)
{
    return !fields.isEmpty() && update(order, fields);
}

// The right and owner are checked before the chooser opens and again in update. The current client
// is passed so the chooser can start on it. A cancelled choice returns false.
bool CashOrders::chooseClient(qint64 order)
{
    if (!allowed() || refuseUnlessOwnOpen(order)) return false;
    const std::optional<qint64> chosen = m_questions.chooseClient(info(order).client);
    return chosen && choose(order, {{K::Kod_Klient.name(), *chosen}});
}

bool CashOrders::choosePerson(qint64 order)
{
    if (!allowed() || refuseUnlessOwnOpen(order)) return false;
    const std::optional<qint64> chosen = m_questions.choosePerson(info(order).person);
    return chosen && choose(order, {{K::FromFIO.name(), *chosen}});
}

// Sets the article and appends its name to the ground. Example: ground "оплата" and article
// "аренда" give "оплата аренда". An empty ground gives just the article name, because trimmed()
// drops the leading space.
bool CashOrders::chooseArticle(qint64 order)
{
    if (!allowed() || refuseUnlessOwnOpen(order)) return false;
    const OrderInfo before = info(order);
    const std::optional<qint64> chosen = m_questions.chooseArticle(before.article);
    if (!chosen) return false;
    using F = store::keys::Flow;
    store::Store& s = m_ctx.dm.store();
    // Without the Flow table, or without the chosen record in it, nothing is written and the
    // result is false.
    if (!s.tableExists(F::table.db, F::table)) return false;
    RecordByCode article(s, F::table, F::Kod, *chosen);
    if (!article.found()) return false;
    const QString ground = (before.ground.trimmed() + QLatin1Char(' ') + article.view.asString(F::Name)).trimmed();
    return choose(order, {{K::Kod_Osnovanie.name(), *chosen}, {K::Osnovanie.name(), ground}});
}

print::CashOrderText CashOrders::orderText(qint64 order)
{
    const OrderInfo i = info(order);
    const print::Party firm = print::firm(m_ctx.dm.store(), 1);
    QString party = i.clientName;
    // A person's order names the person with the client in brackets, "person (client)"; without a
    // client it names just the person. Without a person it names only the client.
    if (!i.personName.isEmpty()) party = i.personName + (party.isEmpty() ? QString() : QStringLiteral(" (") + party + QLatin1Char(')'));
    return {.incoming = i.incoming,
            .firm = firm.name,
            .okpo = firm.okpo,
            .number = QString::number(i.number),
            .date = i.date,
            .amount = i.sum,
            .party = party,
            .ground = i.ground,
            .boss = firm.boss,
            .accountant = firm.accountant,
            .country = m_ctx.settings.number(QStringLiteral("SpinEditCountry"))};
}

// Reads the order's fields plus the names of its client, person and article. For a missing order
// it returns a default OrderInfo.
OrderInfo CashOrders::info(qint64 order)
{
    store::Store& s = m_ctx.dm.store();
    OrderInfo i;
    RecordByCode o(s, K::table, K::Kod, order);
    if (!o.found()) return i;
    store::View& v = o.view;
    i.code = order;
    i.number = v.asInt(K::N_Dok);
    i.date = v.value(K::Data).toDate();
    i.time = v.value(K::Time_).toTime();
    i.incoming = v.asBool(K::PlusMinus);
    i.firm = v.asBool(K::TipFirmPiepl);
    i.final = v.asBool(K::Chistovik);
    i.sum = v.asDouble(K::Summa);
    i.client = v.asInt(K::Kod_Klient);
    i.person = v.asInt(K::FromFIO);
    i.article = v.asInt(K::Kod_Osnovanie);
    i.cashier = v.asInt(K::Kod_Kassira);
    i.ground = v.asString(K::Osnovanie);
    i.attachment = v.asString(K::Prilogenie);
    i.analytic = v.asString(K::Kod_Analit);
    i.debit = v.asString(K::DT);
    i.credit = v.asString(K::KT);
    i.purpose = v.asInt(K::Shifr_CN);
    // Code 0 or a missing table gives an empty name. simplified() collapses the spaces, so a
    // person with no patronymic gets no trailing space.
    auto name = [&s](store::TableKey table, store::FieldKey code, qint64 value, const std::function<QString(store::View&)>& text) {
        if (value == 0 || !s.tableExists(table.db, table)) return QString();
        RecordByCode r(s, table, code, value);
        return r.found() ? text(r.view).simplified() : QString();
    };
    using C = store::keys::Klient;
    using S = store::keys::SprCivil;
    using F = store::keys::Flow;
    i.clientName = name(C::table, C::Kod, i.client, [](store::View& r) { return r.asString(C::NAME); });
    i.personName = name(S::table, S::Kod, i.person, [](store::View& r) {
        return r.asString(S::Surname_Fam) + QLatin1Char(' ') + r.asString(S::Name) + QLatin1Char(' ') + r.asString(S::Patronymic_Otch);
    });
    i.articleName = name(F::table, F::Kod, i.article, [](store::View& r) { return r.asString(F::Name); });
    return i;
}

// Tells the user the first reason that blocks payment: closed, sum 0, sum below 0, another
// cashier, a person's order, or no documents for the client. When the order itself is missing, it
// returns false without a message.
bool CashOrders::mayPay(qint64 order)
{
    if (!allowed()) return false;
    store::Store& s = m_ctx.dm.store();
    const std::optional<Order> o = readOrder(s, order);
    if (!o) return false;
    if (o->final) {
        m_ctx.prompt.inform(platform::kMessageCaption, kFinal);
        return false;
    }
    if (o->sum == 0) {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Сумма ордера не может быть равна 0!"));
        return false;
    }
    if (o->sum < 0) {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Сумма ордера должна быть больше 0!"));
        return false;
    }
    if (o->cashier != m_ctx.userCode()) {
        m_ctx.prompt.inform(platform::kMessageCaption, kOtherCashier);
        return false;
    }
    if (!o->firm) {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("В накладные оплачивается только ордер фирмы, не подотчетного лица."));
        return false;
    }
    const Kind& kind = kindOf(o->incoming);
    store::View d(s, kind.documents.db, kind.documents);
    // Indexed by client, then code, with the range on the client: only that client's documents, in
    // code order.
    d.setIndexFieldNames(kind.documentClient.name() + QLatin1Char(';') + kind.documentCode.name());
    d.setRange({o->client}, {o->client});
    d.open();
    if (d.isEmpty()) {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Нет накладных для оплаты!"));
        return false;
    }
    return true;
}

bool CashOrders::payIntoDocuments(qint64 order, PayMode mode, qint64 document)
{
    if (!mayPay(order)) return false;
    store::Store& s = m_ctx.dm.store();
    const std::optional<Order> o = readOrder(s, order);
    const Kind& kind = kindOf(o->incoming);
    // The client's documents with what each still owes, oldest first.
    struct Owed {
        qint64 code;
        qint64 client;
        double balance;
    };
    std::vector<Owed> documents;
    {
        store::View d(s, kind.documents.db, kind.documents);
        d.setIndexFieldNames(kind.documentClient.name() + QLatin1Char(';') + kind.documentCode.name());
        d.setRange({o->client}, {o->client});
        d.open();
        for (d.first(); !d.eof(); d.next())
            documents.push_back({d.asInt(kind.documentCode), d.asInt(kind.documentClient),
                                 platform::roundMoney(d.asDouble(kind.due) - d.asDouble(kind.paid))});
    }
    // Holds pointers into `documents`, which is not changed after this point, so they stay valid
    // while the plan is written.
    std::vector<std::pair<const Owed*, double>> plan;
    if (mode == PayMode::CurrentDocument) {
        const auto it = std::find_if(documents.begin(), documents.end(), [&](const Owed& d) { return d.code == document; });
        if (it == documents.end()) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Документ %1 не принадлежит клиенту ордера.").arg(document));
            return false;
        }
        // Overpaying one document is allowed after a yes. Example: balance 100 and order 150 asks
        // first, and then all 150 goes to that document.
        if (it->balance - o->sum < 0 &&
            !m_ctx.prompt.askYesNo(QStringLiteral("Cделать переплату?"), QStringLiteral("[Да] - Переплата, [Нет] - Выход!")))
            return false;
        plan.push_back({&*it, o->sum});
    } else {
        // Only positive balances count, so overpaid documents don't lower the debt.
        double debt = 0;
        for (const Owed& d : documents)
            if (d.balance > 0) debt += d.balance;
        // Example: a debt of 300 refuses an order of 350. A sum at or below the debt is spread in
        // full.
        if (o->sum > platform::roundMoney(debt)) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Сумма задолженности меньше суммы ордера!"));
            return false;
        }
        double rest = o->sum;
        // Fills documents in code order, each up to its balance, the last one partly. Example:
        // order 250 and balances 100, -20, 200 give 100 to the first, skip the second, and put 150
        // on the third.
        for (const Owed& d : documents) {
            if (rest <= 0) break;
            if (d.balance <= 0) continue;
            const double part = rest >= d.balance ? d.balance : rest;
            plan.push_back({&d, part});
            // Rounding keeps `rest` in whole kopecks, so floating-point leftovers can't produce a
            // further tiny payment.
            rest = platform::roundMoney(rest - part);
        }
    }
    const bool sales = o->incoming;
    return atomically(m_ctx, [&] {
        store::View pay(s, kind.payments.db, kind.payments);
        standOnNothing(pay, P::KOD);
        const QString text = QString::fromUtf8(kind.paymentText) + QString::number(o->number) + QStringLiteral(" от ") +
                             o->date.toString(QStringLiteral("dd.MM.yyyy"));
        for (const auto& [doc, amount] : plan) {
            pay.append();
            // Defaults come first, so the fields set after them override whatever they fill.
            store::rules::applyPaymentDefaults(m_ctx, pay, sales);
            pay.setValue(P::KOD_SHETA, doc->code);
            pay.setValue(P::KOD_PLAT, doc->client);
            pay.setValue(P::DATA, platform::Clock::today());
            pay.setValue(P::SUM, platform::roundMoney(amount));
            // This link lets paymentsOf find the payment, so remove can delete it later.
            pay.setValue(P::KodOrder, order);
            pay.setValue(P::PS, text);
            pay.post();
            // Recomputed after each payment, so the document's paid amount includes it.
            store::rules::recomputeDocumentPayment(m_ctx, sales, doc->code);
        }
        RecordByCode ord(s, K::table, K::Kod, order);
        ord.view.edit();
        // Closing the order after paying blocks a second payment, edits and deletion until it is
        // reopened.
        ord.view.setValue(K::Chistovik, true);
        ord.view.post();
    });
}

// Codes of the payments in this direction's table whose KodOrder is the order, in code order.
QList<qint64> CashOrders::paymentsOf(qint64 order, bool incoming)
{
    const store::TableKey table = kindOf(incoming).payments;
    store::View pay(m_ctx.dm.store(), table.db, table);
    pay.setIndexFieldNames(P::KodOrder.name() + QLatin1Char(';') + P::KOD.name());
    pay.setRange({order}, {order});
    pay.open();
    QList<qint64> out;
    for (pay.first(); !pay.eof(); pay.next()) out << pay.asInt(P::KOD);
    return out;
}

bool CashOrders::remove(qint64 order)
{
    if (!allowed() || refuseUnlessOwnOpen(order)) return false;
    const std::optional<Order> o = readOrder(m_ctx.dm.store(), order);
    const QList<qint64> payments = paymentsOf(order, o->incoming);
    // Asks only when the order has payments. A no leaves both the order and its payments in place.
    if (!payments.isEmpty() &&
        !m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), o->incoming ? QStringLiteral("Удалить оплаты в накладной расхода?")
                                                                             : QStringLiteral("Удалить оплаты в накладной прихода?")))
        return false;
    return atomically(m_ctx, [&] {
        // The order's payments, whatever their client, and the order, together.
        for (qint64 p : paymentsOf(order, o->incoming)) removePayment(m_ctx, kindOf(o->incoming), o->incoming, p);
        RecordByCode ord(m_ctx.dm.store(), K::table, K::Kod, order);
        // The order vanished after the check above, so the transaction stops with an error.
        if (!ord.found()) throw store::StoreError(QStringLiteral("Ордер удален другим пользователем."));
        ord.view.remove();
    });
}

bool CashOrders::unlockClosing()
{
    return allowed() && m_questions.supervisorPassword();
}

// Flips Chistovik on each listed order and returns how many flipped, or 0 if the transaction
// failed. The password is asked once, and only when another cashier's order is among them.
// Example: three orders, one of them foreign, and a refused password give 2.
int CashOrders::toggleFinal(const QList<qint64>& orders)
{
    if (!allowed()) return 0;
    const qint64 me = m_ctx.userCode();
    // Other cashiers' orders among them change only with the system password.
    bool others = false;
    for (qint64 code : orders)
        if (const std::optional<Order> o = readOrder(m_ctx.dm.store(), code)) others = others || o->cashier != me;
    const bool supervisor = others && m_questions.supervisorPassword();
    int toggled = 0;
    const bool done = atomically(m_ctx, [&] {
        for (qint64 code : orders) {
            RecordByCode o(m_ctx.dm.store(), K::table, K::Kod, code);
            // Missing orders, and foreign ones without the password, are skipped silently.
            if (!o.found() || (o.view.asInt(K::Kod_Kassira) != me && !supervisor)) continue;
            o.view.edit();
            o.view.setValue(K::Chistovik, !o.view.asBool(K::Chistovik));
            o.view.post();
            ++toggled;
        }
    });
    return done ? toggled : 0;
}

int CashOrders::generateFromPayments(bool incoming, const QDate& day)
{
    if (!allowed()) return 0;
    return makeOrdersFromPayments(incoming, day);
}

int CashOrders::carryTodaysCashPayments()
{
    if (!allowed()) return 0;
    const QDate today = platform::Clock::today();
    // Both directions for today; the result is the total number of orders made.
    return makeOrdersFromPayments(true, today) + makeOrdersFromPayments(false, today);
}

// Groups the day's payments with TipPlat at most 1 and a non-zero sum, not yet carried, by payer
// and person. For each group with a positive rounded sum it makes one open firm order, then writes
// that order's code into each of the group's payments. Returns the number of orders made, or 0 if
// the transaction failed.
int CashOrders::makeOrdersFromPayments(bool incoming, const QDate& day)
{
    const Kind& kind = kindOf(incoming);
    // By payer and person: the sum and the payments that make it up.
    struct Group {
        double sum = 0;
        QList<qint64> payments;
    };
    int made = 0;
    const bool done = atomically(m_ctx, [&] {
        // Read inside the writing transaction: a desk doing the same at the
        // same moment waits, then finds these payments carried.
        store::Query q(m_ctx.dm.store(), kind.payments.db,
                       QStringLiteral("SELECT %1, %2, %3, \"%4\" S, %5 FROM \"%6.DB\" "
                                      "WHERE (%7 <= 1) and (%8=:D) and (\"%4\" <> 0) ORDER BY %1")
                           .arg(P::KOD.name(), P::KOD_PLAT.name(), P::KodFio.name(), P::SUM.name(), P::KodOrder.name(),
                                kind.payments.name(), P::TipPlat.name(), P::DATA.name()));
        q.setParam(QStringLiteral("D"), day);
        q.open();
        // Keyed by (KOD_PLAT, KodFio), so the orders are made in payer, then person, order.
        std::map<std::pair<qint64, qint64>, Group> groups;
        for (q.first(); !q.eof(); q.next()) {
            // Made by an order, or already carried into one: in the cash book once.
            if (q.asInt(P::KodOrder) > 0) continue;
            Group& g = groups[{q.asInt(P::KOD_PLAT), q.asInt(P::KodFio)}];
            // Read by the alias "S", because the sum column is quoted in the query. Example: payer
            // 5's payments of 100 and -30 make one order of 70.
            g.sum += q.asDouble(QStringLiteral("S"));
            g.payments << q.asInt(P::KOD);
        }
        store::View o(m_ctx.dm.store(), K::table.db, K::table);
        standOnNothing(o, K::Kod);
        for (const auto& [who, g] : groups) {
            const double sum = platform::roundMoney(g.sum);
            // A payer who got back more than he paid leaves no order (an
            // order's sum is above zero), and his payments stay uncarried.
            if (!(sum > 0)) continue;
            o.append();
            // The order is dated and timed now, whatever `day` was read.
            o.setValue(K::Data, platform::Clock::today());
            o.setValue(K::Time_, platform::Clock::time());
            o.setValue(K::Kod_Prodavca, 1);
            o.setValue(K::Kod_Kassira, m_ctx.userCode());
            o.setValue(K::Chistovik, false);
            o.setValue(K::PlusMinus, incoming);
            o.setValue(K::TipFirmPiepl, true);
            o.setValue(K::Kod_Klient, who.first);
            o.setValue(K::FromFIO, who.second);
            o.setValue(K::Summa, sum);
            o.setValue(K::Osnovanie, QStringLiteral("оплата за товар"));
            o.post();
            const qint64 order = o.postedId();
            // Writing KodOrder marks the payments as carried, so a later run skips them.
            for (qint64 payment : g.payments) {
                RecordByCode p(m_ctx.dm.store(), kind.payments, P::KOD, payment);
                p.view.edit();
                p.view.setValue(P::KodOrder, order);
                p.view.post();
            }
            ++made;
        }
    });
    return done ? made : 0;
}

int CashOrders::deleteToday(const QList<qint64>& orders, bool incoming)
{
    if (!allowed()) return 0;
    int deleted = 0;
    const qint64 me = m_ctx.userCode();
    const QDate today = platform::Clock::today();
    const bool done = atomically(m_ctx, [&] {
        for (qint64 code : orders) {
            const std::optional<Order> o = readOrder(m_ctx.dm.store(), code);
            // Quietly skips orders that are not today's, not in this direction, closed, or another
            // cashier's.
            if (!o || o->date != today || o->incoming != incoming || o->final || o->cashier != me) continue;
            // The payments it carried stay, as entered by hand again: this
            // asks nothing, so it takes no client's payment away.
            for (qint64 p : paymentsOf(code, incoming)) {
                RecordByCode pay(m_ctx.dm.store(), kindOf(incoming).payments, P::KOD, p);
                pay.view.edit();
                // KodOrder 0 makes the payment uncarried again, so makeOrdersFromPayments can pick
                // it up once more.
                pay.view.setValue(P::KodOrder, 0);
                pay.view.post();
            }
            RecordByCode ord(m_ctx.dm.store(), K::table, K::Kod, code);
            ord.view.remove();
            ++deleted;
        }
    });
    return done ? deleted : 0;
}

std::vector<OrderRow> CashOrders::list(bool byDate, const QDate& from, const QDate& to)
{
    store::Store& s = m_ctx.dm.store();
    using C = store::keys::Klient;
    using S = store::keys::SprCivil;
    // Without byDate it reads the whole table. Rows are sorted by date, then code.
    store::Query q(s, K::table.db,
                   QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM \"%9.DB\"")
                       .arg(K::Kod.name(), K::PlusMinus.name(), K::N_Dok.name(), K::Data.name(), K::Summa.name(), K::TipFirmPiepl.name(),
                            K::Kod_Klient.name(), K::FromFIO.name(), K::table.name()) +
                       (byDate ? QStringLiteral(" WHERE (%1>=:B) and (%1<=:E)").arg(K::Data.name()) : QString()) +
                       QStringLiteral(" ORDER BY %1, %2").arg(K::Data.name(), K::Kod.name()));
    if (byDate) {
        q.setParam(QStringLiteral("B"), from);
        q.setParam(QStringLiteral("E"), to);
    }
    q.open();
    // Only the names of the clients and people the orders name are read.
    QSet<qint64> clientCodes, personCodes;
    for (q.first(); !q.eof(); q.next()) {
        // Firm orders need client names and person orders need person names, which matches the
        // party chosen for each row below.
        if (q.asBool(K::TipFirmPiepl)) clientCodes.insert(q.asInt(K::Kod_Klient));
        else personCodes.insert(q.asInt(K::FromFIO));
    }
    const QHash<qint64, QString> clients = store::namesOfCodes(s, C::table, C::Kod, {C::NAME}, clientCodes);
    const QHash<qint64, QString> people =
        store::namesOfCodes(s, S::table, S::Kod, {S::Surname_Fam, S::Name, S::Patronymic_Otch}, personCodes);
    std::vector<OrderRow> out;
    for (q.first(); !q.eof(); q.next())
        out.push_back({.code = q.asInt(K::Kod),
                       .number = q.asInt(K::N_Dok),
                       .incoming = q.asBool(K::PlusMinus),
                       .date = q.asDate(K::Data),
                       .sum = q.asDouble(K::Summa),
                       .party = q.asBool(K::TipFirmPiepl) ? clients.value(q.asInt(K::Kod_Klient)) : people.value(q.asInt(K::FromFIO))});
    return out;
}

std::vector<DocumentDue> CashOrders::documentsOf(qint64 order)
{
    const std::optional<Order> o = readOrder(m_ctx.dm.store(), order);
    // No order, or no client on it, gives an empty list.
    if (!o || o->client == 0) return {};
    const Kind& kind = kindOf(o->incoming);
    store::View d(m_ctx.dm.store(), kind.documents.db, kind.documents);
    d.setIndexFieldNames(kind.documentClient.name() + QLatin1Char(';') + kind.documentCode.name());
    d.setRange({o->client}, {o->client});
    d.open();
    std::vector<DocumentDue> out;
    for (d.first(); !d.eof(); d.next()) {
        // The remaining balance is rounded to kopecks; the sum and paid amount are kept as read.
        const double sum = d.asDouble(kind.due), paid = d.asDouble(kind.paid);
        out.push_back({d.asInt(kind.documentCode), d.asDate(kind.documentDate), sum, paid, platform::roundMoney(sum - paid)});
    }
    return out;
}

// All of the client's payments in the order's direction, whichever order carries them, or none
// (KodOrder 0), sorted by payment code.
std::vector<ClientPayment> CashOrders::clientPayments(qint64 order)
{
    const std::optional<Order> o = readOrder(m_ctx.dm.store(), order);
    if (!o || o->client == 0) return {};
    const store::TableKey table = kindOf(o->incoming).payments;
    store::View p(m_ctx.dm.store(), table.db, table);
    p.setIndexFieldNames(P::KOD_PLAT.name() + QLatin1Char(';') + P::KOD.name());
    p.setRange({o->client}, {o->client});
    p.open();
    std::vector<ClientPayment> out;
    for (p.first(); !p.eof(); p.next()) out.push_back({p.asInt(P::KOD), p.asInt(P::KodOrder), p.asDate(P::DATA), p.asDouble(P::SUM)});
    return out;
}

} // namespace lv::money
