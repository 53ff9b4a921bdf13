#pragma once
// An installation with its data module open and the record rules bound.

#include "ScriptedPrompt.h"
#include "ScriptedQuestions.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "app/startup/Composition.h"
#include "config/Settings.h"
#include "platform/PathMapper.h"
#include "platform/SettingsStore.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/View.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using lv::store::DmView;

namespace lv::test {

class RulesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        paths = std::make_unique<platform::PathMapper>(data.path());
        store::createInstallation(store, *paths);
        registry = std::make_unique<platform::SettingsStore>(data.path());
        settings = std::make_unique<config::Settings>(*registry, "test");
        settings->setPointCode(1);
        dm = std::make_unique<store::DataModule>(store);
        ctx = std::make_unique<store::rules::RuleContext>(*dm, prompt, *settings);
        ctx->pointCode = [] { return 1; };
        // The record rules and operations are tested as a user with every
        // right; the rights themselves are AccessTest's.
        ctx->checkModule = [](int) { return true; };
        ctx->setQuestions(questions);
        app::Composition::bindRecordRules(*ctx);
        dm->openAll(nullptr, [](const store::ViewDef& d, const QString& e) {
            ADD_FAILURE() << d.name << ": " << e.toStdString();
            return true;
        });
        store::View& u = dm->view(DmView::User);
        u.append();
        u.setValue("Name", QStringLiteral("Кассир"));
        u.post();
    }

    store::View& view(const char* name) { return dm->viewNamed(QString::fromUtf8(name)); }
    // The invoice the desk's list stands on, as the desk passes it to an operation.
    qint64 deskInvoice()
    {
        store::View& n = dm->view(DmView::Naklad);
        return n.isOpen() && n.recordId() != 0 ? n.asInt("Kod") : 0;
    }

    // Rows of a table by raw count, whatever any view shows.
    int count(store::Db db, const char* table, const QString& where = {})
    {
        const auto& t = store.table(db, QString::fromUtf8(table));
        auto st = store.engine().prepare(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(t.qualified(), where.isEmpty() ? QString() : " WHERE " + where));
        st->step();
        return st->column(0).toInt();
    }

    // Raw rows of a table (with their versions), in one order whatever the
    // engine: a picture of it to compare before and after an operation.
    QList<QVariantList> rows(store::Db db, const char* table)
    {
        return rowsOf(store.table(db, QString::fromLatin1(table)).qualified());
    }
    QList<QVariantList> rowsOf(const QString& qualifiedTable)
    {
        auto st = store.engine().prepare(QStringLiteral("SELECT * FROM %1").arg(qualifiedTable));
        QList<QVariantList> out;
        while (st->step()) {
            QVariantList row;
            for (int i = 0; i < st->columnCount(); ++i) row << st->column(i);
            out << row;
        }
        auto text = [](const QVariantList& row) {
            QStringList parts;
            for (const QVariant& v : row) parts << (v.isNull() ? QStringLiteral("\x01") : v.toString());
            return parts.join(QChar(0));
        };
        std::sort(out.begin(), out.end(), [&](const QVariantList& a, const QVariantList& b) { return text(a) < text(b); });
        return out;
    }

    // Appends a record of `table` with `fields` through a view, so its
    // record rules run; its code.
    qint64 put(store::Db db, const char* table, std::initializer_list<std::pair<const char*, QVariant>> fields)
    {
        store::View v(store, db, QString::fromLatin1(table));
        v.open();
        v.append();
        for (const auto& [name, value] : fields) v.setValue(QString::fromLatin1(name), value);
        v.post();
        return v.recordId();
    }

    QTemporaryDir data;
    std::unique_ptr<platform::PathMapper> paths;
    store::Store store{lv::test::storeEngine()};
    std::unique_ptr<platform::SettingsStore> registry;
    std::unique_ptr<config::Settings> settings;
    std::unique_ptr<store::DataModule> dm;
    ScriptedPrompt prompt;
    ScriptedQuestions questions;
    std::unique_ptr<store::rules::RuleContext> ctx;
};

} // namespace lv::test
