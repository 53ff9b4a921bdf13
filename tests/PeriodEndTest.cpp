// The period-end routine of the trading point: the month-start transfer of
// the stock cards, the deletion of old receipts and sales, and the window
// that keeps them behind a verified archive.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "maintenance/Archive.h"
#include "maintenance/MonthStart.h"
#include "maintenance/OldDocuments.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "ScriptedQuestions.h"
#include "maintenance/ui/MaintenanceWindow.h"
#include "sales/CommandCatalogue.h"
#include "platform/Error.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lv;
using store::Db;

namespace {

using Fields = QVariantHash;

// Each test gets a fresh demo shop in its own folder, with the clock fixed. It has helpers to add,
// read and clear records of the trading point's tables and to read the journal in Basa.
class PeriodEndTest : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    void SetUp() override { session = test::openDemoShop(data.path(), prompt); }

    store::Store& s() { return session->store(); }

    // Appends one record with the given field values to a RedoRazuSpider table and returns the
    // code the post gave it.
    qint64 add(const char* table, const Fields& fields)
    {
        store::View v(s(), Db::RedoRazuSpider, QLatin1String(table));
        v.open();
        v.append();
        for (auto it = fields.begin(); it != fields.end(); ++it) v.setValue(it.key(), it.value());
        v.post();
        return v.postedId();
    }
    // Every record of `table` whose `field` is `value`, as field → value.
    std::vector<Fields> rows(const char* table, const char* field = nullptr, qint64 value = 0)
    {
        store::View v(s(), Db::RedoRazuSpider, QLatin1String(table));
        v.open();
        std::vector<Fields> out;
        // isEmpty is checked before eof so that an empty table yields no row.
        for (v.first(); !v.isEmpty() && !v.eof(); v.next()) {
            if (field && store::toInt(v.value(QLatin1String(field))) != value) continue;
            Fields f;
            for (int i = 0; i < v.fieldCount(); ++i) f.insert(v.fieldName(i), v.value(i));
            out.push_back(f);
        }
        return out;
    }
    // Returns the first KARTA row with this Kod, or nullopt once the card has been deleted.
    std::optional<Fields> card(qint64 kod)
    {
        auto found = rows("KARTA", "Kod", kod);
        return found.empty() ? std::nullopt : std::optional<Fields>(found.front());
    }
    // Removes the first record until the view is empty, so each call to addCards starts with no
    // cards.
    void clearCards()
    {
        store::View v(s(), Db::RedoRazuSpider, QStringLiteral("KARTA"));
        v.open();
        while (!v.isEmpty()) {
            v.first();
            v.remove();
        }
    }
    // Returns the InfoOld texts of GURNAL records that start with `prefix`.
    QStringList journal(const QString& prefix)
    {
        store::View g(s(), Db::Basa, QStringLiteral("GURNAL"));
        g.open();
        QStringList out;
        for (g.first(); !g.isEmpty() && !g.eof(); g.next())
            if (g.asString(QStringLiteral("InfoOld")).startsWith(prefix)) out << g.asString(QStringLiteral("InfoOld"));
        return out;
    }
    // The trading point's directory, which the journal texts and the archive path are built from.
    QString pointDirectory() { return s().directory(Db::RedoRazuSpider); }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
};

// ---- the month-start transfer ------------------------------------------------

const QDate kPeriodEnd(2026, 11, 30);

// The codes of the five cards added by addCards, one for each way a card can be treated.
struct Cards {
    qint64 soldOut, partlySold, zeroButReceived, emptyAfterDate, emptyOnDate;
};

