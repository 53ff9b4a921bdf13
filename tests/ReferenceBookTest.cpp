// The reference books: every book the menu names opens in the one book
// window under the entry's caption with its columns and buttons, a double
// click asks and hands the chosen record back, edits are stored, and a user
// without the book's right is refused before anything opens or changes.

#include "DemoSession.h"
#include "BareCommandHost.h"
#include "ScriptedPrompt.h"

#include "app/DemoShop.h"
#include "app/startup/Session.h"
#include "platform/PathMapper.h"
#include "sales/CommandCatalogue.h"
#include "stock/ReferenceBooks.h"
#include "stock/ui/ReferenceBookCommands.h"
#include "stock/ui/ReferenceBookWindow.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/engine/Engine.h"
#include "widgets/CommandHost.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// Builds the QString from the view's data and its explicit length, so a view that is not
// null-terminated still converts whole; catalogue ids, menu paths and column titles all pass
// through here.
QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// What a window showed before it was closed.
struct Shown {
    // The window title.
    QString caption;
    // Titles of the columns that are not hidden, in on-screen order.
    QStringList titles;    // visible columns, left to right
    // Object names of the navigator's push buttons, in the order findChildren returns them.
    QStringList buttons;   // navigator buttons, left to right
    // Text of the label named LabelHint, or empty when the window has no such label.
    QString hint;
};

// Walks the header by visual position and maps each position to its logical column, so titles
// follow what the user sees even if columns were moved; hidden columns are skipped.
Shown read(app::ReferenceBookWindow& w)
{
    Shown s;
    s.caption = w.windowTitle();
    QHeaderView* header = w.grid()->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!w.grid()->isColumnHidden(c)) s.titles << w.grid()->model()->headerData(c, Qt::Horizontal).toString();
    }
    for (QPushButton* b : w.navigator()->findChildren<QPushButton*>()) s.buttons << b->objectName();
    if (auto* hint = w.findChild<QLabel*>(QStringLiteral("LabelHint"))) s.hint = hint->text();
    return s;
}

// Each test opens the demo shop in a fresh temporary directory with scripted prompts, then
// attaches the book commands to a bare host, so host.commands maps each menu entry to its handler.
class ReferenceBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        // Built after the session because it takes the session's rules.
        books = std::make_unique<app::ReferenceBookCommands>(host, session->rules());
    }

    // Runs `open`, handing the window to `act` once it shows; `act` must close it.
    void whileShown(const std::function<void()>& open, const std::function<void(app::ReferenceBookWindow&)>& act)
    {
        // Counts every window shown, then queues `act` on the event loop with a zero timer, so it
        // runs after the window appears and while `open` still waits on it; if `act` leaves the
        // window visible, it is rejected so `open` can return.
        books->beforeShow = [&](app::ReferenceBookWindow& w) {
            ++windowsShown;
            QTimer::singleShot(0, &w, [&w, &act] {
                act(w);
                if (w.isVisible()) w.reject();
            });
        };
        open();
        // Clears the hook so a later opening outside whileShown does not call a lambda that holds
        // references to `act` and this call's frame.
        books->beforeShow = nullptr;
    }

    store::View& view(const char* name) { return session->dataModule().viewNamed(QLatin1String(name)); }

    // Rewrites the logged-in user's XFile as 255 '1' characters with one '0' at the module's
    // position; modules count from 1, so module 3 clears index 2. Each call starts again from all
    // '1', so only the latest module stays denied.
    void denyModule(int module)
    {
        store::View& user = view("User");
        ASSERT_TRUE(user.locate("Kod", session->access().loggedInUser()));
        QString access(255, QLatin1Char('1'));
        access[module - 1] = QLatin1Char('0');
        user.edit();
        user.setValue("XFile", access);
        user.post();
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    test::BareCommandHost host;
    std::unique_ptr<app::ReferenceBookCommands> books;
    int windowsShown = 0;
};

// Prefix shared by the menu paths of the book entries; the path sections are separated by '|'.
const QString kBooksMenu = QStringLiteral("Сервис|Справочники|");

} // namespace

