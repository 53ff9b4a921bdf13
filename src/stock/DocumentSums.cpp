#include "stock/DocumentSums.h"

#include "datamodule/rules/Journal.h"
#include "store/RecordByCode.h"
#include "store/Value.h"
#include "store/engine/Engine.h"
#include "store/schema/Keys.h"

#include <vector>

namespace lv::stock {

using store::recordByCode;

namespace {

using namespace store::keys;

QString q(const QString& field) { return QStringLiteral("\"%1\"").arg(field); }

// The sales header image this run journals: the usual one without the
// status and sales-tax items.
QString salesImage(store::View& n)
{
    QString image = store::rules::salesHeaderImage(n);
    const int from = image.indexOf(QStringLiteral(" * Статус="));
    const int to = image.indexOf(QStringLiteral(" * ТипОпл="));
    if (from >= 0 && to > from) image.remove(from, to - from);
    return image;
}

// Edits the record `code` of `table` (journalled with `image` when given).
void rewrite(store::rules::RuleContext& ctx, store::TableKey table, qint64 code, const std::function<void(store::View&)>& set,
             QString (*image)(store::View&) = nullptr, int operationType = 0)
{
    auto v = recordByCode(ctx.dm.store(), table, code);
    if (!v) return;
    const bool journal = image && store::rules::journalOn(ctx);
    v->edit();
    if (journal) store::rules::gurnalOpen(ctx, image(*v), operationType, ctx.pointCode(), 1, 1);
    set(*v);
    if (journal) store::rules::gurnalClose(ctx, image(*v));
    v->post();
}

void report(platform::Progress* progress, int step, int steps)
{
    if (progress && steps > 0) progress->setValue(step * 100 / steps);
}

} // namespace

bool admitSumsRecalculation(store::rules::RuleContext& ctx, store::rules::SupervisorQuestion& questions)
{
    return ctx.checkModule(kDocumentSumsRight) && questions.supervisorPassword();
}

OperationResult recalculateSalesSums(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    OperationResult r;
    if (!ctx.checkModule(kDocumentSumsRight)) return r;
    store::Store& s = ctx.dm.store();
    const QString invoices = s.table(Naklad::table.db, Naklad::table).qualified();
    const QString lines = s.table(Rashod::table.db, Rashod::table).qualified();
    r.done = atomically(ctx, [&] {
        ctx.operationText = QStringLiteral("Пересчет общий расхода");
        if (progress) progress->setLabel(QStringLiteral("Пересчет сумм в накладных расхода"));
        // Invoices whose totals differ from their lines' (none: both 0).
        struct Totals {
            qint64 kod;
            double sumSkid, dohod;
        };
        std::vector<Totals> differ;
        {
            auto st = s.engine().prepare(
                QStringLiteral("SELECT N.%1, COALESCE(L.S, 0), COALESCE(L.D, 0) FROM %2 N LEFT JOIN "
                               "(SELECT %3 K, SUM(COALESCE(%4, 0)) S, SUM(COALESCE(%4, 0) - COALESCE(%5, 0) * COALESCE(%6, 0)) D "
                               "FROM %7 GROUP BY %3) L ON L.K = N.%1 "
                               "WHERE ABS(COALESCE(N.%8, 0) - COALESCE(L.S, 0)) > 1e-7 OR ABS(COALESCE(N.%9, 0) - COALESCE(L.D, 0)) > 1e-7")
                    .arg(q(Naklad::Kod), invoices, q(Rashod::Kod_Nakladnoi), q(Rashod::SumSkid), q(Rashod::Kol), q(Rashod::Cena), lines,
                         q(Naklad::SumSkid), q(Naklad::Dohod)));
            while (st->step())
                differ.push_back({store::toInt(st->column(0)), store::toDouble(st->column(1)), store::toDouble(st->column(2))});
        }
        // Lines whose payment type is not their invoice's.
        std::vector<std::pair<qint64, QVariant>> types;
        {
            auto st = s.engine().prepare(QStringLiteral("SELECT R.%1, N.%2 FROM %3 R JOIN %4 N ON N.%5 = R.%6 "
                                                        "WHERE COALESCE(R.%7, 0) <> COALESCE(N.%2, 0)")
                                             .arg(q(Rashod::Kod), q(Naklad::Met), lines, invoices, q(Naklad::Kod),
                                                  q(Rashod::Kod_Nakladnoi), q(Rashod::Met)));
            while (st->step()) types.emplace_back(store::toInt(st->column(0)), st->column(1));
        }
        const int steps = int(differ.size() + types.size());
        int step = 0;
        for (const auto& [kod, met] : types) {
            rewrite(ctx, Rashod::table, kod, [&](store::View& v) { v.setValue(Rashod::Met, met); });
            report(progress, ++step, steps);
        }
        for (const Totals& t : differ) {
            rewrite(ctx, Naklad::table, t.kod, [&](store::View& v) {
                v.setValue(Naklad::SumSkid, t.sumSkid);
                v.setValue(Naklad::Dohod, t.dohod);
            }, &salesImage, 1);
            report(progress, ++step, steps);
        }
        r.changed = steps;
    });
    return r;
}

OperationResult recalculateReceiptSums(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    OperationResult r;
    if (!ctx.checkModule(kDocumentSumsRight)) return r;
    store::Store& s = ctx.dm.store();
    const QString docs = s.table(Dok::table.db, Dok::table).qualified();
    const QString lines = s.table(Detail::table.db, Detail::table).qualified();
    const QString kol = QStringLiteral("COALESCE(D.%1, 0)").arg(q(Detail::Kol_All));
    auto product = [&](store::FieldKey price) { return kol + QStringLiteral(" * COALESCE(D.%1, 0)").arg(q(price)); };
    r.done = atomically(ctx, [&] {
        ctx.operationText = QStringLiteral("Пересчет общий прихода");
        if (progress) progress->setLabel(QStringLiteral("Пересчет сумм в накладных прихода"));
        // Lines whose sums, supplier or date are not what their prices and document give.
        struct Line {
            qint64 kod;
            double all, n1, n2;
            QVariant supplier, date;
        };
        std::vector<Line> lineFixes;
        {
            auto st = s.engine().prepare(
                QStringLiteral("SELECT D.%1, %2, %3, %4, K.%5, K.%6 FROM %7 D JOIN %8 K ON K.%9 = D.%10 WHERE "
                               "ABS(COALESCE(D.%11, 0) - %2) > 1e-7 OR ABS(COALESCE(D.%12, 0) - %3) > 1e-7 OR "
                               "ABS(COALESCE(D.%13, 0) - %4) > 1e-7 OR COALESCE(D.%14, 0) <> COALESCE(K.%5, 0) OR "
                               "D.%15 IS NOT K.%6")
                    .arg(q(Detail::Kod), product(Detail::Cena_Pokup), product(Detail::Cena_Prodag), product(Detail::Rashod_Sum_SkladN1),
                         q(Dok::Kod_Klienta), q(Dok::Data), lines, docs, q(Dok::Kod))
                    .arg(q(Detail::Nakladnaj), q(Detail::Sum_All), q(Detail::Sum_SkladN1), q(Detail::Sum_SkladN2),
                         q(Detail::Kod_Postavshika), q(Detail::Data)));
            while (st->step())
                lineFixes.push_back({store::toInt(st->column(0)), store::toDouble(st->column(1)), store::toDouble(st->column(2)),
                                     store::toDouble(st->column(3)), st->column(4), st->column(5)});
        }
        // Documents whose totals are not their lines' sums (of the sums as they will be).
        struct Doc {
            qint64 kod;
            double purchase, sale, supplier;
        };
        std::vector<Doc> docFixes;
        {
            auto st = s.engine().prepare(
                QStringLiteral("SELECT K.%1, COALESCE(L.A, 0), COALESCE(L.P, 0), COALESCE(L.S, 0) FROM %2 K LEFT JOIN "
                               "(SELECT D.%3 N, SUM(%4) A, SUM(%5) P, SUM(%6) S FROM %7 D GROUP BY D.%3) L ON L.N = K.%1 WHERE "
                               "ABS(COALESCE(K.%8, 0) - COALESCE(L.A, 0)) > 1e-7 OR ABS(COALESCE(K.%9, 0) - COALESCE(L.P, 0)) > 1e-7 "
                               "OR ABS(COALESCE(K.%10, 0) - COALESCE(L.S, 0)) > 1e-7")
                    .arg(q(Dok::Kod), docs, q(Detail::Nakladnaj), product(Detail::Cena_Pokup), product(Detail::Cena_Prodag),
                         product(Detail::Rashod_Sum_SkladN1), lines, q(Dok::SUM_Pokupki), q(Dok::Sum_Prodagi))
                    .arg(q(Dok::SUM_Sertifikat)));
            while (st->step())
                docFixes.push_back({store::toInt(st->column(0)), store::toDouble(st->column(1)), store::toDouble(st->column(2)),
                                    store::toDouble(st->column(3))});
        }
        const int steps = int(lineFixes.size() + docFixes.size());
        int step = 0;
        for (const Line& l : lineFixes) {
            rewrite(ctx, Detail::table, l.kod, [&](store::View& v) {
                v.setValue(Detail::Sum_All, l.all);
                v.setValue(Detail::Sum_SkladN1, l.n1);
                v.setValue(Detail::Sum_SkladN2, l.n2);
                v.setValue(Detail::Kod_Postavshika, l.supplier);
                v.setValue(Detail::Data, l.date);
            });
            report(progress, ++step, steps);
        }
        for (const Doc& d : docFixes) {
            rewrite(ctx, Dok::table, d.kod, [&](store::View& v) {
                v.setValue(Dok::SUM_Pokupki, d.purchase);
                v.setValue(Dok::Sum_Prodagi, d.sale);
                v.setValue(Dok::SUM_Sertifikat, d.supplier);
            }, &store::rules::receiptHeaderImage, 2);
            report(progress, ++step, steps);
        }
        r.changed = steps;
    });
    return r;
}

} // namespace lv::stock