class TransferTest : public PeriodEndTest {
protected:
    // Builds the cards. soldOut has all 10 received and issued. partlySold has stock in both sets.
    // zeroButReceived has nothing left but received 5 against 3 issued. emptyAfterDate is dated
    // after the period end with receipts equal to issues. emptyOnDate is dated on the period end,
    // with 2 issued against 1 received and Old not set.
    Cards addCards()
    {
        clearCards();
        Cards c;
        c.soldOut = add("KARTA", {{"NAME", "продан"}, {"Cena_Pokup", 3.0}, {"Kol_SkladN2", 10.0}, {"Rashod_Kol_SkladN2", 10.0},
                                  {"Prihod_kol", 10.0}, {"Rashod_kol", 10.0}, {"Old", true}});
        c.partlySold = add("KARTA", {{"NAME", "частично"}, {"Cena_Pokup", 2.5},
                                     {"Kol_SkladN1", 4.0}, {"BeginOstatok_Kol_SkladN1", 1.0}, {"Rashod_Kol_SkladN1", 2.0},
                                     {"Ostatok_Kol_SkladN1", 3.0}, {"Sum_SkladN1", 10.0}, {"BeginOstatok_Sum_SkladN1", 2.5},
                                     {"Rashod_Sum_SkladN1", 5.0}, {"Ostatok_Sum_SkladN1", 7.5},
                                     {"Kol_SkladN2", 6.0}, {"BeginOstatok_Kol_SkladN2", 2.0}, {"BeginOstatok_Sum_SkladN2", 5.0},
                                     {"Rashod_Kol_SkladN2", 1.0}, {"Ostatok_Kol_SkladN2", 5.0}, {"Sum_SkladN2", 1.0},
                                     {"Begin_kol", 3.0}, {"Prihod_kol", 10.0}, {"Rashod_kol", 3.0}, {"Old", true}});
        c.zeroButReceived = add("KARTA", {{"NAME", "ноль"}, {"Cena_Pokup", 4.0}, {"Kol_SkladN2", 5.0}, {"Rashod_Kol_SkladN2", 5.0},
                                          {"Begin_kol", 0.0}, {"Prihod_kol", 5.0}, {"Rashod_kol", 3.0}, {"Old", true}});
        c.emptyAfterDate = add("KARTA", {{"NAME", "после"}, {"Data", kPeriodEnd.addDays(1)}, {"Prihod_kol", 1.0},
                                         {"Rashod_kol", 1.0}, {"Old", true}});
        c.emptyOnDate = add("KARTA", {{"NAME", "в дату"}, {"Data", kPeriodEnd}, {"Prihod_kol", 1.0}, {"Rashod_kol", 2.0}});
        return c;
    }
};

void expectFields(const Fields& card, const Fields& expected)
{
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(card.value(it.key()), it.value()) << it.key().toStdString();
}