TEST_F(ReferenceBookTest, EveryBookEntryOfTheMenuHasItsBookUnderTheEntrysRight)
{
    // The entries of the books menu that open windows of their own.
    const QStringList ownWindows{kBooksMenu + "Реквизиты фирмы", kBooksMenu + "Расчетные счета фирмы", kBooksMenu + "Клиенты",
                                 kBooksMenu + "Товар"};
    // Collects the handlers of main-menu entries under the books menu, except the four with
    // windows of their own; each must have a catalogue book marked fromMenu that carries the same
    // module number.
    QStringList expected;
    for (const sales::CommandDef& d : sales::commandCatalogue()) {
        const QString handler = text(d.handler);
        if (d.place != sales::CommandPlace::MainMenu || !text(d.path).startsWith(kBooksMenu) || ownWindows.contains(handler))
            continue;
        expected << handler;
        const stock::ReferenceBook* book = stock::findBook(d.handler);
        ASSERT_NE(book, nullptr) << handler.toStdString();
        EXPECT_TRUE(book->fromMenu) << handler.toStdString();
        EXPECT_EQ(book->module, d.module) << handler.toStdString();
    }
    // The menu names exactly 20 books.
    EXPECT_EQ(expected.size(), 20);
    // The reverse check: a book has a menu command exactly when it is marked fromMenu, and every
    // book has at least one column.
    for (const stock::ReferenceBook& book : stock::referenceBooks()) {
        const sales::CommandDef* command = sales::findCommand(book.id);
        EXPECT_EQ(command != nullptr, book.fromMenu) << text(book.id).toStdString();
        EXPECT_FALSE(book.columns.empty()) << text(book.id).toStdString();
    }
    // The commands attached are exactly the menu's books.
    QStringList attached = host.commands.keys();
    // The host's keys and the catalogue's order need not match, so both lists are sorted before
    // they are compared.
    attached.sort();
    expected.sort();
    EXPECT_EQ(attached, expected);
}

TEST_F(ReferenceBookTest, EachBookOpensUnderItsCaptionWithItsColumnsButtonsAndHint)
{
    // Navigator buttons of a full book; a NoInsert book shows the same list without NavInsert.
    const QStringList full{"NavPrior", "NavNext", "NavInsert", "NavEdit", "NavPost", "NavRefresh"};
    const QStringList noInsert{"NavPrior", "NavNext", "NavEdit", "NavPost", "NavRefresh"};
    for (const stock::ReferenceBook& book : stock::referenceBooks()) {
        const QString id = text(book.id);
        SCOPED_TRACE(id.toStdString());
        Shown shown;
        // The counter proves exactly one window opened for this book, and the assertion prints any
        // prompt that came up instead.
        const int before = windowsShown;
        // Menu books open through the attached command; the others open through books->open with a
        // caller's caption, which must become the window title.
        if (book.fromMenu) {
            ASSERT_TRUE(host.commands.contains(id));
            whileShown(host.commands.value(id), [&](app::ReferenceBookWindow& w) { shown = read(w); });
        } else {
            whileShown([&] { books->open(book.id, QStringLiteral("Подпись")); },
                       [&](app::ReferenceBookWindow& w) { shown = read(w); });
        }
        ASSERT_EQ(windowsShown, before + 1) << prompt.shown.join('\n').toStdString();
        // A menu book takes the last section of its path as its title, so
        // "Сервис|Справочники|Ед.Изм." gives "Ед.Изм.".
        EXPECT_EQ(shown.caption, book.fromMenu ? id.section('|', -1) : QStringLiteral("Подпись"));
        QStringList titles;
        for (const stock::BookColumn& c : book.columns) titles << text(c.title);
        EXPECT_EQ(shown.titles, titles);
        EXPECT_EQ(shown.buttons, book.buttons == stock::BookButtons::NoInsert ? noInsert : full);
        EXPECT_EQ(shown.hint, QStringLiteral("[ Двойной клик по строке выбор и закрытие окна ]"));
    }
    // No opening may raise a prompt.
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    // A label's book without a caption of the caller's takes its own.
    whileShown([&] { books->open("Positions"); }, [&](app::ReferenceBookWindow& w) { EXPECT_EQ(w.windowTitle(), "Должность"); });
}

