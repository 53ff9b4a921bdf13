#pragma once
// Payments against documents: a sales invoice is paid by its client
// (HISTORYP), a receipt is paid to its supplier (HISTORY), each in as many
// instalments as it takes.
//
// Invariants:
//  1. A document's Payment is the sum of its payment records after every
//     change made here: the payment and the document's total are written in
//     one transaction, so no one ever reads one without the other.
//  2. A payment made by a cash order (KodOrder > 0) is changed only through
//     its order: it is neither opened nor deleted here.
//  3. A payment is opened or deleted only by the user who entered it.
//  4. A refusal changes nothing and says why, through the prompt.
//  5. Every command checks the side's module right before it writes; a
//     method of payment also needs the right for its code.
//  6. A new payment is of what the document still owes: a document that
//     owes nothing takes none.

#include "print/CashOrderForms.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <span>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::money {

class MoneyQuestions;

enum class PaymentSide { Sales, Receipts };

// What the payer window shows of a payment and its document.
struct PaymentInfo {
    qint64 code = 0;            // KOD: "Код истории"
    qint64 document = 0;        // KOD_SHETA
    QString documentNumber;     // the document's N_nakladnoi: "№ счета"
    qint64 payer = 0;           // KOD_PLAT
    QString payerName, payerType;
    QDate date;
    double sum = 0;
    QString note;
    qint64 method = 0;          // TipPlat
    QString methodName;
    qint64 person = 0;          // KodFio
    QString personName;         // surname, name and patronymic
    qint64 firm = 0, section = 0;
    qint64 order = 0;           // KodOrder
    qint64 operatorCode = 0;
    double due = 0, paid = 0, balance = 0;   // of the document
};

class Payments {
public:
    Payments(store::rules::RuleContext& ctx, PaymentSide side, MoneyQuestions& questions);

    // The module right of "Новая оплата" and "Список оплат" of this side.
    int right() const;

    // A new payment of `document` for what is still due, dated today, by
    // the document's client; its code, or 0 when refused or failed. Refused
    // when nothing is due (a payment of 0 or below).
    qint64 add(qint64 document);

    // "Оплачено" and "В С Е" of the client tab (sales side; right 75 or 202):
    // every invoice of `invoices` paid in cash (Met 1) that has no payment
    // yet gets one payment of its whole SumSkid, by its client, dated now,
    // and its Payment follows; the others are left alone without a word.
    // One transaction for them all. Returns how many were marked.
    int markPaidInCash(std::span<const qint64> invoices);

    // Sets Payment of `document` from its payments ("$"). On the sales side
    // the invoice's DateReal takes the date of its last payment unless the
    // setting "Дата реализации" (CheckBoxDataReal) keeps it.
    bool recalculate(qint64 document);

    // May the current user open payment `payment`; says why not.
    bool mayOpen(qint64 payment);

    // Deletes payment `payment` after the checks and "Удалить оплату?";
    // the document's Payment follows in the same transaction.
    bool remove(qint64 payment);

    // Changes of the payer window, each stored at once with the document's
    // total. A method needs the right for its code (the refusal changes nothing).
    bool setMethod(qint64 payment, qint64 method);
    bool setPayer(qint64 payment, qint64 client);
    bool setDate(qint64 payment, const QDate& date);
    bool setPerson(qint64 payment, qint64 person);
    bool setSum(qint64 payment, double sum);
    bool setNote(qint64 payment, const QString& note);
    bool setFirm(qint64 payment, qint64 firm);
    bool setSection(qint64 payment, qint64 section);

    // "Тип оплаты", "Через кого", "Плательщик", "Дата оплаты": the choice
    // asked, standing on the payment's own, and stored as above.
    bool chooseMethod(qint64 payment);
    bool choosePerson(qint64 payment);
    bool choosePayer(qint64 payment);
    bool chooseDate(qint64 payment);

    // "Открыть" of the payment list: the side's right and the system
    // password; a wrong password says nothing.
    bool unlockList();

    PaymentInfo info(qint64 payment);

    // The cash order of one payment ("П/Ордер": incoming for a sales
    // payment, "Р/Ордер": outgoing for a receipt's), numbered by the payment.
    print::CashOrderText orderOf(qint64 payment);

    // The payments of `document`, in the order of their keys.
    QList<qint64> paymentsOf(qint64 document);
    // "Список оплат": the same, none (the refusal said) without the side's right.
    std::optional<QList<qint64>> listOf(qint64 document);

private:
    bool change(qint64 payment, const QString& field, const QVariant& value);

    store::rules::RuleContext& m_ctx;
    PaymentSide m_side;
    MoneyQuestions& m_questions;
};

} // namespace lv::money
