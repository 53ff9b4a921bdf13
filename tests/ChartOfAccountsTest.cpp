// The chart of accounts: a level read by its parent's code, new accounts and
// sub-accounts under the code box's rule, recoding and deleting an account
// with everything under it, each in one transaction that a failure leaves
// undone, and an account under another only by its code and a point.

#include "RulesFixture.h"
#include "ScriptedFirmQuestions.h"

#include "firm/AccountCodes.h"
#include "firm/ChartOfAccounts.h"
#include "store/StoreError.h"
#include "store/TableFile.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <algorithm>
#include <ostream>
#include <gtest/gtest.h>

using namespace lv;
using store::Db;
using A = store::keys::Accplan;

namespace {

// Each case gives an owner code (empty for a top-level account), a typed code and whether
// fitsCodeMask accepts it. Under owner "60", "60.123" fits (owner, point, three characters), but
// "60.1234" (four), "601" (no point) and "60.1.2" (two levels) do not; at the top "6000" is too
// long, "6.1" has a point, and any space refuses the code.
TEST(AccountCodes, TheCodeBoxTakesTheOwnersCodeAPointAndOneToThreeLettersOrDigits)
{
    const struct {
        const char* owner;
        const char* code;
        bool fits;
    } cases[] = {
        {"", "6", true},         {"", "600", true},         {"", "Б1", true},        {"", "6000", false},
        {"", "", false},         {"", "6.1", false},        {"", " 6", false},       {"", "6-", false},
        {"60", "60.1", true},    {"60", "60.123", true},    {"60", "60.аб", true},   {"60", "60.1234", false},
        {"60", "60.", false},    {"60", "601", false},      {"60", "61.1", false},   {"60", "60.1.2", false},
        {"60", "60..1", false},  {"60.1", "60.1.2", true},  {"60.1", "60.12", false}, {"60", "60.1 ", false},
    };
    // The failure message names the owner and code, since the loop alone would not show which row
    // of the table failed.
    for (const auto& c : cases)
        EXPECT_EQ(firm::fitsCodeMask(QString::fromUtf8(c.owner), QString::fromUtf8(c.code)), c.fits)
            << "owner \"" << c.owner << "\", code \"" << c.code << "\"";
}

// isBelow means strictly under the ancestor, isWithin means the ancestor itself or under it, and
// rebased swaps the ancestor part for "7". A prefix counts only with a point after it, so "60" and
// "600" are not under "6". "б.1" under "Б" shows that letters compare without case. A code that is
// not within comes back from rebased unchanged.
TEST(AccountCodes, AnAccountLiesUnderAnotherOnlyByItsCodeAndAPoint)
{
    const struct {
        const char* code;
        const char* ancestor;
        bool below, within;
        const char* rebasedTo7;   // the code with the ancestor recoded to "7"
    } cases[] = {
        {"6.1", "6", true, true, "7.1"},     {"6.1.2", "6", true, true, "7.1.2"}, {"6", "6", false, true, "7"},
        {"60", "6", false, false, "60"},     {"600", "6", false, false, "600"},   {"60.1", "6", false, false, "60.1"},
        {"б.1", "Б", true, true, "7.1"},     {"6.", "6", false, false, "6."},     {"", "6", false, false, ""},
        {"6", "", false, false, "6"},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromUtf8(c.code), ancestor = QString::fromUtf8(c.ancestor);
        // SCOPED_TRACE tags all three checks of this iteration with the case, so a failure in any
        // of them names its row.
        SCOPED_TRACE(std::string(c.code) + " under " + c.ancestor);
        EXPECT_EQ(firm::isBelow(code, ancestor), c.below);
        EXPECT_EQ(firm::isWithin(code, ancestor), c.within);
        EXPECT_EQ(firm::rebased(code, ancestor, QStringLiteral("7")), QString::fromUtf8(c.rebasedTo7));
    }
}

// A chart with prefix neighbours (6, 60, 600), a folder two levels deep and
// an account lettered in Cyrillic:
//   6 / 6.1;  60 / 60.1 / 60.1.2, 60.2;  600;  Б1
class ChartTest : public test::RulesFixture {
protected:
    // Rows are written straight through put, not through the chart, so each test starts from a
    // known file. Parent and grandparent are filled in by hand: "60.1.2" has parent "60.1" and
    // grandparent "60", and two-level accounts leave the grandparent empty. Only 6, 60 and 60.1
    // are folders.
    void SetUp() override
    {
        RulesFixture::SetUp();
        // The chart asks its account questions through firmQuestions, so a test queues answers
        // there before it calls addAccount, addSubAccount or edit.
        chart = std::make_unique<firm::ChartOfAccounts>(*ctx, firmQuestions);
        put("6", "Шесть", "", "", true);
        put("6.1", "Шесть один", "6", "", false);
        put("60", "Расчеты с поставщиками", "", "", true);
        put("60.1", "В рублях", "60", "", true);
        put("60.1.2", "По договорам", "60.1", "60", false);
        put("60.2", "В валюте", "60", "", false);
        put("600", "Шестьсот", "", "", false);
        put("Б1", "Забалансовый", "", "", false);
    }

