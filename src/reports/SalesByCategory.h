#pragma once
// The income of a period's sales by goods category: per category its
// income, under it its goods with their income and quantity. Only sales
// whose payment method is marked "T" (`Met.M`) count, in the category's
// figure and in its goods' alike, so a category's income is the sum of its
// goods'. A category or goods line is shown by its own income through the
// filter the reports window's list chooses ("Общий", ">0", "=0", "<0").
// The main window's income chart reads the same figures.

#include "reports/ReportCatalogue.h"

#include <QDate>
#include <QString>
#include <vector>

namespace lv::store {
class Store;
}

namespace lv::reports {

inline constexpr int kSalesByCategoryRight = 86;

enum class IncomeFilter { All, Positive, Zero, Negative };

// The list entry of a filter: "Общий", ">0", "=0", "<0".
QString incomeFilterText(IncomeFilter filter);
// The income, rounded to money, passes the filter.
bool passes(IncomeFilter filter, double income);

struct GoodsIncome {
    QString name;
    double income = 0;     // sales less their purchase value, rounded to money
    double quantity = 0;
};

struct CategoryIncome {
    qint64 code = 0;
    QString name;
    double income = 0;     // of all its goods, shown or not
    std::vector<GoodsIncome> goods;   // those that pass the filter, by name
};

// The categories of the sales dated `from` to `to` (a sale of a category
// that is no longer in the catalogue counts nowhere), ordered by name, each
// passing `filter` by its income, with its goods that pass it by theirs.
std::vector<CategoryIncome> incomeByCategory(store::Store& store, const QDate& from, const QDate& to, IncomeFilter filter);

// The printed report: the entry's text + " Расход с " … " по " …, the
// trading point's name, the categories and their goods, "Итого".
std::optional<print::PreparedForm> salesByCategory(store::rules::RuleContext& ctx, const ReportChoices& choices, IncomeFilter filter);

// The catalogue entries of the four filters (gathered with the goods reports).
std::span<const ReportEntry> salesByCategoryReports();

} // namespace lv::reports
