// The main window on a demo shop, offscreen: its menu tree and the module
// guard of every command, the notice of commands not built yet, the sales
// desk's lists, the close question and the grid layouts kept in the registry.
// With LAVENTA_SHOTS set to a folder, the desk is also saved there as pictures.

#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "ScriptedQuestions.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "reports/DayRecords.h"
#include "reports/ui/ReportCommands.h"
#include "sales/ui/SalesCommands.h"
#include "app/startup/Session.h"
#include "widgets/PagedViewModel.h"
#include "sales/ui/DeskQuestions.h"
#include "sales/ui/SalesDesk.h"
#include "app/ui/JournalWindow.h"
#include "app/ui/StartupWindows.h"
#include "access/Access.h"
#include "config/Settings.h"
#include "platform/Money.h"
#include "platform/PathMapper.h"
#include "platform/SettingsStore.h"
#include "sales/CommandCatalogue.h"
#include "platform/WindowLayouts.h"
#include "sales/DeskHelpers.h"
#include "sales/Invoices.h"
#include "sales/LotList.h"
#include "sales/WriteOff.h"
#include "sales/ui/SalesCommands.h"
#include "app/DemoShop.h"
#include "widgets/NameChooser.h"
#include "widgets/NumberWindow.h"
#include "store/Installer.h"
#include "store/Value.h"
#include "store/View.h"
#include "datamodule/rules/RecordRules.h"
#include "datamodule/rules/RuleContext.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>

using lv::store::DmView;

using namespace lv;
using sales::CommandDef;
using sales::CommandPlace;

namespace {

QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

const QString kProgram = QStringLiteral("/opt/laventa/laventa");
const QString kRefusal = QStringLiteral(" у Вас нет доступа к модулю:");

class MainWindowTest : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt, kProgram);
        windows = std::make_unique<app::StartupWindows>(prompt, session->registry(), session->paths());
        makeWindow();
        registry = &session->registry();
        rules = &session->rules();
        prompt.shown.clear();
    }

    void TearDown() override
    {
        // The window is done with: closing it for good asks nothing more.
        if (window) {
            prompt.yesNo = {true, true};
            window->close();
        }
    }

    store::DataModule& dm() { return session->dataModule(); }

    void makeWindow()
    {
        window = std::make_unique<app::MainWindow>(session->composition(), *windows);
        window->acceptLogin(QStringLiteral("1"));
    }

    void show()
    {
        window->resize(1400, 900);
        window->show();
        QApplication::processEvents();
        prompt.shown.clear();
    }

    void setRights(const QString& xfile)
    {
        store::View& u = dm().view(DmView::User);
        u.edit();
        u.setValue("XFile", xfile);
        u.post();
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    platform::SettingsStore* registry = nullptr;
    store::rules::RuleContext* rules = nullptr;
    std::unique_ptr<app::StartupWindows> windows;
    std::unique_ptr<app::MainWindow> window;
};

} // namespace

TEST_F(MainWindowTest, MenuTreeHoldsEveryCatalogueEntryAndEachRunsOnlyPastItsModuleRights)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Лавента - 2007"));   // until the clock runs
    show();
    QStringList pages;
    for (int i = 0; i < window->pages()->count(); ++i) pages << window->pages()->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Лавента - 2007", "&Магазин", "Рас&ход - Счета - Авто", "Гра&фик", "АГЕНТ", "Запрос/Закупка"}));
    EXPECT_EQ(window->pages()->currentWidget(), window->desk());

    QStringList bar;
    for (QAction* a : window->menuBar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"Документы", "Режимы", "Отчеты", "Настройка", "Сервис", "Справка", "Доступ", "Игра",
                                "<ИНФОРМАЦИЯ>", "Выход из программы"}));

    // Every command counts its runs instead of doing its work.
    auto counts = std::make_shared<std::map<QString, int>>();
    for (const CommandDef& d : sales::commandCatalogue()) {
        const QString h = qs(d.handler);
        window->setCommand(h, [counts, h] { ++(*counts)[h]; });
    }
    auto trigger = [&](const CommandDef& d) -> bool {
        if (d.place == CommandPlace::MainMenu) {
            QAction* a = window->menuAction(qs(d.path));
            if (!a) return false;
            a->trigger();
        } else {
            window->runCommand(qs(d.handler));
        }
        return true;
    };

    int guardedCommands = 0;
    for (const CommandDef& d : sales::commandCatalogue()) {
        const QString path = qs(d.path);
        const QString handler = qs(d.handler);
        SCOPED_TRACE(path.toStdString());
        if (d.place == CommandPlace::MainMenu) {
            QAction* a = window->menuAction(path);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(), path.section(QLatin1Char('|'), -1));
            EXPECT_EQ(a->objectName(), handler);
            if (!d.shortcut.empty()) {
                EXPECT_EQ(a->shortcut(), QKeySequence(qs(d.shortcut)));
            }
        }
        // Allowed: it runs once, silently.
        setRights(QString(255, QLatin1Char('1')));
        prompt.shown.clear();
        const int before = (*counts)[handler];
        ASSERT_TRUE(trigger(d));
        EXPECT_EQ((*counts)[handler], before + 1);
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();

        // Refused: the refusal names the module and the command does nothing.
        for (int module : {d.module, d.module2}) {
            if (module == 0) continue;
            ++guardedCommands;
            QString rights(255, QLatin1Char('1'));
            rights[module - 1] = QLatin1Char('0');
            setRights(rights);
            prompt.shown.clear();
            ASSERT_TRUE(trigger(d));
            EXPECT_EQ((*counts)[handler], before + 1);
            ASSERT_EQ(prompt.of("inform").size(), 1);
            EXPECT_TRUE(prompt.of("inform").first().contains(kRefusal));
            EXPECT_TRUE(prompt.of("inform").first().endsWith(QStringLiteral("[ %1 ]").arg(module)));
        }
    }
    EXPECT_GT(guardedCommands, 150);

    // The desk's buttons run their commands.
    setRights(QString(255, QLatin1Char('1')));
    for (const char* name : {"ButAdd", "Button26", "SpeedButton1", "ButtonDel", "LabelFilter"}) {
        auto* b = window->desk()->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        const QString handler = QString::fromLatin1(name) + QStringLiteral("Click");
        const int before = (*counts)[handler];
        b->click();
        EXPECT_EQ((*counts)[handler], before + 1) << name;
    }
}