    // put runs none of the chart's checks, so it can write codes the chart would refuse.
    // TheFileItselfHoldsEachCodeOnce relies on this to reach the table's unique index directly.
    void put(const QString& code, const QString& name, const QString& parent, const QString& grandParent, bool folder)
    {
        store::View v(store, A::table.db, A::table);
        v.open();
        v.append();
        v.setValue(A::AccCode, code);
        v.setValue(A::AccName, name);
        v.setValue(A::AccParent, parent);
        v.setValue(A::AccGrandParent, grandParent);
        v.setValue(A::AccIsFolder, folder ? 1 : 0);
        v.setValue(A::AccType, 3);   // set by other software: the operations leave it
        v.post();
    }

    // Each account as "code<parent<grandparent" with "/" after a folder's code, sorted.
    QStringList shape()
    {
        QStringList out;
        store::View v(store, A::table.db, A::table);
        v.open();
        // Reads every row from first to eof. For example, the deepest account gives
        // "60.1.2<60.1<60" and a top folder gives "6/<<".
        for (v.first(); !v.eof(); v.next())
            out << v.asString(A::AccCode) + (v.asInt(A::AccIsFolder) == 1 ? QStringLiteral("/") : QString()) + QLatin1Char('<') +
                       v.asString(A::AccParent) + QLatin1Char('<') + v.asString(A::AccGrandParent);
        // Sorting makes the result independent of the view's record order, so it can be compared
        // with sorted expected lists.
        std::sort(out.begin(), out.end());
        return out;
    }
    QString nameOf(const QString& code)
    {
        // A missing account yields "(none)" instead of dereferencing an empty optional, so it
        // shows up as an unequal name in a comparison.
        const std::optional<firm::Account> a = chart->account(code);
        return a ? a->name : QStringLiteral("(none)");
    }
    // Every column of accplan is read. Comparing it before and after a refused operation proves
    // that nothing changed, including AccType and other columns that shape() leaves out.
    QList<QVariantList> raw() { return rows(Db::BuhOVR, "accplan"); }

