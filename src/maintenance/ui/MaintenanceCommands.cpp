#include "maintenance/ui/MaintenanceCommands.h"

#include "datamodule/rules/RuleContext.h"
#include "maintenance/Archive.h"
#include "maintenance/MonthStart.h"
#include "maintenance/ServiceCommands.h"
#include "maintenance/ui/MaintenanceWindow.h"
#include "stock/DocumentSums.h"
#include "stock/ui/DocumentSumsWindow.h"
#include "store/Store.h"
#include "widgets/CommandHost.h"
#include "widgets/ProgressWindow.h"

namespace lv::app {

namespace {

// The progress window, shown once the work begins (after its question).
class ShownOnWork : public platform::Progress {
public:
    explicit ShownOnWork(QWidget* parent) : m_window(parent)
    {
        m_window.setWindowFlag(Qt::Dialog);
        m_window.setWindowModality(Qt::ApplicationModal);
    }
    void setValue(int value) override { m_window.setValue(value); }
    int value() const override { return m_window.value(); }
    void setLabel(const QString& text) override
    {
        m_window.setLabel(text);
        if (!m_window.isVisible()) m_window.show();
    }

private:
    ProgressWindow m_window;
};

} // namespace

MaintenanceCommands::MaintenanceCommands(CommandHost& host, store::rules::RuleContext& rules,
                                         maintenance::MaintenanceQuestions& questions)
    : m_host(host), m_rules(rules), m_questions(questions)
{
    // The archive is made here and now; no outside archiver is started.
    m_host.setCommand(QStringLiteral("Сервис|Управление Базой Данных|Архив"), [this] {
        ShownOnWork progress(m_host.commandWindow());
        maintenance::archiveTradingPoint(m_rules, &progress);
    });
    // The archive at exit follows its setting, not a right.
    m_host.setCommand(QStringLiteral("ArchiveAtExit"), [this] {
        ShownOnWork progress(m_host.commandWindow());
        maintenance::archiveAsked(m_rules.prompt, maintenance::pointDirectory(m_rules), &progress, false);
    });
    m_host.setCommand(QStringLiteral("Сервис|Управление Базой Данных|Регламент БД"), [this] {
        if (!maintenance::admitPeriodEnd(m_rules)) return;
        maintenance::MaintenanceWindow window(m_rules, maintenance::pointDirectory(m_rules), m_host.commandWindow());
        window.exec();
    });
    // The stock list read again, then the receipts window's "Пересчет документов".
    m_host.setCommand(QStringLiteral("Сервис|Управление Базой Данных|Пересчет в приходе"), [this] {
        if (!maintenance::admitReceiptRecount(m_rules, m_questions)) return;
        DocumentSumsWindow window(m_rules, m_host.commandWindow());
        window.exec();
    });
}

} // namespace lv::app
