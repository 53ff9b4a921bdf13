#include "money/CashOrders.h"

#include "money/Records.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/Defaults.h"
#include "datamodule/rules/Documents.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/Clock.h"
#include "platform/Money.h"
#include "print/Parties.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/query/Query.h"

#include <QTime>
#include <functional>

namespace lv::money {

namespace {

using store::Db;

const QString kMessage = QStringLiteral("Сообщение");
const QString kOtherCashier = QStringLiteral("Документ введен другим оператором!");
const QString kFinal = QStringLiteral("Ордер закрыт: его нельзя изменить, оплатить или удалить, пока он не открыт кнопкой «X».");

// What an incoming order pays (sales invoices) and an outgoing one (receipts).
struct Kind {
    const char* documents;
    const char* due;
    const char* payments;
    const char* paymentText;
};
constexpr Kind kIncoming{"NAKLAD", "SumSkid", "HISTORYP", "Оплата за товар по приходному ордеру № "};
constexpr Kind kOutgoing{"DOK", "SUM_Sertifikat", "HISTORY", "Оплата за товар по расходному ордеру № "};
const Kind& kindOf(bool incoming) { return incoming ? kIncoming : kOutgoing; }


struct Order {
    qint64 code = 0, number = 0, client = 0, cashier = 0;
    bool incoming = true, firm = true, final = false;
    double sum = 0;
    QDate date;
};

std::optional<Order> readOrder(store::Store& s, qint64 code)
{
    ByCode o(s, Db::BuhOVR, "DOKKASSA", "Kod", code);
    if (!o.found()) return std::nullopt;
    store::View& v = o.view;
    return Order{code,
                 v.asInt(QStringLiteral("N_Dok")),
                 v.asInt(QStringLiteral("Kod_Klient")),
                 v.asInt(QStringLiteral("Kod_Kassira")),
                 v.asBool(QStringLiteral("PlusMinus")),
                 v.asBool(QStringLiteral("TipFirmPiepl")),
                 v.asBool(QStringLiteral("Chistovik")),
                 v.asDouble(QStringLiteral("Summa")),
                 v.value(QStringLiteral("Data")).toDate()};
}

// Opens `view` on no rows (no record has code -1): it only takes new ones.
void standOnNothing(store::View& view)
{
    view.setIndexFieldNames(QStringLiteral("Kod"));
    view.setRange({qint64(-1)}, {qint64(-1)});
    view.open();
}


qint64 nextNumber(store::Store& s, bool incoming, const QDate& today)
{
    // The year of today, not of the order: numbers restart every January.
    const int year = today.year();
    store::Query q(s, Db::BuhOVR,
                   QStringLiteral("SELECT MAX(N_Dok) M FROM \"DokKassa.DB\" WHERE (Data>=:DBegin) and (Data<=:DEnd) and (PlusMinus=:PR)"));
    q.setParam(QStringLiteral("DBegin"), QDate(year, 1, 1));
    q.setParam(QStringLiteral("DEnd"), QDate(year, 12, 31));
    q.setParam(QStringLiteral("PR"), incoming);
    q.open();
    return (q.isEmpty() ? 0 : q.asInt(QStringLiteral("M"))) + 1;
}

void removePayment(store::rules::RuleContext& ctx, const Kind& kind, bool sales, qint64 payment)
{
    ByCode p(ctx.dm.store(), Db::RedoRazuSpider, kind.payments, "KOD", payment);
    if (!p.found()) return;
    const qint64 document = p.view.asInt(QStringLiteral("KOD_SHETA"));
    p.view.remove();
    store::rules::recomputeDocumentPayment(ctx, sales, document);
}

} // namespace

CashOrders::CashOrders(store::rules::RuleContext& ctx) : m_ctx(ctx) {}

qint64 CashOrders::create(const NewOrder& order)
{
    if (order.sum < 0) {
        m_ctx.prompt.warn(kMessage, QStringLiteral("Сумма ордера должна быть больше 0!"));
        return 0;
    }
    qint64 code = 0;
    atomically(m_ctx, [&] {
        store::View o(m_ctx.dm.store(), Db::BuhOVR, QStringLiteral("DOKKASSA"));
        standOnNothing(o);
        o.append();
        const QDateTime made = platform::Clock::now();   // the date, time and numbering year of one instant
        o.setValue(QStringLiteral("Data"), made.date());
        o.setValue(QStringLiteral("Time_"), made.time());
        o.setValue(QStringLiteral("Kod_Prodavca"), 1);
        o.setValue(QStringLiteral("Kod_Kassira"), m_ctx.userCode());
        o.setValue(QStringLiteral("Chistovik"), false);
        o.setValue(QStringLiteral("PlusMinus"), order.incoming);
        o.setValue(QStringLiteral("TipFirmPiepl"), order.firm);
        o.setValue(QStringLiteral("Kod_Klient"), order.client);
        o.setValue(QStringLiteral("FromFIO"), order.person);
        o.setValue(QStringLiteral("Summa"), platform::roundMoney(order.sum));
        o.setValue(QStringLiteral("Osnovanie"), order.ground);
        // Drawn inside the writing transaction: two desks never get one number.
        o.setValue(QStringLiteral("N_Dok"), order.numbered ? nextNumber(m_ctx.dm.store(), order.incoming, made.date()) : 0);
        o.post();
        code = o.postedId();
    });
    return code;
}

bool CashOrders::refuseUnlessOwnOpen(qint64 order)
{
    const std::optional<Order> o = readOrder(m_ctx.dm.store(), order);
    if (!o) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Ордер удален другим пользователем."));
        return true;
    }
    if (o->cashier != m_ctx.userCode()) {
        m_ctx.prompt.inform(kMessage, kOtherCashier);
        return true;
    }
    if (o->final) {
        m_ctx.prompt.inform(kMessage, kFinal);
        return true;
    }
    return false;
}