    test::ScriptedFirmQuestions firmQuestions;
    std::unique_ptr<firm::ChartOfAccounts> chart;
};

// Sorts a copy so expected lists can be written in any order.
QStringList sorted(QStringList l)
{
    std::sort(l.begin(), l.end());
    return l;
}

TEST_F(ChartTest, ALevelIsTheAccountsWhoseParentIsTheCodeGivenAsAValue)
{
    // Collects the codes of one level in the order that level() returns them.
    auto codes = [&](const QString& parent) {
        QStringList out;
        for (const firm::Account& a : chart->level(parent)) out << a.code;
        return out;
    };
    EXPECT_EQ(codes({}), (QStringList{"6", "60", "600", "Б1"}));
    EXPECT_EQ(codes("60"), (QStringList{"60.1", "60.2"}));
    EXPECT_EQ(codes("60.1"), QStringList{"60.1.2"});
    // Codes from other software may hold anything: a quote is a character of the code.
    put("a'b.1", "С кавычкой", "a'b", "", false);
    EXPECT_EQ(codes("a'b"), QStringList{"a'b.1"});
    // Parent values shaped like query text match no row: the parent is compared as a value, not
    // spliced into the query.
    EXPECT_TRUE(codes("' OR ''='").isEmpty());
    EXPECT_TRUE(codes("60' OR AccParent <> '").isEmpty());
}

// An empty newCode keeps the old code and changes only the name.
struct RecodeCase {
    const char* code;
    const char* newCode;
    QStringList expected;   // the chart's shape after it
};

// gtest uses this to label each parameter in test names and failure output, such as "60 -> 61".
void PrintTo(const RecodeCase& c, std::ostream* os)
{
    *os << c.code << " -> " << c.newCode;
}

class ChartRecodeTest : public ChartTest, public ::testing::WithParamInterface<RecodeCase> {};

// These rows are not touched by any recode of 60: 6 and 6.1, the prefix neighbour 600, and Б1.
const QStringList kUntouchedBesideSixty{"6/<<", "6.1<6<", "600<<", "Б1<<"};

TEST_P(ChartRecodeTest, RecodingGivesTheNewCodeToEveryAccountUnderTheOldOneAndToNothingElse)
{
    const RecodeCase& c = GetParam();
    ASSERT_TRUE(chart->change(QString::fromUtf8(c.code), QString::fromUtf8(c.newCode), QStringLiteral("Новое имя")))
        << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(shape(), sorted(c.expected));
    // With an empty newCode the account keeps c.code, so its new name is looked up there.
    EXPECT_EQ(nameOf(*c.newCode ? QString::fromUtf8(c.newCode) : QString::fromUtf8(c.code)), QStringLiteral("Новое имя"));
    // What other software set stays.
    store::View v(store, A::table.db, A::table);
    v.open();
    // Every row must still hold the AccType 3 that put wrote.
    for (v.first(); !v.eof(); v.next()) EXPECT_EQ(v.asInt(A::AccType), 3) << v.asString(A::AccCode).toStdString();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

// "60" to "61" must also rewrite 60.1.2's grandparent. "6" to "7" must leave 60, 60.1 and 600
// alone, since they share only a prefix. "60.1" to "60.ж" renames a middle level along with its
// child's code and parent.
INSTANTIATE_TEST_SUITE_P(
    Codes, ChartRecodeTest,
    ::testing::Values(
        RecodeCase{"60", "61", kUntouchedBesideSixty + QStringList{"61/<<", "61.1/<61<", "61.1.2<61.1<61", "61.2<61<"}},
        RecodeCase{"6", "7", {"60/<<", "60.1/<60<", "60.1.2<60.1<60", "60.2<60<", "600<<", "7/<<", "7.1<7<", "Б1<<"}},
        RecodeCase{"60.1", "60.ж", {"6/<<", "6.1<6<", "60/<<", "60.ж/<60<", "60.ж.2<60.ж<60", "60.2<60<", "600<<", "Б1<<"}},
        // No new code: the name alone changes.
        RecodeCase{"60", "", kUntouchedBesideSixty + QStringList{"60/<<", "60.1/<60<", "60.1.2<60.1<60", "60.2<60<"}}));

struct RemoveCase {
    const char* code;
    QStringList expected;   // the chart's shape after it
};

void PrintTo(const RemoveCase& c, std::ostream* os)
{
    *os << c.code;
}

class ChartRemoveTest : public ChartTest, public ::testing::WithParamInterface<RemoveCase> {};

// The single question must use kRemoveAccountQuestion with No as its default, which the scripted
// prompt records in defaultNo.
TEST_P(ChartRemoveTest, DeletingTakesTheAccountWithEverythingUnderItAndUnfoldsAParentLeftEmpty)
{
    const RemoveCase& c = GetParam();
    // One yes is scripted, and exactly one question is expected.
    prompt.yesNo = {true};
    ASSERT_TRUE(chart->remove(QString::fromUtf8(c.code))) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(shape(), sorted(c.expected));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("ask|Внимание!|") + firm::kRemoveAccountQuestion});
    EXPECT_EQ(prompt.defaultNo, QStringList{firm::kRemoveAccountQuestion});
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ChartRemoveTest,
    ::testing::Values(
        // 60 and 600 are no accounts of 6.
        RemoveCase{"6", {"60/<<", "60.1/<60<", "60.1.2<60.1<60", "60.2<60<", "600<<", "Б1<<"}},
        // The last sub-account gone, its folder is an ordinary account again.
        RemoveCase{"60.1.2", {"6/<<", "6.1<6<", "60/<<", "60.1<60<", "60.2<60<", "600<<", "Б1<<"}},
        RemoveCase{"6.1", {"6<<", "60/<<", "60.1/<60<", "60.1.2<60.1<60", "60.2<60<", "600<<", "Б1<<"}},
        // One of two: the folder stays one.
        RemoveCase{"60.1", {"6/<<", "6.1<6<", "60/<<", "60.2<60<", "600<<", "Б1<<"}},
        RemoveCase{"60", {"6/<<", "6.1<6<", "600<<", "Б1<<"}}));

