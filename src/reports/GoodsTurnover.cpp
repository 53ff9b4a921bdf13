#include "reports/GoodsTurnover.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/ListForm.h"
#include "platform/Money.h"
#include "report/ReportError.h"
#include "reports/ReportGroups.h"
#include "reports/SalesByCategory.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/FiguresInOrder.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>

namespace lv::reports {

namespace {

using namespace store::keys;
using store::where::Compare;
using store::where::compare;
using TurnoverConditions = std::vector<store::SqlCondition>;

// The date of a document that places it in the period: one of two fields,
// never a name from outside.
store::FieldKey turnoverDateField(const TurnoverOptions& o, store::FieldKey data, store::FieldKey created)
{
    return o.documentDate ? data : created;
}

QString lotField(const char* alias, store::FieldKey field)
{
    return QLatin1String(alias) + QLatin1Char('.') + field.name();
}

QString turnoverArticle(const TurnoverOptions& o) { return o.article.trimmed(); }

// The article condition on `field`, when an article is asked for.
void addArticleCondition(TurnoverConditions& where, const QString& field, const TurnoverOptions& o)
{
    const QString article = turnoverArticle(o);
    if (!article.isEmpty()) where.push_back(compare(field, Compare::Equal, article));
}

// The steps of a count: each says its text and stops the count when asked to.
class TurnoverSteps {
public:
    TurnoverSteps(const ReportProgress& progress, int count) : m_progress(progress), m_count(count) {}
    bool next(const QString& text)
    {
        m_progress.step(text, m_done++ * 100 / m_count);
        return !m_progress.stop();
    }

private:
    const ReportProgress& m_progress;
    int m_count;
    int m_done = 0;
};

// ---- by lots

// The distribution rows of posted receipt lines that reached this point,
// dated by `when`: one line each, its quantity opening or received.
void readLots(store::Store& s, int point, const TurnoverOptions& o, const TurnoverConditions& when, bool opening, std::vector<TurnoverRow>& rows)
{
    TurnoverConditions where = when;
    where.push_back(compare(lotField("D", Detail::Old), Compare::Equal, true));
    where.push_back(compare(lotField("S", SkladRow::Move_), Compare::Equal, true));
    where.push_back(compare(lotField("S", SkladRow::Sklad), Compare::Equal, point));
    addArticleCondition(where, lotField("D", Detail::Artikul), o);
    const store::RecordsRead read{SkladRow::table.db,
                                  SkladRow::table,
                                  {lotField("D", Detail::NAME), lotField("D", Detail::Rashod_Sum_SkladN1), SkladRow::Kol, SkladRow::Kod},
                                  std::move(where),
                                  {lotField("D", Detail::NAME), SkladRow::Kod},
                                  QStringLiteral("S"),
                                  {{Detail::table.db, Detail::table, QStringLiteral("D"), Detail::Kod, SkladRow::KodPrihoda}}};
    store::forEachRecord(s, read, [&](const store::RecordRow& r) {
        TurnoverRow row{.name = store::toText(r[0]), .cena = store::toDouble(r[1]), .lot = store::toInt(r[3])};
        (opening ? row.ostOpen : row.prihod) = store::toDouble(r[2]);
        rows.push_back(std::move(row));
    });
}

// What the sales lines dated by `when` took from each lot: quantity and
// sum, a lot at a time.
void salesPerLot(store::Store& s, const TurnoverOptions& o, TurnoverConditions when, const std::function<void(const store::FigureRow&)>& visit)
{
    addArticleCondition(when, Rashod::Artikul.name(), o);
    store::forEachFigure(s,
                         {Rashod::table.db,
                          Rashod::table,
                          {{store::Figure::Of::Sum, {Rashod::Kol}}, {store::Figure::Of::Sum, {Rashod::SumSkid}}},
                          std::move(when),
                          {Rashod::KodPrihoda}},
                         visit);
}

std::optional<std::vector<TurnoverRow>> countLots(store::rules::RuleContext& ctx, const QDate& from, const QDate& to,
                                                  const TurnoverOptions& o, TurnoverSteps& steps)
{
    store::Store& s = ctx.dm.store();
    const int point = ctx.pointCode();
    const QString received = lotField("D", turnoverDateField(o, Detail::Data, Detail::CreateDate));
    const QString sold = turnoverDateField(o, Rashod::Data, Rashod::CreateDate).name();
    std::vector<TurnoverRow> rows;
    if (!steps.next(QStringLiteral("остатки партий на начало периода"))) return std::nullopt;
    readLots(s, point, o, {compare(received, Compare::Less, from)}, true, rows);
    if (!steps.next(QStringLiteral("приход за период"))) return std::nullopt;
    readLots(s, point, o, {compare(received, Compare::AtLeast, from), compare(received, Compare::AtMost, to)}, false, rows);

    QMultiHash<qint64, size_t> byLot;
    for (size_t i = 0; i < rows.size(); ++i) byLot.insert(rows[i].lot, i);
    // A sale from a lot that is not one of this point's lines counts nowhere.
    // The period's sales are those through its end less those before it:
    // two reads each on one side of a date, which the lots' index serves
    // whole in its order, where a read between two dates goes by the date.
    // Until the end, `rashod` and `cenaSkid` hold the quantity and the sum.
    const auto eachLine = [&](const store::FigureRow& f, const auto& add) {
        for (auto it = byLot.find(store::toInt(f.group[0])); it != byLot.end() && it.key() == store::toInt(f.group[0]); ++it) add(rows[*it]);
    };
    if (!steps.next(QStringLiteral("расход до начала периода"))) return std::nullopt;
    salesPerLot(s, o, {compare(sold, Compare::Less, from)}, [&](const store::FigureRow& f) {
        eachLine(f, [&f](TurnoverRow& row) {
            row.ostOpen -= f.values[0];
            row.rashod -= f.values[0];
            row.cenaSkid -= f.values[1];
        });
    });
    if (!steps.next(QStringLiteral("расход за период"))) return std::nullopt;
    salesPerLot(s, o, {compare(sold, Compare::AtMost, to)}, [&](const store::FigureRow& f) {
        eachLine(f, [&f](TurnoverRow& row) {
            row.rashod += f.values[0];
            row.cenaSkid += f.values[1];
        });
    });
    // The difference of two sums of fractions leaves a trace where the
    // period sold nothing (0.1 + 0.2 added in another order): quantities and
    // sums are kept to a millionth.
    const auto millionths = [](double v) { return std::round(v * 1e6) / 1e6; };
    for (TurnoverRow& row : rows) {
        row.rashod = millionths(row.rashod);
        // The lot's mean sale price of the period, so that the sale and the
        // income of the line are what its sales brought.
        row.cenaSkid = row.rashod != 0 ? millionths(row.cenaSkid) / row.rashod : 0;
    }
    return rows;
}

// ---- from the stock

// The columns of a line read from the stock, in the read's order.
enum StockColumn { StockName, StockCena, StockCenaSkid, StockOstOpen, StockPrihod, StockRashod };

// The five figures as one read, each its own lines (never merged), ordered
// by name in the house's name order (case aside), purchase price and sale
// price; lines that tie come in the order of the figures below.
store::FiguresInOrder stockTurnoverRead(const QDate& from, const QDate& to, const TurnoverOptions& o)
{
    using Kind = store::FiguresInOrder::Kind;
    using Of = store::FiguresInOrder::Placed::Of;
    const QString received = turnoverDateField(o, Detail::Data, Detail::CreateDate).name();
    const QString sold = turnoverDateField(o, Rashod::Data, Rashod::CreateDate).name();
    const store::Figure quantity{store::Figure::Of::Sum, {Detail::Kol_All}};
    // A line's name and price from the read's first two groups; `of` puts
    // its one figure (or its negation) in `column`.
    const auto placed = [](StockColumn column, Of of, bool saleGroup = false) {
        std::vector<store::FiguresInOrder::Placed> c(6);
        c[StockName] = {Of::Group, 0};
        c[StockCena] = {Of::Group, 1};
        if (saleGroup) c[StockCenaSkid] = {Of::Group, 2};
        c[column] = {of, 0};
        return c;
    };
    const auto receipts = [&](TurnoverConditions where) {
        where.push_back(compare(Detail::Old, Compare::Equal, true));
        addArticleCondition(where, Detail::Artikul.name(), o);
        return store::FiguresRead{Detail::table.db, Detail::table, {quantity}, std::move(where), {Detail::NAME, Detail::Rashod_Sum_SkladN1}};
    };
    const auto sales = [&](TurnoverConditions where, store::Names groupBy) {
        addArticleCondition(where, Rashod::Artikul.name(), o);
        return store::FiguresRead{Rashod::table.db, Rashod::table, {{store::Figure::Of::Sum, {Rashod::Kol}}}, std::move(where), std::move(groupBy)};
    };
    TurnoverConditions inStock{store::where::sumAboveZero({Karta::Ostatok_Kol_SkladN1.name(), Karta::Ostatok_Kol_SkladN2.name()})};
    addArticleCondition(inStock, Karta::Artikul.name(), o);
    const store::FiguresRead stockNow{Karta::table.db,
                                      Karta::table,
                                      {{store::Figure::Of::Sum, {Karta::Ostatok_Kol_SkladN1, Karta::Ostatok_Kol_SkladN2}}},
                                      std::move(inStock),
                                      {Karta::NAME, Karta::Cena}};

    store::FiguresInOrder read;
    read.columns = {Kind::Text, Kind::Number, Kind::Number, Kind::Number, Kind::Number, Kind::Number};
    read.orderBy = {StockName, StockCena, StockCenaSkid};
    read.parts = {
        // received since the period began, taken from the opening
        {receipts({compare(received, Compare::AtLeast, from)}), placed(StockOstOpen, Of::LessFigure)},
        // today's stock
        {stockNow, placed(StockOstOpen, Of::Figure)},
        // received in the period
        {receipts({compare(received, Compare::AtLeast, from), compare(received, Compare::AtMost, to)}), placed(StockPrihod, Of::Figure)},
        // sold since the period began, added to the opening
        {sales({compare(sold, Compare::AtLeast, from)}, {Rashod::Name, Rashod::Cena}), placed(StockOstOpen, Of::Figure)},
        // sold in the period, by sale price
        {sales({compare(sold, Compare::AtLeast, from), compare(sold, Compare::AtMost, to)}, {Rashod::Name, Rashod::Cena, Rashod::CenaSkid}),
         placed(StockRashod, Of::Figure, true)},
    };
    return read;
}

TurnoverRow stockTurnoverRow(const store::FigureRowsInOrder& r)
{
    return {.name = store::toText(r.value(StockName)),
            .cena = store::toDouble(r.value(StockCena)),
            .cenaSkid = store::toDouble(r.value(StockCenaSkid)),
            .ostOpen = store::toDouble(r.value(StockOstOpen)),
            .prihod = store::toDouble(r.value(StockPrihod)),
            .rashod = store::toDouble(r.value(StockRashod))};
}

std::vector<TurnoverRow> countFromStock(store::rules::RuleContext& ctx, const QDate& from, const QDate& to, const TurnoverOptions& o)
{
    store::FigureRowsInOrder read(ctx.dm.store(), stockTurnoverRead(from, to, o));
    std::vector<TurnoverRow> rows;
    for (read.start(); !read.atEnd(); read.next()) rows.push_back(stockTurnoverRow(read));
    return rows;
}

// Orders the lines by name (case aside), purchase price and sale price,
// lines that tie keeping their order. The names are compared once each:
// the lines share one copy of each name and sort by its rank.
void sortTurnoverRows(std::vector<TurnoverRow>& rows)
{
    QHash<QString, int> rankOf;
    for (TurnoverRow& r : rows) r.name = rankOf.insert(r.name, 0).key();
    QStringList names = rankOf.keys();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    int rank = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0 && QString::compare(names[i - 1], names[i], Qt::CaseInsensitive) != 0) ++rank;
        rankOf[names[i]] = rank;
    }
    std::vector<std::pair<int, size_t>> order;
    order.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) order.emplace_back(rankOf.value(rows[i].name), i);
    names = {};
    rankOf = {};
    std::stable_sort(order.begin(), order.end(), [&rows](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        const TurnoverRow &x = rows[a.second], &y = rows[b.second];
        if (x.cena != y.cena) return x.cena < y.cena;
        return x.cenaSkid < y.cenaSkid;
    });
    std::vector<TurnoverRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& [rank, i] : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

