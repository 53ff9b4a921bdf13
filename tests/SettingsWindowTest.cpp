/*
 * Tests of the settings window, each built over a fresh installation in a temporary folder. The
 * fixture opens every view of a data module, builds Access and the window over that module, and
 * shares one scripted prompt that supplies answers and records what was shown. Each test finds
 * controls by object name and drives them. It then checks three things: the live `Settings`
 * object, a second `Settings` reading the same store, and tables read through a separate `View`,
 * so that only posted or applied data counts. Rights strings, passwords, the module list,
 * statistics, the currency check, dialling, closing and page layout are covered in turn.
 */
#include "ScriptedPrompt.h"
#include "TestEngines.h"

#include "app/ui/SettingsWindow.h"
#include "app/ui/UsersEditor.h"
#include "access/Access.h"
#include "config/Settings.h"
#include "platform/PathMapper.h"
#include "platform/SettingsStore.h"
#include "store/Installer.h"
#include "store/View.h"
#include "datamodule/DataModule.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using lv::store::DmView;

using namespace lv;
using access::Access;
using config::SettingDef;
using config::SettingKind;
using store::View;

namespace {

// Builds the QString from the view's explicit size, since catalogue names are string views that
// need not be null-terminated; the bytes are read as UTF-8.
QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The same program path is given to the fixture's `Settings` and to the one the Apply test builds
// later, so both read the same stored values.
const QString kProgram = QStringLiteral("/opt/laventa/laventa");

class SettingsWindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so `data` already exists when `registry` takes its
    // path and `settings` takes `registry`.
    SettingsWindowTest() : registry(data.path()), settings(registry, kProgram) {}

    void SetUp() override
    {
        // The installation is created in the store under the temporary folder before the data
        // module opens its views over it.
        const platform::PathMapper paths(data.path());
        store::createInstallation(store, paths);
        dm = std::make_unique<store::DataModule>(store);
        // Each view that fails to open is reported as a test failure naming it, so a broken
        // installation shows up in every test rather than as a missing control.
        dm->openAll(nullptr, [](const store::ViewDef& d, const QString& e) {
            ADD_FAILURE() << d.name << ": " << e.toStdString();
            return true;
        });
        // Point code 1 is set before the window exists; the Apply test sets the same code on its
        // second `Settings` so that both read the same values.
        settings.setPointCode(1);
        // Access works over the same data module and prompt as the window, so rights changed
        // through the window are what `checkModule` later sees.
        access = std::make_unique<Access>(*dm, prompt, [] { return 1; }, [] { return QStringLiteral("C:\\Ziviz.Db\\Db"); });
        // The four strings come back in the statistics page's labels in this order: point name,
        // folder, IP address and street address.
        window = std::make_unique<app::SettingsWindow>(settings, *access, *dm, prompt, [] {
            return QStringList{QStringLiteral("Магазин №1"), QStringLiteral("c:\\Ziviz.Db\\Db"), QStringLiteral("10.0.0.5"),
                               QStringLiteral("ул. Лесная, 1")};
        });
    }

    void show()
    {
        window->show();
        // Events are processed so that the loading done on showing has finished before a test
        // reads any control.
        QApplication::processEvents();
    }

    template <class T>
    T* child(const QString& name)
    {
        // A missing child records a failure but still returns null, so callers assert on the
        // pointer before using it.
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    QPushButton* button(const QString& text)
    {
        // Matching is on the visible text, mnemonic ampersand included, as in "&Применить".
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    void addUser(const QString& name, const QString& xfile)
    {
        // The row is appended and posted through the data module's User view, which is left
        // standing on the new user. The rights-menu tests rely on that, since they act on the
        // current row.
        View& u = dm->view(DmView::User);
        u.append();
        u.setValue("Name", name);
        u.setValue("XFile", xfile);
        // The open dates and the 00:00–23:59:59 hours are wide enough that the account is never
        // barred at the times the tests use.
        u.setValue("Date_Open", QDate(2000, 1, 1));
        u.setValue("Date_Close", QDate(2099, 1, 1));
        u.setValue("Time_Open", QTime(0, 0));
        u.setValue("Time_Close", QTime(23, 59, 59));
        u.post();
    }

    // XFile of a user as the table holds it, read apart from the data module.
    QString storedAccess(const QString& name)
    {
        View u(store, store::Db::Account, "USER");
        u.open();
        return u.locate("Name", name) ? u.asString("XFile") : QStringLiteral("<none>");
    }

    // It must stay declared before `registry` and `settings`, which are built from its path.
    QTemporaryDir data;
    store::Store store{lv::test::storeEngine()};
    platform::SettingsStore registry;
    config::Settings settings;
    // These are built in `SetUp` once the installation exists. `window` is declared last, so it is
    // destroyed before the `Access` and data module it uses.
    std::unique_ptr<store::DataModule> dm;
    test::ScriptedPrompt prompt;
    std::unique_ptr<Access> access;
    std::unique_ptr<app::SettingsWindow> window;
};

// Captions of the tabs a widget sits in, outermost first.
QStringList tabPath(QWidget* w)
{
    QStringList path;
    // Walks from the control up to the top-level window.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        // A `QTabWidget` keeps its pages in an inner stack, so a page's parent is that stack and
        // the stack's parent is the tab widget. A control on sub-page "B" of page "A" therefore
        // yields {"A", "B"}.
        QWidget* stack = p->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        // Prepending while walking upwards puts the outermost tab first.
        if (tabs && tabs->indexOf(p) >= 0) path.prepend(tabs->tabText(tabs->indexOf(p)));
    }
    return path;
}

} // namespace