bool CashOrders::renumber(qint64 order)
{
    if (refuseUnlessOwnOpen(order)) return false;
    return atomically(m_ctx, [&] {
        ByCode o(m_ctx.dm.store(), Db::BuhOVR, "DOKKASSA", "Kod", order);
        o.view.edit();
        o.view.setValue(QStringLiteral("N_Dok"), nextNumber(m_ctx.dm.store(), o.view.asBool(QStringLiteral("PlusMinus")), platform::Clock::today()));
        o.view.post();
    });
}

bool CashOrders::setSum(qint64 order, double sum)
{
    if (sum <= 0) {
        m_ctx.prompt.warn(kMessage, QStringLiteral("Сумма ордера должна быть больше 0!"));
        return false;
    }
    if (refuseUnlessOwnOpen(order)) return false;
    return atomically(m_ctx, [&] {
        ByCode o(m_ctx.dm.store(), Db::BuhOVR, "DOKKASSA", "Kod", order);
        o.view.edit();
        o.view.setValue(QStringLiteral("Summa"), platform::roundMoney(sum));
        o.view.post();
    });
}

bool CashOrders::update(qint64 order, const QVariantHash& fields)
{
    static const QStringList editable{"Osnovanie", "Prilogenie", "Kod_Analit", "Shifr_CN", "DT", "KT", "Kod_Klient", "FromFIO", "Kod_Osnovanie"};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (!editable.contains(it.key())) throw store::StoreError(QStringLiteral("Поле ордера %1 так не меняется").arg(it.key()));
    if (refuseUnlessOwnOpen(order)) return false;
    return atomically(m_ctx, [&] {
        ByCode o(m_ctx.dm.store(), Db::BuhOVR, "DOKKASSA", "Kod", order);
        o.view.edit();
        for (auto it = fields.begin(); it != fields.end(); ++it) o.view.setValue(it.key(), it.value());
        o.view.post();
    });
}

