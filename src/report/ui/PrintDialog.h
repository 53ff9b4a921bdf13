#pragma once
// The print dialog the preview opens. Its "Печать в файл (PDF)" proposes a
// file in the data folder, named after the report, rather than the home
// folder of whoever runs the program; a file chosen earlier on the same
// printer is proposed again.

#include <QString>
#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace lv::report {

// The folder proposed for PDF files: the data folder the program works
// on, set at start (the default data folder until then).
void setFileFolder(const QString& folder);
QString fileFolder();

// The file proposed for reports named `name`: in the file folder, named
// after them, with what a file name cannot hold replaced by "_".
QString proposedPdfFile(const QString& name);

// The print dialog over `printer` for reports named `name`.
std::unique_ptr<QPrintDialog> printDialog(QPrinter& printer, const QString& name, QWidget* parent);

} // namespace lv::report