TEST_F(SettingsWindowTest, EveryCatalogueSettingIsANamedControlOnItsPageShowingItsValue)
{
    show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Настройки и установки системы \"Лавента-2007\""));
    QStringList pages;
    for (const config::PageDef& p : config::settingPages()) pages << qs(p.page);
    QStringList tabs;
    for (int i = 0; i < window->pages()->count(); ++i) tabs << window->pages()->tabText(i);
    // The tab captions must match the catalogue's page list in the same order.
    EXPECT_EQ(tabs, pages);

    for (const SettingDef& d : config::settingCatalogue()) {
        const QString name = qs(d.name);
        SCOPED_TRACE(name.toStdString());
        // Each catalogue entry must exist as a widget whose object name is the setting's name.
        QWidget* w = window->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr);
        const QStringList path = tabPath(w);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(path.first(), qs(d.page));
        if (!d.subPage.empty()) {
            // With a sub-page the path must have exactly two captions; without one only the outer
            // page is checked.
            EXPECT_EQ(path, (QStringList{qs(d.page), qs(d.subPage)}));
        }
        // Control, page content widget, viewport, scroll area: this passes only if each control is
        // a direct child of the scrolled content.
        EXPECT_NE(qobject_cast<QScrollArea*>(w->parentWidget()->parentWidget()->parentWidget()), nullptr)
            << "a long page must scroll";
        // Each kind is matched to its widget class, and the shown value is compared with the live
        // settings. Check boxes also compare their caption, and spin boxes their range from the
        // catalogue.
        switch (d.kind) {
        case SettingKind::Check: {
            auto* box = qobject_cast<QCheckBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->isChecked(), settings.checked(name));
            EXPECT_EQ(box->text(), settings.caption(name));
            break;
        }
        case SettingKind::Number: {
            auto* spin = qobject_cast<QSpinBox*>(w);
            ASSERT_NE(spin, nullptr);
            EXPECT_EQ(spin->minimum(), d.minimum);
            EXPECT_EQ(spin->maximum(), d.maximum);
            EXPECT_EQ(spin->value(), settings.number(name));
            break;
        }
        case SettingKind::Text: {
            auto* edit = qobject_cast<QLineEdit*>(w);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), settings.text(name));
            break;
        }
        }
    }
}