print::CashOrderText CashOrders::orderText(qint64 order)
{
    const OrderInfo i = info(order);
    const print::Party firm = print::firm(m_ctx.dm.store(), 1);
    QString party = i.clientName;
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

OrderInfo CashOrders::info(qint64 order)
{
    store::Store& s = m_ctx.dm.store();
    OrderInfo i;
    ByCode o(s, Db::BuhOVR, "DOKKASSA", "Kod", order);
    if (!o.found()) return i;
    store::View& v = o.view;
    i.code = order;
    i.number = v.asInt(QStringLiteral("N_Dok"));
    i.date = v.value(QStringLiteral("Data")).toDate();
    i.time = v.value(QStringLiteral("Time_")).toTime();
    i.incoming = v.asBool(QStringLiteral("PlusMinus"));
    i.firm = v.asBool(QStringLiteral("TipFirmPiepl"));
    i.final = v.asBool(QStringLiteral("Chistovik"));
    i.sum = v.asDouble(QStringLiteral("Summa"));
    i.client = v.asInt(QStringLiteral("Kod_Klient"));
    i.person = v.asInt(QStringLiteral("FromFIO"));
    i.article = v.asInt(QStringLiteral("Kod_Osnovanie"));
    i.cashier = v.asInt(QStringLiteral("Kod_Kassira"));
    i.ground = v.asString(QStringLiteral("Osnovanie"));
    i.attachment = v.asString(QStringLiteral("Prilogenie"));
    i.analytic = v.asString(QStringLiteral("Kod_Analit"));
    i.debit = v.asString(QStringLiteral("DT"));
    i.credit = v.asString(QStringLiteral("KT"));
    i.purpose = v.asInt(QStringLiteral("Shifr_CN"));
    auto name = [&s](Db db, const char* table, qint64 code, const std::function<QString(store::View&)>& text) {
        if (code == 0 || !s.tableExists(db, QLatin1String(table))) return QString();
        ByCode r(s, db, table, "Kod", code);
        return r.found() ? text(r.view).simplified() : QString();
    };
    i.clientName = name(Db::Basa, "KLIENT_", i.client, [](store::View& r) { return r.asString(QStringLiteral("NAME")); });
    i.personName = name(Db::BuhOVR, "SPRCIVIL", i.person, [](store::View& r) {
        return r.asString(QStringLiteral("Surname_Fam")) + QLatin1Char(' ') + r.asString(QStringLiteral("Name")) + QLatin1Char(' ') +
               r.asString(QStringLiteral("Patronymic_Otch"));
    });
    i.articleName = name(Db::Account, "FLOW", i.article, [](store::View& r) { return r.asString(QStringLiteral("Name")); });
    return i;
}

bool CashOrders::mayPay(qint64 order)
{
    store::Store& s = m_ctx.dm.store();
    const std::optional<Order> o = readOrder(s, order);
    if (!o) return false;
    if (o->final) {
        m_ctx.prompt.inform(kMessage, kFinal);
        return false;
    }
    if (o->sum == 0) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Сумма ордера не может быть равна 0!"));
        return false;
    }
    if (o->sum < 0) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Сумма ордера должна быть больше 0!"));
        return false;
    }
    if (o->cashier != m_ctx.userCode()) {
        m_ctx.prompt.inform(kMessage, kOtherCashier);
        return false;
    }
    if (!o->firm) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("В накладные оплачивается только ордер фирмы, не подотчетного лица."));
        return false;
    }
    store::View d(s, Db::RedoRazuSpider, QLatin1String(kindOf(o->incoming).documents));
    d.setIndexFieldNames(QStringLiteral("Kod_Klienta;Kod"));
    d.setRange({o->client}, {o->client});
    d.open();
    if (d.isEmpty()) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Нет накладных для оплаты!"));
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
        store::View d(s, Db::RedoRazuSpider, QLatin1String(kind.documents));
        d.setIndexFieldNames(QStringLiteral("Kod_Klienta;Kod"));
        d.setRange({o->client}, {o->client});
        d.open();
        for (d.first(); !d.eof(); d.next())
            documents.push_back({d.asInt(QStringLiteral("Kod")), d.asInt(QStringLiteral("Kod_Klienta")),
                                 platform::roundMoney(d.asDouble(QLatin1String(kind.due)) - d.asDouble(QStringLiteral("Payment")))});
    }
    std::vector<std::pair<const Owed*, double>> plan;
    if (mode == PayMode::CurrentDocument) {
        const auto it = std::find_if(documents.begin(), documents.end(), [&](const Owed& d) { return d.code == document; });
        if (it == documents.end()) {
            m_ctx.prompt.inform(kMessage, QStringLiteral("Документ %1 не принадлежит клиенту ордера.").arg(document));
            return false;
        }
        if (it->balance - o->sum < 0 &&
            !m_ctx.prompt.askYesNo(QStringLiteral("Cделать переплату?"), QStringLiteral("[Да] - Переплата, [Нет] - Выход!")))
            return false;
        plan.push_back({&*it, o->sum});
    } else {
        double debt = 0;
        for (const Owed& d : documents)
            if (d.balance > 0) debt += d.balance;
        if (o->sum > platform::roundMoney(debt)) {
            m_ctx.prompt.inform(kMessage, QStringLiteral("Сумма задолженности меньше суммы ордера!"));
            return false;
        }
        double rest = o->sum;
        for (const Owed& d : documents) {
            if (rest <= 0) break;
            if (d.balance <= 0) continue;
            const double part = rest >= d.balance ? d.balance : rest;
            plan.push_back({&d, part});
            rest = platform::roundMoney(rest - part);
        }
    }
    const bool sales = o->incoming;
    return atomically(m_ctx, [&] {
        store::View pay(s, Db::RedoRazuSpider, QLatin1String(kind.payments));
        standOnNothing(pay);
        const QString text = QString::fromUtf8(kind.paymentText) + QString::number(o->number) + QStringLiteral(" от ") +
                             o->date.toString(QStringLiteral("dd.MM.yyyy"));
        for (const auto& [doc, amount] : plan) {
            pay.append();
            store::rules::applyPaymentDefaults(m_ctx, pay, sales);
            pay.setValue(QStringLiteral("KOD_SHETA"), doc->code);
            pay.setValue(QStringLiteral("KOD_PLAT"), doc->client);
            pay.setValue(QStringLiteral("DATA"), platform::Clock::today());
            pay.setValue(QStringLiteral("SUM"), platform::roundMoney(amount));
            pay.setValue(QStringLiteral("KodOrder"), order);
            pay.setValue(QStringLiteral("PS"), text);
            pay.post();
            store::rules::recomputeDocumentPayment(m_ctx, sales, doc->code);
        }
        ByCode ord(s, Db::BuhOVR, "DOKKASSA", "Kod", order);
        ord.view.edit();
        ord.view.setValue(QStringLiteral("Chistovik"), true);
        ord.view.post();
    });
}

