#include "datamodule/rules/Documents.h"

#include "platform/Money.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/RecordByCode.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/query/Query.h"
#include "store/schema/Keys.h"

namespace lv::store::rules {

namespace {

View* openView(RuleContext& ctx, DmView key)
{
    View& v = ctx.dm.view(key);
    return v.isOpen() ? &v : nullptr;
}

void refresh(RuleContext& ctx, std::initializer_list<DmView> keys)
{
    for (DmView k : keys)
        if (View* v = openView(ctx, k)) v->refresh();
}

// Sets `Payment` of the document (NAKLAD, DOK) with this code to the sum of
// its payments (HISTORYP, HISTORY).
template <class Document, class Payments>
void recomputePayment(RuleContext& ctx, qint64 code)
{
    if (code <= 0) return;
    const double sum = paymentsOf(ctx, Payments::table.db, Payments::table.name(), code);
    store::RecordByCode record(ctx.dm.store(), Document::table, code);
    if (!record.found()) return;   // the document is gone: nothing to keep in step
    View& doc = record.view;
    if (platform::roundMoney(doc.asDouble(Document::Payment)) == sum) return;
    doc.edit();
    doc.setValue(Document::Payment, sum);
    doc.post();
}

// Deletes every line whose `link` field holds `code`, by key and whatever
// a filter of the lines' window hides, each through a view of its own: a
// line another copy is editing keeps its lock, and the delete of the
// document it belongs to is refused with all of its lines.
void deleteLines(RuleContext& ctx, TableKey lines, FieldKey link, qint64 code)
{
    Store& s = ctx.dm.store();
    const SqlCondition ofDocument = where::keyEquals(s.table(lines.db, lines), link, code);
    View v(s, lines.db, lines);
    v.prefilter = [&ofDocument] { return View::Prefilter{ofDocument.sql, ofDocument.params}; };
    v.open();
    while (!v.isEmpty()) {
        v.first();
        v.remove();
    }
}

// A document whose lines go with it.
struct Cascade {
    DmView view;
    FieldKey code;       // the document's code
    TableKey lines;
    FieldKey link;       // the lines' field that holds it
    DmView linesView;
};

const Cascade kCascades[] = {
    {DmView::Zakaz, keys::Zakaz::Kod, keys::DetZakaz::table, keys::DetZakaz::Kod_Nakladnoi, DmView::DetZakaz},
    {DmView::PokupSh, keys::PokupSh::Kod, keys::ZDetail::table, keys::ZDetail::Kod_Nakladnoi, DmView::ZDetail},
    {DmView::AvansKXO, keys::AvansKXO::Kod, keys::Document::table, keys::Document::KodSource, DmView::AvansKXODocument},
};

void cashLimit(RuleContext& ctx, View& naklad)
{
    View* sys = openView(ctx, DmView::system);
    if (!sys || sys->recordId() == 0) return;
    if (naklad.asDouble(keys::Naklad::Sum_Prodagi) > sys->asDouble(keys::System::Sum_Kontrol))
        ctx.prompt.inform(QStringLiteral("Будьте внимательны!"), QStringLiteral("Вы превысили лимит кассы по сумме!"));
}

void advanceTotals(RuleContext& ctx, View& report, bool post)
{
    if (!openView(ctx, DmView::AvansKXO) || !openView(ctx, DmView::AvansKXODocument)) return;
    const bool editing = report.state() != ViewState::Browse;
    if (!editing) report.edit();
    fillAdvanceTotals(ctx, report);
    if (post && !editing) report.post();
}

} // namespace

double paymentsOf(RuleContext& ctx, Db db, const QString& paymentTable, qint64 documentCode)
{
    // Written as the table's index on the document is, so the sum reads only its payments.
    Store& s = ctx.dm.store();
    const SqlCondition ofDocument = where::keyEquals(s.table(db, paymentTable), QStringLiteral("KOD_SHETA"), documentCode);
    return platform::roundMoney(sumOf(s, db, paymentTable, QStringLiteral("SUM"), {ofDocument}));
}

void fillAdvanceTotals(RuleContext& ctx, View& report)
{
    using keys::AvansKXO;
    // A report not yet stored has no code and so no lines: code 0 would sum
    // the lines of other subsystems, which belong to no report.
    const qint64 code = report.asInt(AvansKXO::Kod);
    double spent = 0;
    if (code > 0) {
        Query q(ctx.dm.store(), Db::Account, QStringLiteral("SELECT SUM(\"Sum\") S FROM \"Document.DB\" WHERE KodSource = :K"));
        q.setParam(QStringLiteral("K"), code);
        q.open();
        spent = platform::roundMoney(q.asDouble(QStringLiteral("S")));
    }
    const double received = report.asDouble(AvansKXO::SumPolucheno1) + report.asDouble(AvansKXO::SumPolucheno2) +
                            report.asDouble(AvansKXO::SumPolucheno3);
    report.setValue(AvansKXO::SumItogoPolucheno, platform::roundMoney(received));
    report.setValue(AvansKXO::SumRashod, spent);
    report.setValue(AvansKXO::SumOstatokClose,
                    platform::roundMoney(report.asDouble(AvansKXO::SumOstatokOpen) + received - spent));
}

void recomputeDocumentPayment(RuleContext& ctx, bool sales, qint64 code)
{
    if (sales) recomputePayment<keys::Naklad, keys::HistoryP>(ctx, code);
    else recomputePayment<keys::Dok, keys::History>(ctx, code);
}

QString deletedPaymentText(RuleContext& ctx, qint64 invoice, const QString& amount)
{
    // The invoice's own client, wherever a client list happens to stand.
    QString client;
    Query q(ctx.dm.store(), Db::RedoRazuSpider,
            QStringLiteral("SELECT Kod_Klienta FROM \"NAKLAD.DB\" WHERE Kod = :K"));
    q.setParam(QStringLiteral("K"), invoice);
    q.open();
    if (!q.isEmpty()) {
        Query name(ctx.dm.store(), Db::Basa, QStringLiteral("SELECT NAME FROM \"KLIENT_.DB\" WHERE Kod = :K"));
        name.setParam(QStringLiteral("K"), q.asInt(QStringLiteral("Kod_Klienta")));
        name.open();
        if (!name.isEmpty()) client = name.asString(QStringLiteral("NAME"));
    }
    return QStringLiteral("Удалена оплата в накладной №") + QString::number(invoice) + QStringLiteral("!\rКлиент: ") + client +
           QStringLiteral("\rСумма=[ ") + amount + QStringLiteral(" ]");
}

void bindDocumentRules(RuleContext& ctx)
{
    View& n = ctx.dm.view(DmView::Naklad);
    RuleContext::chain(n.hooks.afterPost, [&ctx](View& v) { cashLimit(ctx, v); });
    RuleContext::chain(n.hooks.afterDelete, [&ctx](View& v) { cashLimit(ctx, v); });

    // Sales payments: every view over HISTORYP keeps its invoice's Payment.
    for (DmView key : {DmView::HistoryP, DmView::HistoryP_Naklad}) {
        View* p = &ctx.dm.view(key);
        auto keep = [&ctx](View& pay) {
            recomputePayment<keys::Naklad, keys::HistoryP>(ctx, pay.asInt(keys::HistoryP::KOD_SHETA));
        };
        RuleContext::chain(p->hooks.afterPost, keep);
        RuleContext::chain(p->hooks.afterDelete, keep);
        RuleContext::chain(p->hooks.afterDelete, [&ctx](View&) {
            refresh(ctx, {DmView::HistoryP, DmView::HistoryP_Naklad, DmView::HistorypKlient_, DmView::Naklad_K, DmView::Naklad});
        });
    }
    RuleContext::chain(ctx.dm.view(DmView::HistoryP).hooks.beforeDelete, [&ctx](View& pay) {
        ctx.prompt.inform(QStringLiteral("Сообщение"),
                          deletedPaymentText(ctx, pay.asInt(keys::HistoryP::KOD_SHETA), pay.asString(keys::HistoryP::SUM)));
    });
    // Receipt payments keep their receipt's Payment.
    {
        View* p = &ctx.dm.view(DmView::History);
        auto keep = [&ctx](View& pay) {
            recomputePayment<keys::Dok, keys::History>(ctx, pay.asInt(keys::History::KOD_SHETA));
        };
        RuleContext::chain(p->hooks.afterPost, keep);
        RuleContext::chain(p->hooks.afterDelete, keep);
        RuleContext::chain(p->hooks.afterDelete, [&ctx](View&) { refresh(ctx, {DmView::History, DmView::HistoryKlient_, DmView::Dok}); });
    }

    for (const Cascade& c : kCascades) {
        RuleContext::chain(ctx.dm.view(c.view).hooks.afterDelete, [&ctx, c](View& doc) {
            deleteLines(ctx, c.lines, c.link, doc.asInt(c.code));
            refresh(ctx, {c.linesView});
        });
    }

    RuleContext::chain(ctx.dm.view(DmView::AvansKXO).hooks.beforePost,
                       [&ctx](View& report) { advanceTotals(ctx, report, false); });
    RuleContext::chain(ctx.dm.view(DmView::AvansKXODocument).hooks.afterPost, [&ctx](View& doc) {
        View* report = openView(ctx, DmView::AvansKXO);
        if (report && report->asInt(keys::AvansKXO::Kod) == doc.asInt(keys::Document::KodSource))
            advanceTotals(ctx, *report, true);
    });
}

} // namespace lv::store::rules
