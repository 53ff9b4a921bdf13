/*
 * A modal dialog that owns its own copy of the reports and a high-resolution QPrinter, and shows
 * their pages in a QPrintPreviewWidget drawn through that printer. The preview asks for its pages
 * through paintRequested, both when it first shows and again on later updates such as zooming, and
 * each time the reports are rendered with print(). The print button opens the print dialog over
 * the same printer object, so the printer and file chosen there are kept for the next print, and
 * then prints the same reports. Errors from rendering are shown as a warning in both paths.
 */
#include "report/ui/PreviewWindow.h"

#include "widgets/ScreenFit.h"
#include "platform/Error.h"
#include "report/Render.h"
#include "report/ui/PrintDialog.h"
#include "report/ui/Printing.h"

#include <QBoxLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

namespace lv::report {

PreviewWindow::PreviewWindow(Composite reports, QWidget* parent)
    : QDialog(parent), m_reports(std::move(reports)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // With no reports, or a first report without a description, the title falls back to a generic
    // caption.
    setWindowTitle(!m_reports.empty() && m_reports.front().def ? m_reports.front().def->name : QStringLiteral("Просмотр"));
    // The whole paper is the page, so the device's (0,0) is the paper's corner, as paintPage
    // draws; print() sets this again before each drawing.
    m_printer->setFullPage(true);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    // The preview may request its pages again at any time, which is why the dialog keeps its own
    // copy of the reports rather than a reference.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::paintRequested);

    auto* printButton = new QPushButton(QStringLiteral("Печать…"), this);
    auto* zoomIn = new QPushButton(QStringLiteral("Крупнее"), this);
    auto* zoomOut = new QPushButton(QStringLiteral("Мельче"), this);
    auto* fit = new QPushButton(QStringLiteral("По ширине"), this);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    connect(printButton, &QPushButton::clicked, this, &PreviewWindow::printClicked);
    connect(zoomIn, &QPushButton::clicked, m_preview, [this] { m_preview->zoomIn(); });
    connect(zoomOut, &QPushButton::clicked, m_preview, [this] { m_preview->zoomOut(); });
    connect(fit, &QPushButton::clicked, m_preview, &QPrintPreviewWidget::fitToWidth);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {printButton, zoomIn, zoomOut, fit}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_preview, 1);
    lv::app::fitToScreen(*this, {900, 1000});
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::paintRequested(QPrinter* printer)
{
    try {
        // The printer here is the preview's own device; an error is caught so that a report which
        // cannot be laid out ends in a message rather than leaving the slot.
        print(m_reports, *printer);
    } catch (const platform::Error& e) {
        QMessageBox::warning(this, QStringLiteral("Сообщение"), e.message());
    }
}

void PreviewWindow::printClicked()
{
    // Cancelling the dialog returns before anything is drawn; accepting it leaves the choices on
    // m_printer, which then receives the reports.
    const std::unique_ptr<QPrintDialog> dialog = printDialog(*m_printer, windowTitle(), this);
    if (dialog->exec() != QDialog::Accepted) return;
    try {
        print(m_reports, *m_printer);
    } catch (const platform::Error& e) {
        QMessageBox::warning(this, QStringLiteral("Сообщение"), e.message());
    }
}

void PreviewWindow::showModal(const Composite& reports, QWidget* parent)
{
    // The window lives on the stack and exec() blocks until it closes, so the copied reports are
    // dropped as soon as the preview ends.
    PreviewWindow window(reports, parent);
    window.exec();
}

} // namespace lv::report
