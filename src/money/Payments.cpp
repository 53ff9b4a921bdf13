/*
 * Records and changes the payments against documents on one of two sides, fixed at construction,
 * whose tables, fields and rights come from one row of kSides. Each write checks the side's module
 * right and runs in a store transaction, recomputing the affected document's paid total with
 * recomputeDocumentPayment before commit. On a platform::Error it rolls back, shows the message
 * and returns 0 or false. Changes to an existing payment pass through mayOpen and then change, so
 * every setter and chooser refuses a payment made by a cash order or typed by another operator.
 * The choosers ask MoneyQuestions, standing on the current value that info reads.
 */
#include "money/Payments.h"

#include "money/MoneyQuestions.h"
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
#include "store/schema/Keys.h"
#include "platform/Prompt.h"

namespace lv::money {

namespace {

namespace keys = store::keys;
// The two payment tables have the same fields: HistoryP's keys name them on both.
using P = keys::HistoryP;


// The two sides differ only in these.
struct Side {
    store::TableKey payments;
    store::TableKey document;
    // The document's key, its client (copied into a new payment's payer), its number for display,
    // and its paid total, read to work out the balance.
    store::FieldKey documentCode, documentClient, documentNumber, paid;
    store::FieldKey due;      // the document's amount due
    // The module right every command of this side checks first; right() returns it and unlockList
    // and listOf use it.
    int right;
    // setMethod picks the entry by method code: 0 or 1 gives the first, 2 the second, 3 or more
    // the third. markPaidInCash uses the sales row's first entry.
    int methodRights[3];      // method code 1, 2, above 2
    const char* orderOpened;  // refusal to open a payment its cash order made
};
// Indexed by int(PaymentSide), so the row that PaymentSide::Sales reaches must be the Naklad one.
// markPaidInCash reads Naklad::Met through it.
const Side kSides[] = {
    {keys::HistoryP::table, keys::Naklad::table, keys::Naklad::Kod, keys::Naklad::Kod_Klienta, keys::Naklad::N_nakladnoi,
     keys::Naklad::Payment, keys::Naklad::SumSkid, 75, {202, 204, 206}, "У Вас нет прав изменениия оплаты, введенной через кассу!"},
    {keys::History::table, keys::Dok::table, keys::Dok::Kod, keys::Dok::Kod_Klienta, keys::Dok::N_nakladnoi, keys::Dok::Payment,
     keys::Dok::SUM_Sertifikat, 74, {201, 203, 205}, "У Вас нет прав изменения оплаты, введенной через кассу!"},
};


// Returns an empty string when value is 0, the table does not exist or no record has that code;
// otherwise returns the field trimmed. info builds its display names with it.
QString lookup(store::Store& s, store::TableKey table, store::FieldKey code, qint64 value, store::FieldKey field)
{
    if (value == 0 || !s.tableExists(table.db, table)) return {};
    RecordByCode r(s, table, code, value);
    return r.found() ? r.view.asString(field).trimmed() : QString();
}

} // namespace

Payments::Payments(store::rules::RuleContext& ctx, PaymentSide side, MoneyQuestions& questions)
    : m_ctx(ctx), m_side(side), m_questions(questions)
{
}

int Payments::right() const
{
    return kSides[int(m_side)].right;
}

// Pays a document's whole outstanding balance with one new payment dated today. Returns the new
// payment's code, or 0 when refused, not found, not owed or failed.
qint64 Payments::add(qint64 document)
{
    const Side& side = kSides[int(m_side)];
    if (!m_ctx.checkModule(side.right)) return 0;
    store::Store& s = m_ctx.dm.store();
    store::Transaction tx(s);
    try {
        RecordByCode doc(s, side.document, side.documentCode, document);
        if (!doc.found()) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Документ с кодом %1 не найден").arg(document));
            return 0;
        }
        // For example, due 150.00 and paid 40.00 give a payment of 110.00. When paid reaches due
        // the balance is 0 and nothing is written.
        const double balance = platform::roundMoney(doc.view.asDouble(side.due) - doc.view.asDouble(side.paid));
        if (!(balance > 0)) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("По документу нет задолженности: оплата на 0 или меньше не вводится."));
            return 0;
        }
        // Opened on no rows: the new record is all it holds.
        store::View pay(s, side.payments.db, side.payments);
        pay.setIndexFieldNames(P::KOD);
        pay.setRange({qint64(-1)}, {qint64(-1)});
        pay.open();
        pay.append();
        // The defaults go in first so that the document, payer, date and sum set next override
        // whatever they put in those fields.
        store::rules::applyPaymentDefaults(m_ctx, pay, m_side == PaymentSide::Sales);
        pay.setValue(P::KOD_SHETA, document);
        pay.setValue(P::KOD_PLAT, doc.view.asInt(side.documentClient));
        pay.setValue(P::DATA, platform::Clock::today());
        pay.setValue(P::SUM, balance);
        pay.post();
        const qint64 code = pay.postedId();   // the record lies outside the view's range
        // Done inside the same transaction, so the document's paid total commits together with the
        // payment, and an error rolls back both.
        store::rules::recomputeDocumentPayment(m_ctx, m_side == PaymentSide::Sales, document);
        tx.commit();
        return code;
    } catch (const platform::Error& e) {
        tx.rollback();
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return 0;
    }
}