TEST_F(TransferTest, EmptyCardsGoAndTheOthersFoldIntoTheirSecondSet)
{
    // dateCounts is passed to the transfer with the period end. afterDateKept is whether the card
    // dated after that day is expected to survive.
    struct Case {
        bool dateCounts;
        bool afterDateKept;
    };
    // Without the date, the card dated after the period end is deleted like the other empty cards:
    // 3 deleted, 0 kept. With the date it is skipped untouched: 2 deleted, 1 kept. In both runs 2
    // cards are folded.
    for (const Case& k : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(k.dateCounts);
        const Cards c = addCards();
        const Fields afterDate = *card(c.emptyAfterDate);
        prompt.shown.clear();
        prompt.yesNo = {true};
        const auto r = maintenance::transferRemainders(session->rules(), {kPeriodEnd, k.dateCounts});
        ASSERT_TRUE(r.done);
        EXPECT_EQ(prompt.shown, (QStringList{"ask|Подтверждение|Это процедура необратима, делается один раз в месяц?",
                                              "inform|Сообщение|Перенос остатков товара на начало месяца завершен!"}));

        EXPECT_FALSE(card(c.soldOut));
        EXPECT_FALSE(card(c.emptyOnDate));
        EXPECT_EQ(card(c.emptyAfterDate).has_value(), k.afterDateKept);
        if (k.afterDateKept) {
            EXPECT_EQ(*card(c.emptyAfterDate), afterDate);   // skipped, not folded
        }
        EXPECT_EQ(r.deleted, k.afterDateKept ? 2 : 3);
        EXPECT_EQ(r.kept, k.afterDateKept ? 1 : 0);
        EXPECT_EQ(r.folded, 2);

        // Worked by hand: 6 + 2 + 4 + 1 received, 1 + 2 issued, 5 + 3 left, at 2.50.
        const Fields zero{{"Kol_SkladN1", 0.0}, {"Sum_SkladN1", 0.0}, {"Rashod_Kol_SkladN1", 0.0}, {"Rashod_Sum_SkladN1", 0.0},
                          {"Ostatok_Kol_SkladN1", 0.0}, {"Ostatok_Sum_SkladN1", 0.0}, {"BeginOstatok_Kol_SkladN1", 0.0},
                          {"BeginOstatok_Sum_SkladN1", 0.0}, {"BeginOstatok_Kol_SkladN2", 0.0}, {"BeginOstatok_Sum_SkladN2", 0.0},
                          {"Old", false}};
        const std::optional<Fields> partly = card(c.partlySold);
        ASSERT_TRUE(partly);
        expectFields(*partly, zero);
        expectFields(*partly, {{"Kol_SkladN2", 13.0}, {"Sum_SkladN2", 32.5}, {"Rashod_Kol_SkladN2", 3.0}, {"Rashod_Sum_SkladN2", 7.5},
                               {"Ostatok_Kol_SkladN2", 8.0}, {"Ostatok_Sum_SkladN2", 20.0},
                               {"Begin_kol", 3.0}, {"Prihod_kol", 10.0}, {"Rashod_kol", 3.0}});
        // Nothing left, but more received than issued: kept and folded.
        const std::optional<Fields> zeroLeft = card(c.zeroButReceived);
        ASSERT_TRUE(zeroLeft);
        expectFields(*zeroLeft, zero);
        expectFields(*zeroLeft, {{"Kol_SkladN2", 5.0}, {"Sum_SkladN2", 20.0}, {"Rashod_Kol_SkladN2", 5.0}, {"Rashod_Sum_SkladN2", 20.0},
                                 {"Ostatok_Kol_SkladN2", 0.0}, {"Ostatok_Sum_SkladN2", 0.0}});
    }
    // There is one journal record per run of the loop. Each names the point's directory and ends
    // with the user in brackets.
    const QStringList records = journal(QStringLiteral("Удаление складских карт кол-во=0 в БД:<") + pointDirectory() + QStringLiteral(">{"));
    EXPECT_EQ(records.size(), 2);
    for (const QString& r : records) EXPECT_TRUE(r.endsWith(QStringLiteral("}[Администратор]"))) << r.toStdString();
}

// Stands for an interruption: the gauge's second step fails.
class FailingGauge : public platform::Progress {
public:
    // Calls that set 0 are not counted. The second positive value throws, which makes the transfer
    // stop partway.
    void setValue(int v) override
    {
        if (v > 0 && ++m_steps == 2) throw platform::Error(QStringLiteral("прервано"));
        m_value = v;
    }
    int value() const override { return m_value; }
    void setLabel(const QString&) override {}

private:
    int m_value = 0;
    int m_steps = 0;
};

// After the throw, its message is shown as an error and no completion message appears. The cards
// are left exactly as before, with no journal record. Answering No afterwards shows only the
// question and changes nothing.
TEST_F(TransferTest, AFailureMidwayOrNoChangesNothing)
{
    addCards();
    const std::vector<Fields> before = rows("KARTA");
    FailingGauge gauge;
    prompt.yesNo = {true};
    EXPECT_FALSE(maintenance::transferRemainders(session->rules(), {kPeriodEnd, false}, &gauge).done);
    EXPECT_EQ(prompt.of("error"), QStringList{QStringLiteral("прервано")});
    EXPECT_TRUE(prompt.of("inform").isEmpty());
    EXPECT_EQ(rows("KARTA"), before);
    EXPECT_TRUE(journal(QStringLiteral("Удаление складских карт")).isEmpty());

    prompt.shown.clear();
    prompt.yesNo = {false};
    EXPECT_FALSE(maintenance::transferRemainders(session->rules(), {kPeriodEnd, false}).done);
    EXPECT_EQ(prompt.shown.size(), 1);
    EXPECT_EQ(rows("KARTA"), before);
}

// ---- deleting old documents --------------------------------------------------

