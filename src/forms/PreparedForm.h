#pragma once
// A printed form bound to its data for one print, and the choices of the
// window's print controls that shape it.

#include "report/DataSource.h"
#include "report/ReportDef.h"

#include <memory>
#include <vector>

namespace lv::print {

// The reports of one print (a form, or several one after another) with the
// rows they read; the rows live as long as the reports are drawn.
struct PreparedForm {
    std::vector<std::unique_ptr<report::DataSource>> rows;
    report::Composite reports;
    // Shown in the preview whatever "Э к р а н" says (the layouts the
    // invoice button reaches through the menu's entries).
    bool previewOnly = false;

    report::DataSource* keep(std::unique_ptr<report::DataSource> source)
    {
        rows.push_back(std::move(source));
        return rows.back().get();
    }
    // The form's one report, for forms that print a single one.
    report::Report& report() { return reports.front(); }
};

// The print controls of the sales desk.
struct PrintOptions {
    bool preview = true;          // "Э к р а н": preview, else print on the default printer
    int copies = 1;               // "кол-во накладных": copies of the one-column invoice
    bool printerMargins = false;  // "По умолчанию": top 0 mm and bottom 50 mm
    bool listPrice = false;       // "Печать прайсовой цены "
    bool noVatText = false;       // "Без НДС" in an empty VAT-rate cell
};

// The margins "По умолчанию" chooses for `page`: top 0 and bottom 50 mm when
// checked, 10 and 10 when not.
inline report::PageSetup marginsFor(report::PageSetup page, const PrintOptions& options)
{
    page.top = options.printerMargins ? 0 : 10;
    page.bottom = options.printerMargins ? 50 : 10;
    return page;
}

} // namespace lv::print