// Gives each listed sales invoice whose payment method is 1 and that has no payment yet one
// payment of its full amount, dated and timed now. Returns the number marked; on any other side it
// does nothing.
int Payments::markPaidInCash(std::span<const qint64> invoices)
{
    const Side& side = kSides[int(PaymentSide::Sales)];
    if (m_side != PaymentSide::Sales) return 0;
    // The sales right is tested without its own refusal message. Only when it is missing is the
    // method-1 right checked, and that check reports its own refusal.
    if (!m_ctx.hasModule(side.right) && !m_ctx.checkModule(side.methodRights[0])) return 0;
    store::Store& s = m_ctx.dm.store();
    store::Transaction tx(s);
    try {
        int marked = 0;
        for (const qint64 document : invoices) {
            RecordByCode doc(s, side.document, side.documentCode, document);
            // Skipped invoices: not found, another method, or already paid. Because an invoice
            // with payments is skipped, running again marks nothing new.
            if (!doc.found() || doc.view.asInt(keys::Naklad::Met) != 1 || !paymentsOf(document).isEmpty()) continue;
            store::View pay(s, side.payments.db, side.payments);
            pay.setIndexFieldNames(P::KOD);
            pay.setRange({qint64(-1)}, {qint64(-1)});
            pay.open();
            pay.append();
            store::rules::applyPaymentDefaults(m_ctx, pay, true);
            const QDateTime now = platform::Clock::now();
            pay.setValue(P::KOD_SHETA, document);
            pay.setValue(P::KOD_PLAT, doc.view.asInt(side.documentClient));
            pay.setValue(P::DATA, now.date());
            pay.setValue(P::TIME, now.time());
            // The full SumSkid rather than a remaining balance, since the invoice has no payments
            // at this point.
            pay.setValue(P::SUM, doc.view.asDouble(keys::Naklad::SumSkid));
            pay.post();
            store::rules::recomputeDocumentPayment(m_ctx, true, document);
            ++marked;
        }
        // All invoices are marked in one transaction: an error on any of them rolls back every
        // mark, and 0 is returned.
        tx.commit();
        return marked;
    } catch (const platform::Error& e) {
        tx.rollback();
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return 0;
    }
}

