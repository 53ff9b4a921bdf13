#include "money/Payments.h"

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

namespace lv::money {

namespace {

using store::Db;

const QString kMessage = QStringLiteral("Сообщение");

// The two sides differ only in these.
struct Side {
    const char* payments;
    const char* document;
    const char* due;          // the document's amount due
    int right;
    int methodRights[3];      // method code 1, 2, above 2
    const char* orderOpened;  // refusal to open a payment its cash order made
};
constexpr Side kSides[] = {
    {"HISTORYP", "NAKLAD", "SumSkid", 75, {202, 204, 206}, "У Вас нет прав изменениия оплаты, введенной через кассу!"},
    {"HISTORY", "DOK", "SUM_Sertifikat", 74, {201, 203, 205}, "У Вас нет прав изменения оплаты, введенной через кассу!"},
};


QString lookup(store::Store& s, Db db, const char* table, qint64 code, const char* field)
{
    if (code == 0 || !s.tableExists(db, QLatin1String(table))) return {};
    ByCode r(s, db, table, "Kod", code);
    return r.found() ? r.view.asString(QLatin1String(field)).trimmed() : QString();
}

} // namespace

Payments::Payments(store::rules::RuleContext& ctx, PaymentSide side) : m_ctx(ctx), m_side(side) {}

int Payments::right() const
{
    return kSides[int(m_side)].right;
}

qint64 Payments::add(qint64 document)
{
    const Side& side = kSides[int(m_side)];
    if (!m_ctx.checkModule(side.right)) return 0;
    store::Store& s = m_ctx.dm.store();
    store::Transaction tx(s);
    try {
        ByCode doc(s, Db::RedoRazuSpider, side.document, "Kod", document);
        if (!doc.found()) {
            m_ctx.prompt.inform(kMessage, QStringLiteral("Документ с кодом %1 не найден").arg(document));
            return 0;
        }
        const double balance = platform::roundMoney(doc.view.asDouble(QLatin1String(side.due)) - doc.view.asDouble(QStringLiteral("Payment")));
        // Opened on no rows: the new record is all it holds.
        store::View pay(s, Db::RedoRazuSpider, QLatin1String(side.payments));
        pay.setIndexFieldNames(QStringLiteral("KOD"));
        pay.setRange({qint64(-1)}, {qint64(-1)});
        pay.open();
        pay.append();
        store::rules::applyPaymentDefaults(m_ctx, pay, m_side == PaymentSide::Sales);
        pay.setValue(QStringLiteral("KOD_SHETA"), document);
        pay.setValue(QStringLiteral("KOD_PLAT"), doc.view.asInt(QStringLiteral("Kod_Klienta")));
        pay.setValue(QStringLiteral("DATA"), platform::Clock::today());
        pay.setValue(QStringLiteral("SUM"), balance);
        pay.post();
        const qint64 code = pay.postedId();   // the record lies outside the view's range
        store::rules::recomputeDocumentPayment(m_ctx, m_side == PaymentSide::Sales, document);
        tx.commit();
        return code;
    } catch (const platform::Error& e) {
        tx.rollback();
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return 0;
    }
}

bool Payments::recalculate(qint64 document)
{
    const Side& side = kSides[int(m_side)];
    store::Store& s = m_ctx.dm.store();
    store::Transaction tx(s);
    try {
        ByCode doc(s, Db::RedoRazuSpider, side.document, "Kod", document);
        if (!doc.found()) {
            m_ctx.prompt.inform(kMessage, QStringLiteral("Документ с кодом %1 не найден").arg(document));
            return false;
        }
        store::rules::recomputeDocumentPayment(m_ctx, m_side == PaymentSide::Sales, document);
        const QList<qint64> codes = paymentsOf(document);
        if (m_side == PaymentSide::Sales && !codes.isEmpty() && !m_ctx.settings.checked(QStringLiteral("CheckBoxDataReal"))) {
            ByCode last(s, Db::RedoRazuSpider, side.payments, "KOD", codes.last());
            ByCode invoice(s, Db::RedoRazuSpider, side.document, "Kod", document);
            invoice.view.edit();
            invoice.view.setValue(QStringLiteral("DateReal"), last.view.value(QStringLiteral("DATA")));
            invoice.view.post();
        }
        tx.commit();
        return true;
    } catch (const platform::Error& e) {
        tx.rollback();
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
}

bool Payments::mayOpen(qint64 payment)
{
    const Side& side = kSides[int(m_side)];
    ByCode pay(m_ctx.dm.store(), Db::RedoRazuSpider, side.payments, "KOD", payment);
    if (!pay.found()) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Оплата удалена другим пользователем."));
        return false;
    }
    if (pay.view.asInt(QStringLiteral("KodOrder")) > 0) {
        m_ctx.prompt.inform(kMessage, QString::fromUtf8(side.orderOpened));
        return false;
    }
    if (pay.view.asInt(QStringLiteral("Operator")) != m_ctx.userCode()) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Документ введен другим оператором!"));
        return false;
    }
    return true;
}

