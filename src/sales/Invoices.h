#pragma once
// Sales invoices on the sales desk: creating and deleting them, their
// header (date, client, seller, payment type, shipping date, status,
// numbers), the manual and period locks, and the invoice list's switches
// and searches. Every operation takes the code of the invoice it works on
// and asks the person only through ctx.prompt and the window callbacks
// below; none holds a transaction open while it waits for an answer.
//
// Locks. `KodPoruch` holds the key of the agent commission an invoice
// belongs to (a PORUCH key, always above 0). A manual lock is the value
// kManualLock (−1), which no commission key can take, so a manually locked
// invoice never appears inside commission 1 and a commission's invoice is
// never mistaken for a manual lock. Any value other than 0 locks the
// invoice: its header refuses every change with kLockedMessage.
//
// Every change runs as one write transaction of the store: the invoice, its
// lines, its payments, the drawn counter, the client's sales total and the
// journal entry are stored together or not at all. Lines and payments are
// reached by key (Kod_Nakladnoi, KOD_SHETA), whatever any view's filter hides.

#include "sales/SalesQuestions.h"
#include "store/schema/FieldKey.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <unordered_map>

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::sales {

using store::rules::RuleContext;

// Module rights.
inline constexpr int kInvoiceRight = 11;     // add, delete, date, client, shipping date
inline constexpr int kListToolsRight = 5;    // "&№/[...]" and the filter builder

// ---- locks

inline constexpr qint64 kManualLock = -1;
// Shown when a locked invoice is to be changed.
inline constexpr const char* kLockedMessage = "Текущий документ заблокирован - откройте новую накладную!";
// Titles of the desk's information and yes/no boxes, and the refusal for a
// line whose stock lot is gone.
inline const QString kMessage = QStringLiteral("Сообщение");
inline const QString kConfirm = QStringLiteral("Подтверждение");
inline const QString kNotInStock = QStringLiteral("Товар не найден на складе!");

enum class InvoiceLock { None, Manual, Commission };
// The lock of the current record of a view over NAKLAD.
InvoiceLock lockOf(store::View& naklad);
// The lock of invoice `invoice` as stored (None when there is no such invoice).
InvoiceLock lockOf(RuleContext& ctx, qint64 invoice);
inline bool isLocked(store::View& naklad) { return lockOf(naklad) != InvoiceLock::None; }
// The desk's lock text: "Код поручения [" + commission key + "]" for a
// commission, "Код поручения [1]" for the manual lock (as the desk has always
// shown it), empty when unlocked.
QString lockText(store::View& naklad);
// Puts the manual lock on every free invoice dated from `from` to `to` (by
// date and key, whatever a list shows); invoices of a commission and those
// already locked keep their KodPoruch. Runs inside the caller's write
// transaction; returns how many it locked.
int lockFreeInvoicesDated(RuleContext& ctx, const QDate& from, const QDate& to);

// ---- the client's sales total

// Adds `amount` (negative to subtract) to `Klient_.Rashod` of client `client`,
// by key, when "отражать суммы в справочнике клиентов/поставщиков"
// (CheckBoxNakladSumKlient) is set and the client is not 0. Joins the
// caller's transaction. Throws StoreError when the record cannot be changed.
void addToClientSales(RuleContext& ctx, qint64 client, double amount);

// ---- production

// True when a production batch of invoice `invoice` is posted to stock
// (PRODCUST.Met_Raznoski): its lines, client and prices then stay as they are.
bool productionPosted(RuleContext& ctx, qint64 invoice);

// ---- payments shown when an invoice with payments is to be deleted

// One row per payment of invoice `kod` in payment order, then the row
// "ИТОГО" with their sum and the invoice's Payment + " по расчету в документе".
QList<PaymentRow> paymentRows(RuleContext& ctx, qint64 kod);

// ---- the desk's operations

class Invoices {
public:
    Invoices(RuleContext& ctx, SalesQuestions& questions);

    // Every operation on an invoice below takes the invoice's code; the desk
    // passes its current invoice. An invoice named by code is changed where
    // it is stored: the desk's list only takes part (and its record rules
    // run) when it stands on that invoice, and no view is moved to it.

    // "+" / F2 (right 11). Asks "Добавить накладную?"; the new invoice is
    // dated today, made by the current user, with the default seller
    // (SpinEditNakladKodProdavca), its shipper, the default payment type
    // (SpinEditNakladMet), the client system.Sum_User or, when that is 0, the
    // client chosen through SalesQuestions::chooseClient (journalled "Смена клиента"),
    // external when "&Да" of the list is on, and with Kod as its numbers when
    // CheckBoxKodvNomerNaklad is set. The new invoice becomes current.
    bool add();
    // "-" / F3 (right 11). Asks "Удалить документ?"; refuses an invoice with
    // lines ("В документе имеется товар!") or payments (SalesQuestions::showPayments
    // captioned "Удалите сначала оплаты по накладной");
    // otherwise takes its sum off the client's total and deletes it with its
    // notes.
    bool remove(qint64 invoice);

    // "Да&та" (right 11, own invoice): asks "Изменить дату документа ?",
    // then chooseDate; the date goes to the header (journalled), every line
    // and the invoice's production records.
    bool changeDate(qint64 invoice);
    // "Кл&иент" (right 11, own invoice): refused when the invoice's
    // production is posted to stock or a line's goods were sent to other
    // trading points; the chosen client goes to Kod_Klienta and Kod_GruzPol
    // (journalled "Смена клиента"), every line and every payment, and the
    // invoice sum moves from the old client's total to the new one's.
    bool changeClient(qint64 invoice);
    // The seller box: refused while a line's goods were sent to other trading
    // points; sets Kod_Prodavca and its shipper Kod_GruzOut, and the seller
    // of every line.
    bool changeSeller(qint64 invoice, qint64 seller);
    // The payment-type box: Met of the header (journalled with the operation
    // text of the previous journalled change) and of every line.
    bool changePaymentType(qint64 invoice, qint64 met);
    // "Грузополучатель<=" / "Грузоотправитель=>" of the invoice note window
    // (right 11, own invoice): the client chosen through chooseClient, opened
    // on the one the invoice holds, becomes its consignee (Kod_GruzPol) or
    // its consignor (Kod_GruzOut).
    bool chooseConsignee(qint64 invoice, bool consignor);
    // "Р&еализация до" (right 11): chooseDate set to DateReal.
    bool chooseShippingDate(qint64 invoice);
    // Double-click on the invoice date (right 11): DateReal = Data, then
    // "Вы поменяли дату реализации=дате выписки!".
    bool shippingDateFromInvoiceDate(qint64 invoice);
    // "ПО" (own invoice): inverts Legal (journalled "Смена статуса") and
    // copies it into every line.
    bool toggleStatus(qint64 invoice);

    // Right 5 for the number operations below, checked (and a refusal shown)
    // before a menu of them is offered; each operation checks it again.
    bool mayChangeNumbers();
    // Entering the invoice number box of an external invoice: draws the next
    // system.N_po into N_nakladnoi (journalled, previous operation text) and
    // every line's N_Nakladnoi. An internal invoice keeps its number (false).
    bool enterInvoiceNumber(qint64 invoice);
    // A number typed into the box: N_nakladnoi and every line's N_Nakladnoi.
    bool setInvoiceNumber(qint64 invoice, qint64 number);
    // Entering the tax invoice number box: draws system.N_SHET into N_SHET
    // (journalled "Смена № с/ф").
    bool enterTaxInvoiceNumber(qint64 invoice);
    // Entering the certificate order number box of an external invoice:
    // draws system.N_ScetFact into N_ScetFact. Internal: nothing (false).
    bool enterCertificateOrderNumber(qint64 invoice);

    // Before a form that shows a number of invoice `invoice` is printed:
    // the invoice number (N_nakladnoi) or the tax invoice number (N_SHET).
    // A number the invoice has (not empty, not 0) stands. One it lacks is
    // given as the number boxes give it, in one transaction with the
    // invoice and journalled "Номер при печати": an external invoice's
    // number and every tax invoice number are drawn from their counters
    // (system.N_po, system.N_SHET), an internal invoice takes the number
    // typed into SalesQuestions::invoiceNumber, on its header and every
    // line. The print right is all it needs: printing is not a change of
    // the number boxes (right 5) nor of the creating operator. A locked
    // invoice gets no number. None: the invoice still has no number
    // (cancelled, locked or failed, each said), and the form is not printed.
    enum class PrintedNumber { Invoice, TaxInvoice };
    struct NumberForPrint {
        qint64 number = 0;
        bool issued = false;   // given just now
    };
    std::optional<NumberForPrint> numberForPrint(qint64 invoice, PrintedNumber which);

    // "x" beside each lock button: enables it after the supervisor password, disables it
    // without a check. Returns whether the lock button is now enabled.
    bool switchSingleLock();
    bool switchPeriodLock();
    bool singleLockEnabled() const { return m_singleLock; }
    bool periodLockEnabled() const { return m_periodLock; }
    // "X" of "БЛОКИРОВКА НАКЛАДНОЙ" (when enabled): a free invoice takes the
    // manual lock, a manually locked one is freed. An invoice inside a
    // commission is left alone (false).
    bool toggleManualLock(qint64 invoice);
    // "X" of "БЛОКИРОВКА НАКЛАДНЫХ" (when enabled): every free invoice dated
    // from `from` to `to` takes the manual lock, whatever the list shows;
    // invoices inside a commission keep their commission. Returns how many
    // were locked, or -1 when refused or failed.
    int lockPeriod(const QDate& from, const QDate& to);

private:
    store::View& naklad();
    store::View* shownHeader(qint64 kod);
    QVariant headerValue(qint64 kod, store::FieldKey field);
    InvoiceLock lockOfInvoice(qint64 kod);
    bool refuseWhenLocked(qint64 kod);
    bool runUnit(const QString& failText, const std::function<void()>& body);
    void saveHeader(qint64 kod, bool journal, const QString& operation, const std::function<void(store::View&)>& change);
    void setOnLines(qint64 kod, store::FieldKey field, const QVariant& value);
    bool goodsSentElsewhere(qint64 kod);

    RuleContext& m_ctx;
    SalesQuestions& m_questions;
    bool m_singleLock = false;
    bool m_periodLock = false;
};

// ---- the invoice list

// The switches of the window "Сервис": "&Да", "&Фильтр на текущую дату",
// "Фильтр по &оператору", as the window first shows them; the list's filter
// reads them from WindowState::invoiceList.
struct ListSwitches {
    bool legal = false;
    bool today = true;
    bool byOperator = true;
};
ListSwitches listSwitches(const RuleContext& ctx);
// Sets the switches and reads the list again: it keeps its invoice while
// the switches let it through, else it goes to its first invoice.
void applyListSwitches(RuleContext& ctx, const ListSwitches& switches);
// "Вкл./&Выкл. фильтра": switching it off shows every invoice and moves to the last one.
void setListFiltered(RuleContext& ctx, bool on);

// The search boxes of the list: each locates the first listed invoice whose
// field equals the typed value exactly. Empty or unreadable text does nothing.
enum class InvoiceSearch {
    Code,               // Kod, "Поиск по коду документа"
    Number,             // N_nakladnoi, "Поиск по № ПО"
    Total,              // SumSkid, "Поиск по общей сумме документа"
    CertificateOrder,   // N_ScetFact, "Поиск по № ПО за сертификат"
    CertificateSum,     // SUM_Sertifikat, "Поиск по сумме за серификат"
    Date,               // Data, "Поиск по дате документа"
};
bool findInvoice(RuleContext& ctx, InvoiceSearch search, const QString& typed);

// What the payments (HISTORYP) of each of `invoices` add up to, in one
// read for them all: what the invoice list shows as paid beside the amount
// due. An invoice without payments is absent.
std::unordered_map<qint64, double> paidSums(RuleContext& ctx, const QVariantList& invoices);

// "Н/[Р]": lines only → invoice list only → list beside the lines → lines only.
enum class ListLayout { Lines, List, ListBesideLines };
ListLayout nextLayout(ListLayout layout);
QString layoutCaption(ListLayout layout);   // "Н/[Р]", "[Н]/Р", "[Н/Р]"

} // namespace lv::sales
