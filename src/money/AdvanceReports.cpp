#include "money/AdvanceReports.h"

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

#include <QTime>
#include <functional>

namespace lv::money {

namespace {

using store::Db;

const QString kMessage = QStringLiteral("Сообщение");
const QString kOtherAuthor = QStringLiteral("Документ введен другим оператором!");
const QString kGone = QStringLiteral("Авансовый отчет удален другим пользователем.");
const QString kFromDesk = QStringLiteral("из кассы");

// The received slots: from whom, date, amount.
struct Slot {
    const char* from;
    const char* date;
    const char* sum;
};
constexpr Slot kSlots[] = {{"Polucheno1", "DataPolucheno1", "SumPolucheno1"},
                           {"Polucheno2", "DataPolucheno2", "SumPolucheno2"},
                           {"Polucheno3", "DataPolucheno3", "SumPolucheno3"}};

// What the header editing may change; the totals and the author are the program's.
const QStringList kHeaderFields{"Data",         "Naznachenie",    "PS",         "Polucheno1", "DataPolucheno1",
                                "SumPolucheno1", "Polucheno2",    "DataPolucheno2", "SumPolucheno2", "Polucheno3",
                                "DataPolucheno3", "SumPolucheno3", "KolDok",     "KolPages",   "SumOstatokOpen"};
const QStringList kLineFields{"Num_Dok",  "DateDocument", "DateClose", "Data",       "DataControl", "Sum",
                              "SumAvans", "SumNDS",       "Kol",       "Contents",   "DT",          "KT",
                              "KodFirm",  "KodModule",    "TypeFlow",  "KodSubFlow", "TypeDocument", "TipOper",
                              "KodKlienta", "Currency",   "Valuta",    "PlusMinus", "MetMark"};
// What "++" carries over to the new line.
const char* const kCopied[] = {"KodFirm", "TypeDocument", "KodModule", "KodKlienta", "KodSubFlow", "TypeFlow", "Contents"};


struct Report : ByCode {
    Report(store::Store& s, qint64 code) : ByCode(s, Db::Account, "AVANSKXO", "Kod", code) {}
};
struct Line : ByCode {
    Line(store::Store& s, qint64 code) : ByCode(s, Db::Account, "DOCUMENT", "Kod", code) {}
};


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
    Report r(ctx.dm.store(), code);
    if (!r.found()) throw store::StoreError(kGone);
    r.view.edit();
    store::rules::fillAdvanceTotals(ctx, r.view);
    r.view.post();
}

void stamp(store::rules::RuleContext& ctx, store::View& report)
{
    report.setValue(QStringLiteral("DataEdit"), platform::Clock::today());
    report.setValue(QStringLiteral("TimeEdit"), platform::Clock::time());
    report.setValue(QStringLiteral("OperatorEdit"), ctx.userCode());
}

qint64 nextNumber(store::Store& s, const QDate& date)
{
    store::Query q(s, Db::Account,
                   QStringLiteral("SELECT MAX( O.\"Num\" ) as MAX_ FROM \"AVANSKXO.DB\" O WHERE (O.\"Data\" >=:DateBegin) and (O.\"Data\" <=:DateEnd)"));
    q.setParam(QStringLiteral("DateBegin"), QDate(date.year(), 1, 1));
    q.setParam(QStringLiteral("DateEnd"), QDate(date.year(), 12, 31));
    q.open();
    return (q.isEmpty() ? 0 : q.asInt(QStringLiteral("MAX_"))) + 1;
}

} // namespace

AdvanceReports::AdvanceReports(store::rules::RuleContext& ctx) : m_ctx(ctx) {}

