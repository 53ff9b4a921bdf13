// A grid hears which rows this copy's commit wrote and how: an update of
// rows it shows reads those rows alone and puts them in their places, an
// update of rows it does not show reads nothing unless it can bring them in,
// and rows added, removed or moved still read the grid's rows again. The
// statements the store runs are counted through the engine's trace.

#include "OtherCopy.h"
#include "TestSupport.h"

#include "store/ChangeSet.h"
#include "store/Value.h"
#include "store/View.h"
#include "widgets/ChangeFeed.h"
#include "widgets/PagedViewModel.h"
#include "widgets/ViewTableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QThread>
#include <gtest/gtest.h>

using namespace lv;
using store::Db;
using store::RowWrite;
using store::View;

namespace {

constexpr int kGoods = 150;   // more than the grid's first read of 64 rows

// Runs the event loop for `ms` at least, or until `done` holds.
bool spin(int ms, const std::function<bool()>& done = [] { return false; })
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

class GridPatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ts.bindAll();
        store().createTable(Db::Basa, test::goodsTable());
        View v(store(), Db::Basa, "GOODS");
        v.open();
        store().begin();
        for (int i = 1; i <= kGoods; ++i) {
            v.append();
            v.setValue("Name", QStringLiteral("g%1").arg(i, 3, 10, QLatin1Char('0')));
            v.setValue("Kateg", i % 3);
            v.setValue("Price", 10 + i);
            v.post();
        }
        store().commit();
    }

    store::Store& store() { return *ts.store; }

    // A grid over the goods in the order of `index` (empty: by code), its
    // figure column twice the price, its first rows read.
    std::unique_ptr<app::PagedViewModel> goodsGrid(const QString& index = {})
    {
        auto reader = std::make_unique<View>(store(), Db::Basa, QStringLiteral("GOODS"));
        reader->setIndexName(index);
        reader->open();
        auto model = std::make_unique<app::PagedViewModel>(
            std::move(reader), std::vector<app::PagedViewModel::Column>{{"Name", "Имя"}, {"Price", "Цена"}, {"Twice", "Вдвое"}});
        model->setFigures({QStringLiteral("Twice")}, {}, [](const std::vector<const store::WindowRow*>& rows) {
            std::vector<std::vector<QVariant>> out;
            for (const store::WindowRow* r : rows) out.push_back({store::toDouble(r->values[3]) * 2});
            return out;
        });
        model->resetAround(0);
        return model;
    }

    // Sets `field` of the goods with code `kod` through a view of its own.
    void set(qint64 kod, const char* field, const QVariant& value)
    {
        View v(store(), Db::Basa, "GOODS");
        v.open();
        ASSERT_TRUE(v.locate("Kod", kod));
        v.edit();
        v.setValue(field, value);
        v.post();
    }

    static QString cell(app::PagedViewModel& m, qint64 id, int column)
    {
        const int row = m.rowOf(id);
        return row < 0 ? QStringLiteral("(not shown)") : m.data(m.index(row, column), Qt::DisplayRole).toString();
    }

    // The statements that read the goods (the engine quotes its tables).
    static QStringList goodsReads(const test::StatementLog& log)
    {
        return log.naming(QStringLiteral("GOODS")).filter(QStringLiteral("SELECT"), Qt::CaseInsensitive);
    }

    test::TempStore ts;
};

} // namespace

TEST_F(GridPatchTest, AnUpdateOfRowsShownReadsThoseRowsAloneAndTheGridKeepsItsPlace)
{
    auto model = goodsGrid();
    ASSERT_EQ(model->rowCount(), model->pageSize());
    app::PagedGrid grid(model.get());
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    grid.showRecord(30);
    QApplication::processEvents();
    const int currentRow = grid.currentIndex().row();
    const int scrolled = grid.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    int resets = 0;
    std::vector<int> changedRows;
    QObject::connect(model.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int r = from.row(); r <= to.row(); ++r) changedRows.push_back(r);
                     });

    // One row, then two in one transaction: one statement each time, by code.
    set(12, "Price", 999);
    {
        test::StatementLog log(store());
        EXPECT_TRUE(spin(1000, [&] { return cell(*model, 12, 1) == QLatin1String("999"); })) << cell(*model, 12, 1).toStdString();
        spin(50);
        const QStringList reads = goodsReads(log);
        ASSERT_EQ(reads.size(), 1) << log.text().toStdString();
        EXPECT_TRUE(reads[0].contains(QStringLiteral(" IN ("))) << reads[0].toStdString();
    }
    EXPECT_EQ(cell(*model, 12, 2), QStringLiteral("1998")) << "the figure column was left behind";
    EXPECT_EQ(changedRows, std::vector<int>{model->rowOf(12)});

    store().begin();
    set(20, "Name", QStringLiteral("g020x"));
    set(40, "Price", 5);
    store().commit();
    {
        test::StatementLog log(store());
        EXPECT_TRUE(spin(1000, [&] { return cell(*model, 40, 1) == QLatin1String("5"); }));
        spin(50);
        EXPECT_EQ(goodsReads(log).size(), 1) << log.text().toStdString();
    }
    EXPECT_EQ(cell(*model, 20, 0), QStringLiteral("g020x"));
    EXPECT_EQ(cell(*model, 40, 2), QStringLiteral("10"));

    EXPECT_EQ(resets, 0);
    EXPECT_EQ(grid.currentIndex().row(), currentRow);
    EXPECT_EQ(grid.currentId(), 30);
    EXPECT_EQ(grid.verticalScrollBar()->value(), scrolled);
}