// ---- the printed report

// A line's printed fields by name: its amounts are worked out when the
// layout reads them, so a line costs its record and its name, not a list of
// values.
class TurnoverFields {
public:
    static QVariant value(const TurnoverRow& r, const QString& column)
    {
        const int c = columnOf(column);
        if (c == Name) return r.name;
        const TurnoverAmounts a = amountsOf(r);
        const double values[] = {0, r.cena, r.cenaSkid, r.ostOpen, a.ostOpen, r.prihod, a.prihod, r.rashod, a.rashod, a.sale, a.income,
                                 r.ostClose(), a.ostClose};
        return values[c];
    }
    static void check(const QString& column) { columnOf(column); }

private:
    enum Column { Name, Cena, CenaSkid, OstOpen, SumOstOpen, Prihod, SumPrihod, Rashod, SumRashod, SumCenaSkid, SumDohod, OstClose, SumOstClose };
    static int columnOf(const QString& column)
    {
        static const QStringList names{"NAME", "Cena", "CenaSkid", "Ost_Open", "SumOst_Open", "Prihod", "SumPrihod", "Rashod", "SumRashod",
                                       "SumCenaSkid", "SumDohod", "Ost_Close", "SumOst_Close"};
        const int c = int(names.indexOf(column));
        if (c < 0) throw report::ReportError(QStringLiteral("В данных отчёта нет поля %1").arg(column));
        return c;
    }
};

