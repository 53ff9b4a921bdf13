#pragma once
// The goods catalogue's printed reports ("[Отчёты]") over the current goods
// item, each with its module right. This version prints none of them yet,
// and each says so plainly.

#include <vector>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::stock {

struct CatalogueReport {
    const char* caption;
    int right;   // module right; 0 checks none
};

// In the order of the menu.
const std::vector<CatalogueReport>& catalogueReports();

// Refused without the report's right; otherwise says that this version does
// not print it yet. Writes nothing either way.
void printCatalogueReport(store::rules::RuleContext& ctx, const CatalogueReport& report);

} // namespace lv::stock
