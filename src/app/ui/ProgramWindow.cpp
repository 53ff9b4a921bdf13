/*
 * Builds the program's screen from the composition: the main window over its parts, then the
 * program's commands attached to that window, then wires callbacks both ways so the desk shows
 * invoices and lines, follows changes to the invoice list, gets client-tab buttons and lends its
 * period pickers to the reports. The settings window is made on first use and kept. The journal
 * window is made anew on each open. The window must be built before the commands, which take it as
 * their host; the header's member order ensures this.
 */
#include "app/ui/ProgramWindow.h"

#include "app/startup/Composition.h"
#include "app/ui/JournalWindow.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/StartupWindows.h"
#include "datamodule/JournalBrowse.h"
#include "reports/ui/ReportCommands.h"
#include "sales/LotList.h"
#include "sales/ui/SalesCommands.h"
#include "store/View.h"

namespace lv::app {

ProgramWindow::ProgramWindow(Composition& parts, StartupWindows& ui)
    : m_parts(parts),
      m_window(parts, ui),
      m_commands(parts, m_window, {.lots = [this]() -> sales::LotList& { return m_window.lotList(); }})
{
    m_window.openSettingsWindow = [this] { openSettings(); };
    m_window.openJournalWindow = [this] { openJournal(); };
    m_window.setInvoices(&m_commands.invoices());
    m_commands.sales().showOnDesk = [this](qint64 invoice, qint64 line) { m_window.showOnDesk(invoice, line); };
    m_commands.sales().invoiceListChanged = [this] { m_window.invoiceListChanged(); };
    m_window.clientTabMade = [this](ClientTab& tab) { m_commands.attachClientTab(tab); };
    // A client tab that exists before the callback above was set would otherwise never get its
    // buttons; tabs made later come through clientTabMade.
    if (ClientTab* tab = m_window.clientTab()) m_commands.attachClientTab(*tab);
    m_commands.reports().periods = &m_window.periodPickers();
    m_commands.reports().openJournal = [this] { openJournal(); };
}

ProgramWindow::~ProgramWindow() = default;

void ProgramWindow::openSettings()
{
    if (!m_settingsWindow) {
        Startup& startup = m_parts.startup();
        // Called each time the settings window shows, so it reads the selection's record current
        // at that moment, in the order of the window's four point labels.
        auto pointInfo = [&startup] {
            store::View& box = startup.selection().box();
            QStringList info;
            for (const char* f : {"Name", "Dir", "IP", "Adres"}) info << box.asString(QLatin1String(f));
            return info;
        };
        m_settingsWindow = std::make_unique<SettingsWindow>(m_parts.settings(), m_parts.access(), startup.dataModule(),
                                                            m_parts.prompt(), pointInfo, &m_window);
        m_settingsWindow->setPaths(m_parts.paths());
    }
    m_settingsWindow->exec();
}

// The journal's period pickers move with the window's period while they are synchronised.
void ProgramWindow::openJournal()
{
    store::browseJournal(m_parts.rules(), [this] {
        config::Settings& settings = m_parts.settings();
        JournalWindow journal(m_parts.rules(), &m_window);
        journal.periodSource = [&]() -> std::optional<std::pair<QDate, QDate>> {
            // While the synchronisation setting is off, no period is given to the journal.
            if (!settings.checked(QStringLiteral("CheckBoxSinhroDat"))) return std::nullopt;
            return std::make_pair(m_window.periodPickers().start(), m_window.periodPickers().end());
        };
        journal.periodChanged = [&](int tag, const QDate& date) {
            // The synchronisation flag is read at the moment of each change, so turning the
            // setting on or off applies without reopening the journal.
            m_window.periodPickers().changed(tag, date, settings.checked(QStringLiteral("CheckBoxSinhroDat")));
        };
        journal.exec();
    });
}

} // namespace lv::app
