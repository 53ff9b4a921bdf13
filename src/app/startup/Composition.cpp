#include "app/startup/Composition.h"

#include "datamodule/rules/RecordRules.h"
#include "receipts/Posting.h"
#include "store/Database.h"

#include <QtGlobal>

namespace lv::app {

Composition::Composition(platform::PathMapper paths, platform::Prompt& prompt, const QString& programPath,
                         const StartupUiMaker& makeUi)
    : m_prompt(prompt),
      m_paths(std::move(paths)),
      m_programPath(programPath),
      m_store(store::openEngine(store::databaseSetting(m_paths))),
      m_registry(m_paths.dataFolder()),
      m_settings(m_registry, m_programPath),
      m_ui(makeUi(m_registry, m_paths))
{
    Q_ASSERT(m_ui);
    m_settings.onError = [&prompt](const QString& text) { prompt.error(QStringLiteral("Ошибка"), text); };
    m_startup = std::make_unique<Startup>(m_store, m_paths, m_registry, m_prompt, *m_ui);
    m_startup->setSettings(&m_settings);
    // Bound before the views open, so that no record is read or written without them.
    m_startup->setOnDataModuleCreated([this](store::DataModule& dm) {
        m_rules = std::make_unique<store::rules::RuleContext>(dm, m_prompt, m_settings);
        m_rules->pointCode = [this] { return m_startup->pointCode(); };
        // Until a point has opened and a user has logged in, every module is refused.
        m_rules->checkModule = [this](int module) { return m_access && m_access->checkModule(module); };
        m_rules->hasModule = [this](int module) { return m_access && m_access->hasModule(module); };
        bindRecordRules(*m_rules);
    });
    m_startup->setOnPointOpened([this] { settleInterrupted(*m_rules, m_paths); });
}

Composition::~Composition()
{
    // The reverse of the making, spelled out: the data module's views close
    // first, while the rules and the rights they call still stand.
    m_startup.reset();
    m_access.reset();
    m_rules.reset();
    m_ui.reset();
}

void Composition::bindRecordRules(store::rules::RuleContext& rules)
{
    store::rules::bindRecordRules(rules);
}

int Composition::settleInterrupted(store::rules::RuleContext& rules, const platform::PathMapper& paths)
{
    return receipts::Posting(rules, paths).settleInterrupted();
}

bool Composition::run(const QString& currentDirectory)
{
    if (!m_startup->run(currentDirectory)) return false;
    admitUsers();
    return true;
}

void Composition::openPoint(int pointCode)
{
    m_startup->openPoint(pointCode);
    admitUsers();
}

void Composition::admitUsers()
{
    m_access = std::make_unique<access::Access>(
        m_startup->dataModule(), m_prompt, [this] { return m_startup->pointCode(); },
        [this] { return m_startup->pointDirectory(); });
}

store::rules::RuleContext& Composition::rules()
{
    Q_ASSERT_X(m_rules, "Composition::rules", "the data module has not been made yet");
    return *m_rules;
}

access::Access& Composition::access()
{
    Q_ASSERT_X(m_access, "Composition::access", "no trading point has opened yet");
    return *m_access;
}

} // namespace lv::app