qint64 AdvanceReports::create(qint64 person)
{
    qint64 code = 0;
    atomically(m_ctx, [&] {
        store::View r(m_ctx.dm.store(), Db::Account, QStringLiteral("AVANSKXO"));
        r.open();
        r.append();
        store::rules::applyDefaultsOf(m_ctx, QStringLiteral("AvansKXO"), r);
        const QDate today = platform::Clock::today();
        r.setValue(QStringLiteral("KodRabotnika"), person);
        r.setValue(QStringLiteral("DataOpen"), today);
        r.setValue(QStringLiteral("TimeOpen"), platform::Clock::time());
        // Drawn inside the writing transaction: two desks never get one number.
        r.setValue(QStringLiteral("Num"), nextNumber(m_ctx.dm.store(), today));
        store::rules::fillAdvanceTotals(m_ctx, r);
        r.post();
        code = r.asInt(QStringLiteral("Kod"));
    });
    return code;
}

bool AdvanceReports::refuseUnlessAuthor(qint64 report)
{
    Report r(m_ctx.dm.store(), report);
    if (!r.found()) {
        m_ctx.prompt.inform(kMessage, kGone);
        return true;
    }
    if (r.view.asInt(QStringLiteral("Operator")) != m_ctx.userCode()) {
        m_ctx.prompt.inform(kMessage, kOtherAuthor);
        return true;
    }
    return false;
}

bool AdvanceReports::renumber(qint64 report)
{
    if (refuseUnlessAuthor(report)) return false;
    return atomically(m_ctx, [&] {
        Report r(m_ctx.dm.store(), report);
        r.view.edit();
        // Out of the count first, so it never counts itself.
        r.view.setValue(QStringLiteral("Num"), 0);
        r.view.post();
        r.view.edit();
        r.view.setValue(QStringLiteral("Num"), nextNumber(m_ctx.dm.store(), r.view.asDate(QStringLiteral("Data"))));
        stamp(m_ctx, r.view);
        r.view.post();
    });
}

bool AdvanceReports::setFields(qint64 report, const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!kHeaderFields.contains(it.key())) throw platform::Error(QStringLiteral("Поле %1 отчета не изменяется вручную.").arg(it.key()));
    if (refuseUnlessAuthor(report)) return false;
    return atomically(m_ctx, [&] {
        Report r(m_ctx.dm.store(), report);
        r.view.edit();
        for (auto it = values.begin(); it != values.end(); ++it) r.view.setValue(it.key(), it.value());
        stamp(m_ctx, r.view);
        store::rules::fillAdvanceTotals(m_ctx, r.view);
        r.view.post();
    });
}

