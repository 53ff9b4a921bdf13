// The goods catalogue window over the demo shop: a caller gets the item the
// person chose only when it passes the choice rule, the category link
// narrows the lists and is released at closing, prices above the register
// price are drawn red, a cell typed in place is stored (and a bad one is
// refused, nothing stored), and the window's values come back next time.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "ScriptedPrompt.h"

#include "app/startup/Session.h"
#include "datamodule/DataModule.h"
#include "platform/SettingsStore.h"
#include "platform/WindowLayouts.h"
#include "stock/GoodsChoice.h"
#include "stock/ui/CatalogueCommands.h"
#include "stock/ui/CatalogueWindow.h"
#include "stock/ui/ReferenceBookCommands.h"
#include "store/View.h"
#include "widgets/PagedViewModel.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// Each test opens the demo shop in its own temporary directory with the scripted prompt. The
// reference-book commands and the catalogue commands share one host and the session's rules. The
// catalogue commands also take the books, the session's registry and a program path; that same
// path later forms the key under which window values are stored.
class CatalogueWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scripted prompt records every message shown and supplies queued answers, so tests
        // check prompt.shown instead of seeing dialogs.
        session = test::openDemoShop(data.path(), prompt);
        books = std::make_unique<app::ReferenceBookCommands>(host, session->rules());
        catalogue = std::make_unique<app::CatalogueCommands>(host, session->rules(), *books, &session->registry(),
                                                             QStringLiteral("/opt/laventa/laventa"));
    }

    // Returns the data module's shared view, so a test sees the record the window left current,
    // not a copy.
    store::View& view(const char* name) { return session->dataModule().viewNamed(QLatin1String(name)); }

    // Opens the catalogue as another window does and lets `act` work in it.
    std::optional<qint64> chooseWith(const std::function<void(app::CatalogueWindow&)>& act)
    {
        // choose only returns once the window closes, so act is queued with a zero-delay timer and
        // runs inside choose's event loop. A window that act leaves open is rejected, which makes
        // choose return. beforeShow is cleared afterwards because it captures act by reference,
        // and a later choose would otherwise call a dead lambda.
        catalogue->beforeShow = [&](app::CatalogueWindow& w) {
            QTimer::singleShot(0, &w, [&w, &act] {
                act(w);
                if (w.isVisible()) w.reject();
            });
        };
        const std::optional<qint64> chosen = catalogue->choose(nullptr);
        catalogue->beforeShow = nullptr;
        return chosen;
    }

    // The code of an item stored with `fill` over a proper item of category 1.
    qint64 addItem(const std::function<void(store::View&)>& fill)
    {
        // A separate View on TOVAR writes the item, apart from the window's views. fill runs after
        // the defaults so it can override them, and the code is read after post, once the row is
        // stored.
        store::View t(session->store(), store::Db::Basa, QStringLiteral("TOVAR"));
        t.open();
        t.append();
        t.setValue("Name", QStringLiteral("Ааа проба"));
        t.setValue("Kateg_Tovara", 1);
        t.setValue("Ed_Izm", QStringLiteral("шт"));
        t.setValue("In_Pack", 1);
        fill(t);
        t.post();
        return t.asInt("Kod");
    }

    // Destruction runs in reverse order: catalogue, books, host, session, prompt, then the
    // temporary directory last, after the session opened on it is gone.
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    test::BareCommandHost host;
    std::unique_ptr<app::ReferenceBookCommands> books;
    std::unique_ptr<app::CatalogueCommands> catalogue;
};

TEST_F(CatalogueWindowTest, CallerGetsTheItemChosenInTheGridAndNothingWhenItFailsTheRule)
{
    // The menu entry opens the catalogue itself.
    ASSERT_TRUE(host.commands.contains(QStringLiteral("Сервис|Справочники|Товар")));
    // good keeps the defaults. bad has an unknown unit and zero per pack, which breaks two rules
    // whose messages are expected below.
    const qint64 good = addItem([](store::View&) {});
    const qint64 bad = addItem([](store::View& t) {
        t.setValue("Name", QStringLiteral("Ааа без единицы"));
        t.setValue("Ed_Izm", QStringLiteral("нет такой"));
        t.setValue("In_Pack", 0);
    });

    const std::optional<qint64> chosen = chooseWith([&](app::CatalogueWindow& w) {
        // The grid is moved to the record before recordChosen. Choosing the bad item must leave
        // the tag at 0 and the window open, so nothing is handed back.
        w.goodsGrid()->showRecord(bad);
        w.goodsGrid()->recordChosen(bad);
        w.choose();
        EXPECT_EQ(w.tag(), 0);
        EXPECT_TRUE(w.isVisible());
        w.goodsGrid()->showRecord(good);
        w.goodsGrid()->recordChosen(good);
        // The command runs the same choice as choose(), now on the good item, and closes the
        // window with it.
        w.runCommand(QStringLiteral("В ы б о р  Т о в а р а"));
    });
    ASSERT_EQ(chosen, good) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(view("Tovar").asInt("Kod"), good);
    // Exactly one prompt is expected: the inform message choiceMessage builds from both faults of
    // the bad item. The good choice therefore shows nothing.
    const QString faults = stock::choiceMessage({QStringLiteral("Введите правильно единицу измерения! Пример: шт."),
                                                 QStringLiteral("Поставьте количество в упаковке! Пример: 1")});
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("inform|Сообщение|") + faults}) << prompt.shown.join('\n').toStdString();

    // Leaving the window gives the caller nothing.
    EXPECT_EQ(chooseWith([](app::CatalogueWindow& w) { w.runCommand(QStringLiteral("В Ы Х О Д")); }), std::nullopt);
}

