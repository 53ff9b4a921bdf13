#pragma once
// The goods table of a unified form: its columns in order (each under its
// group heading or alone) give the cells of the heading with the official
// column numbers, of a line and of a totals line.

#include "forms/Column.h"
#include "report/ReportDef.h"

#include <optional>
#include <span>
#include <vector>

namespace lv::print {

// The heading: group cells `groupHeight` high over their columns' titles,
// all together `height` high, then the column numbers (1, 2, … unless a
// column has its own) in 4 mm.
std::vector<report::Element> formHeaderCells(std::span<const Column> columns, double height, double groupHeight = 6);
// One line, `height` high; a column without a field is an empty cell for the hand.
std::vector<report::Element> formRowCells(std::span<const Column> columns, double height = 4.5);
// The totals of the summed columns over `scope`, `caption` left of the first
// of them, and the columns after it that are not summed crossed out.
std::vector<report::Element> formTotalCells(std::span<const Column> columns, report::Scope scope, const char* caption);

// The head of a unified form: its name and approval at the top right, the
// "Коды" column with the OKUD code and the firm's OKPO (parameter
// "FirmOkpo"), the firm (parameter "Firm") over "организация", the
// structural subdivision, and the activity and operation code boxes. The
// firm's line runs from the left margin to `labelX`.
struct UnifiedHead {
    const char* heading;   // "Унифицированная форма № …\nУтверждена …"
    const char* okud;
    double headingX, headingW;
    double labelX, labelW;   // the code captions
    double codesX, codesW;   // the code boxes
};
std::vector<report::Element> unifiedHeadCells(const UnifiedHead& head);

// A signature line, and under it the small captions of its blanks.
void signatureCells(std::vector<report::Element>& out, double x, double y, double w, const char* text,
                    std::vector<report::Value> values = {});

// A signature of the official layouts, 8 mm high: `caption` at the left
// (two lines when it needs them), then the underlined blanks over their
// small captions "(должность)" (when `position`), "(подпись)" and
// "(расшифровка подписи)"; the last prints `name` when there is one.
struct Signature {
    double x = 0, y = 0;
    const char* caption = "";
    double captionW = 27;
    bool position = true;
    std::optional<report::Value> name;
};
void signatureBlanks(std::vector<report::Element>& out, const Signature& s);
// How wide signatureBlanks draws, caption included.
double signatureWidth(const Signature& s);

} // namespace lv::print