QList<qint64> CashOrders::paymentsOf(qint64 order, bool incoming)
{
    store::View pay(m_ctx.dm.store(), Db::RedoRazuSpider, QLatin1String(kindOf(incoming).payments));
    pay.setIndexFieldNames(QStringLiteral("KodOrder;KOD"));
    pay.setRange({order}, {order});
    pay.open();
    QList<qint64> out;
    for (pay.first(); !pay.eof(); pay.next()) out << pay.asInt(QStringLiteral("KOD"));
    return out;
}

bool CashOrders::remove(qint64 order)
{
    if (refuseUnlessOwnOpen(order)) return false;
    const std::optional<Order> o = readOrder(m_ctx.dm.store(), order);
    const QList<qint64> payments = paymentsOf(order, o->incoming);
    if (!payments.isEmpty() &&
        !m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), o->incoming ? QStringLiteral("Удалить оплаты в накладной расхода?")
                                                                             : QStringLiteral("Удалить оплаты в накладной прихода?")))
        return false;
    return atomically(m_ctx, [&] {
        // The order's payments, whatever their client, and the order, together.
        for (qint64 p : paymentsOf(order, o->incoming)) removePayment(m_ctx, kindOf(o->incoming), o->incoming, p);
        ByCode ord(m_ctx.dm.store(), Db::BuhOVR, "DOKKASSA", "Kod", order);
        if (!ord.found()) throw store::StoreError(QStringLiteral("Ордер удален другим пользователем."));
        ord.view.remove();
    });
}

