// Every lookup of the printed forms, lists and reports stands on an index.
// The engine's plan of each statement they compile is read; a pass over the
// whole of a table that grows with the trade, in a statement whose
// conditions name a field that one of the table's indexes begins with, is a
// fault: that index could have served it, but the statement names the field
// in another form than the index keeps (the bare column against an index of
// its value with an empty one as 0, say). The planner works from the indexes
// and the statement's form, not the row counts, so the demo shop shows what a
// big shop would do.

#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "ScriptedQuestions.h"

#include "app/startup/Session.h"
#include "money/CashBook.h"
#include "money/CashLists.h"
#include "print/Bills.h"
#include "print/CashOrderForms.h"
#include "print/InvoiceForms.h"
#include "print/InvoiceLines.h"
#include "print/PackagingReport.h"
#include "print/PeriodForms.h"
#include "print/ReceiptForms.h"
#include "print/StateForms.h"
#include "sales/Invoices.h"
#include "store/ColumnIndexes.h"
#include "store/Conditions.h"
#include "store/SearchedTexts.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/engine/SqliteEngine.h"
#include "store/schema/Keys.h"

#include <QDebug>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace lv;

namespace {

// The tables that grow with the shop's trade.
const store::TableKey kGrowingTables[] = {
    store::keys::Rashod::table, store::keys::Naklad::table,   store::keys::Karta::table, store::keys::Dok::table,
    store::keys::Detail::table, store::keys::History::table,  store::keys::HistoryP::table, store::keys::DokKassa::table,
    store::keys::Gurnal::table, store::keys::Tovar::table,    store::keys::Klient::table,
};

struct WholePass {
    QString sql;
    QString step;
};

// Reads the plans of what the store compiles while it lives and keeps the
// whole passes that an index could have spared.
class IndexWatch {
public:
    explicit IndexWatch(store::Store& store) : m_engine(dynamic_cast<store::SqliteEngine*>(&store.engine()))
    {
        for (const store::TableKey& key : kGrowingTables) {
            const QString table = key.name();
            std::set<QString>& fields = m_indexed[table];
            const store::TableInfo& info = store.table(key.db, key);
            for (const store::IndexInfo& index : info.indexes)
                if (!index.fields.isEmpty()) fields.insert(index.fields.first().toUpper());
            if (!info.key.isEmpty()) fields.insert(info.key.toUpper());
            for (const store::ColumnIndexDef& def : store::columnIndexes())
                if (table.compare(QString::fromUtf8(def.table.data(), qsizetype(def.table.size())), Qt::CaseInsensitive) == 0)
                    fields.insert(QString::fromUtf8(def.column.data(), qsizetype(def.column.size())).toUpper());
        }
        if (m_engine) m_engine->setPlanListener([this](const QString& sql, const QStringList& steps) { read(sql, steps); });
    }
    ~IndexWatch()
    {
        if (m_engine) m_engine->setPlanListener({});
    }

    bool watching() const { return m_engine != nullptr; }
    int plansRead() const { return m_plans; }
    const std::vector<WholePass>& passes() const { return m_passes; }

    static std::string describe(const std::vector<WholePass>& passes)
    {
        std::string out;
        for (const WholePass& p : passes) out += "\n  " + p.step.toStdString() + "  in  " + p.sql.toStdString();
        return out;
    }

private:
    void read(const QString& sql, const QStringList& steps)
    {
        ++m_plans;
        if (qEnvironmentVariableIsSet("LV_PLANS")) qDebug().noquote() << sql << "=>" << steps;
        // The names the statement gives its tables: "FROM "d2"."RASHOD" AS "Rashod"", "JOIN KARTA k".
        static const QRegularExpression named(
            QStringLiteral(R"re((?:FROM|JOIN)\s+(?:"?\w+"?\.)?"?(\w+)"?(?:\s+(?:AS\s+)?"?(\w+)"?)?)re"),
            QRegularExpression::CaseInsensitiveOption);
        std::map<QString, QString> tableOf;   // upper-cased name in the plan → table
        for (auto it = named.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString table = m.captured(1).toUpper();
            tableOf[table] = table;
            const QString alias = m.captured(2).toUpper();
            if (!alias.isEmpty() && alias != QLatin1String("WHERE") && alias != QLatin1String("ON") &&
                alias != QLatin1String("ORDER") && alias != QLatin1String("GROUP") && alias != QLatin1String("LIMIT") &&
                alias != QLatin1String("INNER") && alias != QLatin1String("LEFT") && alias != QLatin1String("JOIN"))
                tableOf[alias] = table;
        }
        static const QRegularExpression scan(QStringLiteral(R"(^SCAN (?:\w+\.)?(\w+))"));
        for (const QString& step : steps) {
            const QRegularExpressionMatch m = scan.match(step);
            if (!m.hasMatch()) continue;
            const QString name = m.captured(1).toUpper();
            const auto table = tableOf.find(name);
            if (table == tableOf.end()) continue;
            const auto indexed = m_indexed.find(table->second);
            if (indexed == m_indexed.end()) continue;
            if (namesIndexedField(sql, name, table->second, indexed->second)) m_passes.push_back({sql, step});
        }
    }

