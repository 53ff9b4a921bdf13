/*
 * Builds the report of sales income per goods category for a period. incomeByCategory reads the
 * period's sales lines summed per category and goods name, limited to payment methods whose M is T
 * or t. It derives each line's income as the sale sum less the purchase sum, totals that per
 * category, and keeps the lines and categories that pass the income filter, sorted by name.
 * salesByCategory checks the right and binds the result to a layout with a category band and a
 * goods sub-band. Four catalogue entries run it, one per filter.
 */
#include "reports/SalesByCategory.h"

#include "reports/TradingPoint.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Money.h"
#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/RecordsRead.h"
#include "store/StoredRow.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QSet>
#include <algorithm>
#include <map>

namespace lv::reports {

namespace {

using namespace store::keys;
using store::where::Compare;
using store::where::compare;

// Case is ignored; with stable_sort, names that compare equal keep the order they had before the
// sort.
bool beforeByName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

// Built once and shared by every run. The Detail band prints a category, and the SubDetail band
// prints that category's goods from the "Goods" source. The Summary adds up the printed category
// incomes.
const report::ReportDef& categoryLayout()
{
    using namespace report;
    static const Font normal{.size = 8}, bold{.size = 8, .bold = true}, small{.size = 7};
    static const ReportDef def{
        .name = QStringLiteral("Расход по категориям"),
        .page = {.orientation = Orientation::Portrait, .left = 10, .top = 10, .right = 10, .bottom = 10},
        .bands = {
            {.kind = BandKind::Title, .height = 16, .elements = {
                {.w = 190, .h = 7, .values = {param("Title")}, .font = {.size = 11, .bold = true}, .align = Align::Center, .wrap = true},
                {.y = 8, .w = 190, .h = 6, .values = {param("Point")}, .font = {.size = 9}, .align = Align::Center, .wrap = true},
            }},
            {.kind = BandKind::ColumnHeader, .height = 6, .elements = {
                {.w = 120, .h = 6, .text = QStringLiteral("Категория / товар"), .font = small, .align = Align::Center, .frame = kBox},
                {.x = 120, .w = 35, .h = 6, .text = QStringLiteral("Доход"), .font = small, .align = Align::Center, .frame = kBox},
                {.x = 155, .w = 35, .h = 6, .text = QStringLiteral("Кол-во"), .font = small, .align = Align::Center, .frame = kBox},
            }},
            {.kind = BandKind::Detail, .height = 5.5, .elements = {
                {.y = 0.5, .w = 120, .h = 5, .values = {field("Name")}, .font = bold, .wrap = true},
                {.x = 120, .y = 0.5, .w = 35, .h = 5, .values = {field("Dohod")}, .decimals = 2, .font = bold, .align = Align::Right},
            }},
            {.kind = BandKind::SubDetail, .height = 4.5, .elements = {
                {.x = 6, .w = 114, .h = 4.5, .values = {field("Name")}, .font = normal, .wrap = true},
                {.x = 120, .w = 35, .h = 4.5, .values = {field("Dohod")}, .decimals = 2, .font = normal, .align = Align::Right},
                {.x = 155, .w = 35, .h = 4.5, .values = {field("Kol")}, .font = normal, .align = Align::Right},
            }, .source = QStringLiteral("Goods")},
            {.kind = BandKind::Summary, .height = 8, .elements = {
                {.kind = ElementKind::Line, .y = 1, .w = 190, .h = 0},
                {.y = 2, .w = 120, .h = 5, .text = QStringLiteral("Итого"), .font = bold},
                {.x = 120, .y = 2, .w = 35, .h = 5, .values = {sum("Dohod", Scope::Report)}, .decimals = 2, .font = bold, .align = Align::Right},
            }},
            {.kind = BandKind::PageFooter, .height = 5, .elements = {
                {.x = 120, .y = 1, .w = 70, .h = 4, .text = QStringLiteral("Лист %1 из %2"), .values = {pageNumber(), pageCount()},
                 .font = small, .align = Align::Right},
            }},
        },
    };
    return def;
}

// A template over the filter, so each filter gives a plain function that fits the catalogue's
// function pointer.
template <IncomeFilter F>
std::optional<print::PreparedForm> categoryEntry(store::rules::RuleContext& ctx, const ReportChoices& choices, const ReportProgress& progress)
{
    // One grouped read of the period's sales lines: its step said, a stop
    // asked for during it honoured once it is done.
    progress.step(QStringLiteral("расход по категориям за период"), 10);
    std::optional<print::PreparedForm> form = salesByCategory(ctx, choices, F);
    // A stop asked for during the read discards the finished form.
    if (progress.stop()) return std::nullopt;
    progress.step(QStringLiteral("отчёт готов"), 100);
    return form;
}

} // namespace

QString incomeFilterText(IncomeFilter filter)
{
    // The text leads the report title; All reads "Общий".
    switch (filter) {
    case IncomeFilter::Positive: return QStringLiteral(">0");
    case IncomeFilter::Zero: return QStringLiteral("=0");
    case IncomeFilter::Negative: return QStringLiteral("<0");
    case IncomeFilter::All: break;
    }
    return QStringLiteral("Общий");
}

bool passes(IncomeFilter filter, double income)
{
    // Rounded first, so an income that rounds to zero money passes only Zero and All.
    const double money = platform::roundMoney(income);
    switch (filter) {
    case IncomeFilter::Positive: return money > 0;
    case IncomeFilter::Zero: return money == 0;
    case IncomeFilter::Negative: return money < 0;
    case IncomeFilter::All: break;
    }
    return true;
}

std::vector<CategoryIncome> incomeByCategory(store::Store& s, const QDate& from, const QDate& to, IncomeFilter filter)
{
    // Per category and goods name: quantity, sales and their purchase value,
    // of the sales whose payment method is marked.
    const std::vector<store::FigureRow> sums = store::readFigures(
        s, {Rashod::table.db,
            Rashod::table,
            {{store::Figure::Of::Sum, {Rashod::Kol}}, {store::Figure::Of::Sum, {Rashod::SumSkid}}, {store::Figure::Of::Sum, {Rashod::Sum}}},
            {compare(Rashod::Data, Compare::AtLeast, from), compare(Rashod::Data, Compare::AtMost, to),
             store::where::anyOf({compare(QStringLiteral("M.M"), Compare::Equal, QStringLiteral("T")),
                                  compare(QStringLiteral("M.M"), Compare::Equal, QStringLiteral("t"))})},
            {Rashod::Kod_Kateg, Rashod::Name},
            {},
            QStringLiteral("R"),
            {{Met::table.db, Met::table, QStringLiteral("M"), Met::Kod, Rashod::Met}}});
    // The category codes are collected first, so all their names come from one read.
    QSet<qint64> codes;
    for (const store::FigureRow& f : sums) codes.insert(store::toInt(f.group[0]));
    const QHash<qint64, QString> names = store::namesOfCodes(s, Karteg::table, Karteg::KOD, {Karteg::NAME}, codes);

    std::map<qint64, CategoryIncome> categories;
    for (const store::FigureRow& f : sums) {
        // group[0] is the category code and group[1] the goods name; values are Kol, SumSkid, Sum
        // in that order.
        const qint64 code = store::toInt(f.group[0]);
        const auto name = names.constFind(code);
        // A category code without a Karteg record is dropped, with all its sales.
        if (name == names.cend()) continue;
        // Keyed by code, so every goods line of a category lands in one entry, kept in ascending
        // code until the final sort.
        CategoryIncome& c = categories[code];
        c.code = code;
        c.name = name->trimmed();
        // Sale sum less purchase sum; for example, sold for 120 and bought for 100 gives 20.
        const double income = platform::roundMoney(f.values[1] - f.values[2]);
        // The category total takes in every line, even those the filter drops. With Positive, for
        // example, lines of 50 and −20 give a category of 30 that prints only the 50 line.
        c.income += income;
        if (passes(filter, income)) c.goods.push_back({store::toText(f.group[1]).trimmed(), income, f.values[0]});
    }
    std::vector<CategoryIncome> out;
    for (auto& [code, c] : categories) {
        // Rounded again, since adding rounded amounts can leave a fractional residue.
        c.income = platform::roundMoney(c.income);
        // The filter is applied to the category total as well as to its lines.
        if (!passes(filter, c.income)) continue;
        std::stable_sort(c.goods.begin(), c.goods.end(), [](const GoodsIncome& a, const GoodsIncome& b) { return beforeByName(a.name, b.name); });
        out.push_back(std::move(c));
    }
    // Categories that tie on name keep their ascending code order.
    std::stable_sort(out.begin(), out.end(), [](const CategoryIncome& a, const CategoryIncome& b) { return beforeByName(a.name, b.name); });
    return out;
}

std::optional<print::PreparedForm> salesByCategory(store::rules::RuleContext& ctx, const ReportChoices& choices, IncomeFilter filter)
{
    if (!ctx.checkModule(kSalesByCategoryRight)) return std::nullopt;
    // Goods rows carry their category code first, so the sub-band can pick out the goods of the
    // current category.
    std::vector<QVariantList> categoryRows, goodsRows;
    for (CategoryIncome& c : incomeByCategory(ctx.dm.store(), choices.from, choices.to, filter)) {
        categoryRows.push_back({c.code, c.name, c.income});
        for (GoodsIncome& g : c.goods) goodsRows.push_back({c.code, std::move(g.name), g.income, g.quantity});
    }
    print::PreparedForm form;
    report::Report r{.def = &categoryLayout()};
    // The sources are held by the form, so the pointers used below stay valid for as long as the
    // form lives.
    auto* categories =
        form.keep(std::make_unique<report::VectorSource>(QStringList{"Kod", "Name", "Dohod"}, std::move(categoryRows)));
    r.source = categories;
    auto goods = std::make_unique<report::VectorSource>(QStringList{"Kod_Kateg", "Name", "Dohod", "Kol"}, std::move(goodsRows));
    // Compares each goods row's category code with the Kod of the category row the band stands on,
    // so each category prints only its own goods.
    goods->filter = [categories](const QVariantList& row) { return row[0] == categories->value(QStringLiteral("Kod")); };
    r.subSources.insert(QStringLiteral("Goods"), form.keep(std::move(goods)));
    // The filter text, then " Расход с ", the start date, " по " and the end date. With no one-day
    // text given, a one-day period also prints both dates.
    r.params = {
        {"Title", periodTitle(incomeFilterText(filter) + QStringLiteral(" Расход с "), choices)},
        {"Point", tradingPointName(ctx)},
    };
    form.reports.push_back(std::move(r));
    return form;
}

std::span<const ReportEntry> salesByCategoryReports()
{
    // One entry per filter, all under the same right, each with its own command-line name.
    static const ReportEntry entries[] = {
        {"sales-by-category", "Расход по категориям: Общий", kSalesByCategoryRight, categoryEntry<IncomeFilter::All>},
        {"sales-by-category-above-zero", "Расход по категориям: >0", kSalesByCategoryRight, categoryEntry<IncomeFilter::Positive>},
        {"sales-by-category-zero", "Расход по категориям: =0", kSalesByCategoryRight, categoryEntry<IncomeFilter::Zero>},
        {"sales-by-category-below-zero", "Расход по категориям: <0", kSalesByCategoryRight, categoryEntry<IncomeFilter::Negative>},
    };
    return entries;
}

} // namespace lv::reports