TEST_F(CatalogueWindowTest, CategoryLinkNarrowsTheGoodsAndIsReleasedAtClosing)
{
    // goods is taken before the window opens so its master link can be checked after closing.
    store::View& goods = view("Tovar");
    chooseWith([&](app::CatalogueWindow& w) {
        // With CategoryToGoods every goods row must carry the current category's recordId in
        // Kateg_Tovara, and the link label shows "=>".
        w.setLinkMode(stock::LinkMode::CategoryToGoods);
        EXPECT_EQ(w.linkLabel()->text(), QStringLiteral("=>"));
        const qint64 category = view("KategTovar").recordId();
        app::PagedViewModel* model = w.goodsGrid()->pagedModel();
        ASSERT_GT(model->rowCount(), 0);
        for (int r = 0; r < model->rowCount(); ++r)
            EXPECT_EQ(model->fieldValue(r, "Kateg_Tovara").toLongLong(), category) << r;
        // The grids made anew keep their places: categories left, goods right.
        auto* split = qobject_cast<QSplitter*>(w.goodsGrid()->parentWidget());
        ASSERT_NE(split, nullptr);
        EXPECT_EQ(split->indexOf(w.categoryGrid()), 0);
        EXPECT_EQ(split->indexOf(w.goodsGrid()), 1);
    });
    // Other windows read the whole catalogue again; the mode itself is kept.
    EXPECT_EQ(goods.master(), nullptr);
    EXPECT_EQ(view("KategTovar").master(), nullptr);
    // The second opening finds the mode restored by its label, then sets Both.
    chooseWith([&](app::CatalogueWindow& w) {
        EXPECT_EQ(w.linkLabel()->text(), QStringLiteral("=>"));
        w.setLinkMode(stock::LinkMode::Both);
    });
}

