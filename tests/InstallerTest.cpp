/*
 * Builds a fresh installation in a temporary directory and checks it, including one stopped
 * partway through. A PathMapper places the installation's drive-style folders under the temporary
 * directory, and each test opens a Store over the test engine. createInstallation returns a report
 * of tables created, tables already present, and whether the box record was added.
 * installationExists and installationState then read the outcome back from the files. Running the
 * installer a second time must add only what is missing. Records written between the two runs must
 * survive.
 */
#include "TestSupport.h"
#include "TestEngines.h"

#include "platform/PathMapper.h"
#include "store/Installer.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/schema/Catalogue.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace lv::store;

TEST(Installer, CreatesEveryCatalogueTableWithAllItsFieldsOnce)
{
    QTemporaryDir data;
    // Paths written in drive form are mapped under the temporary directory; the box record's
    // "C:\Ziviz.Db\Db" becomes data/c/Ziviz.Db/Db, as the check on box below shows.
    const lv::platform::PathMapper paths(data.path());
    // An empty directory holds no installation yet, so this must be false before the installer has
    // run.
    EXPECT_FALSE(installationExists(paths));
    {
        // The inner block ends this store's life before the files and the installation state are
        // checked. A second Store then opens the same directory and runs the installer again.
        Store store{lv::test::storeEngine()};
        const InstallReport r = createInstallation(store, paths);
        // Tables of two databases that share a directory exist once.
        EXPECT_EQ(r.tablesCreated + r.tablesPresent, int(catalogue().size()));
        // A floor on the number created guards against an installation that found nearly
        // everything already present and still matched the catalogue total.
        EXPECT_GT(r.tablesCreated, 100);
        EXPECT_TRUE(r.boxRecordAdded);

        for (const TableDef& def : catalogue()) {
            const QString name = QString::fromUtf8(def.name.data(), qsizetype(def.name.size()));
            // The table is looked up by its lower-cased name. Its fields must then match the
            // catalogue in count, in order, in exact name and in type.
            const TableInfo& info = store.table(def.db, name.toLower());
            ASSERT_EQ(info.fields.size(), def.fields.size()) << def.name;
            for (size_t i = 0; i < def.fields.size(); ++i) {
                EXPECT_EQ(info.fields[i].name.toStdString(), std::string(def.fields[i].name));
                EXPECT_EQ(info.fields[i].type, def.fields[i].type) << def.name << "." << def.fields[i].name;
            }
            View v(store, def.db, name);
            v.open();   // every table opens, with every named index usable
            // Only named indexes are selected; entries with an empty name are skipped.
            for (const IndexDef& idx : def.indexes)
                if (!idx.name.empty()) v.setIndexName(QString::fromUtf8(idx.name.data(), qsizetype(idx.name.size())));
        }

        // The Fixed database's box table must hold exactly one record. Its Dir is kept in drive
        // form, and the mapper resolves it into the data directory.
        View box(store, Db::Fixed, "box");
        box.open();
        EXPECT_EQ(box.recordCount(), 1);
        EXPECT_EQ(box.asString("Dir"), QStringLiteral("C:\\Ziviz.Db\\Db"));
        EXPECT_EQ(paths.map(box.asString("Dir")), data.filePath("c/Ziviz.Db/Db"));
    }
    // One tables.sqlite file per database directory; the paths here differ in case, super.db/db
    // against Ziviz.Db/Account.
    EXPECT_TRUE(QFileInfo::exists(data.filePath("c/super.db/db/tables.sqlite")));
    EXPECT_TRUE(QFileInfo::exists(data.filePath("c/Ziviz.Db/Account/tables.sqlite")));
    EXPECT_TRUE(installationExists(paths));
    EXPECT_EQ(installationState(paths), InstallationState::Complete);

    // On a complete installation a second run creates no table and does not add a second box
    // record.
    Store again{lv::test::storeEngine()};
    const InstallReport r2 = createInstallation(again, paths);
    EXPECT_EQ(r2.tablesCreated, 0);
    EXPECT_FALSE(r2.boxRecordAdded);
}

// An installation stopped on its way (as a killed --init is) stays
// unfinished until the installer runs again, which adds only what is
// missing and keeps every record that was written meanwhile.
TEST(Installer, AnInterruptedInstallationIsUnfinishedUntilRunAgain)
{
    QTemporaryDir data;
    const lv::platform::PathMapper paths(data.path());
    // Collects each progress step the installer reports, in the order it reports them.
    QStringList steps;
    {
        Store store{lv::test::storeEngine()};
        EXPECT_THROW(createInstallation(store, paths,
                                        [&](const QString& step) {
                                            steps << step;
                                            // Throws when the step for BuhOVR is reported, so that
                                            // database's tables are never written.
                                            if (step.endsWith(QStringLiteral("BuhOVR"))) throw StoreError(QStringLiteral("прервано"));
                                        }),
                     StoreError);
        // Box, Basa and RedoRazuSpider are reported first; BuhOVR is the fourth step and the one
        // that throws.
        EXPECT_EQ(steps, QStringList({QStringLiteral("Таблицы БД Box"), QStringLiteral("Таблицы БД Basa"),
                                      QStringLiteral("Таблицы БД RedoRazuSpider"), QStringLiteral("Таблицы БД BuhOVR")}));
        EXPECT_EQ(installationState(paths), InstallationState::Unfinished);
        // A stopped run leaves neither the completion marker nor BuhOVR's file behind.
        EXPECT_FALSE(QFileInfo::exists(installationMarker(paths)));
        EXPECT_FALSE(QFileInfo::exists(data.filePath("c/Ziviz.Db/BuhOVR/tables.sqlite")));

        // The databases installed before the stop are already usable, so a goods record can be
        // written into Basa.
        View goods(store, Db::Basa, "TOVAR");
        goods.open();
        goods.append();
        goods.setValue("Name", QStringLiteral("Гвоздь"));
        goods.post();
    }

    Store store{lv::test::storeEngine()};
    // The second run creates what the first left out and finds the rest present, and the two
    // counts add up to the catalogue. The box record is added only now, since the stopped run
    // never reached it.
    const InstallReport r = createInstallation(store, paths);
    EXPECT_GT(r.tablesCreated, 0);
    EXPECT_GT(r.tablesPresent, 0);
    EXPECT_EQ(r.tablesCreated + r.tablesPresent, int(catalogue().size()));
    EXPECT_TRUE(r.boxRecordAdded);
    EXPECT_EQ(installationState(paths), InstallationState::Complete);
    for (const TableDef& def : catalogue())
        EXPECT_TRUE(store.tableExists(def.db, QString::fromUtf8(def.name.data(), qsizetype(def.name.size())))) << def.name;
    // The record written between the runs is still the only goods record, under its name.
    View goods(store, Db::Basa, "TOVAR");
    goods.open();
    EXPECT_EQ(goods.recordCount(), 1);
    EXPECT_EQ(goods.asString("Name"), QStringLiteral("Гвоздь"));
}
