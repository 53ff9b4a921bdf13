#pragma once
// The goods table of the unified form TORG-12 in both its layouts: the
// narrow one (A4 portrait) prints a selection of the columns at its own
// widths, numbered one after another; the wide one (A4 landscape) every
// column of the official form under its official number.

#include "print/InvoiceLines.h"
#include "report/ReportDef.h"

#include <vector>

namespace lv::print {

enum class Torg12Layout { Narrow, Wide };

// The cells of the table's heading, 20 mm high: the group headings, the
// column titles and the column numbers.
std::vector<report::Element> torg12HeaderCells(Torg12Layout layout);

// One goods line, 4.5 mm high, from the row columns No, Name, Kod, Ci, Okei,
// Pack, Pak, Kol, Cena, SumNoNds, Nds, SumNds, SumL.
std::vector<report::Element> torg12RowCells(Torg12Layout layout);

// A totals line of the summed columns over `scope`, after `caption`.
std::vector<report::Element> torg12TotalCells(Torg12Layout layout, report::Scope scope, const char* caption);

// The words the form's sentence "Товарная накладная имеет приложение на …
// и содержит … записей" takes: "одном листе", "двух листах"; "один
// порядковый номер", "пять порядковых номеров".
QString torg12SheetsWords(int sheets);
QString torg12RecordsWords(int records);

// The row columns, and the rows of `lines` numbered from 1.
QStringList torg12RowColumns();
std::vector<QVariantList> torg12Rows(const std::vector<InvoiceLine>& lines);

} // namespace lv::print
