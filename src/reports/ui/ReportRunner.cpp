/*
 * Runs one report: right check, preparation under a progress dialog, then preview or printer.
 * RunProgress feeds a QProgressDialog as the platform::Progress of the run. It also passes each
 * step to onStep so the reports window's bar and label follow. Its destructor sends an empty text
 * and 0, so they reset when the run ends, also when it ends in an exception. Preparation errors
 * (platform::Error) and display errors (report::ReportError) go to prompt.error, and the run then
 * counts as not shown.
 */
#include "reports/ui/ReportRunner.h"

#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/Prompt.h"
#include "report/ReportError.h"
#include "report/ui/PreviewWindow.h"
#include "report/ui/Printing.h"

#include <QProgressDialog>

namespace lv::reports::ui {

namespace {

// For a form of several reports this text replaces the failure's own message.
const QString kCompositeFailed = QStringLiteral("Выйдите из формы \"Отчёты\", затем зайдите в нее и повторите отчёт!");

// The progress window of one run: it appears when the run has taken a
// second, and its "Отмена" stops the run at its next step.
class RunProgress : public platform::Progress {
public:
    RunProgress(QWidget* parent, std::function<void(const QString&, int)> onStep)
        : m_dialog(QStringLiteral("Подготовка отчёта..."), QStringLiteral("Отмена"), 0, 100, parent), m_onStep(std::move(onStep))
    {
        m_dialog.setWindowTitle(QStringLiteral("Отчёт"));
        m_dialog.setWindowModality(Qt::WindowModal);
        // Runs shorter than 1000 ms finish without the dialog ever appearing.
        m_dialog.setMinimumDuration(1000);
        // Reaching the maximum neither hides nor resets the dialog; it closes when the run's scope
        // ends.
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.setValue(0);
    }
    ~RunProgress() override
    {
        if (m_onStep) m_onStep({}, 0);
    }
    void setValue(int value) override
    {
        m_value = value;
        // m_value keeps the raw value, while the dialog gets 0..99; for example 100 shows as 99
        // and -5 as 0.
        m_dialog.setValue(qBound(0, value, 99));   // 100 would close it before the preview
        if (m_onStep) m_onStep(m_text, value);
    }
    int value() const override { return m_value; }
    void setLabel(const QString& text) override
    {
        m_text = text;
        m_dialog.setLabelText(text);
    }
    bool cancelled() const { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
    std::function<void(const QString&, int)> m_onStep;
    QString m_text;
    int m_value = 0;
};

} // namespace

bool ReportRunner::run(const ReportEntry& entry, const ReportChoices& choices)
{
    // The entry's right is checked in the other overload; prepare borrows entry and choices, which
    // outlive the call.
    return run(entry.right, choices, [&](const ReportProgress& progress) { return entry.prepare(m_rules, choices, progress); });
}

bool ReportRunner::run(int right, const ReportChoices& choices,
                       const std::function<std::optional<print::PreparedForm>(const ReportProgress&)>& prepare)
{
    if (right > 0 && !m_rules.checkModule(right)) return false;
    std::optional<print::PreparedForm> form;
    try {
        // The dialog lives only inside the try, so it closes before an error message or the
        // preview appears.
        RunProgress bar(m_parent, onStep);
        ReportProgress progress{.bar = &bar, .cancelled = [&bar] { return bar.cancelled(); }};
        form = prepare(progress);
        // A cancel seen after preparation discards the form; nothing is shown.
        if (bar.cancelled()) return false;
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
    // A preparation that returns no form, such as one whose own window was dismissed, shows
    // nothing.
    if (!form) return false;
    show(*form, choices.screen);
    return true;
}

void ReportRunner::show(print::PreparedForm& form, bool screen)
{
    try {
        // previewOnly forces the preview even when "Экран" is off.
        if (screen || form.previewOnly) report::PreviewWindow::showModal(form.reports, m_parent);
        else report::printOnDefaultPrinter(form.reports);
    } catch (const report::ReportError& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), form.reports.size() > 1 ? kCompositeFailed : e.message());
    }
}

} // namespace lv::reports::ui