// The report's rows as the count made them.
class TurnoverSource : public report::DataSource {
public:
    explicit TurnoverSource(std::vector<TurnoverRow> rows) : m_rows(std::move(rows)), m_at(m_rows.size()) {}
    void first() override { m_at = 0; }
    bool eof() override { return m_at >= m_rows.size(); }
    void next() override
    {
        if (m_at < m_rows.size()) ++m_at;
    }
    QVariant value(const QString& column) override
    {
        if (m_at >= m_rows.size()) {
            TurnoverFields::check(column);
            return {};
        }
        return TurnoverFields::value(m_rows[m_at], column);
    }

private:
    std::vector<TurnoverRow> m_rows;
    size_t m_at;
};

// The lines from the stock read from the store in their printed order on
// every pass over them (the pages counted, then drawn), one at a time: the
// report holds the line it stands on, whatever the period.
class StockTurnoverSource : public report::DataSource {
public:
    StockTurnoverSource(store::Store& store, store::FiguresInOrder read) : m_read(store, std::move(read)) {}
    void first() override
    {
        m_read.start();
        take();
    }
    bool eof() override { return m_read.atEnd(); }
    void next() override
    {
        m_read.next();
        take();
    }
    QVariant value(const QString& column) override
    {
        if (m_read.atEnd()) {
            TurnoverFields::check(column);
            return {};
        }
        return TurnoverFields::value(m_row, column);
    }

private:
    void take()
    {
        if (!m_read.atEnd()) m_row = stockTurnoverRow(m_read);
    }

