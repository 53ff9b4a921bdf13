// The store keeps that a record is absent and whether any record of a key
// has its flag set, by the rule of its kept images: what it answers from
// them is always what a fresh connection reads from the file, whatever this
// copy or another wrote, committed or rolled back in between.

#include "TestEngines.h"
#include "TestSupport.h"

#include "store/StoreError.h"
#include "store/StoredRow.h"
#include "store/Transaction.h"
#include "store/View.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace lv::store;
using lv::test::TempStore;

namespace {

void bindLike(Store& s, const TempStore& ts)
{
    for (Db db : {Db::RedoRazuSpider, Db::Basa, Db::BuhOVR, Db::Account}) s.bind(db, ts.path("db"));
}

void add(View& v, int kateg, bool active)
{
    v.append();
    v.setValue("Name", QStringLiteral("n%1").arg(kateg));
    v.setValue("Kateg", kateg);
    v.setValue("Active", active);
    v.post();
}

// What `s` answers about the table: every category's flag and every id's presence.
std::string answers(Store& s, qint64 lastId)
{
    const TableInfo& t = s.table(Db::Basa, QStringLiteral("GOODS"));
    std::string out;
    for (int k = 0; k < 3; ++k) out += s.anyFlagged(t, QStringLiteral("Kateg"), k, QStringLiteral("Active")) ? 'Y' : 'n';
    out += ' ';
    for (qint64 id = 1; id <= lastId + 2; ++id) out += StoredRow(s, t, id).found() ? '+' : '.';
    return out;
}

TEST(KeptAnswers, SeededWritesOfBothCopiesNeverLeaveAStaleAnswer)
{
    TempStore ts;
    ts.bindAll();
    Store& s = *ts.store;
    s.createTable(Db::Basa, lv::test::goodsTable());
    Store other{lv::test::storeEngine()};
    bindLike(other, ts);
    View mine(s, Db::Basa, "GOODS");
    mine.open();
    View theirs(other, Db::Basa, "GOODS");
    theirs.open();
    for (int i = 0; i < 4; ++i) add(mine, i % 3, false);

    std::mt19937 rng(20261214u);
    auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    qint64 lastId = 4;
    for (int step = 0; step < 200; ++step) {
        const int what = pick(6);
        View& w = what == 5 ? theirs : mine;
        std::unique_ptr<Transaction> tx;
        const bool inTransaction = what >= 3 && what <= 4;
        if (inTransaction) tx = std::make_unique<Transaction>(s);
        // Asked before the write, so that answers kept then must give way.
        answers(s, lastId);
        try {
            w.refresh();
            const int change = pick(3);
            if (change == 0 || w.isEmpty()) {
                add(w, pick(3), pick(2) == 0);
                lastId = std::max(lastId, w.postedId());
            } else if (change == 1) {
                w.first();
                for (int n = pick(4); n > 0 && !w.eof(); --n) w.next();
                w.remove();
            } else {
                w.last();
                w.edit();
                w.setValue("Active", !w.asBool("Active"));
                if (pick(2)) w.setValue("Kateg", pick(3));
                w.post();
            }
        } catch (const StoreError& e) {
            ADD_FAILURE() << "step " << step << ": " << e.message().toStdString();
            if (w.state() != ViewState::Browse) w.cancel();
        }
        if (tx) {
            answers(s, lastId);   // inside the transaction, as it sees the file
            what == 3 ? tx->commit() : tx->rollback();
            tx.reset();
        }
        Store fresh{lv::test::storeEngine()};
        bindLike(fresh, ts);
        fresh.setRecordCacheEnabled(false);
        ASSERT_EQ(answers(s, lastId), answers(fresh, lastId)) << "step " << step << " what " << what;
    }
}

} // namespace