TEST_F(SettingsWindowTest, ControlsChangeTheLiveSettingsAndOnlyApplyKeepsThemOverTheNextShow)
{
    show();
    auto* journal = child<QCheckBox>("CheckBoxGurnal");
    auto* country = child<QSpinBox>("SpinEditCountry");
    auto* path = child<QLineEdit>("EditPathDok");
    ASSERT_TRUE(journal && country && path);
    const bool journalBefore = settings.checked("CheckBoxGurnal");

    // Each change is written into the live settings at once, before anything is applied.
    journal->click();
    country->setValue(3);
    path->setText(QStringLiteral("d:\\buf\\"));
    EXPECT_EQ(settings.checked("CheckBoxGurnal"), !journalBefore);
    EXPECT_EQ(settings.number("SpinEditCountry"), 3);
    EXPECT_EQ(settings.text("EditPathDok"), QStringLiteral("d:\\buf\\"));

    // Not applied: showing the window again loads the stored values over them.
    window->hide();
    show();
    // Showing again reloads the stored values over the unapplied ones: the spin returns to 1 and
    // the path to the installation's "c:\\Ziviz.db\\db\\out\\".
    EXPECT_EQ(journal->isChecked(), journalBefore);
    EXPECT_EQ(settings.checked("CheckBoxGurnal"), journalBefore);
    EXPECT_EQ(country->value(), 1);
    EXPECT_EQ(path->text(), QStringLiteral("c:\\Ziviz.db\\db\\out\\"));

    journal->click();
    country->setValue(3);
    path->setText(QStringLiteral("d:\\buf\\"));
    QPushButton* apply = button(QStringLiteral("&Применить"));
    ASSERT_NE(apply, nullptr);
    apply->click();
    // A second `Settings` on the same store sees the applied values, so Apply wrote them to
    // storage and not just to the live object.
    config::Settings reread(registry, kProgram);
    reread.setPointCode(1);
    EXPECT_EQ(reread.checked("CheckBoxGurnal"), !journalBefore);
    EXPECT_EQ(reread.number("SpinEditCountry"), 3);
    EXPECT_EQ(reread.text("EditPathDok"), QStringLiteral("d:\\buf\\"));

    // What another copy applied shows at the next show.
    reread.setNumber("SpinEditCountry", 2);
    reread.save();
    window->hide();
    show();
    EXPECT_EQ(country->value(), 2);
    EXPECT_EQ(settings.number("SpinEditCountry"), 2);
}

TEST_F(SettingsWindowTest, CyclingCheckBoxesChangeTheirCaptionOnEveryClick)
{
    show();
    auto* name = child<QCheckBox>("CheckBoxDokName");
    ASSERT_NE(name, nullptr);
    // Three clicks give three captions in this order. Each caption is stored in the settings, and
    // the checked state still flips on each click.
    for (const char* expected : {"ТОВАРНЫЙ ЧЕК", "ТРЕБОВАНИЕ", "НАКЛАДНАЯ"}) {
        const bool was = name->isChecked();
        name->click();
        EXPECT_EQ(name->text(), QString::fromUtf8(expected));
        EXPECT_EQ(settings.caption("CheckBoxDokName"), QString::fromUtf8(expected));
        EXPECT_EQ(settings.checked("CheckBoxDokName"), !was);   // a click still toggles it
    }
    // `CheckBoxDosLine` keeps its caption on a click, unlike the cycling box.
    auto* line = child<QCheckBox>("CheckBoxDosLine");
    ASSERT_NE(line, nullptr);
    const QString caption = line->text();
    line->click();
    EXPECT_EQ(line->text(), caption);
    // An ordinary check box keeps its caption.
    auto* tip = child<QCheckBox>("CheckBoxTip");
    const QString tipCaption = tip->text();
    tip->click();
    EXPECT_EQ(tip->text(), tipCaption);
}