struct Side {
    // The table and link-field names of one document side, the journal prefix of its deletion, and
    // the message shown when it completes.
    maintenance::DocumentSide side;
    const char *documents, *lines, *lineLink, *distribution, *payments, *notes;
    QString journal, done;
};

// The receipt side and the sales side, each with its own tables and texts.
const Side kSides[] = {
    {maintenance::DocumentSide::Receipts, "DOK", "DETAIL", "Nakladnaj", "SKLAD", "HISTORY", "PSDOK", "Удаление прихода до ",
     "Операция по удалению прихода выполнена! Выполните \"5.Удалить расход!\""},
    {maintenance::DocumentSide::Sales, "NAKLAD", "RASHOD", "Kod_Nakladnoi", "SKLAD_R", "HISTORYP", "PS", "Удаление расхода до ",
     "Операция по удалению расхода выполнена! Выполните пункты 6-7"},
};

// Client 1 is used as a client that exists. 987654 is checked to be absent from KLIENT_ before it
// is used.
constexpr qint64 kKnownClient = 1;
constexpr qint64 kMissingClient = 987654;

class OldDocumentsTest : public PeriodEndTest {
protected:
    // A document with a line, the line's distribution row, a payment and a note.
    qint64 document(const Side& side, const QDate& date, qint64 client)
    {
        // An invalid QDate gives a document with an empty date. Each call makes five records: the
        // document, one line, one distribution row, one payment and one note.
        const qint64 doc = add(side.documents, {{"Data", date.isValid() ? QVariant(date) : QVariant()}, {"Kod_Klienta", client}});
        const qint64 line = add(side.lines, {{side.lineLink, doc}});
        add(side.distribution, {{"KodPrihoda", line}, {"Kol", 1.0}});
        add(side.payments, {{"KOD_SHETA", doc}, {"SUM", 10.0}});
        // A counter offset by 1000000 gives each note its own kod.
        add(side.notes, {{"kod", ++m_note + 1000000}, {"kod_shet", doc}, {"ps", "заметка"}});
        return doc;
    }
    // The document's own record and those of its lines, rows, payments and notes.
    int recordsOf(const Side& side, qint64 doc)
    {
        // Counts the document, its payments and notes, and each line together with its
        // distribution rows. It is 5 for a document made by document() and 0 once it is gone.
        int n = int(rows(side.documents, "Kod", doc).size() + rows(side.payments, "KOD_SHETA", doc).size() +
                    rows(side.notes, "kod_shet", doc).size());
        for (const Fields& line : rows(side.lines, side.lineLink, doc))
            n += 1 + int(rows(side.distribution, "KodPrihoda", store::toInt(line.value("Kod"))).size());
        return n;
    }
    // Counts documents dated on or before `day`. Documents with an empty date are not counted.
    int documentsUpTo(const Side& side, const QDate& day)
    {
        int n = 0;
        for (const Fields& d : rows(side.documents)) {
            const QVariant date = d.value("Data");
            n += !store::isEmptyValue(date) && store::toDate(date) <= day;
        }
        return n;
    }

    int m_note = 0;
};