TEST_F(MainWindowTest, CommandNotBuiltYetSaysSoAndARefusedOneSaysOnlyTheRefusal)
{
    show();
    QAction* mini = window->menuAction(QStringLiteral("Документы|Ценник|Мини"));
    ASSERT_NE(mini, nullptr);
    mini->trigger();
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("inform|Сообщение|Функция «Мини» будет доступна в следующей версии программы.")});

    // A desk operation not attached yet: the same notice, nothing moves.
    const qint64 invoice = dm().view(DmView::Naklad).recordId();
    const int invoices = dm().view(DmView::Naklad).recordCount();
    prompt.shown.clear();
    window->runCommand(QStringLiteral("ButAddClick"));
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Функция «Добавить накладную» будет доступна в следующей версии программы.")});
    EXPECT_EQ(dm().view(DmView::Naklad).recordId(), invoice);
    EXPECT_EQ(dm().view(DmView::Naklad).recordCount(), invoices);

    QString rights(255, QLatin1Char('1'));
    rights[99 - 1] = QLatin1Char('0');
    setRights(rights);
    prompt.shown.clear();
    mini->trigger();
    ASSERT_EQ(prompt.shown.size(), 1);
    EXPECT_TRUE(prompt.shown.first().contains(kRefusal));

    // F4 goes through "+" in lot mode and through "++" in product mode.
    setRights(QString(255, QLatin1Char('1')));
    int plus = 0, plusPlus = 0;
    window->setCommand(QStringLiteral("ButtonAddClick"), [&] { ++plus; });
    window->setCommand(QStringLiteral("ButtonAddPraisClick"), [&] { ++plusPlus; });
    window->runCommand(QStringLiteral("AddGoods"));
    window->desk()->setStockMode(true);
    window->runCommand(QStringLiteral("AddGoods"));
    window->desk()->setStockMode(false);
    window->runCommand(QStringLiteral("AddGoods"));
    EXPECT_EQ(plus, 2);
    EXPECT_EQ(plusPlus, 1);
}

TEST_F(MainWindowTest, DeskShowsTheDemoShopAndTheNameSearchMovesTheLotList)
{
    show();
    app::SalesDesk* desk = window->desk();
    store::View& lots = window->lotList().view();
    ASSERT_GT(desk->lotGrid()->model()->rowCount(), 3);
    EXPECT_GT(desk->invoiceGrid()->model()->rowCount(), 0);
    EXPECT_GT(desk->lineGrid()->model()->rowCount(), 0);
    EXPECT_GT(desk->categoryGrid()->model()->rowCount(), 0);
    // The line grid shows the lines of the current invoice only.
    const qint64 invoice = dm().view(DmView::Naklad).asInt("Kod");
    auto* lines = desk->lineGrid()->pagedModel();
    for (int r = 0; r < lines->rowCount(); ++r)
        EXPECT_EQ(store::toInt(lines->fieldValue(r, QStringLiteral("Kod_Nakladnoi"))), invoice);

    // Typing a name stands the list and its grid on the first lot of that name.
    const QString name = lots.asString("NAME");
    lots.last();
    const qint64 stoodOn = lots.recordId();
    desk->nameSearch()->setText(name.left(3).toLower());
    EXPECT_TRUE(lots.asString("NAME").startsWith(name.left(3), Qt::CaseInsensitive));
    EXPECT_EQ(desk->lotGrid()->currentId(), lots.recordId());
    EXPECT_TRUE(desk->searchMiss()->isHidden());

    // Text that begins no name takes the list back to the lot it stood on
    // before the typing, never a lot an earlier letter found, and says so.
    desk->nameSearch()->setText(name.left(3).toLower() + QStringLiteral("щщщ"));
    EXPECT_EQ(lots.recordId(), stoodOn);
    EXPECT_EQ(desk->lotGrid()->currentId(), stoodOn);
    EXPECT_FALSE(desk->searchMiss()->isHidden());
    EXPECT_TRUE(desk->searchMiss()->text().startsWith(QStringLiteral("Товар не найден !"))) << desk->searchMiss()->text().toStdString();
    desk->nameSearch()->setText(name.left(3).toLower());
    EXPECT_TRUE(desk->searchMiss()->isHidden());

    // The name filter keeps only the names holding the text, and its caption and title say so.
    window->runCommand(QStringLiteral("ToggleNameFilter"));
    auto* model = desk->lotGrid()->pagedModel();
    ASSERT_GT(model->rowCount(), 0);
    for (int r = 0; r < model->rowCount(); ++r)
        EXPECT_TRUE(model->fieldValue(r, QStringLiteral("NAME")).toString().contains(name.left(3), Qt::CaseInsensitive));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("фильтр [наименование товара]"));
    EXPECT_EQ(desk->findChild<QPushButton*>(QStringLiteral("Button29"))->text(), QStringLiteral("Вкл."));

    // A sort order from the menu orders the list by its index.
    window->menuAction(QStringLiteral("Режимы|Сортировка остатков|По наименованию"))->trigger();
    EXPECT_EQ(lots.indexName(), QStringLiteral("name_"));
    window->menuAction(QStringLiteral("Режимы|Сортировка остатков|По коду карты"))->trigger();
    EXPECT_EQ(lots.indexName(), QString());
    ASSERT_GE(model->rowCount(), 2);
    for (int r = 1; r < model->rowCount(); ++r) EXPECT_LT(model->idAt(r - 1), model->idAt(r));
}