bool AdvanceReports::remove(qint64 report)
{
    if (refuseUnlessAuthor(report)) return false;
    if (!m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Удалить документ?"))) return false;
    store::Store& s = m_ctx.dm.store();
    return atomically(m_ctx, [&] {
        Report r(s, report);
        if (!r.found()) throw store::StoreError(kGone);
        // The orders it took in are free again: one taken order per filled
        // slot from the desk, matched by the amount and date the slot copied.
        const qint64 person = r.view.asInt(QStringLiteral("KodRabotnika"));
        for (const Slot& slot : kSlots) {
            const double sum = r.view.asDouble(QLatin1String(slot.sum));
            if (sum <= 0 || r.view.asString(QLatin1String(slot.from)) != kFromDesk) continue;
            store::View o(s, Db::BuhOVR, QStringLiteral("DOKKASSA"));
            o.open();
            for (o.first(); !o.eof(); o.next()) {
                if (o.asBool(QStringLiteral("TipFirmPiepl")) || o.asBool(QStringLiteral("PlusMinus")) ||
                    !o.asBool(QStringLiteral("Chistovik")) || o.asInt(QStringLiteral("FromFIO")) != person ||
                    platform::roundMoney(o.asDouble(QStringLiteral("Summa"))) != platform::roundMoney(sum) ||
                    o.asDate(QStringLiteral("Data")) != r.view.asDate(QLatin1String(slot.date)))
                    continue;
                o.edit();
                o.setValue(QStringLiteral("Chistovik"), false);
                o.post();
                break;
            }
        }
        store::View l(s, Db::Account, QStringLiteral("DOCUMENT"));
        l.setIndexFieldNames(QStringLiteral("KodSource"));
        l.setRange({report}, {report});
        l.open();
        while (!l.isEmpty()) {
            l.first();
            l.remove();
        }
        r.view.remove();
    });
}

bool AdvanceReports::takeOrder(qint64 report, qint64 order)
{
    if (report <= 0 || order <= 0) return false;
    if (refuseUnlessAuthor(report)) return false;
    if (!m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Добавить в авнсовый отчет?"))) return false;
    store::Store& s = m_ctx.dm.store();
    bool taken = false;
    const bool ok = atomically(m_ctx, [&] {
        ByCode o(s, Db::BuhOVR, "DOKKASSA", "Kod", order);
        // Only a person's order paid out and not yet in a report.
        if (!o.found() || o.view.asBool(QStringLiteral("Chistovik")) || o.view.asBool(QStringLiteral("TipFirmPiepl")) ||
            o.view.asBool(QStringLiteral("PlusMinus")))
            return;
        Report r(s, report);
        if (!r.found()) throw store::StoreError(kGone);
        const Slot* free = nullptr;
        for (const Slot& slot : kSlots)
            if (r.view.asDouble(QLatin1String(slot.sum)) <= 0) {
                free = &slot;
                break;
            }
        if (!free) return;
        r.view.edit();
        r.view.setValue(QLatin1String(free->sum), platform::roundMoney(o.view.asDouble(QStringLiteral("Summa"))));
        r.view.setValue(QLatin1String(free->date), o.view.value(QStringLiteral("Data")));
        r.view.setValue(QLatin1String(free->from), kFromDesk);
        stamp(m_ctx, r.view);
        store::rules::fillAdvanceTotals(m_ctx, r.view);
        r.view.post();
        o.view.edit();
        o.view.setValue(QStringLiteral("Chistovik"), true);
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
        Report r(s, report);
        store::View l(s, Db::Account, QStringLiteral("DOCUMENT"));
        l.open();
        l.append();
        store::rules::applyDefaultsOf(m_ctx, QStringLiteral("AvansKXODocument"), l);
        l.setValue(QStringLiteral("KodSource"), report);
        // The report's own person, wherever the window's employee list stands.
        l.setValue(QStringLiteral("KodRabotnik"), r.view.asInt(QStringLiteral("KodRabotnika")));
        if (copyFrom > 0) {
            Line from(s, copyFrom);
            if (from.found())
                for (const char* f : kCopied) l.setValue(QLatin1String(f), from.view.value(QLatin1String(f)));
        }
        l.post();
        code = l.asInt(QStringLiteral("Kod"));
        writeTotals(m_ctx, report);
    });
    return code;
}

bool AdvanceReports::setLineFields(qint64 line, const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!kLineFields.contains(it.key())) throw platform::Error(QStringLiteral("Поле %1 строки не изменяется вручную.").arg(it.key()));
    store::Store& s = m_ctx.dm.store();
    {
        Line l(s, line);
        if (!l.found()) return false;
        if (l.view.asInt(QStringLiteral("KodUser")) != m_ctx.userCode()) {
            m_ctx.prompt.inform(kMessage, kOtherAuthor);
            return false;
        }
    }
    return atomically(m_ctx, [&] {
        Line l(s, line);
        l.view.edit();
        for (auto it = values.begin(); it != values.end(); ++it) l.view.setValue(it.key(), it.value());
        if (values.contains(QStringLiteral("Sum")) || values.contains(QStringLiteral("Currency"))) {
            const double rate = l.view.asDouble(QStringLiteral("Currency"));
            if (rate != 0)
                l.view.setValue(QStringLiteral("SumCurrency"), platform::roundMoney(l.view.asDouble(QStringLiteral("Sum")) / rate));
        }
        l.view.post();
        writeTotals(m_ctx, l.view.asInt(QStringLiteral("KodSource")));
    });
}

bool AdvanceReports::removeLine(qint64 line)
{
    store::Store& s = m_ctx.dm.store();
    qint64 report = 0;
    {
        Line l(s, line);
        if (!l.found()) return false;
        const bool posted = l.view.asBool(QStringLiteral("MetMark"));
        const bool foreign = l.view.asInt(QStringLiteral("KodSubSystem")) != kAdvanceSubsystem;
        if (posted) m_ctx.prompt.inform(kMessage, QStringLiteral("Хоз.операция уже разнесена - для удаления уберите отметку!"));
        if (foreign) m_ctx.prompt.inform(kMessage, QStringLiteral("Хоз.операция уже разнесена введена из другой подсистемы!"));
        if (posted || foreign) return false;
        // Another user's line can be viewed here, not deleted.
        if (l.view.asInt(QStringLiteral("KodUser")) != m_ctx.userCode()) {
            m_ctx.prompt.inform(kMessage, kOtherAuthor);
            return false;
        }
        report = l.view.asInt(QStringLiteral("KodSource"));
    }
    return atomically(m_ctx, [&] {
        Line l(s, line);
        if (!l.found()) throw store::StoreError(QStringLiteral("Строка удалена другим пользователем."));
        l.view.remove();
        writeTotals(m_ctx, report);
    });
}

double AdvanceReports::openingBalance(qint64 report)
{
    store::Store& s = m_ctx.dm.store();
    Report r(s, report);
    if (!r.found()) return 0;
    const qint64 person = r.view.asInt(QStringLiteral("KodRabotnika"));
    const QDate date = r.view.asDate(QStringLiteral("Data"));
    const QVariantMap who{{QStringLiteral("K_"), person}};
    const double paidOut = sumOf(s, Db::BuhOVR,
                                 QStringLiteral("SELECT SUM( Summa ) S FROM \"DokKassa.DB\" Dokkassa WHERE (TipFirmPiepl = FALSE) "
                                                "AND (PlusMinus = FALSE) AND (FromFIO =:K_)"),
                                 who);
    const double returned = sumOf(s, Db::BuhOVR,
                                  QStringLiteral("SELECT SUM( Summa ) S FROM \"DokKassa.DB\" Dokkassa WHERE (TipFirmPiepl = FALSE) "
                                                 "AND (PlusMinus = True) AND (FromFIO =:K_) AND (Data <= :D)"),
                                  {{QStringLiteral("K_"), person}, {QStringLiteral("D"), date}});
    // The person's reports in their order: earlier ones spent, this and later ones received.
    double spentBefore = 0, receivedFromHere = 0;
    store::View all(s, Db::Account, QStringLiteral("AVANSKXO"));
    all.setIndexFieldNames(QStringLiteral("KodRabotnika"));
    all.setRange({person}, {person});
    all.open();
    for (all.first(); !all.eof(); all.next()) {
        const QDate d = all.asDate(QStringLiteral("Data"));
        const qint64 k = all.asInt(QStringLiteral("Kod"));
        const bool earlier = d < date || (d == date && k < report);
        if (earlier) spentBefore += all.asDouble(QStringLiteral("SumRashod"));
        else receivedFromHere += all.asDouble(QStringLiteral("SumItogoPolucheno"));
    }
    return platform::roundMoney(paidOut - returned - receivedFromHere - spentBefore);
}

bool AdvanceReports::balance(qint64 report)
{
    if (refuseUnlessAuthor(report)) return false;
    return atomically(m_ctx, [&] {
        const double opening = openingBalance(report);
        Report r(m_ctx.dm.store(), report);
        r.view.edit();
        r.view.setValue(QStringLiteral("SumOstatokOpen"), opening);
        stamp(m_ctx, r.view);
        store::rules::fillAdvanceTotals(m_ctx, r.view);
        r.view.post();
    });
}

} // namespace lv::money
