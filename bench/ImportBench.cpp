// The transfer of an older installation: a shop kept as Paradox files moved
// into an empty data folder (lv::store::legacy::importInstallation), beside
// its floor: pxlib alone reading the same files and plain INSERTs of the
// values into the same tables through a bare SQLite connection. Goal: the
// transfer within 2 × the floor.
//
// The shop is a tenth of the big shop's trade (1,000 goods, 500 clients,
// 10,000 lots, 20,000 invoices, 100,000 lines) unless LAVENTA_BENCH_SCALE
// says otherwise (10: the big shop's 100,000 lots and 1,000,000 lines). Its
// files are written once into $LAVENTA_BENCH_DATA-import (or
// /tmp/laventa-bench-import-xN) and reused.

#include "BareSqlite.h"

#include "../tests/LegacyFixtures.h"

#include "platform/PathMapper.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/legacy/LegacyImport.h"
#include "store/legacy/Pxlib.h"
#include "store/schema/Catalogue.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>

using namespace lv;
using store::F;

namespace {

struct Table {
    const char* name;
    store::Db db;
    int rows;   // at scale 1
};

// The trade tables of a shop, by size; every other table holds a few rows.
const Table kTables[] = {
    {"KARTEG", store::Db::Basa, 20},       {"TOVAR", store::Db::Basa, 1'000},
    {"KLIENT_", store::Db::Basa, 500},     {"KARTA", store::Db::RedoRazuSpider, 10'000},
    {"NAKLAD", store::Db::RedoRazuSpider, 20'000}, {"RASHOD", store::Db::RedoRazuSpider, 100'000},
    {"BOX", store::Db::Fixed, 1},
};

int scale()
{
    const int s = qEnvironmentVariableIntValue("LAVENTA_BENCH_SCALE");
    return s > 0 ? s : 1;
}

QString sourceFolder()
{
    const QString base = qEnvironmentVariable("LAVENTA_BENCH_DATA");
    return (base.isEmpty() ? QStringLiteral("/tmp/laventa-bench") : base) + QStringLiteral("-import-x%1").arg(scale());
}

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString fileOf(const QString& folder, const store::TableDef& t)
{
    return platform::PathMapper(folder).map(store::defaultDirectory(t.db)) + QLatin1Char('/') + text(t.name).toUpper() +
           QStringLiteral(".DB");
}

// Deterministic values for every field of a record; codes from 1 without gaps.
std::vector<QVariant> record(const store::TableDef& t, const std::vector<const store::FieldDef*>& fields, int row,
                             std::mt19937& random)
{
    static const QString syllables[] = {"ка", "ро", "ми", "ту", "ле", "са", "но", "жи", "фа", "хо"};
    std::vector<QVariant> out;
    for (const store::FieldDef* f : fields) {
        const QString name = text(f->name);
        if (text(t.name) == QLatin1String("BOX")) {
            if (name == QLatin1String("Dir")) { out.push_back(store::defaultDirectory(store::Db::RedoRazuSpider)); continue; }
            if (name == QLatin1String("IP")) { out.push_back(store::defaultDirectory(store::Db::Basa)); continue; }
            if (name == QLatin1String("BuhOVR")) { out.push_back(store::defaultDirectory(store::Db::BuhOVR)); continue; }
            if (name == QLatin1String("Account")) { out.push_back(store::defaultDirectory(store::Db::Account)); continue; }
        }
        const unsigned draw = random();
        switch (f->type) {
        case F::AutoInc: out.push_back(qint64(row + 1)); break;
        case F::Alpha: {
            QString s;
            for (int i = 0; i < 4; ++i) s += syllables[(draw >> (i * 4)) % 10];
            out.push_back(s.left(f->width ? f->width : 20));
            break;
        }
        case F::Number: case F::Money: out.push_back(double(draw % 100000) / 100.0); break;
        case F::Short: out.push_back(int(draw % 1000)); break;
        case F::Long: out.push_back(qint64(draw % 1000000)); break;
        case F::Logical: out.push_back(bool(draw & 1)); break;
        case F::Date: out.push_back(QDate(2023, 1, 1).addDays(draw % 730)); break;
        case F::Time: out.push_back(QTime(0, 0).addSecs(int(draw % 86400))); break;
        case F::Timestamp: out.push_back(QDateTime(QDate(2023, 1, 1).addDays(draw % 730), QTime(0, 0).addSecs(int(draw % 86400)))); break;
        default: out.push_back(QVariant()); break;   // memo and pictures stay empty in the trade tables
        }
    }
    return out;
}

// Writes the shop's files once; false when they were already there.
bool prepareSource(const QString& folder)
{
    const QString done = QDir(folder).filePath(QStringLiteral("written"));
    if (QFile::exists(done)) return false;
    QDir(folder).removeRecursively();
    std::mt19937 random(20240501);
    for (const Table& table : kTables) {
        const store::TableDef* t = store::findTable(table.db, QString::fromLatin1(table.name));
        std::vector<test::PxField> px;
        std::vector<const store::FieldDef*> fields;
        for (const store::FieldDef& f : t->fields)
            if (!text(f.name).endsWith(QLatin1String("Hash"))) {
                px.push_back(test::pxFieldOf(f));
                fields.push_back(&f);
            }
        const int rows = table.rows * (table.rows > 1 ? scale() : 1);
        test::Rows data;
        data.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r) data.push_back(record(*t, fields, r, random));
        const QString file = fileOf(folder, *t);
        QDir().mkpath(QFileInfo(file).path());
        test::writeParadox(file, px, 1, data);
    }
    QFile f(done);
    f.open(QIODevice::WriteOnly);
    return true;
}

struct Source {
    QString folder;
    double writeSeconds = 0;
};

const Source& source()
{
    static const Source s = [] {
        Source out{sourceFolder()};
        QElapsedTimer t;
        t.start();
        if (prepareSource(out.folder)) out.writeSeconds = double(t.elapsed()) / 1000.0;
        return out;
    }();
    return s;
}

void BM_Import(benchmark::State& state)
{
    const Source& src = source();
    qint64 records = 0;
    for (auto _ : state) {
        QTemporaryDir target;
        store::legacy::ImportHooks hooks;
        hooks.hash = [](const QString& p) { return p; };   // the shop has no users
        records = store::legacy::importInstallation(src.folder, platform::PathMapper(target.path()), hooks).records;
    }
    state.counters["records"] = double(records);
    if (src.writeSeconds > 0) state.counters["source_written_s"] = src.writeSeconds;
}

// The floor: a fresh installation as the transfer makes it, then pxlib's own
// decoding of each record and one plain INSERT of its values, a transaction
// per table, through a bare connection.
void BM_Import_Bare(benchmark::State& state)
{
    const Source& src = source();
    qint64 records = 0;
    for (auto _ : state) {
        QTemporaryDir target;
        const platform::PathMapper paths(target.path());
        {
            store::Store s;
            store::createInstallation(s, paths);
        }
        records = 0;
        for (const Table& table : kTables) {
            const store::TableDef* t = store::findTable(table.db, QString::fromLatin1(table.name));
            bench::Bare bare(QDir(paths.map(store::defaultDirectory(table.db))).filePath(QStringLiteral("tables.sqlite")));
            pxdoc_t* doc = PX_new();
            if (PX_open_file(doc, QFile::encodeName(fileOf(src.folder, *t)).constData()) < 0) throw std::runtime_error("open");
            const int n = PX_get_num_fields(doc);
            pxfield_t* fields = PX_get_fields(doc);
            std::string columns, marks;
            for (int i = 0; i < n; ++i) {
                const std::string name = fields[i].px_fname;
                columns += (i ? ",\"" : "\"") + name + "\"";
                marks += i ? ",?" : "?";
            }
            sqlite3_stmt* insert = bare.prepare("INSERT INTO \"" + std::string(t->name) + "\"(" + columns + ") VALUES(" + marks + ")");
            bare.exec("BEGIN");
            // The fresh installation's own trading point gives way to the imported ones.
            bare.exec("DELETE FROM \"" + std::string(t->name) + "\"");
            const int count = PX_get_num_records(doc);
            for (int r = 0; r < count; ++r) {
                pxval_t** values = PX_retrieve_record(doc, r);
                for (int i = 0; i < n; ++i) {
                    pxval_t* v = values[i];
                    if (v->isnull) sqlite3_bind_null(insert, i + 1);
                    else if (v->type == pxfAlpha) sqlite3_bind_text(insert, i + 1, v->value.str.val, v->value.str.len, SQLITE_TRANSIENT);
                    else if (v->type == pxfNumber || v->type == pxfCurrency || v->type == pxfTimestamp) sqlite3_bind_double(insert, i + 1, v->value.dval);
                    else sqlite3_bind_int64(insert, i + 1, v->value.lval);
                }
                bench::Bare::step(insert);
                sqlite3_reset(insert);
                for (int i = 0; i < n; ++i) {
                    if (values[i]->type == pxfAlpha && !values[i]->isnull) doc->free(doc, values[i]->value.str.val);
                    doc->free(doc, values[i]);
                }
                doc->free(doc, values);
                ++records;
            }
            bare.exec("COMMIT");
            PX_close(doc);
            PX_delete(doc);
        }
    }
    state.counters["records"] = double(records);
}

BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Import_Bare)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

BENCHMARK_MAIN();
