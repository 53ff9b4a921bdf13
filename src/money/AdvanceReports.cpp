/*
 * Carries out every change to an advance report (AvansKXO), its expense lines (Document records
 * whose KodSource is the report's code) and the cash orders (DokKassa) it takes in. Each public
 * method first checks the cash desk right and, for changes to the report itself, that the current
 * user is its author. It then writes inside atomically and returns that call's success. Header
 * changes stamp the edit date, time and user and refill the totals; line changes re-read the
 * report afterwards through writeTotals. MoneyQuestions is used only by the two choose methods,
 * which throw without it.
 */
#include "money/AdvanceReports.h"

#include "money/MoneyQuestions.h"
#include "money/MoneyRights.h"
#include "money/Records.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/Defaults.h"
#include "datamodule/rules/Documents.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/Clock.h"
#include "platform/Money.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/query/Query.h"
#include "store/schema/Keys.h"

#include <QTime>
#include <functional>
#include "platform/Prompt.h"

namespace lv::money {

namespace {

using store::Db;
using A = store::keys::AvansKXO;
using D = store::keys::Document;
using O = store::keys::DokKassa;

const QString kOtherAuthor = QStringLiteral("Документ введен другим оператором!");
const QString kGone = QStringLiteral("Авансовый отчет удален другим пользователем.");
// kFromDesk is the source text a slot gets when it is filled from a cash order. remove frees
// orders only for slots carrying exactly this text.
const QString kFromDesk = QStringLiteral("из кассы");

// What the header editing may change; the totals and the author are the program's.
constexpr store::FieldKey kHeaderFields[] = {A::Data,          A::Naznachenie,    A::PS,            A::Polucheno1,
                                             A::DataPolucheno1, A::SumPolucheno1,  A::Polucheno2,    A::DataPolucheno2,
                                             A::SumPolucheno2,  A::Polucheno3,     A::DataPolucheno3, A::SumPolucheno3,
                                             A::KolDok,         A::KolPages,       A::SumOstatokOpen};
// setLineFields throws for any key outside this list. KodSource and KodUser are not in it, so a
// line cannot be moved to another report or another author.
constexpr store::FieldKey kLineFields[] = {D::Num_Dok,    D::DateDocument, D::DateClose,  D::Data,       D::DataControl, D::Sum,
                                           D::SumAvans,   D::SumNDS,       D::Kol,        D::Contents,   D::DT,          D::KT,
                                           D::KodFirm,    D::KodModule,    D::TypeFlow,   D::KodSubFlow, D::TypeDocument, D::TipOper,
                                           D::KodKlienta, D::Currency,     D::Valuta,     D::PlusMinus,  D::MetMark};
// What "++" carries over to the new line.
constexpr store::FieldKey kCopied[] = {D::KodFirm, D::TypeDocument, D::KodModule, D::KodKlienta, D::KodSubFlow, D::TypeFlow, D::Contents};

template <size_t N>
bool among(const store::FieldKey (&fields)[N], const QString& name)
{
    // A linear search by field name; the array's size comes from its type.
    return std::any_of(std::begin(fields), std::end(fields), [&](store::FieldKey f) { return f.name() == name; });
}


// Looks the report up by its Kod; found() tells whether it still exists.
struct AdvanceReportRecord : RecordByCode {
    AdvanceReportRecord(store::Store& s, qint64 code) : RecordByCode(s, A::table, A::Kod, code) {}
};
struct Line : RecordByCode {
    Line(store::Store& s, qint64 code) : RecordByCode(s, D::table, D::Kod, code) {}
};


// Binds each map entry as a named parameter and returns column S, rounded. A query with no row
// gives 0.
double sumOf(store::Store& s, Db db, const QString& sql, const QVariantMap& params)
{
    store::Query q(s, db, sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    return q.isEmpty() ? 0 : platform::roundMoney(q.asDouble(QStringLiteral("S")));
}

// Re-reads the report by key and writes its totals; inside the caller's transaction.
void writeTotals(store::rules::RuleContext& ctx, qint64 code)
{
    AdvanceReportRecord r(ctx.dm.store(), code);
    // The report may have been deleted since the caller last read it, in which case this throws
    // StoreError.
    if (!r.found()) throw store::StoreError(kGone);
    r.view.edit();
    store::rules::fillAdvanceTotals(ctx, r.view);
    r.view.post();
}

void stamp(store::rules::RuleContext& ctx, store::View& report)
{
    // Records who last changed the header and when. The creator in A::Operator stays as it was.
    report.setValue(A::DataEdit, platform::Clock::today());
    report.setValue(A::TimeEdit, platform::Clock::time());
    report.setValue(A::OperatorEdit, ctx.userCode());
}

qint64 nextNumber(store::Store& s, const QDate& date)
{
    // Numbers run per calendar year. The result is the highest Num among reports dated from
    // January 1 to December 31 of the date's year, plus one, or 1 when the query gives no row.
    store::Query q(s, A::table.db,
                   QStringLiteral("SELECT MAX( O.\"%1\" ) as MAX_ FROM \"%2.DB\" O WHERE (O.\"%3\" >=:DateBegin) and (O.\"%3\" <=:DateEnd)")
                       .arg(A::Num.name(), A::table.name(), A::Data.name()));
    q.setParam(QStringLiteral("DateBegin"), QDate(date.year(), 1, 1));
    q.setParam(QStringLiteral("DateEnd"), QDate(date.year(), 12, 31));
    q.open();
    return (q.isEmpty() ? 0 : q.asInt(QStringLiteral("MAX_"))) + 1;
}

} // namespace

AdvanceReports::AdvanceReports(store::rules::RuleContext& ctx) : m_ctx(ctx) {}
AdvanceReports::AdvanceReports(store::rules::RuleContext& ctx, MoneyQuestions& questions) : m_ctx(ctx), m_questions(&questions) {}

MoneyQuestions& AdvanceReports::questions()
{
    // Only the choose methods call this, so a report object built without questions throws here.
    if (!m_questions) throw store::StoreError(QStringLiteral("Авансовому отчету не задано, кто отвечает на его вопросы."));
    return *m_questions;
}

bool AdvanceReports::allowed()
{
    return m_ctx.checkModule(kCashDeskRight);
}

qint64 AdvanceReports::create(qint64 person)
{
    // A refusal returns 0. So does a write that fails before the code is read, since atomically's
    // result is not checked.
    if (!allowed()) return 0;
    qint64 code = 0;
    atomically(m_ctx, [&] {
        store::View r(m_ctx.dm.store(), A::table.db, A::table);
        r.open();
        r.append();
        // Defaults come first, so the person, open date, time and number set after them win.
        store::rules::applyDefaultsOf(m_ctx, store::DmView::AvansKXO, r);
        const QDate today = platform::Clock::today();
        r.setValue(A::KodRabotnika, person);
        r.setValue(A::DataOpen, today);
        r.setValue(A::TimeOpen, platform::Clock::time());
        // Drawn inside the writing transaction: two desks never get one number.
        r.setValue(A::Num, nextNumber(m_ctx.dm.store(), today));
        // Totals are filled before the first post, so a new report is never stored without them.
        store::rules::fillAdvanceTotals(m_ctx, r);
        r.post();
        code = r.asInt(A::Kod);
    });
    return code;
}

bool AdvanceReports::refuseUnlessAuthor(qint64 report)
{
    // Returns true when the caller must stop: no right, the report is gone, or it belongs to
    // another operator. Each refusal after the right check is shown to the user.
    if (!allowed()) return true;
    AdvanceReportRecord r(m_ctx.dm.store(), report);
    if (!r.found()) {
        m_ctx.prompt.inform(platform::kMessageCaption, kGone);
        return true;
    }
    // The author is A::Operator, which stamp never changes.
    if (r.view.asInt(A::Operator) != m_ctx.userCode()) {
        m_ctx.prompt.inform(platform::kMessageCaption, kOtherAuthor);
        return true;
    }
    return false;
}

bool AdvanceReports::renumber(qint64 report)
{
    if (refuseUnlessAuthor(report)) return false;
    return atomically(m_ctx, [&] {
        AdvanceReportRecord r(m_ctx.dm.store(), report);
        r.view.edit();
        // Out of the count first, so it never counts itself.
        r.view.setValue(A::Num, 0);
        r.view.post();
        r.view.edit();
        // Trace: with reports 1 to 5 in the year and this one at 5, zeroing first gives a max of 4
        // and so 5 again. Without it the max would be 5 and the report would become 6. The number
        // is drawn from the year of the report's own date.
        r.view.setValue(A::Num, nextNumber(m_ctx.dm.store(), r.view.asDate(A::Data)));
        stamp(m_ctx, r.view);
        r.view.post();
    });
}

bool AdvanceReports::setFields(qint64 report, const QVariantMap& values)
{
    // Every key is checked before the right or the author, and a bad key throws rather than
    // returning false.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!among(kHeaderFields, it.key())) throw platform::Error(QStringLiteral("Поле %1 отчета не изменяется вручную.").arg(it.key()));
    if (refuseUnlessAuthor(report)) return false;
    return atomically(m_ctx, [&] {
        AdvanceReportRecord r(m_ctx.dm.store(), report);
        r.view.edit();
        for (auto it = values.begin(); it != values.end(); ++it) r.view.setValue(it.key(), it.value());
        stamp(m_ctx, r.view);
        // Totals are refilled after the new values are set, as in takeOrder and balance.
        store::rules::fillAdvanceTotals(m_ctx, r.view);
        r.view.post();
    });
}

bool AdvanceReports::remove(qint64 report)
{
    if (refuseUnlessAuthor(report)) return false;
    // Asked only after the author check, so no one confirms a deletion that would then be refused.
    if (!m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Удалить документ?"))) return false;
    store::Store& s = m_ctx.dm.store();
    return atomically(m_ctx, [&] {
        AdvanceReportRecord r(s, report);
        if (!r.found()) throw store::StoreError(kGone);
        // The orders it took in are free again: one taken order per filled
        // slot from the desk, matched by the amount and date the slot copied.
        const qint64 person = r.view.asInt(A::KodRabotnika);
        // For each slot the orders are scanned in full, and only the first match is freed. Once
        // freed, its Chistovik is false, so two slots with the same amount and date free two
        // different orders.
        for (const ReceivedSlot& slot : kReceivedSlots) {
            const double sum = r.view.asDouble(slot.sum);
            if (sum <= 0 || r.view.asString(slot.from) != kFromDesk) continue;
            store::View o(s, O::table.db, O::table);
            o.open();
            for (o.first(); !o.eof(); o.next()) {
                // These are the conditions takeOrder required, except that Chistovik must now be
                // true because the order was taken.
                if (o.asBool(O::TipFirmPiepl) || o.asBool(O::PlusMinus) || !o.asBool(O::Chistovik) || o.asInt(O::FromFIO) != person ||
                    platform::roundMoney(o.asDouble(O::Summa)) != platform::roundMoney(sum) || o.asDate(O::Data) != r.view.asDate(slot.date))
                    continue;
                o.edit();
                o.setValue(O::Chistovik, false);
                o.post();
                break;
            }
        }
        store::View l(s, D::table.db, D::table);
        l.setIndexFieldNames(D::KodSource);
        l.setRange({report}, {report});
        l.open();
        // Removes lines from the top of the limited view until none are left; the report itself
        // goes after them.
        while (!l.isEmpty()) {
            l.first();
            l.remove();
        }
        r.view.remove();
    });
}

bool AdvanceReports::takeOrder(qint64 report, qint64 order)
{
    // Codes of 0 or below are refused before any prompt appears.
    if (report <= 0 || order <= 0) return false;
    if (refuseUnlessAuthor(report)) return false;
    if (!m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Добавить в авнсовый отчет?"))) return false;
    store::Store& s = m_ctx.dm.store();
    bool taken = false;
    const bool ok = atomically(m_ctx, [&] {
        RecordByCode o(s, O::table, O::Kod, order);
        // Only a person's order paid out and not yet in a report.
        if (!o.found() || o.view.asBool(O::Chistovik) || o.view.asBool(O::TipFirmPiepl) || o.view.asBool(O::PlusMinus)) return;
        AdvanceReportRecord r(s, report);
        if (!r.found()) throw store::StoreError(kGone);
        // The first slot with a sum of 0 or below is free: with slots 100, 0 and 50, the order
        // goes into slot 2. With no free slot, nothing is written.
        const ReceivedSlot* free = nullptr;
        for (const ReceivedSlot& slot : kReceivedSlots)
            if (r.view.asDouble(slot.sum) <= 0) {
                free = &slot;
                break;
            }
        if (!free) return;
        r.view.edit();
        r.view.setValue(free->sum, platform::roundMoney(o.view.asDouble(O::Summa)));
        r.view.setValue(free->date, o.view.value(O::Data));
        r.view.setValue(free->from, kFromDesk);
        stamp(m_ctx, r.view);
        store::rules::fillAdvanceTotals(m_ctx, r.view);
        r.view.post();
        o.view.edit();
        // Marks the order as taken. remove undoes this mark, and while it is set the checks above
        // keep takeOrder from taking the order twice.
        o.view.setValue(O::Chistovik, true);
        o.view.post();
        taken = true;
    });
    return ok && taken;
}

qint64 AdvanceReports::addLine(qint64 report, qint64 copyFrom)
{
    if (refuseUnlessAuthor(report)) return 0;
    store::Store& s = m_ctx.dm.store();
    qint64 code = 0;
    atomically(m_ctx, [&] {
        AdvanceReportRecord r(s, report);
        store::View l(s, D::table.db, D::table);
        l.open();
        l.append();
        // Defaults come first; the report link, its person and any copied fields are set after
        // them and win.
        store::rules::applyDefaultsOf(m_ctx, store::DmView::AvansKXODocument, l);
        l.setValue(D::KodSource, report);
        // The report's own person, wherever the window's employee list stands.
        l.setValue(D::KodRabotnik, r.view.asInt(A::KodRabotnika));
        if (copyFrom > 0) {
            // A copy source that no longer exists is skipped, and the line keeps its defaults.
            Line from(s, copyFrom);
            if (from.found())
                for (store::FieldKey f : kCopied) l.setValue(f, from.view.value(f));
        }
        l.post();
        code = l.asInt(D::Kod);
        // Totals are written after the post, so the new line is counted.
        writeTotals(m_ctx, report);
    });
    return code;
}

bool AdvanceReports::setLineFields(qint64 line, const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!among(kLineFields, it.key())) throw platform::Error(QStringLiteral("Поле %1 строки не изменяется вручную.").arg(it.key()));
    if (!allowed()) return false;
    store::Store& s = m_ctx.dm.store();
    {
        Line l(s, line);
        if (!l.found()) return false;
        // The author check reads the line outside the transaction. The enclosing scope closes that
        // view before the write opens its own.
        if (l.view.asInt(D::KodUser) != m_ctx.userCode()) {
            m_ctx.prompt.inform(platform::kMessageCaption, kOtherAuthor);
            return false;
        }
    }
    return atomically(m_ctx, [&] {
        Line l(s, line);
        l.view.edit();
        for (auto it = values.begin(); it != values.end(); ++it) l.view.setValue(it.key(), it.value());
        // SumCurrency follows Sum divided by the Currency rate whenever either is given: Sum 1000
        // at rate 25 gives 40. A rate of 0 leaves SumCurrency as it was.
        if (values.contains(D::Sum.name()) || values.contains(D::Currency.name())) {
            const double rate = l.view.asDouble(D::Currency);
            if (rate != 0) l.view.setValue(D::SumCurrency, platform::roundMoney(l.view.asDouble(D::Sum) / rate));
        }
        l.view.post();
        // Rewrites the totals of the report the line belongs to, read from the line after the
        // post.
        writeTotals(m_ctx, l.view.asInt(D::KodSource));
    });
}

bool AdvanceReports::removeLine(qint64 line)
{
    if (!allowed()) return false;
    store::Store& s = m_ctx.dm.store();
    qint64 report = 0;
    {
        Line l(s, line);
        if (!l.found()) return false;
        // A posted line, or one from another subsystem, is refused. When both hold, both messages
        // show.
        const bool posted = l.view.asBool(D::MetMark);
        const bool foreign = l.view.asInt(D::KodSubSystem) != kAdvanceSubsystem;
        if (posted) m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Хоз.операция уже разнесена - для удаления уберите отметку!"));
        if (foreign) m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Хоз.операция уже разнесена введена из другой подсистемы!"));
        if (posted || foreign) return false;
        // Another user's line can be viewed here, not deleted.
        if (l.view.asInt(D::KodUser) != m_ctx.userCode()) {
            m_ctx.prompt.inform(platform::kMessageCaption, kOtherAuthor);
            return false;
        }
        // The report's code is read before the deletion, since the line cannot be read after it.
        report = l.view.asInt(D::KodSource);
    }
    return atomically(m_ctx, [&] {
        Line l(s, line);
        if (!l.found()) throw store::StoreError(QStringLiteral("Строка удалена другим пользователем."));
        l.view.remove();
        writeTotals(m_ctx, report);
    });
}

bool AdvanceReports::chooseLineClient(qint64 line)
{
    if (!allowed()) return false;
    Line l(m_ctx.dm.store(), line);
    if (!l.found()) return false;
    // The line's current client is the starting choice. No choice returns false; a choice goes
    // through setLineFields with all its checks.
    const std::optional<qint64> chosen = questions().chooseClient(l.view.asInt(D::KodKlienta));
    return chosen && setLineFields(line, {{D::KodKlienta.name(), *chosen}});
}

bool AdvanceReports::chooseLineDate(qint64 line, LineDate which)
{
    if (!allowed()) return false;
    // From edits DateDocument, To edits DateClose, and any other value edits DataControl.
    const store::FieldKey field = which == LineDate::From ? D::DateDocument : which == LineDate::To ? D::DateClose : D::DataControl;
    Line l(m_ctx.dm.store(), line);
    if (!l.found()) return false;
    const QDate current = l.view.asDate(field);
    // An empty date starts the chooser at today.
    const std::optional<QDate> chosen = questions().chooseDate(current.isValid() ? current : platform::Clock::today());
    return chosen && setLineFields(line, {{field.name(), *chosen}});
}

double AdvanceReports::openingBalance(qint64 report)
{
    store::Store& s = m_ctx.dm.store();
    AdvanceReportRecord r(s, report);
    if (!r.found()) return 0;
    const qint64 person = r.view.asInt(A::KodRabotnika);
    const QDate date = r.view.asDate(A::Data);
    const QVariantMap who{{QStringLiteral("K_"), person}};
    // A person's orders (not the firm's) paid out, or (with the date) paid back.
    const QString persons = QStringLiteral("SELECT SUM( %1 ) S FROM \"%2.DB\" Dokkassa WHERE (%3 = FALSE) AND (%4 = %5) AND (%6 =:K_)%7")
                                .arg(O::Summa.name(), O::table.name(), O::TipFirmPiepl.name(), O::PlusMinus.name());
    // Money paid out to the person counts with no date limit, while money returned counts only up
    // to the report's date.
    const double paidOut = sumOf(s, O::table.db, QString(persons).arg(QStringLiteral("FALSE"), O::FromFIO.name(), QString()), who);
    const double returned = sumOf(s, O::table.db,
                                  QString(persons).arg(QStringLiteral("True"), O::FromFIO.name(), QStringLiteral(" AND (%1 <= :D)").arg(O::Data.name())),
                                  {{QStringLiteral("K_"), person}, {QStringLiteral("D"), date}});
    // The person's reports in their order: earlier ones spent, this and later ones received.
    double spentBefore = 0, receivedFromHere = 0;
    store::View all(s, A::table.db, A::table);
    all.setIndexFieldNames(A::KodRabotnika);
    all.setRange({person}, {person});
    all.open();
    for (all.first(); !all.eof(); all.next()) {
        const QDate d = all.asDate(A::Data);
        const qint64 k = all.asInt(A::Kod);
        // Earlier means an earlier date, or the same date with a smaller code, so reports of one
        // day keep a fixed order.
        const bool earlier = d < date || (d == date && k < report);
        if (earlier) spentBefore += all.asDouble(A::SumRashod);
        else receivedFromHere += all.asDouble(A::SumItogoPolucheno);
    }
    // Worked example: paid out 5000, returned 500, spent in earlier reports 3000 and received in
    // this and later reports 1000 gives 500.
    return platform::roundMoney(paidOut - returned - receivedFromHere - spentBefore);
}

bool AdvanceReports::balance(qint64 report)
{
    if (refuseUnlessAuthor(report)) return false;
    return atomically(m_ctx, [&] {
        // Computed inside the transaction, so it reads the same data the write then stores.
        const double opening = openingBalance(report);
        AdvanceReportRecord r(m_ctx.dm.store(), report);
        r.view.edit();
        r.view.setValue(A::SumOstatokOpen, opening);
        stamp(m_ctx, r.view);
        // Totals are refilled after the new opening balance is set.
        store::rules::fillAdvanceTotals(m_ctx, r.view);
        r.view.post();
    });
}

} // namespace lv::money
