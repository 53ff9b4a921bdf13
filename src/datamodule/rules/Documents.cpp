#include "datamodule/rules/Documents.h"

#include "platform/Money.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/query/Query.h"

namespace lv::store::rules {

namespace {

View* openView(RuleContext& ctx, const char* name)
{
    View* v = ctx.dm.find(QLatin1String(name));
    return v && v->isOpen() ? v : nullptr;
}

void refresh(RuleContext& ctx, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (View* v = openView(ctx, n)) v->refresh();
}

// Sets `Payment` of the document with this code to the sum of its payments.
void recomputePayment(RuleContext& ctx, Db db, const char* documentTable, const char* paymentTable, qint64 code)
{
    if (code <= 0) return;
    const double sum = paymentsOf(ctx, db, QLatin1String(paymentTable), code);
    View doc(ctx.dm.store(), db, QLatin1String(documentTable));
    doc.open();
    if (!doc.locate(QStringLiteral("Kod"), code)) return;   // the document is gone: nothing to keep in step
    if (platform::roundMoney(doc.asDouble(QStringLiteral("Payment"))) == sum) return;
    doc.edit();
    doc.setValue(QStringLiteral("Payment"), sum);
    doc.post();
}

// Deletes every line whose `linkField` holds `code`, by key.
void deleteLines(RuleContext& ctx, Db db, const char* table, const char* linkField, qint64 code)
{
    const TableInfo& t = ctx.dm.store().table(db, QLatin1String(table));
    auto st = ctx.dm.store().engine().prepare(QStringLiteral("DELETE FROM %1 WHERE COALESCE(%2,0) = ?")
                                                  .arg(t.qualified(), Engine::quote(QLatin1String(linkField))));
    st->bind(1, code);
    st->step();
}

struct Cascade {
    const char* view;
    Db db;
    const char* linesTable;
    const char* linkField;
    const char* linesView;
};

const Cascade kCascades[] = {
    {"Zakaz", Db::RedoRazuSpider, "DETZAKAZ", "Kod_Nakladnoi", "DetZakaz"},
    {"PokupSh", Db::RedoRazuSpider, "ZDETAIL", "Kod_Nakladnoi", "ZDetail"},
    {"AvansKXO", Db::Account, "DOCUMENT", "KodSource", "AvansKXODocument"},
};

void cashLimit(RuleContext& ctx, View& naklad)
{
    View* sys = openView(ctx, "system");
    if (!sys || sys->recordId() == 0) return;
    if (naklad.asDouble(QStringLiteral("Sum_Prodagi")) > sys->asDouble(QStringLiteral("Sum_Kontrol")))
        ctx.prompt.inform(QStringLiteral("Будьте внимательны!"), QStringLiteral("Вы превысили лимит кассы по сумме!"));
}

void advanceTotals(RuleContext& ctx, View& report, bool post)
{
    if (!openView(ctx, "AvansKXO") || !openView(ctx, "AvansKXODocument")) return;
    const qint64 code = report.asInt(QStringLiteral("Kod"));
    Query q(ctx.dm.store(), Db::Account, QStringLiteral("SELECT SUM(\"Sum\") S FROM \"Document.DB\" WHERE KodSource = :K"));
    q.setParam(QStringLiteral("K"), code);
    q.open();
    const double spent = platform::roundMoney(q.asDouble(QStringLiteral("S")));
    const bool editing = report.state() != ViewState::Browse;
    if (!editing) report.edit();
    const double received = report.asDouble(QStringLiteral("SumPolucheno1")) + report.asDouble(QStringLiteral("SumPolucheno2")) +
                            report.asDouble(QStringLiteral("SumPolucheno3"));
    report.setValue(QStringLiteral("SumItogoPolucheno"), platform::roundMoney(received));
    report.setValue(QStringLiteral("SumRashod"), spent);
    report.setValue(QStringLiteral("SumOstatokClose"),
                    platform::roundMoney(report.asDouble(QStringLiteral("SumOstatokOpen")) + received - spent));
    if (post && !editing) report.post();
}

} // namespace

double paymentsOf(RuleContext& ctx, Db db, const QString& paymentTable, qint64 documentCode)
{
    Query q(ctx.dm.store(), db, QStringLiteral("SELECT SUM(\"SUM\") S FROM \"%1.DB\" WHERE KOD_SHETA = :K").arg(paymentTable));
    q.setParam(QStringLiteral("K"), documentCode);
    q.open();
    return platform::roundMoney(q.asDouble(QStringLiteral("S")));
}

void bindDocumentRules(RuleContext& ctx)
{
    if (View* n = ctx.dm.find(QStringLiteral("Naklad"))) {
        RuleContext::chain(n->hooks.afterPost, [&ctx](View& v) { cashLimit(ctx, v); });
        RuleContext::chain(n->hooks.afterDelete, [&ctx](View& v) { cashLimit(ctx, v); });
    }

    // Sales payments: every view over HISTORYP keeps its invoice's Payment.
    for (const char* name : {"HistoryP", "HistoryP_Naklad"}) {
        View* p = ctx.dm.find(QLatin1String(name));
        if (!p) continue;
        auto keep = [&ctx](View& pay) {
            recomputePayment(ctx, Db::RedoRazuSpider, "NAKLAD", "HISTORYP", pay.asInt(QStringLiteral("KOD_SHETA")));
        };
        RuleContext::chain(p->hooks.afterPost, keep);
        RuleContext::chain(p->hooks.afterDelete, keep);
        RuleContext::chain(p->hooks.afterDelete, [&ctx](View&) {
            refresh(ctx, {"HistoryP", "HistoryP_Naklad", "HistorypKlient_", "Naklad_K", "Naklad"});
        });
    }
    if (View* p = ctx.dm.find(QStringLiteral("HistoryP"))) {
        RuleContext::chain(p->hooks.beforeDelete, [&ctx](View& pay) {
            const View* klient = openView(ctx, "Klient_");
            ctx.prompt.inform(QStringLiteral("Сообщение"),
                              QStringLiteral("Удалена оплата в накладной №") + pay.asString(QStringLiteral("KOD_SHETA")) +
                                  QStringLiteral("!\rКлиент: ") + (klient ? klient->asString(QStringLiteral("NAME")) : QString()) +
                                  QStringLiteral("\rСумма=[ ") + pay.asString(QStringLiteral("SUM")) + QStringLiteral(" ]"));
        });
    }
    // Receipt payments keep their receipt's Payment.
    if (View* p = ctx.dm.find(QStringLiteral("History"))) {
        auto keep = [&ctx](View& pay) {
            recomputePayment(ctx, Db::RedoRazuSpider, "DOK", "HISTORY", pay.asInt(QStringLiteral("KOD_SHETA")));
        };
        RuleContext::chain(p->hooks.afterPost, keep);
        RuleContext::chain(p->hooks.afterDelete, keep);
        RuleContext::chain(p->hooks.afterDelete, [&ctx](View&) { refresh(ctx, {"History", "HistoryKlient_", "Dok"}); });
    }

    for (const Cascade& c : kCascades) {
        View* v = ctx.dm.find(QLatin1String(c.view));
        if (!v) continue;
        RuleContext::chain(v->hooks.afterDelete, [&ctx, c](View& doc) {
            deleteLines(ctx, c.db, c.linesTable, c.linkField, doc.asInt(QStringLiteral("Kod")));
            refresh(ctx, {c.linesView});
        });
    }

    if (View* r = ctx.dm.find(QStringLiteral("AvansKXO")))
        RuleContext::chain(r->hooks.beforePost, [&ctx](View& report) { advanceTotals(ctx, report, false); });
    if (View* d = ctx.dm.find(QStringLiteral("AvansKXODocument"))) {
        RuleContext::chain(d->hooks.afterPost, [&ctx](View& doc) {
            View* report = openView(ctx, "AvansKXO");
            if (report && report->asInt(QStringLiteral("Kod")) == doc.asInt(QStringLiteral("KodSource")))
                advanceTotals(ctx, *report, true);
        });
    }
}

} // namespace lv::store::rules