    store::FigureRowsInOrder m_read;
    TurnoverRow m_row;
};

std::vector<print::Column> turnoverColumns(bool hideZeros)
{
    using report::Align;
    std::vector<print::Column> c = {
        {.w = 60, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
        {.x = 60, .w = 18, .title = "Цена закупки", .field = "Cena", .decimals = 2},
        {.x = 78, .w = 16, .title = "Остаток ", .field = "Ost_Open"},
        {.x = 94, .w = 20, .title = "Сумма", .field = "SumOst_Open", .decimals = 2, .summed = true},
        {.x = 114, .w = 16, .title = "Приход", .field = "Prihod"},
        {.x = 130, .w = 20, .title = "Сумма", .field = "SumPrihod", .decimals = 2, .summed = true},
        {.x = 150, .w = 16, .title = "Расход", .field = "Rashod"},
        {.x = 166, .w = 20, .title = "Сумма", .field = "SumRashod", .decimals = 2, .summed = true},
        {.x = 186, .w = 18, .title = "Цена продажи", .field = "CenaSkid", .decimals = 2},
        {.x = 204, .w = 20, .title = "Сумма продажи", .field = "SumCenaSkid", .decimals = 2, .summed = true},
        {.x = 224, .w = 18, .title = "Доход", .field = "SumDohod", .decimals = 2, .summed = true},
        {.x = 242, .w = 16, .title = "Остаток", .field = "Ost_Close"},
        {.x = 258, .w = 19, .title = "Сумма", .field = "SumOst_Close", .decimals = 2, .summed = true},
    };
    for (print::Column& col : c) col.blankZero = hideZeros && col.align == Align::Right;
    return c;
}

const report::ReportDef& turnoverLayout(bool hideZeros)
{
    static const std::vector<print::Column> plain = turnoverColumns(false), hidden = turnoverColumns(true);
    static const report::ReportDef withZeros = print::listLayout(QStringLiteral("Оборот товара"), report::Orientation::Landscape, plain);
    static const report::ReportDef withoutZeros = print::listLayout(QStringLiteral("Оборот товара"), report::Orientation::Landscape, hidden);
    return hideZeros ? withoutZeros : withZeros;
}

std::optional<print::PreparedForm> turnoverEntry(TurnoverMode mode, store::rules::RuleContext& ctx, const ReportChoices& choices,
                                                 const ReportProgress& progress)
{
    TurnoverOptions o;   // the document's date, every article
    o.fromStock = o.byName = mode == TurnoverMode::Stock;
    return goodsTurnover(ctx, choices, o, progress);
}

std::optional<print::PreparedForm> lotTurnover(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress& p)
{
    return turnoverEntry(TurnoverMode::Lots, ctx, c, p);
}

std::optional<print::PreparedForm> stockTurnover(store::rules::RuleContext& ctx, const ReportChoices& c, const ReportProgress& p)
{
    return turnoverEntry(TurnoverMode::Stock, ctx, c, p);
}

} // namespace