TEST_F(ChartTest, ADeleteAnsweredNoOrOfNoCodeChangesNothing)
{
    // The first remove is answered no. The second, with no code, must leave the file as before
    // without consuming any answer.
    const auto before = raw();
    prompt.yesNo = {false};
    EXPECT_FALSE(chart->remove(QStringLiteral("6")));
    EXPECT_FALSE(chart->remove(QString()));   // asks nothing: the scripted prompt has no answer left
    EXPECT_EQ(raw(), before);
}

TEST_F(ChartTest, ANewSubAccountMakesItsOwnerAFolderAndANewAccountStandsOnTheLevelShown)
{
    // answer queues the code and name the account dialog returns; asked() records each question
    // the chart put.
    firmQuestions.accounts.answer({QStringLiteral("600.1"), QStringLiteral("Претензии")});
    EXPECT_EQ(chart->addSubAccount(QStringLiteral("600")), QStringLiteral("600.1"));
    ASSERT_EQ(firmQuestions.accounts.asked().size(), 1u);
    const firm::AccountAsk& asked = firmQuestions.accounts.asked().front();
    EXPECT_EQ(asked.caption, QStringLiteral("Новый счет"));
    EXPECT_EQ(asked.owner, QStringLiteral("600"));
    EXPECT_EQ(asked.ownerName, QStringLiteral("Шестьсот"));
    EXPECT_TRUE(asked.code.isEmpty() && asked.name.isEmpty());

    // The surrounding spaces are trimmed: the chart returns and stores "60.1.3".
    firmQuestions.accounts.answer({QStringLiteral(" 60.1.3 "), QStringLiteral("По претензиям")});
    EXPECT_EQ(chart->addAccount(QStringLiteral("60.1")), QStringLiteral("60.1.3"));
    firmQuestions.accounts.answer({QStringLiteral("51"), QStringLiteral("Расчетные счета")});
    // An empty owner adds a top-level account with no parent.
    EXPECT_EQ(chart->addAccount(QString()), QStringLiteral("51"));
    // Cancelled: nothing.
    firmQuestions.accounts.cancel();
    EXPECT_EQ(chart->addSubAccount(QStringLiteral("51")), std::nullopt);
    // No current account, no sub-account: nothing is asked.
    EXPECT_EQ(chart->addSubAccount(QString()), std::nullopt);

    // 600 now carries the folder mark because it gained 600.1.
    EXPECT_EQ(shape(), sorted({"6/<<", "6.1<6<", "60/<<", "60.1/<60<", "60.1.2<60.1<60", "60.1.3<60.1<60", "60.2<60<", "600/<<",
                               "600.1<600<", "51<<", "Б1<<"}));
    EXPECT_EQ(nameOf(QStringLiteral("600.1")), QStringLiteral("Претензии"));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

TEST_F(ChartTest, AnAccountOnTheEmptyLevelOfAnOrdinaryAccountMakesItAFolderToo)
{
    // add takes the owner, code and name directly, without the question dialog.
    ASSERT_TRUE(chart->add(QStringLiteral("600"), QStringLiteral("600.1"), QStringLiteral("Первый")));
    EXPECT_TRUE(chart->account(QStringLiteral("600"))->folder);
}

TEST_F(ChartTest, ACodeTakenOrOutsideTheMaskIsRefusedWithTheMessageAndNothingChanges)
{
    // "60.1" and "60" are taken, and "б1" clashes with "Б1". "601", "6000", "" and "60." miss the
    // mask, and owner "6.2" does not exist.
    const struct {
        const char* owner;
        const char* code;
    } adds[] = {{"60", "60.1"}, {"", "60"}, {"", "б1"}, {"60", "601"}, {"", "6000"}, {"60", ""}, {"60", "60."}, {"6.2", "6.2.1"}};
    const auto before = raw();
    for (const auto& c : adds) {
        SCOPED_TRACE(std::string(c.owner) + " / " + c.code);
        prompt.shown.clear();
        EXPECT_FALSE(chart->add(QString::fromUtf8(c.owner), QString::fromUtf8(c.code), QStringLiteral("Ещё")));
        EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("error|Ошибка|") + firm::kAddAccountFailed});
        EXPECT_EQ(raw(), before);
    }
    const struct {
        const char* code;
        const char* newCode;
    } edits[] = {{"60", "600"}, {"60", "б1"}, {"60.1", "61.1"}, {"60.1", "60.2"}, {"6", "6.1"}, {"59", "58"}};
    for (const auto& c : edits) {
        SCOPED_TRACE(std::string(c.code) + " -> " + c.newCode);
        prompt.shown.clear();
        EXPECT_FALSE(chart->change(QString::fromUtf8(c.code), QString::fromUtf8(c.newCode), QStringLiteral("Ещё")));
        EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("error|Ошибка|") + firm::kEditAccountFailed});
        EXPECT_EQ(raw(), before);
    }
    prompt.shown.clear();
    prompt.yesNo = {true};
    // Even with the question answered yes, deleting an absent code shows kRemoveAccountFailed and
    // writes nothing.
    EXPECT_FALSE(chart->remove(QStringLiteral("59")));
    EXPECT_EQ(prompt.of("error"), QStringList{firm::kRemoveAccountFailed});
    EXPECT_EQ(raw(), before);
}