bool Payments::remove(qint64 payment)
{
    const Side& side = kSides[int(m_side)];
    store::Store& s = m_ctx.dm.store();
    qint64 document = 0;
    QString amount;
    {
        ByCode pay(s, Db::RedoRazuSpider, side.payments, "KOD", payment);
        if (!pay.found()) return false;
        if (pay.view.asInt(QStringLiteral("KodOrder")) > 0) {
            m_ctx.prompt.inform(kMessage, QStringLiteral("У Вас нет прав удаления оплаты, введенной через кассу!"));
            return false;
        }
        if (pay.view.asInt(QStringLiteral("Operator")) != m_ctx.userCode()) {
            m_ctx.prompt.inform(kMessage, QStringLiteral("У Вас нет прав удаления оплаты, введенной другим оператором!"));
            return false;
        }
        document = pay.view.asInt(QStringLiteral("KOD_SHETA"));
        amount = store::toText(pay.view.value(QStringLiteral("SUM")));
    }
    if (!m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Удалить оплату?"))) return false;
    store::Transaction tx(s);
    try {
        ByCode pay(s, Db::RedoRazuSpider, side.payments, "KOD", payment);
        if (!pay.found()) throw store::StoreError(QStringLiteral("Оплата удалена другим пользователем."));
        pay.view.remove();
        store::rules::recomputeDocumentPayment(m_ctx, m_side == PaymentSide::Sales, document);
        tx.commit();
    } catch (const platform::Error& e) {
        tx.rollback();
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
    // Said once it is done, not before: a failed delete reports no deletion.
    if (m_side == PaymentSide::Sales) m_ctx.prompt.inform(kMessage, store::rules::deletedPaymentText(m_ctx, document, amount));
    return true;
}

bool Payments::change(qint64 payment, const char* field, const QVariant& value)
{
    if (!mayOpen(payment)) return false;
    const Side& side = kSides[int(m_side)];
    store::Store& s = m_ctx.dm.store();
    store::Transaction tx(s);
    try {
        ByCode pay(s, Db::RedoRazuSpider, side.payments, "KOD", payment);
        pay.view.edit();
        pay.view.setValue(QLatin1String(field), value);
        pay.view.post();
        store::rules::recomputeDocumentPayment(m_ctx, m_side == PaymentSide::Sales, pay.view.asInt(QStringLiteral("KOD_SHETA")));
        tx.commit();
        return true;
    } catch (const platform::Error& e) {
        tx.rollback();
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
}

bool Payments::setMethod(qint64 payment, qint64 method)
{
    const Side& side = kSides[int(m_side)];
    const int right = side.methodRights[method <= 1 ? 0 : method == 2 ? 1 : 2];
    if (!m_ctx.checkModule(right)) return false;
    return change(payment, "TipPlat", method);
}

bool Payments::setPayer(qint64 payment, qint64 client) { return change(payment, "KOD_PLAT", client); }
bool Payments::setDate(qint64 payment, const QDate& date) { return change(payment, "DATA", date); }
bool Payments::setPerson(qint64 payment, qint64 person) { return change(payment, "KodFio", person); }
bool Payments::setNote(qint64 payment, const QString& note) { return change(payment, "PS", note); }
bool Payments::setFirm(qint64 payment, qint64 firm) { return change(payment, "Firm", firm); }
bool Payments::setSection(qint64 payment, qint64 section) { return change(payment, "Otdel", section); }

bool Payments::setSum(qint64 payment, double sum)
{
    return change(payment, "SUM", platform::roundMoney(sum));
}

PaymentInfo Payments::info(qint64 payment)
{
    const Side& side = kSides[int(m_side)];
    store::Store& s = m_ctx.dm.store();
    PaymentInfo i;
    ByCode pay(s, Db::RedoRazuSpider, side.payments, "KOD", payment);
    if (!pay.found()) return i;
    store::View& p = pay.view;
    i.code = payment;
    i.document = p.asInt(QStringLiteral("KOD_SHETA"));
    i.payer = p.asInt(QStringLiteral("KOD_PLAT"));
    i.date = p.value(QStringLiteral("DATA")).toDate();
    i.sum = p.asDouble(QStringLiteral("SUM"));
    i.note = p.asString(QStringLiteral("PS"));
    i.method = p.asInt(QStringLiteral("TipPlat"));
    i.person = p.asInt(QStringLiteral("KodFio"));
    i.firm = p.asInt(QStringLiteral("Firm"));
    i.section = p.asInt(QStringLiteral("Otdel"));
    i.order = p.asInt(QStringLiteral("KodOrder"));
    i.operatorCode = p.asInt(QStringLiteral("Operator"));
    i.payerName = lookup(s, Db::Basa, "KLIENT_", i.payer, "NAME");
    if (i.payer != 0) {
        ByCode client(s, Db::Basa, "KLIENT_", "Kod", i.payer);
        if (client.found()) i.payerType = lookup(s, Db::Basa, "S_TIP", client.view.asInt(QStringLiteral("Tip")), "Name_Smoll");
    }
    i.methodName = lookup(s, Db::Basa, "MET", i.method, "Name");
    if (i.person != 0 && s.tableExists(Db::BuhOVR, QStringLiteral("SPRCIVIL"))) {
        ByCode person(s, Db::BuhOVR, "SPRCIVIL", "Kod", i.person);
        if (person.found())
            i.personName = QStringLiteral("%1 %2 %3")
                               .arg(person.view.asString(QStringLiteral("Surname_Fam")), person.view.asString(QStringLiteral("Name")),
                                    person.view.asString(QStringLiteral("Patronymic_Otch")))
                               .simplified();
    }
    ByCode doc(s, Db::RedoRazuSpider, side.document, "Kod", i.document);
    if (doc.found()) {
        i.documentNumber = store::toText(doc.view.value(QStringLiteral("N_nakladnoi")));
        i.due = doc.view.asDouble(QLatin1String(side.due));
        i.paid = doc.view.asDouble(QStringLiteral("Payment"));
        i.balance = platform::roundMoney(i.due - i.paid);
    }
    return i;
}

print::CashOrderText Payments::orderOf(qint64 payment)
{
    const PaymentInfo i = info(payment);
    const print::Party firm = print::firm(m_ctx.dm.store(), i.firm);
    const bool sales = m_side == PaymentSide::Sales;
    QString party = i.payerName;
    if (!sales && !i.personName.isEmpty()) party = i.personName + QStringLiteral(" (") + i.payerName + QLatin1Char(')');
    return {.incoming = sales,
            .firm = firm.name,
            .okpo = firm.okpo,
            .number = QString::number(i.code),
            .date = i.date,
            .amount = i.sum,
            .party = party,
            .ground = i.note,
            .boss = firm.boss,
            .accountant = firm.accountant,
            .country = m_ctx.settings.number(QStringLiteral("SpinEditCountry"))};
}

QList<qint64> Payments::paymentsOf(qint64 document)
{
    store::View pay(m_ctx.dm.store(), Db::RedoRazuSpider, QLatin1String(kSides[int(m_side)].payments));
    pay.setIndexFieldNames(QStringLiteral("KOD_SHETA;KOD"));
    pay.setRange({document}, {document});
    pay.open();
    QList<qint64> out;
    for (pay.first(); !pay.eof(); pay.next()) out << pay.asInt(QStringLiteral("KOD"));
    return out;
}

} // namespace lv::money
