/*
 * Brings document totals back in line with their lines for sales invoices and receipt documents.
 * Each public run checks its right and then works inside one atomically block. It first reads
 * every discrepancy into lists with grouped and joined queries. Only then does it rewrite the
 * listed records one by one through rewrite, reporting progress over the combined count.
 * Comparisons go through differs, so values off only by rounding are left alone. Header rewrites
 * are journalled with a before and after image; line rewrites are not.
 */
#include "stock/DocumentSums.h"

#include "datamodule/rules/Journal.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/RecordByCode.h"
#include "store/RecordsRead.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QHash>
#include <cmath>
#include <vector>

namespace lv::stock {

using store::recordByCode;

namespace {

using namespace store::keys;

// Totals closer than this to their lines' are right: the rest is rounding.
constexpr double kTolerance = 1e-7;

bool differs(double stored, double computed)
{
    // Strict comparison against the tolerance: stored 10.00000005 against computed 10 differs by
    // 5e-8, which is not above 1e-7, so the record counts as right.
    return std::abs(stored - computed) > kTolerance;
}

// "Alias.Field"
QString of(const char* alias, store::FieldKey field)
{
    // Builds a qualified column name for the joined queries below; alias "N" with the field Met
    // gives "N.Met".
    return QLatin1String(alias) + QLatin1Char('.') + field.name();
}

// The figures of each document's lines, by the document's code.
QHash<qint64, std::vector<double>> figuresByDocument(store::Store& s, store::TableKey lines, store::FieldKey link,
                                                     std::vector<store::Figure> figures)
{
    // One figure row comes back per distinct value of `link`. Its first group value is the
    // document code, and its values follow the order of `figures`. A document without lines gets
    // no entry, so callers supply zeros.
    QHash<qint64, std::vector<double>> out;
    for (store::FigureRow& r : store::readFigures(s, {lines.db, lines, std::move(figures), {}, {link}}))
        out.insert(store::toInt(r.group.front()), std::move(r.values));
    return out;
}

// The sales header image this run journals: the usual one without the
// status and sales-tax items.
QString salesImage(store::View& n)
{
    QString image = store::rules::salesHeaderImage(n);
    const int from = image.indexOf(QStringLiteral(" * Статус="));
    const int to = image.indexOf(QStringLiteral(" * ТипОпл="));
    // Cuts from the status item up to, but not including, the payment-type item; when either
    // marker is absent or they come in the other order, the image stays whole.
    if (from >= 0 && to > from) image.remove(from, to - from);
    return image;
}

// Edits the record `code` of `table` (journalled with `image` when given).
void rewrite(store::rules::RuleContext& ctx, store::TableKey table, qint64 code, const std::function<void(store::View&)>& set,
             QString (*image)(store::View&) = nullptr, int operationType = 0)
{
    // A code whose record is not found is skipped without a message. The record goes into edit
    // before the opening image is taken, so that image shows the values before `set`; the closing
    // image is taken after `set` but before the post.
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
    // Percent done by integer division: step 3 of 8 gives 37. Nothing is reported without a
    // progress object or with zero steps, which also keeps the division away from zero.
    if (progress && steps > 0) progress->setValue(step * 100 / steps);
}

} // namespace

bool admitSumsRecalculation(store::rules::RuleContext& ctx, store::rules::SupervisorQuestion& questions)
{
    // Short-circuit: the supervisor password is asked for only when the right passes.
    return ctx.checkModule(kDocumentSumsRight) && questions.supervisorPassword();
}

OperationResult recalculateSalesSums(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    OperationResult r;
    // Without the right, the default result is returned and nothing is read or written.
    if (!ctx.checkModule(kDocumentSumsRight)) return r;
    store::Store& s = ctx.dm.store();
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
            using Of = store::Figure::Of;
            // Two grouped figures per invoice from its lines: the first is compared with the
            // header's SumSkid, the second with its Dohod.
            const QHash<qint64, std::vector<double>> sums =
                figuresByDocument(s, Rashod::table, Rashod::Kod_Nakladnoi,
                                  {{Of::Sum, {Rashod::SumSkid}}, {Of::Sum, {Rashod::SumSkid}, {{{Rashod::Kol, Rashod::Cena}, true}}}});
            for (const store::RecordRow& n : store::readRecords(s, {Naklad::table.db, Naklad::table,
                                                                    {Naklad::Kod, Naklad::SumSkid, Naklad::Dohod}, {}, {Naklad::Kod}})) {
                const qint64 kod = store::toInt(n[0]);
                // An invoice with no lines is compared with zeros.
                const std::vector<double> lines = sums.value(kod, {0, 0});
                if (differs(store::toDouble(n[1]), lines[0]) || differs(store::toDouble(n[2]), lines[1]))
                    differ.push_back({kod, lines[0], lines[1]});
            }
        }
        // Lines whose payment type is not their invoice's.
        std::vector<std::pair<qint64, QVariant>> types;
        // Joins each line (alias R) to its invoice (alias N) through Kod_Nakladnoi. It keeps the
        // lines whose Met is not the invoice's, and reads the invoice's Met to write back.
        for (const store::RecordRow& l : store::readRecords(
                 s, {Rashod::table.db, Rashod::table, {Rashod::Kod, of("N", Naklad::Met)},
                     {store::where::notProductOf(of("R", Rashod::Met), {of("N", Naklad::Met)})}, {Rashod::Kod}, QStringLiteral("R"),
                     {{Naklad::table.db, Naklad::table, QStringLiteral("N"), Naklad::Kod, Rashod::Kod_Nakladnoi}}}))
            types.emplace_back(store::toInt(l[0]), l[1]);
        // Both lists are complete before the first write, so the writes below cannot change what
        // was found.
        const int steps = int(differ.size() + types.size());
        int step = 0;
        for (const auto& [kod, met] : types) {
            rewrite(ctx, Rashod::table, kod, [&](store::View& v) { v.setValue(Rashod::Met, met); });
            report(progress, ++step, steps);
        }
        for (const Totals& t : differ) {
            // Invoice headers are journalled with the trimmed sales image under operation type 1;
            // the line rewrites above pass no image.
            rewrite(ctx, Naklad::table, t.kod, [&](store::View& v) {
                v.setValue(Naklad::SumSkid, t.sumSkid);
                v.setValue(Naklad::Dohod, t.dohod);
            }, &salesImage, 1);
            report(progress, ++step, steps);
        }
        // `changed` is the number of rewrites queued, lines plus invoices.
        r.changed = steps;
    });
    return r;
}

