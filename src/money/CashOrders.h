#pragma once
// The cash desk's orders (DOKKASSA): incoming (КО-1) and outgoing (КО-2),
// of the firm's business with a client or of an accountable person; an
// order of the firm can be paid into its client's invoices (incoming) or
// receipts (outgoing), each payment marked with the order's key.
//
// Invariants:
//  1. An order's sum is above zero.
//  2. A final order (Chistovik) is neither changed, paid nor deleted until
//     it is reopened by hand.
//  3. An order, the payments it made and their documents' Payment change in
//     one transaction: no payment ever names an order that is gone, and no
//     document's paid total misses a payment.
//  4. Only the cashier who made an order changes it, except where the system
//     password was given (closing by hand).
//  5. Numbers run per calendar year and per kind of order.
//  6. Every command checks the cash desk's right before it reads or writes
//     anything; a refusal writes nothing.

#include "print/CashOrderForms.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariantHash>
#include <vector>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::money {

class MoneyQuestions;

struct NewOrder {
    bool incoming = true;   // PlusMinus
    bool firm = true;       // TipFirmPiepl: a client's, else an accountable person's
    qint64 client = 0;      // Kod_Klient
    qint64 person = 0;      // FromFIO
    double sum = 0;
    QString ground;         // Osnovanie
    bool numbered = true;   // false for the orders made from the day's payments
};

// What the cash window shows of an order.
struct OrderInfo {
    qint64 code = 0, number = 0;
    QDate date;
    QTime time;
    bool incoming = true, firm = true, final = false;
    double sum = 0;
    qint64 client = 0, person = 0, article = 0, cashier = 0;
    QString clientName, personName, articleName;
    QString ground, attachment, analytic, debit, credit;
    qint64 purpose = 0;   // Shifr_CN
};

// The fields of the cash window's detail panel, as typed.
struct OrderDetails {
    QString ground, attachment, analytic, debit, credit;   // Osnovanie, Prilogenie, Kod_Analit, DT, KT
    qint64 purpose = 0;                                    // Shifr_CN
};

// One line of the cash window's order list.
struct OrderRow {
    qint64 code = 0, number = 0;
    bool incoming = true;
    QDate date;
    double sum = 0;
    QString party;   // the client of a firm's order, the person of a person's
};

// A document of the order's client with what it still owes.
struct DocumentDue {
    qint64 code = 0;
    QDate date;
    double sum = 0, paid = 0, debt = 0;
};

// A payment to the order's client, of the order's kind.
struct ClientPayment {
    qint64 code = 0, order = 0;
    QDate date;
    double sum = 0;
};

class CashOrders {
public:
    CashOrders(store::rules::RuleContext& ctx, MoneyQuestions& questions);

    // A new order dated now by the current cashier, numbered as the next of
    // its kind this year; its code, or 0 when refused or failed. The sum is
    // taken rounded to the kopeck and must then be above zero.
    qint64 create(const NewOrder& order);

    // "+": asks the kind and the party of the order, its client, for an
    // accountable person's order the person, and its sum; a cancelled
    // choice makes none.
    qint64 createAsked();

    // "Номер": the order's own number cleared, then the next of its kind
    // this calendar year; pressed again it gives the same number.
    bool renumber(qint64 order);

    // "Сумма": refused unless above zero after rounding to the kopeck, or
    // for a final order.
    bool setSum(qint64 order, double sum);

    // The other fields of the detail panel and the choosers (Osnovanie,
    // Prilogenie, Kod_Analit, Shifr_CN, DT, KT, Kod_Klient, FromFIO,
    // Kod_Osnovanie), stored together; refused for a final order or another
    // cashier's.
    bool update(qint64 order, const QVariantHash& fields);
    // The detail panel: the fields that differ from the stored order written
    // together; false when none differ or when refused.
    bool setDetails(qint64 order, const OrderDetails& typed);

    // "Клиент", "Через кого", "Основание": the choice asked, standing on the
    // order's own, and stored; "Основание" also appends the article's name to
    // the ground.
    bool chooseClient(qint64 order);
    bool choosePerson(qint64 order);
    bool chooseArticle(qint64 order);

    OrderInfo info(qint64 order);
    // The text of the printed order (КО-1 / КО-2), firm 1 issuing it.
    print::CashOrderText orderText(qint64 order);

    // The checks before paying `order` into documents, each refusal said:
    // a sum above zero, an open order of this cashier, of the firm, whose
    // client has documents.
    bool mayPay(qint64 order);

    enum class PayMode { CurrentDocument, ByBalance };
    // "В накладные >>": pays the order into `document` (CurrentDocument), or
    // over the client's documents from the oldest while any is owed
    // (ByBalance), and makes the order final.
    bool payIntoDocuments(qint64 order, PayMode mode, qint64 document = 0);

    // "Удалить": the order with the payments it made, after the question
    // when it made any; the documents' paid totals follow.
    bool remove(qint64 order);

    // "X": toggles finality of `orders` (the current one, or it and every
    // one below it); when another cashier's order is among them the system
    // password is asked, and without it only the cashier's own change. The
    // number toggled.
    int toggleFinal(const QList<qint64>& orders);

    // "x": the system password that unlocks "X" in the window.
    bool unlockClosing();

    // The day's cash payments (method up to 1) that no order made or
    // carried yet, summed by payer and person: one unnumbered firm order
    // for each positive sum, which from then on carries those payments
    // (their KodOrder), in the same transaction; the number made. Run again
    // it makes nothing new: a payment reaches the cash book once.
    int generateFromPayments(bool incoming, const QDate& day);

    // Opening the cash desk or its cash book: today's cash payments not yet
    // in an order carried into orders of both kinds, as above, so the book
    // holds the day's cash; the number made.
    int carryTodaysCashPayments();

    // Today's orders of the kind among `orders` that the current cashier
    // made and that are not final, deleted; the payments they carried stay,
    // carried by no order. The number deleted.
    int deleteToday(const QList<qint64>& orders, bool incoming);

    // The payments made by `order`, wherever their client.
    QList<qint64> paymentsOf(qint64 order, bool incoming);

    // The orders dated `from`..`to` (every order when `byDate` is off), by
    // date and code.
    std::vector<OrderRow> list(bool byDate, const QDate& from, const QDate& to);
    // The documents of the order's client an order of its kind pays (sales
    // invoices for an incoming one, receipts for an outgoing one), and the
    // payments made to that client; none for an order without a client.
    std::vector<DocumentDue> documentsOf(qint64 order);
    std::vector<ClientPayment> clientPayments(qint64 order);

private:
    bool allowed();                           // the cash desk's right, refusal said
    bool refuseUnlessOwnOpen(qint64 order);   // says why when it refuses
    bool choose(qint64 order, const QVariantHash& fields);
    int makeOrdersFromPayments(bool incoming, const QDate& day);

    store::rules::RuleContext& m_ctx;
    MoneyQuestions& m_questions;
};

} // namespace lv::money