TEST_F(MainWindowTest, DeskSellerAndPaymentBoxesChangeTheInvoiceAndTheLockButtonsLockIt)
{
    {
        store::View rekviz(session->store(), store::Db::Basa, QStringLiteral("REKVIZ"));
        rekviz.open();
        rekviz.append();
        rekviz.setValue(QStringLiteral("NAME"), QStringLiteral("ИП Второй"));
        rekviz.post();
    }
    test::ScriptedQuestions questions;
    sales::Invoices invoices(*rules, questions);
    window->setInvoices(&invoices);
    show();
    app::SalesDesk* desk = window->desk();
    store::View& naklad = dm().view(DmView::Naklad);
    ASSERT_FALSE(naklad.isEmpty());
    const qint64 kod = naklad.asInt("Kod");

    // Each box lists its directory with the invoice's own entry chosen; picking
    // another entry stores it on the header and on every line.
    struct Box {
        QComboBox* box;
        const char* field;   // on the header and on every line
    };
    for (const Box& b : {Box{desk->sellerBox(), "Kod_Prodavca"}, Box{desk->paymentTypeBox(), "Met"}}) {
        SCOPED_TRACE(b.field);
        ASSERT_GE(b.box->count(), 2);
        ASSERT_TRUE(b.box->isEnabled());
        EXPECT_EQ(b.box->currentData().toLongLong(), naklad.asInt(b.field));
        const int other = b.box->currentIndex() == 0 ? 1 : 0;
        const qint64 picked = b.box->itemData(other).toLongLong();
        emit b.box->activated(other);
        ASSERT_EQ(naklad.asInt("Kod"), kod);
        EXPECT_EQ(naklad.asInt(b.field), picked);
        EXPECT_EQ(b.box->currentData().toLongLong(), picked);
        store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
        lines.open();
        int seen = 0;
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.asInt("Kod_Nakladnoi") == kod) {
                EXPECT_EQ(lines.asInt(b.field), picked);
                ++seen;
            }
        EXPECT_GT(seen, 0);
    }

    // "X" stays disabled until "x" passes the password; then it locks the
    // invoice and the header boxes are disabled; again, it frees it.
    auto* lock = desk->findChild<QPushButton*>(QStringLiteral("Button49"));
    auto* enable = desk->findChild<QPushButton*>(QStringLiteral("Button50"));
    ASSERT_TRUE(lock && enable);
    EXPECT_FALSE(lock->isEnabled());
    questions.passwords.answer(false);
    enable->click();
    EXPECT_FALSE(lock->isEnabled());   // wrong password
    questions.passwords.answer(true);
    enable->click();
    ASSERT_TRUE(lock->isEnabled());
    lock->click();
    EXPECT_EQ(naklad.asInt("KodPoruch"), sales::kManualLock);
    EXPECT_FALSE(desk->sellerBox()->isEnabled());
    lock->click();
    EXPECT_EQ(naklad.asInt("KodPoruch"), 0);
    EXPECT_TRUE(desk->sellerBox()->isEnabled());
    enable->click();
    EXPECT_FALSE(lock->isEnabled());
    window->setInvoices(nullptr);
}

TEST_F(MainWindowTest, DeskInvoiceSearchMovesTheListAndTheLinesToTheFoundInvoice)
{
    show();
    app::SalesDesk* desk = window->desk();
    store::View& naklad = dm().view(DmView::Naklad);
    naklad.first();
    const qint64 first = naklad.asInt("Kod");
    naklad.last();
    const qint64 last = naklad.asInt("Kod");
    // A number no other invoice carries, so the search by number has one answer.
    naklad.edit();
    naklad.setValue("N_nakladnoi", 4711);
    naklad.post();
    const QString lastNumber = QStringLiteral("4711");
    ASSERT_NE(first, last);
    naklad.first();
    desk->refreshAll();

    auto* kind = desk->findChild<QComboBox*>(QStringLiteral("ComboBoxNakladSearch"));
    auto* box = desk->findChild<QLineEdit*>(QStringLiteral("EditNakladSearch"));
    ASSERT_TRUE(kind && box);
    struct Case {
        const char* kind;
        QString text;
        qint64 expected;
    };
    const Case cases[] = {
        {"Поиск по коду документа", QString::number(last), last},
        {"Поиск по коду документа", QString::number(first), first},
        {"Поиск по № ПО", lastNumber, last},
        {"Поиск по коду документа", QStringLiteral("999999"), last},   // no such invoice: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const int k = kind->findText(QString::fromUtf8(c.kind));
        ASSERT_GE(k, 0);
        kind->setCurrentIndex(k);
        box->setText(c.text);
        emit box->returnPressed();
        ASSERT_EQ(naklad.asInt("Kod"), c.expected);
        EXPECT_EQ(desk->invoiceGrid()->currentId(), naklad.recordId());
        EXPECT_EQ(desk->findChild<QLabel*>(QStringLiteral("DBTextKod"))->text(), QString::number(c.expected));
        auto* lines = desk->lineGrid()->pagedModel();
        ASSERT_GT(lines->rowCount(), 0);
        for (int r = 0; r < lines->rowCount(); ++r)
            EXPECT_EQ(store::toInt(lines->fieldValue(r, QStringLiteral("Kod_Nakladnoi"))), c.expected);
    }

    // The date search also moves the start of the window's period.
    naklad.last();
    const QDate date = naklad.asDate("Data");
    naklad.first();
    kind->setCurrentIndex(kind->findText(QStringLiteral("Поиск по дате документа")));
    box->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
    emit box->returnPressed();
    EXPECT_EQ(naklad.asDate("Data"), date);
    EXPECT_EQ(window->periodPickers().start(), date);
}