// For each side, documents dated three months and one day before the day, and on the day itself,
// go with all their records, even when their client is missing. Documents dated after the day, or
// with no date, keep all five records, and the stock cards are untouched. The callback runs once
// per deleted document, and the demo data may add to the three.
TEST_F(OldDocumentsTest, EverythingOfTheDocumentsUpToTheDayGoesAndNothingAfterIt)
{
    const QDate day(2026, 6, 30);
    {
        store::View clients(s(), Db::Basa, QStringLiteral("KLIENT_"));
        clients.open();
        ASSERT_FALSE(clients.locate("Kod", kMissingClient));
    }
    for (const Side& side : kSides) {
        SCOPED_TRACE(side.documents);
        const qint64 old = document(side, day.addMonths(-3), kKnownClient);
        const qint64 orphan = document(side, day.addDays(-1), kMissingClient);
        const qint64 onTheDay = document(side, day, kKnownClient);
        const qint64 after = document(side, day.addDays(1), kKnownClient);
        const qint64 afterOrphan = document(side, day.addDays(1), kMissingClient);
        const qint64 undated = document(side, QDate(), kKnownClient);
        const size_t cards = rows("KARTA").size();
        ASSERT_EQ(recordsOf(side, after), 5);

        prompt.shown.clear();
        prompt.yesNo = {true};
        std::vector<int> counts;
        const auto r = maintenance::deleteDocumentsUpTo(session->rules(), side.side, day, [&](int n) { counts.push_back(n); });
        ASSERT_TRUE(r.done);
        EXPECT_EQ(prompt.shown, (QStringList{"ask|Подтверждение|Это процедура необратима, рекомендуется один раз в год?",
                                              "inform|Сообщение|" + side.done}));
        for (qint64 gone : {old, orphan, onTheDay}) EXPECT_EQ(recordsOf(side, gone), 0) << gone;
        EXPECT_EQ(documentsUpTo(side, day), 0);
        EXPECT_GE(r.documents, 3);
        EXPECT_EQ(int(counts.size()), r.documents);
        EXPECT_EQ(recordsOf(side, after), 5);
        EXPECT_EQ(recordsOf(side, afterOrphan), 5);
        EXPECT_EQ(recordsOf(side, undated), 5);
        EXPECT_EQ(rows("KARTA").size(), cards);
        EXPECT_EQ(journal(side.journal + QStringLiteral("30.06.2026 Включительно в БД:<") + pointDirectory() + QStringLiteral(">{")).size(), 1);
    }
}

TEST_F(OldDocumentsTest, AnsweringNoDeletesNothingAndSaysNothingMore)
{
    const QDate day(2026, 6, 30);
    for (const Side& side : kSides) {
        const qint64 old = document(side, day.addDays(-10), kMissingClient);
        prompt.shown.clear();
        prompt.yesNo = {false};
        EXPECT_FALSE(maintenance::deleteDocumentsUpTo(session->rules(), side.side, day).done);
        EXPECT_EQ(prompt.shown, QStringList{"ask|Подтверждение|Это процедура необратима, рекомендуется один раз в год?"});
        EXPECT_EQ(recordsOf(side, old), 5);
        EXPECT_TRUE(journal(side.journal).isEmpty());
    }
}

// ---- the window ---------------------------------------------------------------