OperationResult recalculateReceiptSums(store::rules::RuleContext& ctx, platform::Progress* progress)
{
    OperationResult r;
    if (!ctx.checkModule(kDocumentSumsRight)) return r;
    store::Store& s = ctx.dm.store();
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
            using store::where::notProductOf;
            const QString kol = of("D", Detail::Kol_All);
            // Joins each receipt line (alias D) to its document (alias K) through Nakladnaj. It
            // keeps a line when any of its three sums is off quantity times price by more than
            // kTolerance, or when its supplier or date differs from the document's.
            const auto read = store::readRecords(
                s, {Detail::table.db, Detail::table,
                    {Detail::Kod, Detail::Kol_All, Detail::Cena_Pokup, Detail::Cena_Prodag, Detail::Rashod_Sum_SkladN1,
                     of("K", Dok::Kod_Klienta), of("K", Dok::Data)},
                    {store::where::anyOf({notProductOf(of("D", Detail::Sum_All), {kol, of("D", Detail::Cena_Pokup)}, kTolerance),
                                          notProductOf(of("D", Detail::Sum_SkladN1), {kol, of("D", Detail::Cena_Prodag)}, kTolerance),
                                          notProductOf(of("D", Detail::Sum_SkladN2), {kol, of("D", Detail::Rashod_Sum_SkladN1)}, kTolerance),
                                          notProductOf(of("D", Detail::Kod_Postavshika), {of("K", Dok::Kod_Klienta)}),
                                          store::where::differ(of("D", Detail::Data), of("K", Dok::Data))})},
                    {Detail::Kod},
                    QStringLiteral("D"),
                    {{Dok::table.db, Dok::table, QStringLiteral("K"), Dok::Kod, Detail::Nakladnaj}}});
            for (const store::RecordRow& l : read) {
                const double quantity = store::toDouble(l[1]);
                // The new sums are computed here from the prices read: quantity 3 at purchase
                // price 2.5 gives Sum_All 7.5. Supplier and date are copied from the document's
                // columns.
                lineFixes.push_back({store::toInt(l[0]), quantity * store::toDouble(l[2]), quantity * store::toDouble(l[3]),
                                     quantity * store::toDouble(l[4]), l[5], l[6]});
            }
        }
        // Documents whose totals are not their lines' sums (of the sums as they will be).
        struct Doc {
            qint64 kod;
            double purchase, sale, supplier;
        };
        std::vector<Doc> docFixes;
        {
            using Of = store::Figure::Of;
            const auto product = [](store::FieldKey price) {
                return store::Figure{Of::Sum, {}, {{{Detail::Kol_All, price}}}};
            };
            // Document totals are summed from quantity times price, not from the stored line sums,
            // so they agree with the lines as they will be rewritten, whichever records are
            // written first.
            const QHash<qint64, std::vector<double>> sums =
                figuresByDocument(s, Detail::table, Detail::Nakladnaj,
                                  {product(Detail::Cena_Pokup), product(Detail::Cena_Prodag), product(Detail::Rashod_Sum_SkladN1)});
            for (const store::RecordRow& k : store::readRecords(s, {Dok::table.db, Dok::table,
                                                                    {Dok::Kod, Dok::SUM_Pokupki, Dok::Sum_Prodagi, Dok::SUM_Sertifikat},
                                                                    {}, {Dok::Kod}})) {
                const qint64 kod = store::toInt(k[0]);
                // A document without lines is compared with three zeros.
                const std::vector<double> lines = sums.value(kod, {0, 0, 0});
                if (differs(store::toDouble(k[1]), lines[0]) || differs(store::toDouble(k[2]), lines[1]) ||
                    differs(store::toDouble(k[3]), lines[2]))
                    docFixes.push_back({kod, lines[0], lines[1], lines[2]});
            }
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
            // Documents are journalled with the receipt header image under operation type 2; the
            // line rewrites above are not journalled.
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