TEST_F(MainWindowTest, InvoiceLinesLayoutCyclesThroughItsThreeArrangements)
{
    show();
    app::SalesDesk* desk = window->desk();
    auto* button = desk->findChild<QPushButton*>(QStringLiteral("SpeedButton41"));
    ASSERT_NE(button, nullptr);
    QWidget* headerPanel = desk->invoiceGrid()->parentWidget();
    QWidget* lines = desk->findChild<QTabWidget*>(QStringLiteral("PageControl10"));
    ASSERT_NE(lines, nullptr);
    struct Step {
        QString caption;
        bool listWithLines;   // the invoice list stands in the lines' area
        bool linesShown;
    };
    const Step steps[] = {{QStringLiteral("[Н]/Р"), true, false}, {QStringLiteral("[Н/Р]"), true, true}, {QStringLiteral("Н/[Р]"), false, true}};
    for (const Step& s : steps) {
        button->click();
        QApplication::processEvents();
        EXPECT_EQ(button->text(), s.caption);
        EXPECT_EQ(desk->invoiceGrid()->parentWidget() == lines->parentWidget(), s.listWithLines) << s.caption.toStdString();
        EXPECT_EQ(desk->invoiceGrid()->parentWidget() == headerPanel, !s.listWithLines) << s.caption.toStdString();
        EXPECT_EQ(lines->isVisible(), s.linesShown) << s.caption.toStdString();
        EXPECT_TRUE(desk->invoiceGrid()->isVisible());
    }
}

TEST_F(MainWindowTest, DeskLinePriceBoxAndPercentChangeRepriceTheLineAndTheInvoice)
{
    show();
    app::SalesDesk* desk = window->desk();
    store::View& naklad = dm().view(DmView::Naklad);
    store::View& rashod = dm().view(DmView::Rashod);
    ASSERT_FALSE(rashod.isEmpty());
    auto* price = desk->findChild<QLineEdit*>(QStringLiteral("DBEdit4"));
    auto* percent = desk->findChild<QSpinBox*>(QStringLiteral("SpinEdit4"));
    auto* up = desk->findChild<QCheckBox*>(QStringLiteral("CheckBox7"));
    auto* repeat = desk->findChild<QPushButton*>(QStringLiteral("StaticText2"));
    ASSERT_TRUE(price && percent && up && repeat);
    ASSERT_TRUE(price->isEnabled() && !price->isReadOnly());

    const qint64 line = rashod.asInt("Kod");
    const double qty = rashod.asDouble("Kol");
    const double listPrice = rashod.asDouble("Cena_Prodagi");
    ASSERT_NE(qty, 0.0);
    // Without sales tax on top the line sum is quantity times price.
    ASSERT_FALSE(naklad.asBool("Oplata"));
    // The invoice total moves by the change of the line sum alone.
    auto expectPrice = [&](double newPrice) {
        const double lineBefore = rashod.asDouble("SumSkid");
        const double totalBefore = naklad.asDouble("SumSkid");
        return [&, newPrice, lineBefore, totalBefore] {
            ASSERT_EQ(rashod.asInt("Kod"), line);
            EXPECT_DOUBLE_EQ(rashod.asDouble("CenaSkid"), newPrice);
            EXPECT_NEAR(rashod.asDouble("SumSkid"), qty * newPrice, 1e-6);
            EXPECT_NEAR(naklad.asDouble("SumSkid"), totalBefore - lineBefore + rashod.asDouble("SumSkid"), 1e-6);
            EXPECT_EQ(price->text(), QString::number(newPrice, 'f', 2));
            EXPECT_EQ(desk->findChild<QLabel*>(QStringLiteral("DBTextSumSkid"))->text(),
                      QString::number(naklad.asDouble("SumSkid"), 'f', 2));
        };
    };

    // Enter in the price box: the typed price, with a comma as well.
    const double typed = rashod.asDouble("CenaSkid") + 12.5;
    std::function<void()> check = expectPrice(typed);
    price->setText(QString::number(typed, 'f', 2).replace('.', ','));
    emit price->returnPressed();
    check();

    // A text that is no number changes nothing and shows the price again.
    check = expectPrice(typed);
    price->setText(QStringLiteral("abc"));
    emit price->returnPressed();
    check();

    // The percent change starts from the price-list price each time, in the
    // direction of the box; "[Переоценка]" repeats it.
    ASSERT_GT(listPrice, 0.0);
    up->setChecked(true);
    check = expectPrice(platform::roundMoney(listPrice * 1.1));
    percent->setValue(10);
    check();
    up->setChecked(false);
    check = expectPrice(platform::roundMoney(listPrice * 0.9));
    repeat->click();
    check();
}