    // The statement's conditions (after WHERE or ON, up to its grouping,
    // order or limit) name one of `fields` of the table, alone or qualified
    // by the name the plan gives the table (`name`) or the table's own.
    static bool namesIndexedField(const QString& sql, const QString& name, const QString& table, const std::set<QString>& fields)
    {
        static const QRegularExpression conditions(QStringLiteral(R"(\b(?:WHERE|ON)\b(.*?)(?=\bGROUP BY\b|\bORDER BY\b|\bLIMIT\b|\bJOIN\b|\bWHERE\b|$))"),
                                                   QRegularExpression::CaseInsensitiveOption |
                                                       QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression reference(QStringLiteral(R"re((?:"?(\w+)"?\.)?"?(\w+)"?)re"));
        for (auto c = conditions.globalMatch(sql); c.hasNext();) {
            const QString part = c.next().captured(1);
            for (auto r = reference.globalMatch(part); r.hasNext();) {
                const QRegularExpressionMatch ref = r.next();
                const QString qualifier = ref.captured(1).toUpper();
                if (!qualifier.isEmpty() && qualifier != name && qualifier != table) continue;
                if (fields.count(ref.captured(2).toUpper())) return true;
            }
        }
        return false;
    }

    store::SqliteEngine* m_engine;
    std::map<QString, std::set<QString>> m_indexed;   // table → fields an index begins with
    std::vector<WholePass> m_passes;
    int m_plans = 0;
};

using test::firstCode;

// Says yes to every question and gives up every text asked: the forms are
// read here, not their answers.
class AgreeingPrompt : public test::ScriptedPrompt {
protected:
    bool answerYesNo(const QString& caption, const QString& text, Answer) override
    {
        shown << QStringLiteral("ask|%1|%2").arg(caption, text);
        return true;
    }
};

class IndexUseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        receipt = firstCode(*session, store::Db::RedoRazuSpider, "DOK");
        goods = firstCode(*session, store::Db::Basa, "TOVAR");
        client = firstCode(*session, store::Db::Basa, "KLIENT_");
        store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
        lines.open();
        lines.first();
        invoice = lines.asInt("Kod_Nakladnoi");
        ASSERT_TRUE(receipt > 0 && goods > 0 && client > 0 && invoice > 0);
    }

    QTemporaryDir data;
    AgreeingPrompt prompt;
    std::unique_ptr<app::Session> session;
    qint64 receipt = 0, goods = 0, client = 0, invoice = 0;
    const QDate from{2000, 1, 1}, to{2100, 1, 1};
};

} // namespace

TEST_F(IndexUseTest, EveryPrintedFormListAndCashReportFindsItsRowsByAnIndex)
{
    store::rules::RuleContext& ctx = session->rules();
    IndexWatch watch(session->store());
    ASSERT_TRUE(watch.watching());

    struct Work {
        QString what;
        std::function<void()> run;
    };
    std::vector<Work> work;
    test::ScriptedQuestions questions;
    sales::Invoices invoices(ctx, questions);
    for (const print::InvoiceForm& form : print::invoiceForms())
        if (form.prepare)
            work.push_back({QString::fromUtf8(form.caption), [&, f = &form] { print::prepareInvoiceForm(ctx, *f, invoice, {}, invoices); }});
    for (print::ReceiptList kind : {print::ReceiptList::ControlList, print::ReceiptList::BySale, print::ReceiptList::AllPoints,
                                    print::ReceiptList::OnePoint, print::ReceiptList::Sales})
        work.push_back({QStringLiteral("receipt list %1").arg(int(kind)), [&, kind] { print::receiptList(ctx, receipt, kind, 1); }});
    work.push_back({QStringLiteral("receipt journal"), [&] { print::receiptJournal(ctx); }});
    work.push_back({QStringLiteral("goods received"), [&] { print::goodsMovements(ctx, goods, print::Movement::Received, from, to); }});
    work.push_back({QStringLiteral("goods sold"), [&] { print::goodsMovements(ctx, goods, print::Movement::Sold, from, to); }});
    work.push_back({QStringLiteral("document register"), [&] { print::documentRegister(ctx, from, to); }});
    work.push_back({QStringLiteral("cash orders and bills"), [&] {
                        print::cashOrderIn(ctx, invoice);
                        print::cashOrderInSimple(ctx, invoice);
                        print::cashOrderInCertificate(ctx, invoice);
                        print::cashOrderOut(ctx, invoice);
                        print::form410(ctx, invoice);
                        print::form431(ctx, invoice);
                        print::form434(ctx, invoice);
                        print::bill(ctx, invoice);
                        print::stateBill(ctx, invoice);
                    }});
    work.push_back({QStringLiteral("packaging turnover"), [&] { print::packagingTurnover(session->store(), client, QDate(2024, 1, 1)); }});
    for (money::CashBookForm form : {money::CashBookForm::Sheet, money::CashBookForm::Book, money::CashBookForm::CashierReport})
        work.push_back({QStringLiteral("cash book %1").arg(int(form)), [&, form] { money::cashBookPages(ctx, form, from, to); }});
    work.push_back({QStringLiteral("cash lists"), [&] {
                        money::cashList(ctx, money::CashList::ByClient, from, to);
                        money::cashList(ctx, money::CashList::ByPerson, from, to);
                        money::clientTurnover(ctx, client, from, to);
                        money::personTurnover(ctx, 1, from, to);
                    }});

    for (const Work& w : work) {
        const size_t before = watch.passes().size();
        w.run();
        const std::vector<WholePass> found(watch.passes().begin() + qsizetype(before), watch.passes().end());
        EXPECT_TRUE(found.empty()) << w.what.toStdString() << " passed over a whole table:" << IndexWatch::describe(found);
    }
    EXPECT_GT(watch.plansRead(), 20);
}