std::optional<TurnoverMode> turnoverMode(const TurnoverOptions& options)
{
    if (options.fromStock != options.byName) return std::nullopt;
    return options.fromStock ? TurnoverMode::Stock : TurnoverMode::Lots;
}

namespace {

// The way the switches count, once the report's right is checked; nothing
// when it is refused or the switches disagree (said through the prompt).
std::optional<TurnoverMode> allowedMode(store::rules::RuleContext& ctx, const TurnoverOptions& options)
{
    if (!ctx.checkModule(kGoodsTurnoverRight)) return std::nullopt;
    const std::optional<TurnoverMode> mode = turnoverMode(options);
    if (!mode)
        ctx.prompt.inform(QStringLiteral("Сообщение"),
                          QStringLiteral("Отчет не построен: «От остатков» и «От наименования» включаются или выключаются вместе."));
    return mode;
}

// The steps of a count: by lots its four reads, from the stock one read
// in the order of the report.
TurnoverSteps stepsOf(TurnoverMode mode, const ReportProgress& progress)
{
    return {progress, mode == TurnoverMode::Lots ? 6 : 2};
}

// The lines, counted and sorted, of a report whose right was checked.
std::optional<std::vector<TurnoverRow>> countedRows(store::rules::RuleContext& ctx, TurnoverMode mode, const QDate& from, const QDate& to,
                                                    const TurnoverOptions& options, const ReportProgress& progress)
{
    TurnoverSteps steps = stepsOf(mode, progress);
    if (!steps.next(kTurnoverConditionsStep)) return std::nullopt;
    std::optional<std::vector<TurnoverRow>> rows;
    if (mode == TurnoverMode::Lots) {
        rows = countLots(ctx, from, to, options, steps);
        if (!rows || !steps.next(kTurnoverQueryStep)) return std::nullopt;
        sortTurnoverRows(*rows);
    } else {
        if (!steps.next(kTurnoverQueryStep)) return std::nullopt;
        rows = countFromStock(ctx, from, to, options);
    }
    progress.step(kTurnoverQueryStep, 100);
    return rows;
}

print::PreparedForm turnoverForm(std::unique_ptr<report::DataSource> source, const ReportChoices& choices, const TurnoverOptions& options)
{
    const report::ReportDef& layout = turnoverLayout(options.hideZeros);
    print::PreparedForm form;
    report::Report r{.def = &layout};
    r.source = form.keep(std::move(source));
    const QString article = turnoverArticle(options);
    r.params = {
        {"Heading", periodTitle(QStringLiteral("Оборотка за период с "), choices)},
        {"Subheading", turnoverMode(options) == TurnoverMode::Lots ? QStringLiteral("по партиям") : QStringLiteral("от остатков")},
        {"Details", article.isEmpty() ? QString() : QStringLiteral("Артикул: ") + article},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace

std::optional<std::vector<TurnoverRow>> goodsTurnoverRows(store::rules::RuleContext& ctx, const QDate& from, const QDate& to,
                                                          const TurnoverOptions& options, const ReportProgress& progress)
{
    const std::optional<TurnoverMode> mode = allowedMode(ctx, options);
    if (!mode) return std::nullopt;
    return countedRows(ctx, *mode, from, to, options, progress);
}

TurnoverAmounts amountsOf(const TurnoverRow& r)
{
    using platform::roundMoney;
    return {roundMoney(r.ostOpen * r.cena),       roundMoney(r.prihod * r.cena),
            roundMoney(r.rashod * r.cena),        roundMoney(r.rashod * r.cenaSkid),
            roundMoney((r.cenaSkid - r.cena) * r.rashod), roundMoney(r.ostClose() * r.cena)};
}

print::PreparedForm goodsTurnoverForm(std::vector<TurnoverRow> rows, const ReportChoices& choices, const TurnoverOptions& options)
{
    return turnoverForm(std::make_unique<TurnoverSource>(std::move(rows)), choices, options);
}

std::optional<print::PreparedForm> goodsTurnover(store::rules::RuleContext& ctx, const ReportChoices& choices, const TurnoverOptions& options,
                                                 const ReportProgress& progress)
{
    const std::optional<TurnoverMode> mode = allowedMode(ctx, options);
    if (!mode) return std::nullopt;
    if (*mode == TurnoverMode::Lots) {
        std::optional<std::vector<TurnoverRow>> rows = countedRows(ctx, *mode, choices.from, choices.to, options, progress);
        if (!rows) return std::nullopt;
        return goodsTurnoverForm(std::move(*rows), choices, options);
    }
    // From the stock the lines are read as the pages are laid out, not
    // held: the statement is written here, run on each pass.
    TurnoverSteps steps = stepsOf(*mode, progress);
    if (!steps.next(kTurnoverConditionsStep)) return std::nullopt;
    auto source = std::make_unique<StockTurnoverSource>(ctx.dm.store(), stockTurnoverRead(choices.from, choices.to, options));
    if (!steps.next(kTurnoverQueryStep)) return std::nullopt;
    progress.step(kTurnoverQueryStep, 100);
    return turnoverForm(std::move(source), choices, options);
}

std::span<const ReportEntry> goodsReports()
{
    static const std::vector<ReportEntry> entries = [] {
        std::vector<ReportEntry> all = {
            {"goods-turnover", "Оборот товара", kGoodsTurnoverRight, lotTurnover},
            {"goods-turnover-stock", "Оборот товара (от остатков)", kGoodsTurnoverRight, stockTurnover},
        };
        const std::span<const ReportEntry> byCategory = salesByCategoryReports();
        all.insert(all.end(), byCategory.begin(), byCategory.end());
        return all;
    }();
    return entries;
}

} // namespace lv::reports