// "закрывать день при выходе из программы в конце дня": the exit closes the
// day through the reports' command attached to the window.
TEST_F(MainWindowTest, ClosingTheProgramClosesTheDayWhenTheSettingsSay)
{
    reports::ui::ReportCommands reports(*window, session->rules());
    session->settings().setChecked(QStringLiteral("CheckBoxCloseDay"), true);
    show();
    prompt.yesNo = {true, true};   // "Закрыть приложение?", then "Закрыть день?"
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompt.of("ask"), (QStringList{QStringLiteral("Закрыть приложение?"), QStringLiteral("Закрыть день? Операция делается в конце дня!")}));
    const std::optional<reports::DayRecord> day = reports::dayRecord(session->store(), test::kTestDay);
    ASSERT_TRUE(day);
    EXPECT_TRUE(day->closed.isValid());
    window.reset();
}

TEST_F(MainWindowTest, ClosingAsksAndJournalsTheExitAndNoKeepsTheWindowOpen)
{
    show();
    prompt.yesNo = {false};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompt.of("ask"), QStringList{QStringLiteral("Закрыть приложение?")});

    prompt.yesNo = {true};
    prompt.shown.clear();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompt.of("ask").size(), 1);
    store::View& g = dm().view(DmView::Gurnal);
    g.setFiltered(false);
    g.last();
    EXPECT_TRUE(g.asString("InfoOld").startsWith(QStringLiteral("Выход из системы:{")));
    EXPECT_TRUE(g.asString("InfoOld").endsWith(QStringLiteral("}[Администратор]")));
    window.reset();
}

// A record left in edit is saved or cancelled as the person chooses at
// closing, and kept as it is when the person does not close after all.
TEST_F(MainWindowTest, ClosingSavesOrCancelsARecordLeftInEditAsThePersonChooses)
{
    show();
    store::View& mods = dm().view(DmView::PassMod);
    auto editName = [&](const QString& text) {
        mods.append();
        mods.setValue("NumMod", 77);
        mods.setValue("PS", text);
    };
    auto stored = [&](const QString& text) {
        store::View check(dm().store(), store::Db::Account, "PASSMOD");
        check.open();
        return check.locate("PS", text);
    };

    editName(QStringLiteral("отменённый"));
    prompt.yesNo = {false};   // "Закрыть приложение?" — no: the edit stays as it is
    EXPECT_FALSE(window->close());
    EXPECT_EQ(mods.state(), store::ViewState::Insert);

    prompt.yesNo = {true, false};   // close, do not save
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompt.of("ask").last(), QStringLiteral("Есть несохранённые изменения. Сохранить их перед выходом?"));
    EXPECT_FALSE(stored(QStringLiteral("отменённый")));
    window.reset();

    makeWindow();
    show();
    editName(QStringLiteral("сохранённый"));
    prompt.yesNo = {true, true};
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(stored(QStringLiteral("сохранённый")));
    window.reset();
}

// "Клиент" opens on the invoice's client; a search that hides it leaves no
// row highlighted, and Enter in the search puts the first shown client on
// the invoice.
TEST_F(MainWindowTest, ClientChooserChoosesOnlyAHighlightedShownRow)
{
    app::SalesCommands commands(*window, *rules, session->access(), prompt,
                                [this]() -> sales::LotList& { return window->lotList(); });
    window->setInvoices(&commands.invoices());
    show();
    store::View& naklad = dm().view(DmView::Naklad);
    ASSERT_FALSE(naklad.isEmpty());
    const qint64 before = naklad.asInt("Kod_Klienta");
    ASSERT_NE(before, 0);
    store::View clients(session->store(), store::Db::Basa, QStringLiteral("KLIENT_"));
    clients.open();
    ASSERT_TRUE(clients.locate("Kod", before));
    ASSERT_FALSE(clients.asString("NAME").contains(QStringLiteral("Петр"), Qt::CaseInsensitive));

    std::optional<qint64> openedOn, afterSearch;
    QString chosenName;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        app::NameChooser* chooser = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = dynamic_cast<app::NameChooser*>(w); c && c->isVisible()) chooser = c;
        if (!chooser) {
            ADD_FAILURE() << "no chooser; " << prompt.shown.join('\n').toStdString();
            return;
        }
        openedOn = chooser->highlighted();
        for (QChar c : QStringLiteral("Петр"))   // typed: keyClicks knows Latin letters only
            QTest::sendKeyEvent(QTest::Click, chooser->search(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        afterSearch = chooser->highlighted();
        for (int i = 0; i < chooser->list()->count() && chosenName.isEmpty(); ++i)
            if (!chooser->list()->item(i)->isHidden()) chosenName = chooser->list()->item(i)->text();
        QTest::keyClick(chooser->search(), Qt::Key_Return);
        stayedOpen = chooser->isVisible();
        if (chooser->isVisible()) chooser->reject();
    });
    window->runCommand(QStringLiteral("Button2Click"));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();

    EXPECT_EQ(openedOn, std::optional<qint64>(before));
    EXPECT_EQ(afterSearch, std::nullopt);
    EXPECT_FALSE(stayedOpen);
    ASSERT_TRUE(chosenName.contains(QStringLiteral("Петр"))) << chosenName.toStdString();
    ASSERT_TRUE(clients.locate("NAME", chosenName));
    EXPECT_EQ(naklad.asInt("Kod_Klienta"), clients.recordId());
    window->setInvoices(nullptr);
}