TEST_F(CatalogueWindowTest, PricesAboveTheRegisterPriceAreRedAndCellsAreStoredOrRefused)
{
    // The register price is 100. Cena1 at 120 is above it and must be red, while Cena2 at 90 must
    // have no foreground colour at all.
    const qint64 item = addItem([](store::View& t) {
        t.setValue("CenaGosReestr", 100);
        t.setValue("Cena1", 120);
        t.setValue("Cena2", 90);
    });
    chooseWith([&](app::CatalogueWindow& w) {
        w.goodsGrid()->showRecord(item);
        app::PagedViewModel* model = w.goodsGrid()->pagedModel();
        const int row = model->rowOf(item);
        ASSERT_GE(row, 0);
        // Finds the column by field name, not by position. It gives an invalid index when the
        // field isn't among the columns.
        auto cell = [&](const char* field) {
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->columns()[size_t(c)].field == QLatin1String(field)) return model->index(row, c);
            return QModelIndex();
        };
        EXPECT_EQ(model->data(cell("Cena1"), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        EXPECT_FALSE(model->data(cell("Cena2"), Qt::ForegroundRole).isValid());
        // The name belongs to the editor; a price is typed in place.
        EXPECT_FALSE(model->flags(cell("Name")) & Qt::ItemIsEditable);
        // The comma decimal "95,50" is accepted and stored as 95.5. Non-numeric text for Cena3 is
        // refused, leaves that field null or zero, and shows exactly one error prompt.
        EXPECT_TRUE(model->setData(cell("Cena2"), QStringLiteral("95,50"), Qt::EditRole));
        EXPECT_FALSE(model->setData(cell("Cena3"), QStringLiteral("сто"), Qt::EditRole));
    });
    // A fresh View reads the stored row, so the checks see what reached the store.
    store::View t(session->store(), store::Db::Basa, QStringLiteral("TOVAR"));
    t.open();
    ASSERT_TRUE(t.locate("Kod", item));
    EXPECT_DOUBLE_EQ(t.asDouble("Cena2"), 95.5);
    EXPECT_TRUE(t.value("Cena3").isNull() || t.asDouble("Cena3") == 0);
    EXPECT_TRUE(prompt.shown.filter(QStringLiteral("Неправильное значение")).size() == 1) << prompt.shown.join('\n').toStdString();
}

TEST_F(CatalogueWindowTest, WindowValuesAreKeptPerUserAndPointAndReadNextTime)
{
    // On first opening rate is 30.5 and percents[9] is 109. Then SpinEdit_2 and EditUE are
    // changed, and the next opening reads them back as percents[1] and rate.
    chooseWith([](app::CatalogueWindow& w) {
        EXPECT_EQ(w.rateAndPercents().rate, 30.5);   // the default the first time
        EXPECT_EQ(w.rateAndPercents().percents[9], 109);
        w.findChild<QSpinBox*>(QStringLiteral("SpinEdit_2"))->setValue(150);
        w.findChild<QLineEdit*>(QStringLiteral("EditUE"))->setText(QStringLiteral("92,10"));
    });
    // Values are kept for the current user under a key made of the program path, the session's
    // point code and FTovar. EditUE is stored as typed, with its comma.
    const QString key = platform::windowValuesKey(QStringLiteral("/opt/laventa/laventa"), session->pointCode(), QStringLiteral("FTovar"));
    EXPECT_EQ(session->registry().value(platform::Hive::CurrentUser, key, QStringLiteral("EditUE")).toString(), QStringLiteral("92,10"));
    // The stored "92,10" comes back as the rate 92.1.
    chooseWith([](app::CatalogueWindow& w) {
        EXPECT_DOUBLE_EQ(w.rateAndPercents().rate, 92.1);
        EXPECT_EQ(w.rateAndPercents().percents[1], 150);
    });
}

TEST_F(CatalogueWindowTest, KeyboardAloneFiltersByNameAndChoosesWithEnter)
{
    const std::optional<qint64> chosen = chooseWith([&](app::CatalogueWindow& w) {
        // Focus checks need the window active; on opening the name search box holds the focus.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(QApplication::focusWidget(), w.nameSearch());
        // Each letter goes to the box as a key press carrying only text, with no key code.
        for (const QChar c : QStringLiteral("ЧАЙ")) {   // typed as a person types, not set
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w.nameSearch(), &press);
        }
        // Ctrl+F switches the filter on. The button caption then shows "Вкл." and only the one
        // matching item is left.
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);   // "Фильтр"
        auto* filter = w.findChild<QPushButton*>(QStringLiteral("ButtonSeek"));
        EXPECT_EQ(filter->text(), QStringLiteral("Вкл."));
        app::PagedViewModel* model = w.goodsGrid()->pagedModel();
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->fieldValue(0, "Name").toString(), QStringLiteral("Чай чёрный байховый, 100 пакетиков"));
        w.goodsGrid()->setFocus();
        // Return in the grid chooses its current row, so the caller gets an item and the shared
        // Tovar view stands on it.
        QTest::keyClick(w.goodsGrid(), Qt::Key_Return);
    });
    ASSERT_TRUE(chosen.has_value()) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(view("Tovar").asString("Name"), QStringLiteral("Чай чёрный байховый, 100 пакетиков"));
}

TEST_F(CatalogueWindowTest, ANameFilterLeftOnComesBackWithItsText)
{
    // The filter stays on when the window closes, so the next opening must restore both its state
    // and its text.
    chooseWith([&](app::CatalogueWindow& w) {
        w.nameSearch()->setText(QStringLiteral("ЧАЙ"));
        w.runCommand(QStringLiteral("Фильтр"));
        ASSERT_EQ(w.findChild<QPushButton*>(QStringLiteral("ButtonSeek"))->text(), QStringLiteral("Вкл."));
    });
    chooseWith([&](app::CatalogueWindow& w) {
        // What filters the list stands in the box that filters it.
        EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("ButtonSeek"))->text(), QStringLiteral("Вкл."));
        EXPECT_EQ(w.nameSearch()->text(), QStringLiteral("ЧАЙ"));
        ASSERT_EQ(w.goodsGrid()->pagedModel()->rowCount(), 1);
        // Emptying the box then shows every item again.
        w.nameSearch()->clear();
        EXPECT_GT(w.goodsGrid()->pagedModel()->rowCount(), 1);
    });
}

