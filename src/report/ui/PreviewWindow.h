#pragma once
// The modal preview of reports: pages on screen, zoom, and a print button
// that asks for the printer and the number of copies.

#include "report/ReportDef.h"

#include <QDialog>

class QPrinter;
class QPrintPreviewWidget;

namespace lv::report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(Composite reports, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    QPrinter& printer() { return *m_printer; }

    // Shows the reports modally.
    static void showModal(const Composite& reports, QWidget* parent = nullptr);

private:
    void paintRequested(QPrinter* printer);
    void printClicked();

    Composite m_reports;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
};

} // namespace lv::report