// Rebuilds a document's paid total from its payments. On the sales side, unless the
// CheckBoxDataReal setting is checked, it also sets the invoice's DateReal to the date of the
// payment with the highest code.
bool Payments::recalculate(qint64 document)
{
    const Side& side = kSides[int(m_side)];
    if (!m_ctx.checkModule(side.right)) return false;
    store::Store& s = m_ctx.dm.store();
    store::Transaction tx(s);
    try {
        RecordByCode doc(s, side.document, side.documentCode, document);
        if (!doc.found()) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Документ с кодом %1 не найден").arg(document));
            return false;
        }
        store::rules::recomputeDocumentPayment(m_ctx, m_side == PaymentSide::Sales, document);
        const QList<qint64> codes = paymentsOf(document);
        if (m_side == PaymentSide::Sales && !codes.isEmpty() && !m_ctx.settings.checked(QStringLiteral("CheckBoxDataReal"))) {
            // paymentsOf sorts by code within the document, so codes.last() is the most recently
            // numbered payment.
            RecordByCode last(s, side.payments, P::KOD, codes.last());
            // The invoice is read afresh after recomputeDocumentPayment and edited through this
            // new record.
            RecordByCode invoice(s, side.document, side.documentCode, document);
            invoice.view.edit();
            invoice.view.setValue(keys::Naklad::DateReal, last.view.value(P::DATA));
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

// The checks before a payment may be changed, in this order: the right, the payment still
// existing, no cash order behind it (KodOrder above 0), and the current user as its operator. The
// first failure says why and returns false.
bool Payments::mayOpen(qint64 payment)
{
    const Side& side = kSides[int(m_side)];
    if (!m_ctx.checkModule(side.right)) return false;
    RecordByCode pay(m_ctx.dm.store(), side.payments, P::KOD, payment);
    if (!pay.found()) {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Оплата удалена другим пользователем."));
        return false;
    }
    if (pay.view.asInt(P::KodOrder) > 0) {
        m_ctx.prompt.inform(platform::kMessageCaption, QString::fromUtf8(side.orderOpened));
        return false;
    }
    if (pay.view.asInt(P::Operator) != m_ctx.userCode()) {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Документ введен другим оператором!"));
        return false;
    }
    return true;
}

// Deletes a payment after the same order and operator checks as mayOpen plus a yes/no question,
// then recomputes its document's paid total.
bool Payments::remove(qint64 payment)
{
    const Side& side = kSides[int(m_side)];
    if (!m_ctx.checkModule(side.right)) return false;
    store::Store& s = m_ctx.dm.store();
    qint64 document = 0;
    QString amount;
    {
        RecordByCode pay(s, side.payments, P::KOD, payment);
        if (!pay.found()) return false;
        if (pay.view.asInt(P::KodOrder) > 0) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("У Вас нет прав удаления оплаты, введенной через кассу!"));
            return false;
        }
        if (pay.view.asInt(P::Operator) != m_ctx.userCode()) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("У Вас нет прав удаления оплаты, введенной другим оператором!"));
            return false;
        }
        document = pay.view.asInt(P::KOD_SHETA);
        amount = store::toText(pay.view.value(P::SUM));
    }
    if (!m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Удалить оплату?"))) return false;
    store::Transaction tx(s);
    try {
        // Read again inside the transaction: a payment deleted by another user while the question
        // was open throws instead of being removed.
        RecordByCode pay(s, side.payments, P::KOD, payment);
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
    if (m_side == PaymentSide::Sales) m_ctx.prompt.inform(platform::kMessageCaption, store::rules::deletedPaymentText(m_ctx, document, amount));
    return true;
}

// Writes one field, given by name, of a payment that mayOpen admits, then recomputes the paid
// total of that payment's document. All the setters below end here.
bool Payments::change(qint64 payment, const QString& field, const QVariant& value)
{
    if (!mayOpen(payment)) return false;
    const Side& side = kSides[int(m_side)];
    store::Store& s = m_ctx.dm.store();
    store::Transaction tx(s);
    try {
        RecordByCode pay(s, side.payments, P::KOD, payment);
        pay.view.edit();
        pay.view.setValue(field, value);
        pay.view.post();
        store::rules::recomputeDocumentPayment(m_ctx, m_side == PaymentSide::Sales, pay.view.asInt(P::KOD_SHETA));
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
    // For example, method 1 needs the first right, 2 the second, and 7 the third.
    const int right = side.methodRights[method <= 1 ? 0 : method == 2 ? 1 : 2];
    // The side's right is checked again inside change through mayOpen. Both checks pass before
    // anything is written.
    if (!m_ctx.checkModule(side.right) || !m_ctx.checkModule(right)) return false;
    return change(payment, P::TipPlat.name(), method);
}

bool Payments::setPayer(qint64 payment, qint64 client) { return change(payment, P::KOD_PLAT.name(), client); }
bool Payments::setDate(qint64 payment, const QDate& date) { return change(payment, P::DATA.name(), date); }
bool Payments::setPerson(qint64 payment, qint64 person) { return change(payment, P::KodFio.name(), person); }
bool Payments::setNote(qint64 payment, const QString& note) { return change(payment, P::PS.name(), note); }
bool Payments::setFirm(qint64 payment, qint64 firm) { return change(payment, P::Firm.name(), firm); }
bool Payments::setSection(qint64 payment, qint64 section) { return change(payment, P::Otdel.name(), section); }

// Rounded to the kopeck before it is stored, so the recomputed paid total adds up rounded sums.
bool Payments::setSum(qint64 payment, double sum)
{
    return change(payment, P::SUM.name(), platform::roundMoney(sum));
}

// The chooser opens only for a payment mayOpen admits, standing on its current method. A cancelled
// choice returns false and writes nothing.
bool Payments::chooseMethod(qint64 payment)
{
    if (!mayOpen(payment)) return false;
    const std::optional<qint64> chosen = m_questions.chooseMethod(info(payment).method);
    return chosen && setMethod(payment, *chosen);
}

bool Payments::choosePerson(qint64 payment)
{
    if (!mayOpen(payment)) return false;
    const std::optional<qint64> chosen = m_questions.choosePerson(info(payment).person);
    return chosen && setPerson(payment, *chosen);
}

bool Payments::choosePayer(qint64 payment)
{
    if (!mayOpen(payment)) return false;
    const std::optional<qint64> chosen = m_questions.choosePayer(info(payment).payer);
    return chosen && setPayer(payment, *chosen);
}

bool Payments::chooseDate(qint64 payment)
{
    if (!mayOpen(payment)) return false;
    const std::optional<QDate> chosen = m_questions.chooseDate(info(payment).date);
    return chosen && setDate(payment, *chosen);
}

bool Payments::unlockList()
{
    // Short-circuits, so the supervisor password is asked only when the side's right is held.
    return m_ctx.checkModule(right()) && m_questions.supervisorPassword();
}

// Fills a PaymentInfo for display. A missing payment gives the default one with code 0, and any
// missing related record leaves its fields empty or zero.
PaymentInfo Payments::info(qint64 payment)
{
    const Side& side = kSides[int(m_side)];
    store::Store& s = m_ctx.dm.store();
    PaymentInfo i;
    RecordByCode pay(s, side.payments, P::KOD, payment);
    if (!pay.found()) return i;
    store::View& p = pay.view;
    i.code = payment;
    i.document = p.asInt(P::KOD_SHETA);
    i.payer = p.asInt(P::KOD_PLAT);
    i.date = p.value(P::DATA).toDate();
    i.sum = p.asDouble(P::SUM);
    i.note = p.asString(P::PS);
    i.method = p.asInt(P::TipPlat);
    i.person = p.asInt(P::KodFio);
    i.firm = p.asInt(P::Firm);
    i.section = p.asInt(P::Otdel);
    i.order = p.asInt(P::KodOrder);
    i.operatorCode = p.asInt(P::Operator);
    using C = keys::Klient;
    i.payerName = lookup(s, C::table, C::Kod, i.payer, C::NAME);
    if (i.payer != 0) {
        RecordByCode client(s, C::table, C::Kod, i.payer);
        // The payer's type name comes through the client's Tip code into STip.
        if (client.found()) i.payerType = lookup(s, keys::STip::table, keys::STip::Kod, client.view.asInt(C::Tip), keys::STip::Name_Smoll);
    }
    i.methodName = lookup(s, keys::Met::table, keys::Met::Kod, i.method, keys::Met::Name);
    using S = keys::SprCivil;
    if (i.person != 0 && s.tableExists(S::table.db, S::table)) {
        RecordByCode person(s, S::table, S::Kod, i.person);
        // simplified() collapses the spaces left by an empty surname, name or patronymic.
        if (person.found())
            i.personName = QStringLiteral("%1 %2 %3")
                               .arg(person.view.asString(S::Surname_Fam), person.view.asString(S::Name), person.view.asString(S::Patronymic_Otch))
                               .simplified();
    }
    RecordByCode doc(s, side.document, side.documentCode, i.document);
    if (doc.found()) {
        i.documentNumber = store::toText(doc.view.value(side.documentNumber));
        i.due = doc.view.asDouble(side.due);
        i.paid = doc.view.asDouble(side.paid);
        // Rounded so that, for example, due 100.00 and paid 99.999 do not show a fraction of a
        // kopeck.
        i.balance = platform::roundMoney(i.due - i.paid);
    }
    return i;
}

// Builds the printed cash order for a payment: incoming on the sales side, outgoing on the other.
// Its number is the payment's code and its ground is the payment's note.
print::CashOrderText Payments::orderOf(qint64 payment)
{
    const PaymentInfo i = info(payment);
    const print::Party firm = print::firm(m_ctx.dm.store(), i.firm);
    const bool sales = m_side == PaymentSide::Sales;
    QString party = i.payerName;
    // On the outgoing side with a person set, the party reads as the person's name followed by the
    // payer's name in parentheses.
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

// Returns nullopt when the right is refused, which a caller can tell apart from a document with no
// payments.
std::optional<QList<qint64>> Payments::listOf(qint64 document)
{
    if (!m_ctx.checkModule(right())) return std::nullopt;
    return paymentsOf(document);
}

// Lists a document's payment codes in ascending order through the KOD_SHETA;KOD index, ranged on
// the document. It checks no right and asks nothing.
QList<qint64> Payments::paymentsOf(qint64 document)
{
    const store::TableKey table = kSides[int(m_side)].payments;
    store::View pay(m_ctx.dm.store(), table.db, table);
    pay.setIndexFieldNames(P::KOD_SHETA.name() + QLatin1Char(';') + P::KOD.name());
    pay.setRange({document}, {document});
    pay.open();
    QList<qint64> out;
    for (pay.first(); !pay.eof(); pay.next()) out << pay.asInt(P::KOD);
    return out;
}

} // namespace lv::money