// What the clerk sells by is in view at both common screen sizes: the lot's
// name, remainder and price without scrolling, eight invoice lines on the
// larger screen, and no column title cut short.
TEST_F(MainWindowTest, DeskShowsNameRemainderPriceAndEightLinesWithNoTitleCut)
{
    show();
    auto columnOf = [](QTableView* grid, const QString& title) {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == title) return c;
        return -1;
    };
    for (const QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window->resize(size);
        QApplication::processEvents();
        QApplication::processEvents();   // the divider settles after the layout
        QTableView* lots = window->desk()->lotGrid();
        for (const QString& title : {QStringLiteral("Наименование товара"), QStringLiteral("Остаток"), QStringLiteral("Цена")}) {
            const int c = columnOf(lots, title);
            ASSERT_GE(c, 0) << title.toStdString();
            EXPECT_GE(lots->columnViewportPosition(c), 0) << title.toStdString();
            EXPECT_LE(lots->columnViewportPosition(c) + lots->columnWidth(c), lots->viewport()->width()) << title.toStdString();
        }
        QTableView* lines = window->desk()->lineGrid();
        if (size.height() >= 1024) {
            EXPECT_GE(lines->viewport()->height(), 8 * lines->verticalHeader()->defaultSectionSize());
        }
        for (QTableView* grid : {lots, lines, static_cast<QTableView*>(window->desk()->invoiceGrid())}) {
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 5) continue;   // a sliver the settings ask for
                EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c))
                    << grid->objectName().toStdString() << ": "
                    << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();
            }
        }
    }
}

// "в/+" shows what it did: the header's amount due and the mode box change
// at once, and a note says the mode and the amount before and after.
TEST_F(MainWindowTest, TaxSwitchShowsTheNewTotalsAndSaysWhatItDid)
{
    app::SalesCommands commands(*window, *rules, session->access(), prompt,
                                [this]() -> sales::LotList& { return window->lotList(); });
    window->setInvoices(&commands.invoices());
    show();
    store::View& naklad = dm().view(DmView::Naklad);
    const qint64 kod = naklad.asInt("Kod");
    auto* due = window->desk()->findChild<QLabel*>(QStringLiteral("DBTextSumSkid"));
    ASSERT_NE(due, nullptr);
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        const bool added = naklad.asBool("Oplata");
        const double before = naklad.asDouble("SumSkid");
        window->runCommand(QStringLiteral("Button26Click"));
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_EQ(naklad.asInt("Kod"), kod);
        EXPECT_NE(naklad.asBool("Oplata"), added);
        const double after = naklad.asDouble("SumSkid");
        EXPECT_EQ(due->text().toDouble(), after);
        const QString note = window->statusBar()->currentMessage();
        EXPECT_TRUE(note.startsWith(QStringLiteral("в/+: налог с продаж "))) << note.toStdString();
        EXPECT_TRUE(note.endsWith(QStringLiteral("К оплате %1 → %2").arg(QString::number(before, 'f', 2), QString::number(after, 'f', 2))))
            << note.toStdString();
        EXPECT_TRUE(note.contains(added ? QStringLiteral("в.т.ч.НСП") : QStringLiteral("+НСП"))) << note.toStdString();
    }
    window->setInvoices(nullptr);
}

TEST_F(MainWindowTest, ClosingWithoutAValidLoginAsksNothing)
{
    show();
    window->acceptLogin(QStringLiteral("7"));   // not the user's password
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(prompt.of("ask").isEmpty());
    window.reset();
}

// Behind the login window nothing of the shop shows: the pages appear once
// someone has logged in.
TEST_F(MainWindowTest, NothingOfTheShopShowsBehindTheLoginUntilSomeoneLogsIn)
{
    window = std::make_unique<app::MainWindow>(session->startup(), *windows, session->access(), session->settings(), prompt,
                                               session->rules(), session->registry(), kProgram);
    show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->pages()->isVisible());
    for (const QTableView* grid : window->findChildren<QTableView*>())
        EXPECT_FALSE(grid->isVisible()) << grid->objectName().toStdString();
    window->acceptLogin(QStringLiteral("1"));
    QApplication::processEvents();
    EXPECT_TRUE(window->pages()->isVisible());
    EXPECT_TRUE(window->pages()->currentWidget()->isVisible());
}

// The invoice list shows, per invoice, what its payments add up to and what
// it still owes; a payment made meanwhile reaches the list.
TEST_F(MainWindowTest, TheInvoiceListShowsWhatEachInvoiceIsPaidAndStillOwes)
{
    show();
    sales::setListFiltered(*rules, false);   // every invoice, not today's only
    window->desk()->invoiceGrid()->reloadInPlace();
    app::PagedViewModel* model = window->desk()->invoiceGrid()->pagedModel();
    int paid = -1, owed = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (title == QStringLiteral("Оплачено")) paid = c;
        if (title == QStringLiteral("Долг")) owed = c;
    }
    ASSERT_GE(paid, 0);
    ASSERT_GE(owed, 0);
    ASSERT_GE(model->rowCount(), 2);
    const qint64 invoice = store::toInt(model->fieldValue(0, QStringLiteral("Kod")));
    const double due = store::toDouble(model->fieldValue(0, QStringLiteral("SumSkid")));
    store::View payments(session->store(), store::Db::RedoRazuSpider, QStringLiteral("HISTORYP"));
    payments.open();
    for (const double sum : {100.0, 50.25}) {
        payments.append();
        payments.setValue("KOD_SHETA", invoice);
        payments.setValue("SUM", sum);
        payments.setValue("DATA", test::kTestDay);
        payments.post();
    }
    QApplication::processEvents();
    QApplication::processEvents();
    auto cell = [&](qint64 kod, int column) {
        for (int row = 0; row < model->rowCount(); ++row)
            if (store::toInt(model->fieldValue(row, QStringLiteral("Kod"))) == kod)
                return model->data(model->index(row, column), Qt::DisplayRole).toString();
        return QStringLiteral("<not shown>");
    };
    EXPECT_EQ(cell(invoice, paid), QStringLiteral("150.25"));
    EXPECT_EQ(cell(invoice, owed), store::toText(platform::roundMoney(due - 150.25)));
    // An invoice without payments owes what it is due.
    const qint64 other = store::toInt(model->fieldValue(1, QStringLiteral("Kod")));
    EXPECT_EQ(cell(other, paid), QStringLiteral("0"));
    EXPECT_EQ(cell(other, owed), store::toText(model->fieldValue(1, QStringLiteral("SumSkid"))));
}

