#pragma once
// The program's record rules over a data module of a benchmark's store, as
// on the sales desk: settings kept in `folder`, trading point 1, invoice sums
// moved into the client's sales total, every view opened.

#include "BenchPrompt.h"
#include "BenchQuestions.h"

#include "app/startup/Composition.h"
#include "config/Settings.h"
#include "platform/SettingsStore.h"
#include "store/Store.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"

#include <QString>
#include <functional>
#include <memory>

namespace lv::bench {

struct BenchRules {
    std::unique_ptr<platform::SettingsStore> registry;
    std::unique_ptr<config::Settings> settings;
    std::unique_ptr<store::DataModule> dm;
    SilentPrompt prompt;
    BenchQuestions questions;
    std::unique_ptr<store::rules::RuleContext> ctx;

    void open(store::Store& s, const QString& folder,
              const std::function<bool(const store::ViewDef&, const QString&)>& viewFailed = {})
    {
        registry = std::make_unique<platform::SettingsStore>(folder);
        settings = std::make_unique<config::Settings>(*registry, QStringLiteral("bench"));
        settings->setPointCode(1);
        settings->setChecked(QStringLiteral("CheckBoxNakladSumKlient"), true);
        dm = std::make_unique<store::DataModule>(s);
        ctx = std::make_unique<store::rules::RuleContext>(*dm, prompt, *settings);
        ctx->pointCode = [] { return 1; };
        ctx->checkModule = [](int) { return true; };   // a user with every right
        ctx->setQuestions(questions);
        app::Composition::bindRecordRules(*ctx);
        dm->openAll(nullptr, viewFailed);
    }
};

} // namespace lv::bench
