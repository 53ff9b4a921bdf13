#pragma once
// A throw-away data folder with a store bound to it, and small fixture tables.

#include "store/Store.h"
#include "store/schema/TableDef.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace lv::test {

struct TempStore {
    QTemporaryDir dir;
    std::unique_ptr<store::Store> store;

    TempStore();
    QString path(const QString& sub) const { return dir.filePath(sub); }
    // Binds every logical database to `sub` of the folder.
    void bindAll(const QString& sub = QStringLiteral("db"));
};

// A small goods-like table with names, a category and an amount.
const store::TableDef& goodsTable();
// A master/detail pair: invoice headers and lines.
const store::TableDef& headerTable();
const store::TableDef& lineTable();

} // namespace lv::test