TEST_F(ChartTest, EditingAsksWithTheAccountItsOwnerAndItsNames)
{
    // The answer keeps the code and changes the name, so edit returns "60.1".
    firmQuestions.accounts.answer({QStringLiteral("60.1"), QStringLiteral("Рубли")});
    EXPECT_EQ(chart->edit(QStringLiteral("60.1")), QStringLiteral("60.1"));
    ASSERT_EQ(firmQuestions.accounts.asked().size(), 1u);
    const firm::AccountAsk& asked = firmQuestions.accounts.asked().front();
    EXPECT_EQ(asked.owner, QStringLiteral("60"));
    EXPECT_EQ(asked.ownerName, QStringLiteral("Расчеты с поставщиками"));
    EXPECT_EQ(asked.code, QStringLiteral("60.1"));
    EXPECT_EQ(asked.name, QStringLiteral("В рублях"));
    EXPECT_EQ(nameOf(QStringLiteral("60.1")), QStringLiteral("Рубли"));
    // Nothing typed after the owner's code keeps the code.
    firmQuestions.accounts.answer({QString(), QStringLiteral("Рубли РФ")});
    EXPECT_EQ(chart->edit(QStringLiteral("60.1")), QStringLiteral("60.1"));
    EXPECT_EQ(nameOf(QStringLiteral("60.1")), QStringLiteral("Рубли РФ"));
}

