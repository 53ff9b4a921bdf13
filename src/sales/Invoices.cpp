#include "sales/Invoices.h"

#include "sales/InvoiceTotals.h"

#include "config/Settings.h"
#include "datamodule/Atomic.h"
#include "platform/Money.h"
#include "platform/Clock.h"
#include "sales/DeskHelpers.h"
#include "store/Figures.h"
#include "store/RecordByCode.h"
#include "store/StoreError.h"
#include "store/StoredRow.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/View.h"
#include "datamodule/rules/CalcFormulas.h"
#include "datamodule/rules/Counters.h"
#include "datamodule/rules/Journal.h"
#include "datamodule/rules/RecordFilters.h"
#include "datamodule/rules/RuleContext.h"
#include "store/schema/Keys.h"

#include <optional>

using lv::store::DmView;

namespace lv::sales {

using store::StoreError;
using store::View;
using store::ViewState;
namespace keys = store::keys;

namespace {

const QString kError = QStringLiteral("Ошибка");

const QString kSentElsewhere = QStringLiteral("Товар разнесен на другие склады -\rДля возврата верните товар с других складов!");
const QString kSentElsewhereSeller =
    QStringLiteral("Товар разнесен на другие склады -\rДля возврата верните товар с других складов\rи произведите корректировку продавца!");
const QString kInProduction = QStringLiteral("Данная накладная задействована в производстве изменения недопустимы!");
const QString kHasGoods = QStringLiteral("В документе имеется товар!");
const QString kRemovePaymentsFirst = QStringLiteral("Удалите сначала оплаты по накладной");

using store::rules::Refusal;

// Raises the journal flag of Naklad for one header save and lowers it on
// every way out. An empty text keeps the operation text of the previous
// journalled change.
class JournalFlag {
public:
    JournalFlag(RuleContext& ctx, const QString& operation) : m_ctx(ctx)
    {
        if (!operation.isEmpty()) m_ctx.operationText = operation;
        m_ctx.journalFlags[DmView::Naklad] = 1;
    }
    ~JournalFlag() { m_ctx.journalFlags[DmView::Naklad] = 0; }
    JournalFlag(const JournalFlag&) = delete;
    JournalFlag& operator=(const JournalFlag&) = delete;

private:
    RuleContext& m_ctx;
};

// A view of its own over the records of `table` whose index `index` leads
// with `key`: the by-key reach of an operation, free of every window filter.
class ByKey {
public:
    ByKey(store::Store& s, store::TableKey table, const char* index, const QVariant& key) : view(s, table.db, table)
    {
        view.setIndexName(QString::fromLatin1(index));
        view.setRange({key}, {key});
        view.open();   // stands on the first record: walks start there, once
    }
    template <typename Fn>
    void each(Fn fn)
    {
        for (; !view.eof(); view.next()) fn(view);
    }
    template <typename Pred>
    bool any(Pred pred)
    {
        for (; !view.eof(); view.next())
            if (pred(view)) return true;
        return false;
    }
    View view;
};

// The shipper of a seller firm: REKVIZ.Kod_GruzOut; empty when the firm is unknown.
QVariant shipperOf(RuleContext& ctx, qint64 seller)
{
    store::RecordByCode firm(ctx.dm.store(), keys::Rekviz::table, keys::Rekviz::KOD, seller);
    if (!firm.found()) return {};
    return firm.view.value(keys::Rekviz::Kod_GruzOut);
}

QString message(const std::exception& e)
{
    if (const auto* se = dynamic_cast<const StoreError*>(&e)) return se->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// ------------------------------------------------------------------ locks

namespace {

InvoiceLock lockOfCode(double code)
{
    if (code > 0) return InvoiceLock::Commission;
    if (code == double(kManualLock)) return InvoiceLock::Manual;
    return InvoiceLock::None;
}

} // namespace

InvoiceLock lockOf(View& naklad)
{
    return naklad.recordId() == 0 ? InvoiceLock::None : lockOfCode(naklad.asDouble(keys::Naklad::KodPoruch));
}

InvoiceLock lockOf(RuleContext& ctx, qint64 invoice)
{
    const store::StoredRow header(ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table, invoice);
    return header.found() ? lockOfCode(header.asDouble(keys::Naklad::KodPoruch)) : InvoiceLock::None;
}

QString lockText(View& naklad)
{
    switch (lockOf(naklad)) {
    case InvoiceLock::None: return {};
    case InvoiceLock::Manual: return QStringLiteral("Код поручения [1]");
    case InvoiceLock::Commission:
        return QStringLiteral("Код поручения [") + store::toText(naklad.value(keys::Naklad::KodPoruch)) + QLatin1Char(']');
    }
    return {};
}

// ------------------------------------------------------------------ client total, payments

void addToClientSales(RuleContext& ctx, qint64 client, double amount)
{
    // One keeper of the client's sales total: the one the totals use.
    if (amount != 0) klientRashodEdit(ctx, client, amount, QStringLiteral("+"));
}

QList<PaymentRow> paymentRows(RuleContext& ctx, qint64 kod)
{
    QList<PaymentRow> rows;
    double total = 0;
    ByKey pays(ctx.dm.store(), keys::HistoryP::table, "KodSheta", kod);
    pays.each([&](View& p) {
        const double sum = p.asDouble(keys::HistoryP::SUM);
        total += sum;
        rows << PaymentRow{store::rules::dateText(p.asDate(keys::HistoryP::DATA)), store::rules::numberText(sum),
                           p.asString(keys::HistoryP::PS).trimmed()};
    });
    if (rows.isEmpty()) return rows;
    store::RecordByCode header(ctx.dm.store(), keys::Naklad::table, kod);
    const double payment = header.found() ? header.view.asDouble(keys::Naklad::Payment) : 0.0;
    rows << PaymentRow{QStringLiteral("ИТОГО"), store::rules::numberText(platform::roundMoney(total)),
                       store::rules::numberText(payment) + QStringLiteral(" по расчету в документе")};
    return rows;
}

// ------------------------------------------------------------------ the desk

Invoices::Invoices(RuleContext& ctx, SalesQuestions& questions) : m_ctx(ctx), m_questions(questions) {}

View& Invoices::naklad()
{
    return m_ctx.dm.view(DmView::Naklad);
}

// The desk's list when it stands on invoice `kod`: it may hold an edit not
// yet posted, and a change made through it runs its record rules.
View* Invoices::shownHeader(qint64 kod)
{
    View& n = naklad();
    return kod != 0 && n.isOpen() && n.recordId() != 0 && n.asInt(keys::Naklad::Kod) == kod ? &n : nullptr;
}

// A header field of invoice `kod` as the desk shows it, else as stored.
QVariant Invoices::headerValue(qint64 kod, store::FieldKey field)
{
    if (View* n = shownHeader(kod)) return n->value(field);
    return store::StoredRow(m_ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table, kod).value(field);
}

InvoiceLock Invoices::lockOfInvoice(qint64 kod)
{
    View* n = shownHeader(kod);
    return n ? lockOf(*n) : lockOf(m_ctx, kod);
}

bool Invoices::refuseWhenLocked(qint64 kod)
{
    if (lockOfInvoice(kod) == InvoiceLock::None) return false;
    m_ctx.prompt.inform(kMessage, QString::fromUtf8(kLockedMessage));
    return true;
}

bool Invoices::runUnit(const QString& failText, const std::function<void()>& body)
{
    store::rules::OnFailure onFailure;
    if (!failText.isEmpty()) onFailure.text = [&failText](const QString&) { return failText; };
    // Edits left open by the failure are dropped before the rollback
    // re-reads the views.
    onFailure.cleanUp = [this] {
        for (DmView key : {DmView::Naklad, DmView::Gurnal, DmView::system}) {
            View& v = m_ctx.dm.view(key);
            if (v.isOpen() && v.state() != ViewState::Browse) {
                try {
                    v.cancel();
                } catch (const std::exception&) {
                }
            }
        }
    };
    return store::rules::atomically(m_ctx, body, onFailure);
}

// Saves a header change of invoice `kod`. Through the list view when it
// stands on the invoice, so the view's rules (journal, cash limit,
// siblings) run; otherwise through a view of its own, journalled the same
// way, and the list is not moved.
void Invoices::saveHeader(qint64 kod, bool journal, const QString& operation, const std::function<void(View&)>& change)
{
    if (View* n = shownHeader(kod)) {
        std::optional<JournalFlag> flag;
        if (journal) flag.emplace(m_ctx, operation);
        n->edit();
        change(*n);
        n->post();
        return;
    }
    store::RecordByCode record(m_ctx.dm.store(), keys::Naklad::table, kod);
    if (!record.found()) throw StoreError(QStringLiteral("Накладная %1 удалена другим пользователем.").arg(kod));
    View& own = record.view;
    if (journal && !operation.isEmpty()) m_ctx.operationText = operation;
    own.edit();
    if (journal)
        store::rules::gurnalOpen(m_ctx, store::rules::salesHeaderImage(own), 1, m_ctx.pointCode(), 1, 1);
    change(own);
    if (journal) store::rules::gurnalClose(m_ctx, store::rules::salesHeaderImage(own));
    own.post();
}

void Invoices::setOnLines(qint64 kod, store::FieldKey field, const QVariant& value)
{
    ByKey lines(m_ctx.dm.store(), keys::Rashod::table, "kod_naklad", kod);
    const QString name = field.name();
    lines.each([&](View& l) {
        l.edit();
        l.setValue(name, value);
        l.post();
    });
}

bool productionPosted(RuleContext& ctx, qint64 invoice)
{
    store::Store& s = ctx.dm.store();
    return s.anyFlagged(s.table(keys::ProdCust::table.db, keys::ProdCust::table), keys::ProdCust::Nakladnaj, invoice,
                        keys::ProdCust::Met_Raznoski);
}

bool Invoices::goodsSentElsewhere(qint64 kod)
{
    store::Store& s = m_ctx.dm.store();
    ByKey lines(s, keys::Rashod::table, "kod_naklad", kod);
    return lines.any([&](View& line) {
        ByKey rows(s, keys::SkladR::table, "Kpd_Prihoda", line.asInt(keys::Rashod::Kod));
        return rows.any([](View& r) { return r.asBool(keys::SkladR::Move_); });
    });
}

bool Invoices::add()
{
    // Invariants: the new invoice is the current user's, dated today, and is
    // stored with its client, its numbers and the journal of the client
    // choice in one transaction, or not at all. No transaction is open while
    // the client directory is shown.
    if (!m_ctx.checkModule(kInvoiceRight)) return false;
    if (!m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Добавить накладную?"))) return false;

    config::Settings& set = m_ctx.settings;
    std::optional<qint64> chosen;
    qint64 defaultClient = 0;
    try {
        View& sys = m_ctx.dm.view(DmView::system);
        sys.refresh();
        if (sys.recordId() != 0) {
            defaultClient = sys.asInt(keys::System::Sum_User);
            if (defaultClient == 0) chosen = m_questions.chooseClient(0);
        }
    } catch (const std::exception&) {
        m_ctx.prompt.error(kError, QStringLiteral("Повторите, пожалуйста операцию [+] добавить новой документ!"));
        return false;
    }

    qint64 kod = 0;
    const bool done = runUnit(QStringLiteral("Повторите, пожалуйста операцию [+] добавить новой документ!"), [&] {
        const QDate today = platform::Clock::today();
        const qint64 seller = set.number(QStringLiteral("SpinEditNakladKodProdavca"));
        View& n = naklad();
        n.append();
        n.setValue(keys::Naklad::NP5SUM, 0.0);
        n.setValue(keys::Naklad::NP3SUM, 0.0);
        n.setValue(keys::Naklad::Payment, 0.0);
        n.setValue(keys::Naklad::Data, today);
        if (set.checked(QStringLiteral("CheckBoxDataReal"))) n.setValue(keys::Naklad::DateReal, today);
        n.setValue(keys::Naklad::CreateDate, today);
        n.setValue(keys::Naklad::Operator, m_ctx.userCode());
        n.setValue(keys::Naklad::Kod_Prodavca, seller);
        n.setValue(keys::Naklad::Met, set.number(QStringLiteral("SpinEditNakladMet")));
        n.setValue(keys::Naklad::Kod_GruzOut, shipperOf(m_ctx, seller));
        if (defaultClient != 0) n.setValue(keys::Naklad::Kod_Klienta, defaultClient);
        n.setValue(keys::Naklad::Legal, m_ctx.windows.invoiceList.legal);
        n.post();
        // The write lock is held and keys only grow: the highest key is the new invoice.
        kod = store::highestCode(m_ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table);
        if (chosen) {
            saveHeader(kod, true, QStringLiteral("Смена клиента"), [&](View& v) {
                v.setValue(keys::Naklad::Kod_Klienta, *chosen);
                v.setValue(keys::Naklad::Kod_GruzPol, *chosen);
            });
        }
        if (set.checked(QStringLiteral("CheckBoxKodvNomerNaklad"))) {
            saveHeader(kod, false, {}, [&](View& v) {
                v.setValue(keys::Naklad::N_nakladnoi, kod);
                v.setValue(keys::Naklad::N_SHET, kod);
            });
        }
    });
    if (!done) return false;
    View& n = naklad();
    n.refresh();
    n.locate(keys::Naklad::Kod, kod);
    return true;
}

bool Invoices::remove(qint64 kod)
{
    // Invariants: an invoice is deleted only when it has no line and no
    // payment, both counted by key inside the deleting transaction; its
    // notes, the client's sales total and the header change together.
    if (!m_ctx.checkModule(kInvoiceRight)) return false;
    if (kod == 0) return false;
    if (refuseWhenLocked(kod)) return false;
    if (!m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Удалить документ?"))) return false;

    store::Store& s = m_ctx.dm.store();
    auto hasLines = [&] { return ByKey(s, keys::Rashod::table, "kod_naklad", kod).view.recordCount() > 0; };
    auto hasPayments = [&] { return ByKey(s, keys::HistoryP::table, "KodSheta", kod).view.recordCount() > 0; };
    try {
        if (hasLines()) {
            m_ctx.prompt.inform(kMessage, kHasGoods);
            return false;
        }
        if (hasPayments()) {
            const QList<PaymentRow> rows = paymentRows(m_ctx, kod);
            m_questions.showPayments(kRemovePaymentsFirst, rows);
            return false;
        }
    } catch (const std::exception& e) {
        m_ctx.prompt.error(kError, message(e));
        return false;
    }

    const bool done = runUnit({}, [&] {
        if (hasLines()) throw Refusal(kHasGoods);   // added by another copy since the question
        if (hasPayments()) throw Refusal(kRemovePaymentsFirst);
        View* shown = shownHeader(kod);
        std::optional<store::RecordByCode> own;
        if (!shown) {
            own.emplace(s, keys::Naklad::table, kod);
            if (!own->found()) throw StoreError(QStringLiteral("Накладная %1 удалена другим пользователем.").arg(kod));
        }
        View& n = shown ? *shown : own->view;
        if (isLocked(n)) throw Refusal(QString::fromUtf8(kLockedMessage));
        addToClientSales(m_ctx, n.asInt(keys::Naklad::Kod_Klienta), -n.asDouble(keys::Naklad::SumSkid));
        ByKey notes(s, keys::Ps::table, "KodShet", kod);
        while (!notes.view.isEmpty()) {
            notes.view.first();
            notes.view.remove();
        }
        n.remove();
    });
    return done;
}

bool Invoices::changeDate(qint64 kod)
{
    // Invariants: the header, every line and the invoice's production
    // records carry the same date after the change; the header change is
    // journalled "Изменить дату документа".
    if (!m_ctx.checkModule(kInvoiceRight)) return false;
    if (kod == 0) return false;
    if (refuseWhenLocked(kod)) return false;
    if (!checkOperator(m_ctx, kod)) return false;
    if (!m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Изменить дату документа ?"))) return false;
    const std::optional<QDate> date = m_questions.chooseDate(store::toDate(headerValue(kod, keys::Naklad::Data)));
    if (!date) return false;
    const bool done = runUnit({}, [&] {
        saveHeader(kod, true, QStringLiteral("Изменить дату документа"),
                   [&](View& v) { v.setValue(keys::Naklad::Data, *date); });
        setOnLines(kod, keys::Rashod::Data, *date);
        ByKey batches(m_ctx.dm.store(), keys::ProdCust::table, "Naklad", kod);
        batches.each([&](View& b) {
            b.edit();
            b.setValue(keys::ProdCust::Data, *date);
            b.post();
        });
    });
    return done;
}

bool Invoices::changeClient(qint64 kod)
{
    // Invariants: header (Kod_Klienta = Kod_GruzPol), every line and every
    // payment name the same client afterwards; the invoice sum leaves the
    // old client's total and joins the new one's in the same transaction;
    // the header change is journalled "Смена клиента".
    if (!m_ctx.checkModule(kInvoiceRight)) return false;
    if (kod == 0) return false;
    if (refuseWhenLocked(kod)) return false;
    try {
        if (productionPosted(m_ctx, kod)) {
            m_ctx.prompt.inform(kMessage, kInProduction);
            return false;
        }
        if (!checkOperator(m_ctx, kod)) return false;
        if (goodsSentElsewhere(kod)) {
            m_ctx.prompt.inform(kMessage, kSentElsewhere);
            return false;
        }
    } catch (const std::exception& e) {
        m_ctx.prompt.error(kError, message(e));
        return false;
    }
    const std::optional<qint64> client =
        m_questions.chooseClient(store::toInt(headerValue(kod, keys::Naklad::Kod_Klienta)));
    if (!client) return false;
    const bool done = runUnit({}, [&] {
        if (productionPosted(m_ctx, kod)) throw Refusal(kInProduction);
        if (goodsSentElsewhere(kod)) throw Refusal(kSentElsewhere);
        const double sum = store::toDouble(headerValue(kod, keys::Naklad::SumSkid));
        addToClientSales(m_ctx, store::toInt(headerValue(kod, keys::Naklad::Kod_Klienta)), -sum);
        saveHeader(kod, true, QStringLiteral("Смена клиента"), [&](View& v) {
            v.setValue(keys::Naklad::Kod_Klienta, *client);
            v.setValue(keys::Naklad::Kod_GruzPol, *client);
        });
        setOnLines(kod, keys::Rashod::Kod_klienta, *client);
        ByKey pays(m_ctx.dm.store(), keys::HistoryP::table, "KodSheta", kod);
        pays.each([&](View& p) {
            p.edit();
            p.setValue(keys::HistoryP::KOD_PLAT, *client);
            p.post();
        });
        addToClientSales(m_ctx, *client, sum);
    });
    return done;
}

bool Invoices::changeSeller(qint64 kod, qint64 seller)
{
    // Invariants: the header's seller and shipper and every line's seller
    // agree afterwards; no seller changes while goods of a line were sent to
    // other trading points.
    if (kod == 0) return false;
    if (refuseWhenLocked(kod)) return false;
    if (store::toInt(headerValue(kod, keys::Naklad::Kod_Prodavca)) == seller) return true;
    try {
        if (goodsSentElsewhere(kod)) {
            m_ctx.prompt.inform(kMessage, kSentElsewhereSeller);
            return false;
        }
    } catch (const std::exception& e) {
        m_ctx.prompt.error(kError, message(e));
        return false;
    }
    const bool done = runUnit({}, [&] {
        if (goodsSentElsewhere(kod)) throw Refusal(kSentElsewhereSeller);
        const QVariant shipper = shipperOf(m_ctx, seller);
        saveHeader(kod, false, {}, [&](View& v) {
            v.setValue(keys::Naklad::Kod_Prodavca, seller);
            v.setValue(keys::Naklad::Kod_GruzOut, shipper);
        });
        setOnLines(kod, keys::Rashod::Kod_Prodavca, seller);
    });
    return done;
}

bool Invoices::changePaymentType(qint64 kod, qint64 met)
{
    // Invariants: header and every line carry the same payment type; the
    // header change is journalled under the previous operation text.
    if (kod == 0) return false;
    if (refuseWhenLocked(kod)) return false;
    if (store::toInt(headerValue(kod, keys::Naklad::Met)) == met) return true;
    const bool done = runUnit({}, [&] {
        saveHeader(kod, true, {}, [&](View& v) { v.setValue(keys::Naklad::Met, met); });
        setOnLines(kod, keys::Rashod::Met, met);
    });
    return done;
}

bool Invoices::chooseShippingDate(qint64 kod)
{
    // Invariant: only DateReal of the header changes.
    if (!m_ctx.checkModule(kInvoiceRight)) return false;
    if (kod == 0) return false;
    if (refuseWhenLocked(kod)) return false;
    const std::optional<QDate> date = m_questions.chooseDate(store::toDate(headerValue(kod, keys::Naklad::DateReal)));
    if (!date) return false;
    return runUnit({}, [&] { saveHeader(kod, false, {}, [&](View& v) { v.setValue(keys::Naklad::DateReal, *date); }); });
}

bool Invoices::chooseConsignee(qint64 kod, bool consignor)
{
    // Invariant: only the header's consignee or consignor changes.
    if (!m_ctx.checkModule(kInvoiceRight)) return false;
    if (kod == 0 || !checkOperator(m_ctx, kod)) return false;
    const store::FieldKey field = consignor ? keys::Naklad::Kod_GruzOut : keys::Naklad::Kod_GruzPol;
    const std::optional<qint64> chosen = m_questions.chooseClient(store::toInt(headerValue(kod, field)));
    if (!chosen) return false;
    return runUnit({}, [&] { saveHeader(kod, false, {}, [&](View& v) { v.setValue(field, *chosen); }); });
}

bool Invoices::shippingDateFromInvoiceDate(qint64 kod)
{
    // Invariant: only DateReal of the header changes, to the invoice date.
    if (!m_ctx.checkModule(kInvoiceRight)) return false;
    if (kod == 0) return false;
    if (refuseWhenLocked(kod)) return false;
    const bool done = runUnit({}, [&] {
        saveHeader(kod, false, {}, [&](View& v) { v.setValue(keys::Naklad::DateReal, v.value(keys::Naklad::Data)); });
    });
    if (done) m_ctx.prompt.inform(kMessage, QStringLiteral("Вы поменяли дату реализации=дате выписки!"));
    return done;
}

bool Invoices::toggleStatus(qint64 kod)
{
    // Invariants: header and every line carry the same status; the header
    // change is journalled "Смена статуса".
    if (kod == 0) return false;
    if (refuseWhenLocked(kod)) return false;
    if (!checkOperator(m_ctx, kod)) return false;
    const bool done = runUnit({}, [&] {
        bool legal = false;
        saveHeader(kod, true, QStringLiteral("Смена статуса"), [&](View& v) {
            legal = !v.asBool(keys::Naklad::Legal);
            v.setValue(keys::Naklad::Legal, legal);
        });
        setOnLines(kod, keys::Rashod::Legal, legal);
    });
    return done;
}

constexpr int kNumberRight = 5;   // "&№/[...]" and the number boxes

bool Invoices::mayChangeNumbers()
{
    return m_ctx.checkModule(kNumberRight);
}

bool Invoices::enterInvoiceNumber(qint64 kod)
{
    // Invariants: the counter system.N_po is raised and the invoice takes the
    // raised value in one transaction, so two copies never draw the same
    // number and a failed save gives the number back; header and every line
    // carry the same number.
    if (kod == 0) return false;
    // The window guards the number box with right 5; the operation checks it too.
    if (!m_ctx.checkModule(kNumberRight) || !checkOperator(m_ctx, kod)) return false;
    if (refuseWhenLocked(kod)) return false;
    if (!store::toBool(headerValue(kod, keys::Naklad::Legal))) return false;
    const bool done = runUnit({}, [&] {
        const qint64 number = store::rules::drawNumber(m_ctx, m_ctx.firmCode(), keys::System::N_po);
        saveHeader(kod, true, {}, [&](View& v) { v.setValue(keys::Naklad::N_nakladnoi, number); });
        setOnLines(kod, keys::Rashod::N_Nakladnoi, number);
    });
    return done;
}

bool Invoices::setInvoiceNumber(qint64 kod, qint64 number)
{
    // Invariant: header and every line carry the typed number.
    if (kod == 0) return false;
    // The window guards the number box with right 5; the operation checks it too.
    if (!m_ctx.checkModule(kNumberRight) || !checkOperator(m_ctx, kod)) return false;
    if (refuseWhenLocked(kod)) return false;
    const bool done = runUnit({}, [&] {
        saveHeader(kod, false, {}, [&](View& v) { v.setValue(keys::Naklad::N_nakladnoi, number); });
        setOnLines(kod, keys::Rashod::N_Nakladnoi, number);
    });
    return done;
}

bool Invoices::enterTaxInvoiceNumber(qint64 kod)
{
    // Invariants: system.N_SHET is raised and the invoice takes the raised
    // value in one transaction; journalled "Смена № с/ф".
    if (kod == 0) return false;
    // The window guards the number box with right 5; the operation checks it too.
    if (!m_ctx.checkModule(kNumberRight) || !checkOperator(m_ctx, kod)) return false;
    if (refuseWhenLocked(kod)) return false;
    return runUnit({}, [&] {
        const qint64 number = store::rules::drawNumber(m_ctx, m_ctx.firmCode(), keys::System::N_SHET);
        saveHeader(kod, true, QStringLiteral("Смена № с/ф"), [&](View& v) { v.setValue(keys::Naklad::N_SHET, number); });
    });
}

bool Invoices::enterCertificateOrderNumber(qint64 kod)
{
    // Invariant: system.N_ScetFact is raised and the external invoice takes
    // the raised value in one transaction.
    if (kod == 0) return false;
    // The window guards the number box with right 5; the operation checks it too.
    if (!m_ctx.checkModule(kNumberRight) || !checkOperator(m_ctx, kod)) return false;
    if (refuseWhenLocked(kod)) return false;
    if (!store::toBool(headerValue(kod, keys::Naklad::Legal))) return false;
    return runUnit({}, [&] {
        const qint64 number = store::rules::drawNumber(m_ctx, m_ctx.firmCode(), keys::System::N_ScetFact);
        saveHeader(kod, false, {}, [&](View& v) { v.setValue(keys::Naklad::N_ScetFact, number); });
    });
}

namespace {

// A number field holds a number when it is neither empty nor 0.
bool holdsNumber(const QVariant& v)
{
    return !store::isEmptyValue(v) && store::toDouble(v) != 0;
}

} // namespace

std::optional<Invoices::NumberForPrint> Invoices::numberForPrint(qint64 kod, PrintedNumber which)
{
    // Invariants: a number the invoice holds is never replaced; a drawn
    // counter value is stored together with the invoice that takes it;
    // header and every line carry the same invoice number.
    const bool tax = which == PrintedNumber::TaxInvoice;
    const store::FieldKey field = tax ? keys::Naklad::N_SHET : keys::Naklad::N_nakladnoi;
    auto stored = [&](store::FieldKey f) {
        return store::StoredRow(m_ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table, kod).value(f);
    };
    if (kod == 0 || !store::StoredRow(m_ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table, kod).found()) return std::nullopt;
    if (const QVariant now = stored(field); holdsNumber(now)) return NumberForPrint{store::toInt(now), false};
    if (lockOfInvoice(kod) != InvoiceLock::None) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("У накладной %1 нет номера, а заблокированной накладной его не выдать: "
                                                     "документ не напечатан.")
                                          .arg(kod));
        return std::nullopt;
    }
    std::optional<qint64> typed;
    if (!tax && !store::toBool(stored(keys::Naklad::Legal))) {
        typed = m_questions.invoiceNumber(kod);
        if (!typed || *typed <= 0) return std::nullopt;
    }
    NumberForPrint result;
    const bool done = runUnit({}, [&] {
        // Another copy may have numbered it meanwhile: that number stands.
        if (const QVariant now = stored(field); holdsNumber(now)) {
            result = {store::toInt(now), false};
            return;
        }
        const qint64 number = typed ? *typed : store::rules::drawNumber(m_ctx, m_ctx.firmCode(), tax ? keys::System::N_SHET : keys::System::N_po);
        saveHeader(kod, true, QStringLiteral("Номер при печати"), [&](View& v) { v.setValue(field, number); });
        if (!tax) setOnLines(kod, keys::Rashod::N_Nakladnoi, number);
        result = {number, true};
    });
    if (!done) return std::nullopt;
    return result;
}

bool Invoices::switchSingleLock()
{
    m_singleLock = m_singleLock ? false : m_questions.supervisorPassword();
    return m_singleLock;
}

bool Invoices::switchPeriodLock()
{
    m_periodLock = m_periodLock ? false : m_questions.supervisorPassword();
    return m_periodLock;
}

bool Invoices::toggleManualLock(qint64 kod)
{
    // Invariants: only the values 0 and kManualLock are exchanged; a
    // commission's key is never overwritten.
    if (!m_singleLock) return false;
    if (kod == 0) return false;
    if (lockOfInvoice(kod) == InvoiceLock::Commission) return false;
    const bool done = runUnit({}, [&] {
        saveHeader(kod, false, {}, [&](View& v) {
            const double code = v.asDouble(keys::Naklad::KodPoruch);
            if (code > 0) throw Refusal(QString::fromUtf8(kLockedMessage));   // put into a commission meanwhile
            v.setValue(keys::Naklad::KodPoruch, code == double(kManualLock) ? 0 : kManualLock);
        });
    });
    return done;
}

int lockFreeInvoicesDated(RuleContext& ctx, const QDate& from, const QDate& to)
{
    int locked = 0;
    View period(ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table);
    period.setIndexFieldNames(keys::Naklad::Data);
    period.setRange({from}, {to});
    period.open();
    for (period.first(); !period.eof(); period.next()) {
        if (period.asDouble(keys::Naklad::KodPoruch) != 0) continue;
        period.edit();
        period.setValue(keys::Naklad::KodPoruch, kManualLock);
        period.post();
        ++locked;
    }
    return locked;
}

int Invoices::lockPeriod(const QDate& from, const QDate& to)
{
    // Invariants: every free invoice dated within the period is locked,
    // by date and key, whatever the list's switches and filter show, in one
    // transaction; invoices of a commission and those already locked keep
    // their KodPoruch.
    if (!m_periodLock) return -1;
    int locked = 0;
    const bool done = runUnit({}, [&] { locked = lockFreeInvoicesDated(m_ctx, from, to); });
    if (!done) return -1;
    return locked;
}

// ------------------------------------------------------------------ the list

ListSwitches listSwitches(const RuleContext& ctx)
{
    const store::rules::InvoiceListFilter& f = ctx.windows.invoiceList;
    return {f.legal, f.today, f.byOperator};
}

void applyListSwitches(RuleContext& ctx, const ListSwitches& s)
{
    ctx.windows.invoiceList = {s.legal, s.today, s.byOperator};
    View& n = ctx.dm.view(DmView::Naklad);
    if (!n.isOpen() || n.state() != store::ViewState::Browse) return;
    // The list keeps its invoice while the switches let it through;
    // otherwise it is read again from its first invoice, in one read.
    const bool kept = !n.isEmpty() && (!n.filtered() || !n.hooks.onFilterRecord || n.hooks.onFilterRecord(n));
    if (kept) n.refresh();
    else n.readFromFirst();
}

void setListFiltered(RuleContext& ctx, bool on)
{
    View& n = ctx.dm.view(DmView::Naklad);
    n.setFiltered(on);
    if (!on && n.isOpen()) n.last();
}

bool findInvoice(RuleContext& ctx, InvoiceSearch search, const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) return false;
    View& n = ctx.dm.view(DmView::Naklad);
    if (!n.isOpen() || n.state() != ViewState::Browse) return false;
    store::FieldKey field = keys::Naklad::Kod;
    QVariant value;
    if (search == InvoiceSearch::Date) {
        const QDate d = store::toDate(text);
        if (d == store::kDateZero) return false;
        field = keys::Naklad::Data;
        value = d;
    } else {
        bool ok = false;
        const double number = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok) return false;
        switch (search) {
        case InvoiceSearch::Code: field = keys::Naklad::Kod; break;
        case InvoiceSearch::Number: field = keys::Naklad::N_nakladnoi; break;
        case InvoiceSearch::Total: field = keys::Naklad::SumSkid; break;
        case InvoiceSearch::CertificateOrder: field = keys::Naklad::N_ScetFact; break;
        case InvoiceSearch::CertificateSum: field = keys::Naklad::SUM_Sertifikat; break;
        case InvoiceSearch::Date: break;
        }
        value = number;
    }
    try {
        return n.locate(field, value);
    } catch (const lv::platform::Error&) {
        return false;
    }
}

std::unordered_map<qint64, double> paidSums(RuleContext& ctx, const QVariantList& invoices)
{
    return store::sumsByKey(ctx.dm.store(), keys::HistoryP::table.db, keys::HistoryP::table, keys::HistoryP::SUM,
                            keys::HistoryP::KOD_SHETA, invoices);
}

ListLayout nextLayout(ListLayout layout)
{
    switch (layout) {
    case ListLayout::Lines: return ListLayout::List;
    case ListLayout::List: return ListLayout::ListBesideLines;
    case ListLayout::ListBesideLines: return ListLayout::Lines;
    }
    return ListLayout::Lines;
}

QString layoutCaption(ListLayout layout)
{
    switch (layout) {
    case ListLayout::Lines: return QStringLiteral("Н/[Р]");
    case ListLayout::List: return QStringLiteral("[Н]/Р");
    case ListLayout::ListBesideLines: return QStringLiteral("[Н/Р]");
    }
    return {};
}

} // namespace lv::sales