int CashOrders::toggleFinal(const QList<qint64>& orders, bool supervisor)
{
    int toggled = 0;
    const qint64 me = m_ctx.userCode();
    const bool done = atomically(m_ctx, [&] {
        for (qint64 code : orders) {
            ByCode o(m_ctx.dm.store(), Db::BuhOVR, "DOKKASSA", "Kod", code);
            // Another cashier's order only with the system password.
            if (!o.found() || (o.view.asInt(QStringLiteral("Kod_Kassira")) != me && !supervisor)) continue;
            o.view.edit();
            o.view.setValue(QStringLiteral("Chistovik"), !o.view.asBool(QStringLiteral("Chistovik")));
            o.view.post();
            ++toggled;
        }
    });
    return done ? toggled : 0;
}

int CashOrders::generateFromPayments(bool incoming, const QDate& day)
{
    store::Query q(m_ctx.dm.store(), Db::RedoRazuSpider,
                   QStringLiteral("SELECT KOD_PLAT, SUM(\"SUM\") SUM_, KodFio FROM \"%1.DB\" "
                                  "WHERE (TipPlat <= 1) and (DATA=:D) and (\"SUM\" <> 0) GROUP BY KOD_PLAT, KodFio")
                       .arg(QLatin1String(kindOf(incoming).payments)));
    q.setParam(QStringLiteral("D"), day);
    q.open();
    struct Row {
        qint64 client, person;
        double sum;
    };
    std::vector<Row> rows;
    for (q.first(); !q.eof(); q.next()) {
        const double sum = platform::roundMoney(q.asDouble(QStringLiteral("SUM_")));
        // A day that returned more than it took leaves no order: an order's sum is above zero.
        if (sum > 0) rows.push_back({q.asInt(QStringLiteral("KOD_PLAT")), q.asInt(QStringLiteral("KodFio")), sum});
    }
    int made = 0;
    atomically(m_ctx, [&] {
        store::View o(m_ctx.dm.store(), Db::BuhOVR, QStringLiteral("DOKKASSA"));
        standOnNothing(o);
        for (const Row& r : rows) {
            o.append();
            o.setValue(QStringLiteral("Data"), platform::Clock::today());
            o.setValue(QStringLiteral("Time_"), platform::Clock::time());
            o.setValue(QStringLiteral("Kod_Prodavca"), 1);
            o.setValue(QStringLiteral("Kod_Kassira"), m_ctx.userCode());
            o.setValue(QStringLiteral("Chistovik"), false);
            o.setValue(QStringLiteral("PlusMinus"), incoming);
            o.setValue(QStringLiteral("TipFirmPiepl"), true);
            o.setValue(QStringLiteral("Kod_Klient"), r.client);
            o.setValue(QStringLiteral("FromFIO"), r.person);
            o.setValue(QStringLiteral("Summa"), r.sum);
            o.setValue(QStringLiteral("Osnovanie"), QStringLiteral("оплата за товар"));
            o.post();
            ++made;
        }
    });
    return made;
}

int CashOrders::deleteToday(const QList<qint64>& orders, bool incoming)
{
    int deleted = 0;
    const qint64 me = m_ctx.userCode();
    const QDate today = platform::Clock::today();
    const bool done = atomically(m_ctx, [&] {
        for (qint64 code : orders) {
            const std::optional<Order> o = readOrder(m_ctx.dm.store(), code);
            if (!o || o->date != today || o->incoming != incoming || o->final || o->cashier != me) continue;
            // An order reopened by hand may hold payments: they go with it.
            for (qint64 p : paymentsOf(code, incoming)) removePayment(m_ctx, kindOf(incoming), incoming, p);
            ByCode ord(m_ctx.dm.store(), Db::BuhOVR, "DOKKASSA", "Kod", code);
            ord.view.remove();
            ++deleted;
        }
    });
    return done ? deleted : 0;
}

} // namespace lv::money
