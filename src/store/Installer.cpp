#include "store/Installer.h"

#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/schema/Catalogue.h"

#include <QDir>
#include <QFileInfo>

namespace lv::store {

namespace {

constexpr Db kAll[] = {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account};

int countMissing(Store& store, Db db)
{
    int missing = 0;
    for (const TableDef& def : catalogue())
        if (def.db == db && !store.engine().tableExists(store.schema(db), QString::fromUtf8(def.name.data(), qsizetype(def.name.size()))))
            ++missing;
    return missing;
}

} // namespace

bool installationExists(const platform::PathMapper& paths)
{
    const QString dir = paths.map(defaultDirectory(Db::Fixed));
    return QFileInfo::exists(QDir(dir).filePath(QStringLiteral("tables.sqlite")));
}

InstallReport createInstallation(Store& store, const platform::PathMapper& paths)
{
    InstallReport report;
    for (Db db : kAll) {
        store.bind(db, paths.map(defaultDirectory(db)));
        const int missing = countMissing(store, db);
        int total = 0;
        for (const TableDef& def : catalogue())
            if (def.db == db) ++total;
        store.createCatalogueTables(db);
        report.tablesCreated += missing;
        report.tablesPresent += total - missing;
    }

    View box(store, Db::Fixed, QStringLiteral("BOX"));
    box.open();
    if (box.isEmpty()) {
        box.append();
        box.setValue(QStringLiteral("Name"), QStringLiteral("Торговая точка 1"));
        box.setValue(QStringLiteral("Adres"), QString());
        box.setValue(QStringLiteral("Dir"), defaultDirectory(Db::RedoRazuSpider));
        box.setValue(QStringLiteral("IP"), defaultDirectory(Db::Basa));
        box.setValue(QStringLiteral("BuhOVR"), defaultDirectory(Db::BuhOVR));
        box.setValue(QStringLiteral("Account"), defaultDirectory(Db::Account));
        box.post();
        report.boxRecordAdded = true;
    }
    box.close();
    return report;
}

} // namespace lv::store