TEST_F(PeriodEndTest, TheDestructiveButtonsWaitForAVerifiedArchive)
{
    // Buttons 2, 4 and 5 are the ones that stay disabled until an archive has been made.
    const auto destructiveEnabled = [](maintenance::MaintenanceWindow& w) {
        return QList<bool>{w.button(2)->isEnabled(), w.button(4)->isEnabled(), w.button(5)->isEnabled()};
    };
    const QList<bool> closed{false, false, false};
    {
        // Declined, then failed (the directory is gone): still closed.
        maintenance::MaintenanceWindow w(session->rules(), data.filePath(QStringLiteral("нет такой")));
        EXPECT_EQ(destructiveEnabled(w), closed);
        prompt.yesNo = {false, true};
        w.button(1)->click();
        w.button(1)->click();
        EXPECT_EQ(prompt.of("error").size(), 1);
        EXPECT_EQ(destructiveEnabled(w), closed);
        EXPECT_TRUE(w.button(1)->isEnabled());
    }
    // The period end defaults to today, which the fixed clock makes the test day.
    maintenance::MaintenanceWindow w(session->rules(), pointDirectory());
    EXPECT_EQ(w.periodEnd().date, platform::Clock::today());
    w.show();
    // By the keyboard: from the date, past its check box, to the archive, which takes Space.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.findChild<QWidget*>(QStringLiteral("DateEnd")));
    // Tab walks the date's day, month and year first.
    for (int i = 0; i < 4 && QApplication::focusWidget() == w.findChild<QWidget*>(QStringLiteral("DateEnd")); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.findChild<QWidget*>(QStringLiteral("UseDateEnd")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.button(1));
    prompt.yesNo = {true};
    // Space with a Yes answer makes the archive. The three destructive buttons then open, the
    // archive button itself is disabled, and the archive file exists at archivePath.
    QTest::keyClick(w.button(1), Qt::Key_Space);
    EXPECT_EQ(destructiveEnabled(w), (QList<bool>{true, true, true}));
    EXPECT_FALSE(w.button(1)->isEnabled());
    EXPECT_TRUE(QFile::exists(maintenance::archivePath(pointDirectory())));

    // The deletions ask first (No here).
    prompt.shown.clear();
    // Buttons 4 and 5 each ask the same question and delete nothing on No.
    prompt.yesNo = {false, false};
    w.button(4)->click();
    w.button(5)->click();
    EXPECT_EQ(prompt.of("ask"), QStringList(2, QStringLiteral("Это процедура необратима, рекомендуется один раз в год?")));

    // The reports of another part of the program say they are not made yet.
    prompt.shown.clear();
    // Buttons 3, 6 and 7 each show one inform message ending in the same "next version" text.
    for (int n : {3, 6, 7}) w.button(n)->click();
    ASSERT_EQ(prompt.of("inform").size(), 3);
    EXPECT_EQ(prompt.of("inform")[0],
              QStringLiteral("Функция «3. Снять отчет \"Дебиторы-Кредиторы\" на эту дату» будет доступна в следующей версии программы."));
    for (const QString& text : prompt.of("inform")) EXPECT_TRUE(text.endsWith(QStringLiteral("в следующей версии программы."))) << text.toStdString();
}

// The menu's entries reach these commands, behind the rights they name;
// the archive at exit asks like the menu's and writes nothing on No.
TEST_F(PeriodEndTest, TheCommandsStandBehindTheirMenuEntries)
{
    // The host collects the commands that MaintenanceCommands registers, by name.
    test::BareCommandHost host;
    test::ScriptedMaintenanceQuestions questions;
    app::MaintenanceCommands commands(host, session->rules(), questions);
    // Each handler name is paired with the right number its catalogue entry must carry as module.
    const std::pair<const char*, int> entries[] = {
        {"Сервис|Управление Базой Данных|Архив", 219},
        {"Сервис|Управление Базой Данных|Регламент БД", 15},
        {"Сервис|Управление Базой Данных|Пересчет в приходе", 232},
    };
    for (const auto& [handler, right] : entries) {
        EXPECT_TRUE(host.commands.contains(QString::fromUtf8(handler))) << handler;
        const sales::CommandDef* def = sales::findCommand(handler);
        ASSERT_TRUE(def) << handler;
        EXPECT_EQ(def->module, right) << handler;
    }
    ASSERT_TRUE(host.commands.contains(QStringLiteral("ArchiveAtExit")));
    // ArchiveAtExit asks with the point's directory in native separators, and on No leaves no
    // archive file.
    prompt.yesNo = {false};
    host.commands.value(QStringLiteral("ArchiveAtExit"))();
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("ask|Сформировать АРХИВ БД?|") + QDir::toNativeSeparators(pointDirectory())});
    EXPECT_FALSE(QFile::exists(maintenance::archivePath(pointDirectory())));
    // The recalculation refused by the password opens nothing.
    prompt.shown.clear();
    // With the password refused, the recalculation shows nothing, and the password was asked
    // exactly once.
    questions.passwords.answer(false);
    host.commands.value(QStringLiteral("Сервис|Управление Базой Данных|Пересчет в приходе"))();
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(questions.passwords.asked().size(), 1u);
}

// Runs only when LAVENTA_SHOTS is set. It saves both tab pages at two window sizes, before and
// after archiving, with "-archived" added to the names of the second set.
TEST_F(PeriodEndTest, Shots)
{
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS not set";
    QDir().mkpath(folder);
    maintenance::MaintenanceWindow w(session->rules(), pointDirectory());
    for (bool archived : {false, true}) {
        if (archived) {
            prompt.yesNo = {true};
            w.button(1)->click();
        }
    for (QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
        w.resize(size);
        w.show();
        for (int page = 0; page < 2; ++page) {
            w.findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(page);
            QApplication::processEvents();
            w.grab().save(QStringLiteral("%1/maintenance-%2-%3%4.png").arg(folder).arg(size.width()).arg(page).arg(archived ? "-archived" : ""));
        }
    }
    }
}

} // namespace