TEST_F(CatalogueWindowTest, EnterInAnEditedPriceStoresTheCellAndChoosesNothing)
{
    // Cena1 starts at 120. Typing 136 into the cell and pressing Return must store 136 and must
    // not choose the item.
    const qint64 item = addItem([](store::View& t) { t.setValue("Cena1", 120); });
    bool stayed = false;
    const std::optional<qint64> chosen = chooseWith([&](app::CatalogueWindow& w) {
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        app::PagedGrid* grid = w.goodsGrid();
        grid->showRecord(item);
        app::PagedViewModel* model = grid->pagedModel();
        const int row = model->rowOf(item);
        ASSERT_GE(row, 0);
        // column stays -1 when Cena1 isn't a column, and the assertion below then stops the test.
        int column = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->columns()[size_t(c)].field == QLatin1String("Cena1")) column = c;
        ASSERT_GE(column, 0);
        grid->setFocus();
        grid->setCurrentIndex(model->index(row, column));
        // Typing opens the cell's editor; each key goes where the focus is.
        for (const char c : {'1', '3', '6'}) QTest::keyClick(QApplication::focusWidget(), c);
        // After the first key the focus has moved into the cell's editor, so Return goes to the
        // editor, not the grid.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the commit and any queued choice run before the window's state is read.
        QApplication::processEvents();
        // Read inside act because afterwards chooseWith rejects a window that is still visible.
        stayed = w.isVisible() && w.tag() == 0;
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(chosen, std::nullopt);
    store::View t(session->store(), store::Db::Basa, QStringLiteral("TOVAR"));
    t.open();
    ASSERT_TRUE(t.locate("Kod", item));
    EXPECT_DOUBLE_EQ(t.asDouble("Cena1"), 136);
}

TEST_F(CatalogueWindowTest, EditorCertificatesAndPicturesOpenOnTheCurrentItem)
{
    QStringList captions;
    chooseWith([&](app::CatalogueWindow& w) {
        // Each command opens a modal window. The zero-delay timer queued before it fires inside
        // that window's loop, records the caption and closes the window, so the command returns
        // and the next one runs. When no modal window is up, an empty caption is recorded and the
        // comparison fails.
        for (const char* command : {"Редактировать", "Сертификат", "Изображение товара"}) {
            QTimer::singleShot(0, [&captions] {
                QWidget* modal = QApplication::activeModalWidget();
                captions << (modal ? modal->windowTitle() : QString());
                if (modal) modal->close();
            });
            w.runCommand(QString::fromUtf8(command));
        }
    });
    EXPECT_EQ(captions, (QStringList{QStringLiteral("В Н И М А Н И Е -  редактирование справочника товара!  "),
                                     QStringLiteral("ГОСУДАРСТВЕННЫЕ СЕРТИФИКАТЫ КАЧЕСТВА"),
                                     QStringLiteral("Внешний вид товара, габариты и краткое описание")}))
        << prompt.shown.join('\n').toStdString();
}

TEST_F(CatalogueWindowTest, Shots)
{
    // Screenshots are made only when LAVENTA_SHOTS names a folder; otherwise the test is skipped.
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS not set";
    QDir().mkpath(folder);
    addItem([](store::View& t) {
        t.setValue("Name", QStringLiteral("Ааа конфеты «Мишка на севере», 1 кг"));
        t.setValue("CenaGosReestr", 100);
        t.setValue("Cena1", 120);
    });
    // A characteristic type with three characteristics, two of them on the item.
    store::View& types = view("TIPSOST");
    types.append();
    types.setValue("Name", QStringLiteral("Пищевая ценность"));
    types.post();
    store::View& traits = view("S_SOSTAV");
    for (const char* name : {"Белки, г", "Жиры, г", "Углеводы, г"}) {
        traits.append();
        traits.setValue("Name", QString::fromUtf8(name));
        // types still stands on the type just posted, so each trait gets its code.
        traits.setValue("Tip", types.asInt("Kod"));
        traits.post();
    }
    store::View& item = view("SOSTAV");
    traits.first();
    // The first two traits get SOSTAV rows, with Kol 12.5 and 13.5.
    for (int i = 0; i < 2; ++i, traits.next()) {
        item.append();
        item.setValue("Kod_Sostav", traits.asInt("Kod"));
        item.setValue("Kol", 12.5 + i);
        item.setValue("YN", true);
        item.post();
    }
    // Both sizes get a whole-window shot. Only 1280x1024 also switches the tab widget to its
    // second page for the traits shot.
    for (const auto& [w, h] : {std::pair{1280, 1024}, std::pair{1024, 768}}) {
        chooseWith([&, w = w, h = h](app::CatalogueWindow& win) {
            win.resize(w, h);
            QApplication::processEvents();
            EXPECT_TRUE(win.grab().save(folder + QStringLiteral("/catalogue-%1x%2.png").arg(w).arg(h)));
            if (w != 1280) return;
            auto* pages = win.findChild<QTabWidget*>();
            pages->setCurrentIndex(1);
            QApplication::processEvents();
            EXPECT_TRUE(win.grab().save(folder + QStringLiteral("/catalogue-traits.png")));
        });
    }
}

} // namespace