// The check itself: with the index of the lines by their invoice gone, the
// lines of an invoice are a whole pass, and it says so.
TEST_F(IndexUseTest, AnInvoicesLinesReadWithoutTheirIndexAreAWholePass)
{
    const store::TableInfo& rashod = session->store().table(store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    {
        IndexWatch watch(session->store());
        print::invoiceLines(session->store(), invoice, {});
        EXPECT_TRUE(watch.passes().empty()) << IndexWatch::describe(watch.passes());
    }
    session->store().engine().exec(QStringLiteral("DROP INDEX ") + store::Engine::quote(rashod.schema) + QLatin1Char('.') +
                                   store::Engine::quote(QStringLiteral("RASHOD__kod_naklad")));
    IndexWatch watch(session->store());
    print::invoiceLines(session->store(), invoice, {});
    ASSERT_EQ(watch.passes().size(), 1u) << IndexWatch::describe(watch.passes());
    EXPECT_TRUE(watch.passes().front().step.startsWith(QLatin1String("SCAN")));
    EXPECT_TRUE(watch.passes().front().sql.contains(QLatin1String("Kod_Nakladnoi")));
}

// The name searches' structures are made when a shop is opened, never at a
// keystroke: a file that lost one (as a file from before them has none) gets
// it back at the next opening, which says what it prepares.
TEST_F(IndexUseTest, NameSearchesAreReadyWhenTheShopOpensAndAnOlderFileGetsThemThen)
{
    auto kept = [&](store::Store& s, const store::SearchedText& t) {
        const QString object = QLatin1Char('_') + t.table.name() + QLatin1Char('_') + t.field.name() + QStringLiteral("_texts");
        return s.engine().tableExists(s.schema(t.table.db), object);
    };
    for (const store::SearchedText& t : store::searchedTexts()) EXPECT_TRUE(kept(session->store(), t)) << t.table.name().toStdString();

    // Made at a search: what the search would build, kept apart from its own work tables.
    auto searchBuilds = [](store::Store& s) {
        auto* engine = dynamic_cast<store::SqliteEngine*>(&s.engine());
        QStringList made;
        engine->setStatementListener([&](const QString& sql) {
            if (sql.contains(QLatin1String("CREATE")) && !sql.contains(QLatin1String("temp."), Qt::CaseInsensitive) &&
                !sql.contains(QLatin1String("CREATE TEMP"), Qt::CaseInsensitive))
                made << sql;
        });
        const store::TableInfo& karta = s.table(store::Db::RedoRazuSpider, QStringLiteral("KARTA"));
        const store::SqlCondition c = store::where::textContainsSearched(s, karta, QStringLiteral("NAME"), QStringLiteral("мол"));
        engine->setStatementListener({});
        EXPECT_FALSE(c.sql.isEmpty());
        return made.join(QLatin1Char('\n')).toStdString();
    };
    EXPECT_EQ(searchBuilds(session->store()), "");

    session->store().engine().exec(QStringLiteral("DROP TRIGGER ") + store::Engine::quote(session->store().schema(store::Db::RedoRazuSpider)) +
                                   QStringLiteral(".\"_KARTA_NAME_ins\""));
    session.reset();
    session = test::openDemoShopAgain(data.path(), prompt);
    EXPECT_EQ(searchBuilds(session->store()), "");
}