TEST_F(MainWindowTest, StoredGridLayoutRestoresOrderWidthAndTitlesButNeverEditability)
{
    const QString key = platform::gridLayoutKey(kProgram, 1, QStringLiteral("MainForm"), QStringLiteral("DBGrid2"));
    using platform::Hive;
    registry->setValue(Hive::CurrentUser, key, QStringLiteral("DBGrid2_Width_1"), 333);
    registry->setValue(Hive::CurrentUser, key, QStringLiteral("DBGrid2_Title_1"), QStringLiteral("Товар"));
    registry->setValue(Hive::CurrentUser, key, QStringLiteral("DBGrid2_Index_0"), 1);
    registry->setValue(Hive::CurrentUser, key, QStringLiteral("DBGrid2_Index_1"), 0);
    for (int n = 0; n < 10; ++n) {
        registry->setValue(Hive::CurrentUser, key, QStringLiteral("DBGrid2_ReadOnly_%1").arg(n), false);
        registry->setValue(Hive::CurrentUser, key, QStringLiteral("DBGrid2_FieldName_%1").arg(n), QStringLiteral("Cena"));
    }
    show();   // the first show restores the layouts
    QTableView* lines = window->desk()->lineGrid();
    EXPECT_EQ(lines->columnWidth(1), 333);
    EXPECT_EQ(lines->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Товар"));
    EXPECT_EQ(lines->horizontalHeader()->visualIndex(0), 1);
    EXPECT_EQ(lines->horizontalHeader()->visualIndex(1), 0);
    EXPECT_EQ(lines->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(window->desk()->lineGrid()->pagedModel()->columns()[1].field, QStringLiteral("Name"));
    EXPECT_FALSE(lines->model()->flags(lines->model()->index(0, 1)) & Qt::ItemIsEditable);
    // Values not stored were written from the grid.
    EXPECT_EQ(registry->value(Hive::CurrentUser, key, QStringLiteral("DBGrid2_Width_3")).toInt(), lines->columnWidth(3));

    // Moving a column saves every value of every grid.
    lines->horizontalHeader()->moveSection(lines->horizontalHeader()->visualIndex(5), 0);
    EXPECT_EQ(registry->value(Hive::CurrentUser, key, QStringLiteral("DBGrid2_Index_5")).toInt(), 0);
}

// The journal window titles its columns in Russian, dates beside their
// times, and a long entry the grid cuts is reachable whole: as the cell's
// tooltip and in the pane under the grid when it is the current one.
TEST_F(MainWindowTest, JournalWindowShowsRussianTitlesAndEveryEntryWhole)
{
    QString before, after;
    for (int i = 0; before.size() < 250; ++i) before += QStringLiteral("Смена клиента %1 * ").arg(i);
    before = before.left(255);
    after = QStringLiteral("Смена клиента * Клиент=7 [Администратор]");
    store::View& g = dm().view(DmView::Gurnal);
    g.append();
    g.setValue("InfoOld", before);
    g.setValue("InfoNew", after);
    g.setValue("DateTimeOpen", platform::Clock::today());
    g.post();
    const qint64 entry = g.postedId();

    app::JournalWindow journal(*rules);
    journal.resize(900, 520);
    journal.show();
    QApplication::processEvents();
    auto* grid = journal.findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    const QHeaderView* header = grid->horizontalHeader();
    const struct {
        const char* field;
        const char* title;
        int place;
    } columns[] = {{"Kod", "Код", 0}, {"DateTimeOpen", "Дата", 1}, {"TimeOpen", "Время", 2}, {"InfoOld", "Запись", 3},
                   {"InfoNew", "Запись после изменения", 4}};
    for (const auto& c : columns) {
        const int column = g.fieldIndex(QLatin1String(c.field));
        ASSERT_GE(column, 0) << c.field;
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString().toStdString(), c.title) << c.field;
        EXPECT_EQ(header->visualIndex(column), c.place) << c.field;
    }

    const int text = g.fieldIndex("InfoOld");
    const int code = g.fieldIndex("Kod");
    int row = -1;
    for (int r = 0; r < model->rowCount() && row < 0; ++r)
        if (model->index(r, code).data().toLongLong() == entry) row = r;
    ASSERT_GE(row, 0);
    // The grid cuts this entry...
    EXPECT_LT(grid->columnWidth(text), grid->fontMetrics().horizontalAdvance(before));
    // ...and its whole text is on hover and under the grid.
    EXPECT_EQ(model->index(row, text).data(Qt::ToolTipRole).toString(), before);
    EXPECT_FALSE(model->index(row, code).data(Qt::ToolTipRole).isValid());   // numbers need none
    grid->setCurrentIndex(model->index(row, text));
    auto* detail = journal.findChild<QPlainTextEdit*>(QStringLiteral("Detail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    const QString shown = detail->toPlainText();
    EXPECT_TRUE(shown.startsWith(before)) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(after)) << shown.toStdString();
    journal.reject();
}

// Pictures of the desk for a person to look at; only with LAVENTA_SHOTS set.
// "+" as the program attaches it, answered through the desk's own quantity
// dialog: after the sale the desk's grids show the new line on the invoice
// and the lot's smaller remainder.
class SaleOnTheDesk {
public:
    SaleOnTheDesk(app::MainWindow& window, store::rules::RuleContext& rules, access::Access& access, platform::Prompt& prompt,
                  double quantity)
        : m_rules(rules), m_quantity(quantity),
          m_commands(window, rules, access, prompt, [&window]() -> sales::LotList& { return window.lotList(); })
    {
    }
    // "+" through the window's command registry, as the program runs it; the
    // quantity is typed into the dialog once it is open. The new line is the
    // one the desk then stands on.
    void sell(app::MainWindow& window)
    {
        store::View& lines = m_rules.dm.view(DmView::Rashod);
        const qint64 before = lines.recordId();
        QTimer::singleShot(0, [this] {
            QWidget* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QStringLiteral("TFOborot")) dialog = w;
            if (!dialog) {
                ADD_FAILURE() << "the lot quantity dialog did not open";
                return;
            }
            dialogShown = true;
            dialog->findChild<QDoubleSpinBox*>(QStringLiteral("DBEdit1"))->setValue(m_quantity);
            dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
        });
        window.runCommand(QStringLiteral("ButtonAddClick"));
        QApplication::processEvents();
        line = lines.recordId() != before ? lines.recordId() : 0;
    }
    qint64 line = 0;
    bool dialogShown = false;

private:
    store::rules::RuleContext& m_rules;
    double m_quantity;
    app::SalesCommands m_commands;
};

TEST_F(MainWindowTest, ASaleOnTheDeskShowsItsLineAndTheLotsNewRemainder)
{
    show();
    app::SalesDesk* desk = window->desk();
    store::View& lots = window->lotList().view();
    ASSERT_FALSE(lots.isEmpty());
    while (!lots.eof() && lots.asDouble("Ostatok_Kol_SkladN2") + lots.asDouble("Ostatok_Kol_SkladN1") < 3) lots.next();
    ASSERT_FALSE(lots.eof());
    const qint64 lot = lots.recordId();
    const double before = lots.asDouble("Ostatok_Kol_SkladN2") + lots.asDouble("Ostatok_Kol_SkladN1");
    const int linesBefore = desk->lineGrid()->pagedModel()->rowCount();

    SaleOnTheDesk sale(*window, *rules, session->access(), prompt, 2);
    sale.sell(*window);
    EXPECT_TRUE(sale.dialogShown);
    ASSERT_NE(sale.line, 0) << prompt.shown.join(QLatin1Char('\n')).toStdString();

    auto* lines = desk->lineGrid()->pagedModel();
    EXPECT_EQ(lines->rowCount(), linesBefore + 1);
    const int row = lines->rowOf(sale.line);
    ASSERT_GE(row, 0);
    EXPECT_DOUBLE_EQ(store::toDouble(lines->fieldValue(row, QStringLiteral("Kol"))), 2);
    auto* lotRows = desk->lotGrid()->pagedModel();
    const int lotRow = lotRows->rowOf(lot);
    ASSERT_GE(lotRow, 0);
    EXPECT_DOUBLE_EQ(store::toDouble(lotRows->fieldValue(lotRow, QStringLiteral("Ostatok_Kol_SkladN2"))), before - 2);
    ASSERT_TRUE(lots.locate("Kod", lot));
    EXPECT_DOUBLE_EQ(lots.asDouble("Ostatok_Kol_SkladN2") + lots.asDouble("Ostatok_Kol_SkladN1"), before - 2);
}

TEST_F(MainWindowTest, Shots)
{
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS not set";
    QDir().mkpath(folder);
    show();
    for (const QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
        window->resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/desk-%1x%2.png").arg(size.width()).arg(size.height())));
    }
    window->resize(1400, 900);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/desk.png")));
    window->desk()->nameSearch()->setText(QStringLiteral("мол"));
    window->runCommand(QStringLiteral("ToggleNameFilter"));
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/desk-name-filter.png")));
    window->desk()->setStockMode(true);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/desk-products.png")));
    window->desk()->setStockMode(false);
    window->desk()->cycleListLayout();
    window->desk()->cycleListLayout();
    window->desk()->toggleSetupBox();
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/desk-list-beside-lines-setup.png")));
    window->desk()->cycleListLayout();
    window->desk()->toggleSetupBox();
    // A small shop screen: the desk still fits.
    window->resize(1024, 740);
    QApplication::processEvents();
    EXPECT_LE(window->minimumSizeHint().width(), 1024);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/desk-1024.png")));
    window->resize(1400, 900);
    SaleOnTheDesk sale(*window, *rules, session->access(), prompt, 2);
    sale.sell(*window);
    EXPECT_NE(sale.line, 0);
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/desk-after-sale.png")));
    window->pages()->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/start.png")));

    // The number window a print asks for an internal invoice without a number.
    app::NumberWindow keypad(0, prompt, nullptr,
                             QStringLiteral("У внутренней накладной 3 нет номера. Введите номер, с которым её напечатать."));
    keypad.show();
    keypad.press(8);
    QApplication::processEvents();
    EXPECT_TRUE(keypad.grab().save(folder + QStringLiteral("/number-for-print.png")));
    keypad.close();

    // Before anyone has logged in: the window, and nothing of the shop in it.
    app::MainWindow fresh(session->startup(), *windows, session->access(), session->settings(), prompt, session->rules(),
                          session->registry(), kProgram);
    fresh.show();
    for (const QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
        fresh.resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(fresh.grab().save(folder + QStringLiteral("/before-login-%1x%2.png").arg(size.width()).arg(size.height())));
    }
    prompt.yesNo = {true, true};
    fresh.close();
}