TEST_F(GridPatchTest, AnUpdateOfARowNotShownReadsNothingUnlessItCanComeIntoTheRows)
{
    // By code: no update moves a row; the price places nothing.
    auto byCode = goodsGrid();
    ASSERT_LT(byCode->rowOf(140), 0);
    // By name: a new name may bring the row in.
    auto byName = goodsGrid(QStringLiteral("Name_"));
    ASSERT_LT(byName->rowOf(140), 0);
    app::PagedGrid codeGrid(byCode.get()), nameGrid(byName.get());   // a grid reads its rows again
    const int shown = byName->rowCount();

    set(140, "Price", 1);
    {
        test::StatementLog log(store());
        spin(300);
        EXPECT_EQ(goodsReads(log), QStringList()) << log.text().toStdString();
    }
    set(140, "Name", QStringLiteral("a"));
    EXPECT_TRUE(spin(1000, [&] { return byName->rowOf(140) == 0; })) << "the renamed row is not among the rows shown";
    EXPECT_EQ(cell(*byName, 140, 1), QStringLiteral("1"));
    EXPECT_EQ(byName->rowCount(), shown);
    EXPECT_LT(byCode->rowOf(140), 0);
}

TEST_F(GridPatchTest, RowsAddedRemovedOrMovedStillShow)
{
    auto model = goodsGrid(QStringLiteral("Name_"));
    ASSERT_EQ(model->rowOf(1), 0);
    app::PagedGrid grid(model.get());   // a grid reads its rows again

    {
        View v(store(), Db::Basa, "GOODS");
        v.open();
        ASSERT_TRUE(v.locate("Kod", 5));
        v.remove();
    }
    EXPECT_TRUE(spin(1000, [&] { return model->rowOf(5) < 0; })) << "a removed row is still shown";

    qint64 added = 0;
    {
        View v(store(), Db::Basa, "GOODS");
        v.open();
        v.append();
        v.setValue("Name", QStringLiteral("a"));
        v.setValue("Price", 3);
        v.post();
        added = v.postedId();
    }
    EXPECT_TRUE(spin(1000, [&] { return model->rowOf(added) == 0; })) << "a new row is not shown";

    // A row shown renamed past the rows read: it leaves them.
    set(2, "Name", QStringLiteral("zzz"));
    EXPECT_TRUE(spin(1000, [&] { return model->rowOf(2) < 0; })) << "a row moved away is still shown";
    EXPECT_EQ(cell(*model, 1, 0), QStringLiteral("g001"));
}

TEST_F(GridPatchTest, ASmallTableGridPatchesAnUpdateAndReloadsWhenAFilterMayLetARowIn)
{
    View goods(store(), Db::Basa, "GOODS");
    goods.setFilter(QStringLiteral("Price > 100"));
    goods.setFiltered(true);
    goods.open();
    app::ViewTableModel model(goods);
    const int shown = model.rowCount();
    ASSERT_EQ(shown, kGoods - 90);
    const int price = goods.fieldIndex("Price");
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    auto priceOf = [&](qint64 kod) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.data(model.index(row, 0), Qt::DisplayRole).toLongLong() == kod)
                return model.data(model.index(row, price), Qt::DisplayRole).toString();
        return QStringLiteral("(not shown)");
    };

    set(120, "Price", 555);
    {
        test::StatementLog log(store());
        EXPECT_TRUE(spin(1000, [&] { return priceOf(120) == QLatin1String("555"); }));
        spin(50);
        EXPECT_EQ(goodsReads(log).size(), 1) << log.text().toStdString();
    }
    EXPECT_EQ(resets, 0);

    // The filter reads the price: a row not shown may now pass it.
    set(3, "Price", 700);
    EXPECT_TRUE(spin(1000, [&] { return priceOf(3) == QLatin1String("700"); })) << "the row let in is not shown";
    EXPECT_EQ(model.rowCount(), shown + 1);
}