// A fault of the file in the middle of a cascade: nothing of it stays.
TEST_F(ChartTest, AFailureInTheMiddleOfARecodeOrADeleteLeavesTheChartAsItWas)
{
    // The qualified table name is where refuseWrites places its refusal, keyed by the name
    // "refuse_it".
    const QString table = store.table(Db::BuhOVR, "accplan").qualified();
    const auto before = raw();
    // The last account renamed is refused: the ones before it are undone.
    test::refuseWrites(store, QStringLiteral("refuse_it"), QStringLiteral("UPDATE"), table, QStringLiteral("NEW.AccCode = '61.1.2'"),
                       QStringLiteral("диск полон"));
    // The chart renames several accounts in one transaction. The refused write makes it return
    // false and show kEditAccountFailed, and raw() equal to before proves the earlier renames were
    // undone.
    EXPECT_FALSE(chart->change(QStringLiteral("60"), QStringLiteral("61"), QStringLiteral("Другое")));
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("error|Ошибка|") + firm::kEditAccountFailed});
    EXPECT_EQ(raw(), before);
    EXPECT_EQ(nameOf(QStringLiteral("60")), QStringLiteral("Расчеты с поставщиками"));
    // Removing the refusal by name frees "refuse_it" for the next step's condition.
    test::allowWrites(store, QStringLiteral("refuse_it"), table);

    // The parent's folder mark cannot be cleared: the accounts deleted come back.
    test::refuseWrites(store, QStringLiteral("refuse_it"), QStringLiteral("UPDATE"), table, QStringLiteral("OLD.AccCode = '60.1'"),
                       QStringLiteral("диск полон"));
    prompt.shown.clear();
    prompt.yesNo = {true};
    // Deleting 60.1.2 leaves 60.1 empty, so its folder mark must be cleared. That update is
    // refused, and the delete already done is rolled back with it.
    EXPECT_FALSE(chart->remove(QStringLiteral("60.1.2")));
    EXPECT_EQ(prompt.of("error"), QStringList{firm::kRemoveAccountFailed});
    EXPECT_EQ(raw(), before);
    test::allowWrites(store, QStringLiteral("refuse_it"), table);

    // And with nothing refused the same recode goes through.
    EXPECT_TRUE(chart->change(QStringLiteral("60"), QStringLiteral("61"), QStringLiteral("Другое")));
    EXPECT_TRUE(chart->account(QStringLiteral("61.1.2")).has_value());
}

TEST_F(ChartTest, TheFileItselfHoldsEachCodeOnceWhoeverWritesIt)
{
    // The uniqueness is checked on the table's own index, not in the chart's code.
    const store::TableInfo& t = store.table(Db::BuhOVR, "accplan");
    const store::IndexInfo* byCode = t.index(QStringLiteral("AccCode_"));
    ASSERT_NE(byCode, nullptr);
    EXPECT_TRUE(byCode->unique);
    // AccParent_ cannot be unique, because siblings share a parent.
    EXPECT_FALSE(t.index(QStringLiteral("AccParent_"))->unique);
    for (const char* code : {"60", "б1"}) {
        SCOPED_TRACE(code);
        // A duplicate "60" and "б1", which collides with "Б1" regardless of letter case, both
        // throw platform::Error from the file even though put runs no checks.
        EXPECT_THROW(put(QString::fromUtf8(code), QStringLiteral("Двойник"), {}, {}, false), platform::Error);
    }
}

// An installation made before the chart was kept: the fixture's store has
// not read the chart's table before it is dropped.
class ChartlessTest : public test::RulesFixture {
protected:
    test::ScriptedFirmQuestions firmQuestions;
};

TEST_F(ChartlessTest, AnInstallationWithoutTheChartGainsItsTableOnFirstUse)
{
    // The chart is made while the table still exists and the table is dropped afterwards. So the
    // re-creation checked below happens on first use, not in the constructor.
    auto chart = std::make_unique<firm::ChartOfAccounts>(*ctx, firmQuestions);
    store::tablefile::drop(store.engine(), store.schema(Db::BuhOVR), QStringLiteral("accplan"));
    ASSERT_FALSE(store.tableExists(Db::BuhOVR, A::table));
    // level() on a missing table returns an empty list and creates the table, with AccCode_ unique
    // as in a normal installation.
    EXPECT_TRUE(chart->level({}).empty());
    ASSERT_TRUE(store.tableExists(Db::BuhOVR, A::table));
    EXPECT_TRUE(store.table(Db::BuhOVR, "accplan").index(QStringLiteral("AccCode_"))->unique);
    // The re-created table takes writes at once: the new account becomes the only top-level one.
    EXPECT_TRUE(chart->add({}, QStringLiteral("50"), QStringLiteral("Касса")));
    ASSERT_EQ(chart->level({}).size(), 1u);
    EXPECT_EQ(chart->level({}).front().name, QStringLiteral("Касса"));
}

} // namespace
