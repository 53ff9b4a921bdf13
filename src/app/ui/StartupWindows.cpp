/*
 * Implements the start-up windows behind the StartupUi interface. The selection window is made on
 * the first run and reused for each later switch of trading point. The progress window is made
 * when loading begins and destroyed when it ends. Status text goes to whatever `statusSink` the
 * main window has set.
 */
#include "app/ui/StartupWindows.h"

#include "app/startup/AliasRegistry.h"
#include "widgets/ProgressWindow.h"
#include "app/ui/SelectionWindow.h"

#include <QApplication>

namespace lv::app {

StartupWindows::StartupWindows(platform::Prompt& prompt, AliasRegistry& aliases, const platform::PathMapper& paths)
    : m_prompt(prompt), m_aliases(aliases), m_paths(paths)
{
}

StartupWindows::StartupWindows(platform::Prompt& prompt, platform::SettingsStore& registry, const platform::PathMapper& paths)
    : m_prompt(prompt), m_ownAliases(std::make_unique<AliasRegistry>(registry)), m_aliases(*m_ownAliases), m_paths(paths)
{
}

StartupWindows::~StartupWindows() = default;

// `prepare` runs before `exec` on every call, so each run of the window, whether at start-up or at
// a switch, starts from the state `atStartup` asks for.
void StartupWindows::runSelection(SelectionModel& model, bool atStartup)
{
    // The selection window lives until the program ends; it is shown again for a switch.
    if (!m_selection) m_selection = std::make_unique<SelectionWindow>(model, m_prompt, m_aliases, m_paths);
    m_selection->prepare(atStartup);
    m_selection->exec();
    m_selection->hide();
}

platform::Progress& StartupWindows::showProgress()
{
    if (!m_progress) m_progress = std::make_unique<ProgressWindow>();
    m_progress->show();
    m_progress->raise();
    // The window gets to paint before the caller starts its blocking load work. User input is left
    // queued so that nothing can be clicked in the meantime.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return *m_progress;
}

void StartupWindows::hideProgress()
{
    // The progress window exists only while loading.
    m_progress.reset();
}

void StartupWindows::showStatus(const QString& text)
{
    // When no sink has been set, the text is dropped.
    if (statusSink) statusSink(text);
}

} // namespace lv::app