TEST(GridPatchFeed, TheStoreTellsHowEachRowWasWrittenAndTheFeedMergesCommitsBeforeDelivery)
{
    test::TempStore ts;
    ts.bindAll();
    store::Store& s = *ts.store;
    s.createTable(Db::Basa, test::goodsTable());
    View goods(s, Db::Basa, "GOODS");
    goods.open();
    const int name = goods.fieldIndex("Name");
    const int price = goods.fieldIndex("Price");
    auto add = [&goods](const char* n) {
        goods.append();
        goods.setValue("Name", QString::fromUtf8(n));
        goods.post();
        return goods.postedId();
    };
    const qint64 a = add("a");
    const qint64 b = add("b");
    const qint64 c = add("c");
    spin(50);

    QWidget window;
    std::vector<app::TableChange> told;
    app::ChangeSubscription subscription(s, &window, {app::ShownTable(goods)}, [&told](const std::vector<app::TableChange>& t) {
        told.insert(told.end(), t.begin(), t.end());
    });
    // Separate commits before the screen's turn: told once, merged.
    ASSERT_TRUE(goods.locate("Kod", a));
    goods.edit();
    goods.setValue("Price", 7);
    goods.post();
    goods.edit();
    goods.setValue("Name", QStringLiteral("aa"));
    goods.post();
    ASSERT_TRUE(goods.locate("Kod", b));
    goods.remove();
    const qint64 d = add("d");
    ASSERT_TRUE(goods.locate("Kod", c));
    goods.edit();
    goods.setValue("Price", 8);
    goods.post();
    s.begin();
    s.engine().exec(QStringLiteral("UPDATE %1 SET \"Qty\" = 1 WHERE \"Kod\" = %2").arg(goods.info().qualified()).arg(c));
    s.commit();

    ASSERT_TRUE(spin(1000, [&] { return !told.empty(); }));
    ASSERT_EQ(told.size(), 1u);
    ASSERT_FALSE(told[0].whole);
    std::map<qint64, store::RowChange> rows;
    for (const store::RowChange& r : told[0].rows) rows[r.id] = r;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[a].how, RowWrite::Updated);
    EXPECT_TRUE(rows[a].mayHaveWritten(name) && rows[a].mayHaveWritten(price));
    EXPECT_FALSE(rows[a].mayHaveWritten(goods.fieldIndex("Kateg")));
    EXPECT_EQ(rows[b].how, RowWrite::Deleted);
    EXPECT_EQ(rows[d].how, RowWrite::Inserted);
    // A statement of its own names no fields: any may have changed.
    EXPECT_EQ(rows[c].how, RowWrite::Updated);
    EXPECT_TRUE(rows[c].mayHaveWritten(goods.fieldIndex("Kateg")));
}

TEST(GridPatchFeed, RowsWrittenSeveralTimesMergeToWhatTellsMost)
{
    auto bits = [](std::initializer_list<int> set) {
        QBitArray b(8);
        for (int i : set) b.setBit(i);
        return b;
    };
    struct Case {
        RowWrite first;
        QBitArray firstFields;
        RowWrite then;
        QBitArray thenFields;
        RowWrite merged;
        std::vector<int> written;   // fields it may have written, of 0..7 (Updated only)
    };
    const std::vector<Case> cases{
        {RowWrite::Updated, bits({1}), RowWrite::Updated, bits({3}), RowWrite::Updated, {1, 3}},
        {RowWrite::Updated, bits({1}), RowWrite::Updated, {}, RowWrite::Updated, {0, 1, 2, 3, 4, 5, 6, 7}},
        {RowWrite::Inserted, {}, RowWrite::Updated, bits({1}), RowWrite::Inserted, {}},
        {RowWrite::Updated, bits({1}), RowWrite::Deleted, {}, RowWrite::Deleted, {}},
        {RowWrite::Inserted, {}, RowWrite::Deleted, {}, RowWrite::Unknown, {}},
        {RowWrite::Deleted, {}, RowWrite::Inserted, {}, RowWrite::Unknown, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        store::ChangeSet set;
        set.note("d1", "GOODS", 4, k.first, k.firstFields);
        const store::ChangeSet::Mark before = set.mark();
        set.note("d1", "goods", 4, k.then, k.thenFields);
        set.rollbackTo(before);   // the row was listed before: how it was written stays
        const auto tables = set.take();
        ASSERT_EQ(tables.size(), 1u);
        ASSERT_EQ(tables[0].rows.size(), 1u);
        const store::RowChange& r = tables[0].rows[0];
        EXPECT_EQ(r.how, k.merged) << "case " << i;
        if (k.merged != RowWrite::Updated) continue;
        for (int f = 0; f < 8; ++f)
            EXPECT_EQ(r.mayHaveWritten(f), std::count(k.written.begin(), k.written.end(), f) == 1) << "case " << i << " field " << f;
    }
}