TEST_F(ReferenceBookTest, DoubleClickAsksAndHandsTheChosenRecordToTheCaller)
{
    // Remembers the second unit's id and name, then moves back to the first record, so a matching
    // current record afterwards can only come from the window's choice.
    store::View& units = view("CI");
    ASSERT_GE(units.recordCount(), 2);
    units.first();
    units.next();
    const qint64 second = units.recordId();
    const QString secondName = units.asString("Name");
    units.first();

    // The grid's double click on a row, as the grid reports it.
    auto doubleClickRow = [](app::ReferenceBookWindow& w, int row) {
        // Double-clicks the first visible column of the row: it sets the current index first, as
        // the grid would, then emits the signal.
        QTableView* grid = w.grid();
        int column = 0;
        while (grid->isColumnHidden(column)) ++column;
        const QModelIndex cell = grid->model()->index(row, column);
        grid->setCurrentIndex(cell);
        emit grid->doubleClicked(cell);
    };

    // "No" keeps the window open and chooses nothing; "Yes" closes it with tag 1.
    prompt.yesNo = {false, true};
    int tagAfterNo = -1;
    bool openAfterNo = false;
    int tagAfterYes = -1;
    std::optional<qint64> chosen;
    // `open` returns the chosen record's id, or nothing when the window closes without a choice.
    whileShown([&] { chosen = books->open("Сервис|Справочники|Ед.Изм.", QStringLiteral("Ед. изм.")); },
               [&](app::ReferenceBookWindow& w) {
                   doubleClickRow(w, 1);
                   tagAfterNo = w.tag();
                   openAfterNo = w.isVisible();
                   doubleClickRow(w, 1);
                   tagAfterYes = w.tag();
               });
    // Both double clicks ask the same question, so both answers were used.
    EXPECT_EQ(prompt.shown, (QStringList{"ask|Подтверждение|Выбрать информацию?", "ask|Подтверждение|Выбрать информацию?"}));
    EXPECT_EQ(tagAfterNo, 0);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(tagAfterYes, 1);
    ASSERT_TRUE(chosen.has_value());
    // Grid row 1 holds the second record of the view here, so the chosen id is that record's id.
    EXPECT_EQ(*chosen, second);
    // The caller reads the chosen row from the view.
    EXPECT_EQ(units.recordId(), second);
    EXPECT_EQ(units.asString("Name"), secondName);

    // Leaving without a double click hands nothing back, and the next showing starts at tag 0.
    prompt.shown.clear();
    int tagOnShow = -1;
    whileShown([&] { chosen = books->open("Сервис|Справочники|Ед.Изм."); },
               [&](app::ReferenceBookWindow& w) { tagOnShow = w.tag(); });
    // The tag from the earlier choice does not carry over into the next showing.
    EXPECT_EQ(tagOnShow, 0);
    EXPECT_FALSE(chosen.has_value());
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(ReferenceBookTest, NavigatorInsertsAndEditsAndClosingStoresAPendingEdit)
{
    store::View& units = view("CI");
    // Row count before the insert; afterwards it must have grown by exactly one.
    const int before = units.recordCount();
    const int name = units.fieldIndex("Name");
    whileShown(host.commands.value(kBooksMenu + "Ед.Изм."), [&](app::ReferenceBookWindow& w) {
        QAbstractItemModel* model = w.grid()->model();
        w.navigator()->button(app::ViewNavigator::Insert)->click();
        // Insert adds the new row at the end of the model, so its index is rowCount - 1.
        const int row = model->rowCount() - 1;
        ASSERT_TRUE(model->setData(model->index(row, name), QStringLiteral("ящ.")));
        w.navigator()->button(app::ViewNavigator::Post)->click();
        // Edit the stored row and close without posting: the edit is kept.
        w.navigator()->button(app::ViewNavigator::Edit)->click();
        // Edit puts the shared view into Edit state; the window then closes without Post.
        ASSERT_EQ(units.state(), store::ViewState::Edit);
        const int current = w.grid()->currentIndex().row();
        ASSERT_TRUE(model->setData(model->index(current, name), QStringLiteral("кор.")));
    });
    // Closing the window ended the edit and returned the view to Browse; the locate checks below
    // show the edit was stored rather than cancelled.
    EXPECT_EQ(units.state(), store::ViewState::Browse);
    // Re-reads the view so the count and the lookups see what is stored.
    units.refresh();
    EXPECT_EQ(units.recordCount(), before + 1);
    // Edit acted on the row just posted, so "ящ." was renamed to "кор." and no row holds "ящ." any
    // more.
    EXPECT_TRUE(units.locate("Name", QStringLiteral("кор.")));
    EXPECT_FALSE(units.locate("Name", QStringLiteral("ящ.")));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

TEST_F(ReferenceBookTest, WithoutTheBooksRightNothingOpensAndNothingIsWritten)
{
    // Whoever opens a book, the menu or a label, it checks its own right.
    for (const stock::ReferenceBook& book : stock::referenceBooks()) {
        // A book with module 0 has no right to deny.
        if (book.module == 0) continue;
        const QString id = text(book.id);
        SCOPED_TRACE(id.toStdString());
        denyModule(book.module);
        // Engine write mark taken before the attempt; it must not change.
        const quint64 written = session->dataModule().store().engine().writeMark();
        prompt.shown.clear();
        const int before = windowsShown;
        std::optional<qint64> chosen;
        // `act` does nothing, because no window should appear; if one did, the hook would count it
        // and the check below would fail.
        whileShown(
            [&] {
                if (book.fromMenu)
                    host.commands.value(id)();
                else
                    chosen = books->open(book.id);
            },
            [](app::ReferenceBookWindow&) {});
        EXPECT_EQ(windowsShown, before);
        EXPECT_FALSE(chosen.has_value());
        EXPECT_EQ(session->dataModule().store().engine().writeMark(), written);
        // Exactly one inform prompt, ending in the module number in brackets; for example, module
        // 5 gives "[ 5 ]".
        ASSERT_EQ(prompt.of("inform").size(), 1);
        EXPECT_TRUE(prompt.of("inform").first().contains(QStringLiteral(" у Вас нет доступа к модулю:")));
        EXPECT_TRUE(prompt.of("inform").first().endsWith(QStringLiteral("[ %1 ]").arg(book.module)));
    }
}

TEST_F(ReferenceBookTest, Shots)
{
    // Screenshots are only taken when LAVENTA_SHOTS names a folder; otherwise the test is skipped.
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS not set";
    QDir().mkpath(folder);
    store::View& people = view("SprCivil");
    const char* const names[][5] = {
        {"Иванов", "Пётр", "Сергеевич", "+7 912 345-67-89", "Отделом внутренних дел Центрального района г. Екатеринбурга"},
        {"Смирнова", "Анна", "Викторовна", "+7 343 222-33-44", "УВД Ленинского района"},
        {"Кузнецов", "Алексей", "Николаевич", "", "ОВД Кировского района"},
    };
    // Fills the SprCivil view with three people so the personnel book shows rows when it is
    // captured.
    for (const auto& n : names) {
        people.insert();
        people.setValue("Surname_Fam", QString::fromUtf8(n[0]));
        people.setValue("Name", QString::fromUtf8(n[1]));
        people.setValue("Patronymic_Otch", QString::fromUtf8(n[2]));
        people.setValue("Telephone", QString::fromUtf8(n[3]));
        people.setValue("Given_Dok", QString::fromUtf8(n[4]));
        people.setValue("Series_Dok", QStringLiteral("65 04"));
        people.setValue("Num_Dok", 123456);
        people.setValue("Birthday", QDate(1975, 4, 12));
        people.setValue("Data_Dok", QDate(2003, 9, 1));
        people.post();
    }
    const std::pair<const char*, const char*> shots[] = {
        {"Сервис|Справочники|Ед.Изм.", "book-units.png"},
        {"Сервис|Справочники|Кураторы-Сотрудники-Менеджеры", "book-personnel.png"},
    };
    for (const auto& [id, file] : shots) {
        whileShown(host.commands.value(QString::fromUtf8(id)), [&](app::ReferenceBookWindow& w) {
            // Resizes the window, then processes pending events so the new layout is painted
            // before grab; the test fails if the image cannot be saved.
            w.resize(1280, 1024);
            QApplication::processEvents();
            EXPECT_TRUE(w.grab().save(folder + QLatin1Char('/') + QLatin1String(file)));
        });
    }
}