TEST_F(SettingsWindowTest, AccessMemoMenuSetsAndClearsRightsOfTheCurrentUser)
{
    // Rights are given by a logged-in administrator (module 255).
    addUser(QStringLiteral("Администратор"), QStringLiteral("1"));
    // The administrator is the only user so far, so this login is as the administrator.
    ASSERT_TRUE(access->tryLogin(QStringLiteral("0")));   // a user without a password has "0"
    // The cashier's rights string is ten characters, one per module, all '1'.
    addUser(QStringLiteral("Кассир"), QString(10, QLatin1Char('1')));
    show();
    app::UsersEditor* editor = window->usersEditor();
    auto* memo = child<QPlainTextEdit>("DBMemoAccess");
    ASSERT_TRUE(editor && memo);
    const auto action = [memo](const char* name) { return memo->findChild<QAction*>(QString::fromLatin1(name)); };

    // Module numbers count from 1. Denying module 7 sets the seventh character to '0':
    // "1111110111".
    editor->setModuleNumber(7);
    action("ActionDeny")->trigger();
    EXPECT_EQ(storedAccess(QStringLiteral("Кассир")), QStringLiteral("1111110111"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("1111110111"));

    editor->setModuleNumber(60);   // beyond the string: filled with "1" up to it
    action("ActionDeny")->trigger();
    const QString longer = storedAccess(QStringLiteral("Кассир"));
    ASSERT_EQ(longer.size(), 60);
    EXPECT_EQ(longer.at(59), QLatin1Char('0'));
    EXPECT_EQ(longer.left(10), QStringLiteral("1111110111"));
    // The memo breaks a 60-character string after 51 characters: 51, a newline, then 9.
    EXPECT_EQ(memo->toPlainText(), longer.left(51) + QLatin1Char('\n') + longer.mid(51));

    // Read-only turns every character to '0'. Allow on module 1 then sets only the first to '1',
    // and full access turns all 60 to '1'.
    action("ActionReadOnly")->trigger();
    EXPECT_EQ(storedAccess(QStringLiteral("Кассир")), QString(60, QLatin1Char('0')));
    editor->setModuleNumber(1);
    action("ActionAllow")->trigger();
    EXPECT_EQ(storedAccess(QStringLiteral("Кассир")), QLatin1Char('1') + QString(59, QLatin1Char('0')));
    action("ActionFullAccess")->trigger();
    EXPECT_EQ(storedAccess(QStringLiteral("Кассир")), QString(60, QLatin1Char('1')));

    // The level actions are present but disabled in the memo's menu.
    for (const char* level : {"ActionOperator", "ActionAdministrator", "ActionDeveloper"})
        EXPECT_FALSE(action(level)->isEnabled()) << level;
    EXPECT_EQ(action("ActionAllow")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
    EXPECT_EQ(action("ActionDeny")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    // The administrator holds module 255, so no change was refused with a message.
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SettingsWindowTest, WholeAccessIsTheAdministratorsToGiveAsEveryRightIs)
{
    // A cashier without the administrator's right (module 255) and without
    // module 11 has the settings window open on himself and on a colleague.
    QString cashier(255, QLatin1Char('1'));
    // Indices count from 0, so these clear modules 11 and 255.
    cashier[10] = QLatin1Char('0');
    cashier[254] = QLatin1Char('0');
    addUser(QStringLiteral("Кассир"), cashier);
    // The cashier is the only user so far, so the login is as the cashier, without the
    // administrator's right.
    ASSERT_TRUE(access->tryLogin(QStringLiteral("0")));
    addUser(QStringLiteral("Продавец"), QStringLiteral("1111111111"));
    show();
    auto* memo = child<QPlainTextEdit>("DBMemoAccess");
    ASSERT_NE(memo, nullptr);
    const auto action = [memo](const char* name) { return memo->findChild<QAction*>(QString::fromLatin1(name)); };

    struct Case {
        const char* user;
        const char* menu;
        QString before;
    };
    // The cases cover a change on the cashier's own record, a change on a colleague's, and a
    // second change on the cashier's own. Each must leave the stored string as it was.
    for (const Case& c : {Case{"Кассир", "ActionFullAccess", cashier}, Case{"Продавец", "ActionReadOnly", "1111111111"},
                          Case{"Кассир", "ActionAllow", cashier}}) {
        SCOPED_TRACE(std::string(c.user) + " " + c.menu);
        // Moving the User view and then reloading makes the editor work on that user.
        ASSERT_TRUE(dm->view(DmView::User).locate("Name", QString::fromUtf8(c.user)));
        window->usersEditor()->reload();
        window->usersEditor()->setModuleNumber(11);
        // Clearing first makes the count of one inform message belong to this case alone.
        prompt.shown.clear();
        action(c.menu)->trigger();
        EXPECT_EQ(storedAccess(QString::fromUtf8(c.user)).toStdString(), c.before.toStdString());
        ASSERT_EQ(prompt.of("inform").size(), 1) << prompt.shown.join(QLatin1Char('\n')).toStdString();
        // The refusal names module 255, the right that is missing, not module 11.
        EXPECT_TRUE(prompt.of("inform").first().endsWith(QStringLiteral("[ 255 ]")));
        // A refused change leaves no record half-edited.
        EXPECT_EQ(dm->view(DmView::User).state(), store::ViewState::Browse);
    }
    // The cashier still lacks module 11, so no refused attempt gave the cashier a right.
    EXPECT_FALSE(access->checkModule(11));
}

TEST_F(SettingsWindowTest, PasswordEditRefusesNonNumbersAndKeepsAHashOfANumber)
{
    addUser(QStringLiteral("Кассир"), QStringLiteral("1"));
    show();
    View& u = dm->view(DmView::User);
    auto* password = child<QLineEdit>("DBEditPassword");
    auto* nav = child<QWidget>("DBNavigatorUser");
    ASSERT_TRUE(password && nav);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    password->setText(QStringLiteral("12a"));
    // The signal is emitted directly; validation runs on editing finished, not on each keystroke.
    emit password->editingFinished();
    ASSERT_EQ(prompt.of("warn").size(), 1);
    EXPECT_TRUE(prompt.of("warn").first().contains(QStringLiteral("Пароль не изменён")));
    // A non-number gives one warning, leaves the record in Browse with no hash, and clears the
    // edit.
    EXPECT_EQ(u.state(), store::ViewState::Browse);
    EXPECT_TRUE(u.asString("KodModuleHash").isEmpty());
    EXPECT_TRUE(password->text().isEmpty());

    password->setText(QStringLiteral("4321"));
    emit password->editingFinished();
    // A number puts the record into Edit; it is stored only once the navigator posts it.
    EXPECT_EQ(u.state(), store::ViewState::Edit);
    nav->findChild<QPushButton*>("NavPost")->click();
    EXPECT_EQ(u.state(), store::ViewState::Browse);
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    // `admits` accepts the typed password against the stored hash and rejects the refused one.
    EXPECT_TRUE(Access::admits(u, QStringLiteral("4321"), now));
    EXPECT_FALSE(Access::admits(u, QStringLiteral("12a"), now));
    EXPECT_TRUE(u.isNull("KodModule"));   // the password itself is never kept
    // The accepted password added no second warning.
    EXPECT_EQ(prompt.of("warn").size(), 1);
}

TEST_F(SettingsWindowTest, DoubleClickRenamesOnlyAfterTheSupervisorPassword)
{
    // A firm row and a system row are posted before the supervisor password is changed.
    View& firm = dm->view(DmView::REKVIZ);
    firm.append();
    firm.setValue("NAME", QStringLiteral("Фирма"));
    firm.post();
    View& sys = dm->view(DmView::system);
    sys.append();
    sys.post();
    // Answers are taken from `texts` in order. Here the new supervisor password is given twice, as
    // "1111".
    prompt.texts = {QStringLiteral("1111"), QStringLiteral("1111")};
    ASSERT_TRUE(access->changeSupervisor());
    prompt.shown.clear();
    // Clearing `maskedAsked` leaves only the password questions the double-clicks ask.
    prompt.maskedAsked.clear();
    addUser(QStringLiteral("Кассир"), QStringLiteral("1"));
    show();
    auto* grid = child<QTableView>("DBGridUser");
    ASSERT_NE(grid, nullptr);
    const QModelIndex cell = grid->model()->index(0, 1);

    prompt.texts = {QStringLiteral("2222")};
    emit grid->doubleClicked(cell);
    // The single queued answer, the wrong password, was consumed.
    EXPECT_TRUE(prompt.texts.empty());
    EXPECT_EQ(access->userName(), QStringLiteral("Кассир"));
    // The one recorded entry is the password question itself: a wrong password is refused
    // silently.
    EXPECT_EQ(prompt.shown.size(), 1);   // a wrong password says nothing

    // With the right password a second text question asks for the name, and its answer renames the
    // user.
    prompt.texts = {QStringLiteral("1111"), QStringLiteral("Петров")};
    emit grid->doubleClicked(cell);
    EXPECT_EQ(access->userName(), QStringLiteral("Петров"));
    EXPECT_EQ(prompt.shown.last(), QStringLiteral("text|Редактирование имени оператора|Введите имя"));
    EXPECT_EQ(prompt.maskedAsked, (QStringList{QStringLiteral("Введите пароль"), QStringLiteral("Введите пароль")}));
    // The grid's Name column shows the new name, so the renamed record reached the model.
    EXPECT_EQ(grid->model()->index(0, dm->view(DmView::User).fieldIndex("Name")).data().toString(), QStringLiteral("Петров"));
}

TEST_F(SettingsWindowTest, ModuleSpinAndModulesGridFollowEachOther)
{
    View& mods = dm->view(DmView::PassMod);
    // Modules 7 and 12 get descriptions; module 8 is left out so that an unlisted number can be
    // tested.
    for (auto [n, text] : {std::pair{7, "Расходный ордер"}, std::pair{12, "Редактирование приходов"}}) {
        mods.append();
        mods.setValue("NumMod", n);
        mods.setValue("PS", QString::fromUtf8(text));
        mods.post();
    }
    show();
    auto* spin = child<QSpinBox>("SpinEditNumModul");
    auto* label = child<QLabel>("LabelModule");
    auto* grid = child<QTableView>("DBGridPassMod");
    auto* memo = child<QPlainTextEdit>("DBMemoPS");
    ASSERT_TRUE(spin && label && grid && memo);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 255);
    // Columns in the order "Код", "№ модуля", "Примечание".
    QStringList headers;
    for (int visual = 0; visual < grid->model()->columnCount(); ++visual)
        headers << grid->model()->headerData(grid->horizontalHeader()->logicalIndex(visual), Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Код"), QStringLiteral("№ модуля"), QStringLiteral("Примечание")}));

    spin->setValue(7);
    // Setting the spin box shows the module's description in the label and moves the module view
    // to that row.
    EXPECT_EQ(label->text(), QStringLiteral("Расходный ордер"));
    EXPECT_EQ(mods.asInt("NumMod"), 7);
    spin->setValue(8);   // not listed
    EXPECT_TRUE(label->text().isEmpty());

    // Rows follow the order they were posted, so module 12 is row 1.
    const int row12 = mods.locate("NumMod", 12) ? 1 : -1;
    ASSERT_EQ(row12, 1);
    // Moving the view back to the first row means selecting row 1 in the grid must carry the view,
    // the spin box and the memo with it.
    mods.first();
    grid->selectRow(1);
    EXPECT_EQ(spin->value(), 12);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Редактирование приходов"));

    // The memo edits the description; the navigator posts it.
    memo->setPlainText(QStringLiteral("Приходы"));
    // Typing in the memo puts the module view into Edit; only the navigator's post stores it.
    EXPECT_EQ(mods.state(), store::ViewState::Edit);
    child<QWidget>("DBNavigatorPassMod")->findChild<QPushButton*>("NavPost")->click();
    View fresh(store, store::Db::Account, "PASSMOD");
    fresh.open();
    ASSERT_TRUE(fresh.locate("NumMod", 12));
    EXPECT_EQ(fresh.asString("PS"), QStringLiteral("Приходы"));
}

TEST_F(SettingsWindowTest, StatisticsCountEveryTableAndThePointIsShown)
{
    // Rows are appended directly through separate views in two databases, three invoices and two
    // clients, before the window counts them.
    for (auto [db, table, n] : {std::tuple{store::Db::RedoRazuSpider, "NAKLAD", 3}, std::tuple{store::Db::Basa, "KLIENT_", 2}}) {
        View v(store, db, table);
        v.open();
        for (int i = 0; i < n; ++i) {
            v.append();
            v.post();
        }
    }
    show();
    // The button recounts every listed table without any prompt. Each table other than the two
    // filled ones counts 0.
    child<QPushButton>("Button2")->click();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();
    for (const QString& table : app::SettingsWindow::statisticsTables()) {
        const QString expected = table == "NAKLAD" ? "3" : table == "KLIENT_" ? "2" : "0";
        EXPECT_EQ(child<QLabel>(QStringLiteral("LabelCount") + table)->text(), expected) << table.toStdString();
    }
    // Exactly ten tables are counted.
    EXPECT_EQ(app::SettingsWindow::statisticsTables().size(), 10);
    // These labels show the four strings from the window's constructor callback, in the same
    // order.
    EXPECT_EQ(child<QLabel>("LabelPointName")->text(), QStringLiteral("Магазин №1"));
    EXPECT_EQ(child<QLabel>("LabelPointDir")->text(), QStringLiteral("c:\\Ziviz.Db\\Db"));
    EXPECT_EQ(child<QLabel>("LabelPointIP")->text(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(child<QLabel>("LabelPointAddress")->text(), QStringLiteral("ул. Лесная, 1"));
}

TEST_F(SettingsWindowTest, AdvertisingMemoPostsAndCancelsAndTheWordsCheckListsAmountsDownToOne)
{
    show();
    auto* memo = child<QPlainTextEdit>("DBMemoInfo");
    ASSERT_NE(memo, nullptr);
    memo->setPlainText(QStringLiteral("Скидки каждую среду"));
    child<QPushButton>("NavPostInfo")->click();
    {
        // A fresh view on INFO shows that the post stored exactly one record with the typed text.
        View info(store, store::Db::Basa, "INFO");
        info.open();
        EXPECT_EQ(info.recordCount(), 1);
        EXPECT_EQ(info.asString("Info"), QStringLiteral("Скидки каждую среду"));
    }
    memo->setPlainText(QStringLiteral("другое"));
    // Cancel brings back the posted text and adds no record.
    child<QPushButton>("NavCancelInfo")->click();
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Скидки каждую среду"));
    EXPECT_EQ(dm->view(DmView::INFO).recordCount(), 1);

    // The currency check lists the amounts from the entered value down to 1.
    const platform::PathMapper paths(data.path());
    // The mapper places the Windows-style output path under the temporary folder.
    window->setPaths(paths);
    settings.setNumber("SpinEditVal", 2);
    // The window reloads the new value before the check is run.
    window->showSettings();
    child<QPushButton>("Button3")->click();
    // The run reports once when it is done.
    ASSERT_EQ(prompt.of("inform").size(), 1) << prompt.shown.join('\n').toStdString();
    QFile file(paths.map(QStringLiteral("c:\\propis.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starting from 2, the file holds one line for 2 and one for 1.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("2 = Два рубля"))) << lines[0].toStdString();
    // The live setting is left at 0 after the run.
    EXPECT_EQ(settings.number("SpinEditVal"), 0);
}

TEST_F(SettingsWindowTest, PhoneCallAsksTheNumberForTheModemAndUsesThePhoneSettings)
{
    QTemporaryDir port;
    const QString device = port.filePath("ttyS1");
    // The dialler writes to a plain file in a temporary folder, so the bytes sent can be read
    // back.
    window->setDialler(platform::Dialler(device));
    show();
    child<QCheckBox>("CheckBoxSoftDialer")->setChecked(false);
    child<QLineEdit>("EditDialCommand")->setText(QStringLiteral("ATDP"));
    child<QSpinBox>("SpinEditCOMPort")->setValue(3);
    // A default number is set, but the modem path asks for the number anyway.
    child<QLineEdit>("EditNumberToDial")->setText(QStringLiteral("  09 "));
    // The COM port is read live from the spin box.
    EXPECT_EQ(window->dialSettings().comPort, 3);

    prompt.texts = {QStringLiteral("8 (495) 123-45-67")};
    child<QPushButton>("ButtonFhone")->click();
    EXPECT_EQ(prompt.shown.first(), QStringLiteral("text|Позвонить|Введите телефон"));
    QFile written(device);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The dial command and the answered number are written, followed by a carriage return, and the
    // default number is not used.
    EXPECT_EQ(written.readAll(), QByteArray("ATDP8 (495) 123-45-67\r"));
    ASSERT_EQ(prompt.of("inform").size(), 1);
    EXPECT_TRUE(prompt.of("inform").first().startsWith(QStringLiteral("Набирается номер 8 (495) 123-45-67")));

    // Through a program the default number goes without a question.
    prompt.shown.clear();
    child<QCheckBox>("CheckBoxSoftDialer")->setChecked(true);
    child<QLineEdit>("EditPathSoftDialer")->setText(port.path());
    child<QLineEdit>("EditSoftDialerFile")->setText(QStringLiteral("no-such-dialler"));
    child<QPushButton>("ButtonFhone")->click();
    // With the dialler program missing, the one message shown reports it, and no number is asked
    // for.
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.of("inform").first().startsWith(QStringLiteral("Программа набора номера не найдена")));
}

TEST_F(SettingsWindowTest, ClosingDropsUnpostedEditsAndGivesBackTheLoggedInUser)
{
    addUser(QStringLiteral("Админ"), QStringLiteral("1"));
    addUser(QStringLiteral("Кассир"), QStringLiteral("1"));
    // The User view stands on the cashier, the last user added, so the cashier becomes the
    // logged-in user.
    ASSERT_TRUE(access->locateUser(dm->view(DmView::User).recordId()));
    const qint64 loggedIn = access->userCode();
    show();
    auto* grid = child<QTableView>("DBGridUser");
    grid->selectRow(0);
    // Selecting a row in the users grid moves Access onto that user while the window is open.
    EXPECT_NE(access->userCode(), loggedIn);
    auto* password = child<QLineEdit>("DBEditPassword");
    password->setText(QStringLiteral("55"));
    emit password->editingFinished();
    // The typed password is held in an edit that has not been posted.
    EXPECT_EQ(dm->view(DmView::User).state(), store::ViewState::Edit);
    window->hide();
    // Hiding the window cancels the edit and restores the logged-in user.
    EXPECT_EQ(dm->view(DmView::User).state(), store::ViewState::Browse);
    EXPECT_EQ(access->userCode(), loggedIn);
    EXPECT_EQ(access->userName(), QStringLiteral("Кассир"));
    View fresh(store, store::Db::Account, "USER");
    fresh.open();
    ASSERT_TRUE(fresh.locate("Name", QStringLiteral("Админ")));
    EXPECT_TRUE(fresh.asString("KodModuleHash").isEmpty());   // the password typed was never posted
}

// Every page rendered for a person to look at; the checks are that nothing
// of a setting is cut: each control gets at least the width it asks for.
TEST_F(SettingsWindowTest, EveryPageRendersWithoutCuttingAControl)
{
    // A long rights string and two long module descriptions fill the pages so that the screenshots
    // show realistic widths.
    addUser(QStringLiteral("Кассир"), QString(120, QLatin1Char('1')));
    View& mods = dm->view(DmView::PassMod);
    for (auto [n, text] : {std::pair{7, "Документы / Ордер / Расходный"}, std::pair{17, "Доступ / Смена пользователя"}}) {
        mods.append();
        mods.setValue("NumMod", n);
        mods.setValue("PS", QString::fromUtf8(text));
        mods.post();
    }
    show();
    window->usersEditor()->setModuleNumber(17);
    // Pressing this button fills the statistics labels before the pages are captured.
    child<QPushButton>("Button2")->click();
    const QString shots = QStringLiteral("/tmp/settings-shots");
    QDir().mkpath(shots);
    for (int i = 0; i < window->pages()->count(); ++i) {
        window->pages()->setCurrentIndex(i);
        QApplication::processEvents();
        const QPixmap shot = window->grab();
        ASSERT_FALSE(shot.isNull());
        // Page numbers are padded to two digits: page 1 is saved as "01.png", and its second
        // sub-page as "01-2.png".
        EXPECT_TRUE(shot.save(QStringLiteral("%1/%2.png").arg(shots).arg(i + 1, 2, 10, QLatin1Char('0'))));
        // And each sub-page after the first.
        QWidget* page = window->pages()->widget(i);
        auto* sub = qobject_cast<QTabWidget*>(page);
        // A page is either a tab widget itself or holds one somewhere inside it.
        if (!sub) sub = page->findChild<QTabWidget*>();
        for (int j = 1; sub && j < sub->count(); ++j) {
            sub->setCurrentIndex(j);
            QApplication::processEvents();
            EXPECT_TRUE(window->grab().save(
                QStringLiteral("%1/%2-%3.png").arg(shots).arg(i + 1, 2, 10, QLatin1Char('0')).arg(j + 1)));
        }
        // The first sub-page is restored so that later pages are captured in their default state.
        if (sub) sub->setCurrentIndex(0);
    }
    for (const SettingDef& d : config::settingCatalogue()) {
        QWidget* w = window->findChild<QWidget*>(qs(d.name));
        ASSERT_NE(w, nullptr);
        // Bring the control's page and sub-page forward, then measure it.
        for (QWidget* p = w; p; p = p->parentWidget())
            if (QWidget* stack = p->parentWidget())
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()); tabs && tabs->indexOf(p) >= 0)
                    tabs->setCurrentWidget(p);
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible()) << d.name;
        // Each control must be at least as large as its minimum size hint in both directions.
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << d.name;
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << d.name;
    }
}

TEST_F(SettingsWindowTest, NavigatorInsertsAUserTypedIntoTheNewRowAndHasNoDelete)
{
    addUser(QStringLiteral("Кассир"), QStringLiteral("1"));
    show();
    auto* grid = child<QTableView>("DBGridUser");
    auto* nav = child<QWidget>("DBNavigatorUser");
    ASSERT_TRUE(grid && nav);
    QStringList buttons;
    for (QPushButton* b : nav->findChildren<QPushButton*>()) buttons << b->objectName();
    // The navigator has exactly these buttons, in this order, and none deletes.
    EXPECT_EQ(buttons, (QStringList{"NavFirst", "NavPrior", "NavNext", "NavLast", "NavInsert", "NavPost", "NavCancel",
                                    "NavRefresh"}));
    const int name = dm->view(DmView::User).fieldIndex("Name");
    // Outside an insert the grid does not edit names: renaming asks the supervisor.
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, name)) & Qt::ItemIsEditable);

    nav->findChild<QPushButton*>("NavInsert")->click();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->verticalHeader()->count(), 2);
    // An insert adds a second row and makes it current.
    EXPECT_EQ(grid->currentIndex().row(), 1);
    const QModelIndex cell = grid->model()->index(1, name);
    EXPECT_TRUE(grid->model()->flags(cell) & Qt::ItemIsEditable);
    ASSERT_TRUE(grid->model()->setData(cell, QStringLiteral("Новиков")));
    nav->findChild<QPushButton*>("NavPost")->click();
    EXPECT_EQ(dm->view(DmView::User).state(), store::ViewState::Browse);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // Posting the new row makes it the user Access stands on.
    EXPECT_EQ(access->userName(), QStringLiteral("Новиков"));
    // The new user's stored rights string is empty rather than missing.
    EXPECT_EQ(storedAccess(QStringLiteral("Новиков")), QString());
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();
}
