// The goods item editor, the certificate windows and the picture window,
// shown offscreen on the demo shop: the editor's Enter order and reminders,
// a refused store that keeps what was typed, the navigator that closes the
// editor, and pictures of the windows.

#include "DemoSession.h"
#include "ScriptedPrompt.h"

#include "stock/Certificates.h"
#include "stock/StockKeys.h"
#include "stock/ui/CertificatePanel.h"
#include "stock/ui/CertificateWindow.h"
#include "stock/ui/GoodsEditorWindow.h"
#include "stock/ui/LotCertificateWindow.h"
#include "stock/ui/PictureWindow.h"
#include "stock/ui/RecordForm.h"
#include "store/View.h"
#include "store/engine/Engine.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lv;
using Goods = stock::keys::Goods;

namespace {

// Both reminders are compared whole against what the scripted prompt recorded, with the \r breaks,
// so any change to the editor's wording or line breaks must be copied here exactly.
const QString kInPackReminder = QStringLiteral("Не забудьте поставить\rартикул/каталажный номер!\rЕсли это требуется!");
const QString kCena10Reminder = QStringLiteral("Не забудьте поставить\rкод поставщика/код связи\rЕсли это требует учёт!");

// Types `text` into `w` key by key, Cyrillic letters included.
void type(QWidget* w, const QString& text)
{
    // Each character is sent as its own key event with Key_unknown and the character as the event
    // text, so letters that have no Qt key code, Cyrillic ones included, still arrive as typed
    // input.
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

class GoodsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session gets the temporary folder and the scripted prompt; the tests later read
        // prompt.shown for the messages raised and set prompt.yesNo to answer questions.
        session = test::openDemoShop(data.path(), prompt);
        // The tests treat the current Tovar record as the one the editors open on, so an empty
        // table would leave nothing to edit; the fatal assert stops the test there.
        ASSERT_FALSE(goods().isEmpty());
        goods().first();
        // With rate 30.5 and percents 100 to 109, recalculate gives Cena1 = 30.5 × 12.5 = 381.25
        // and Cena3 = 381.25 × percents[2] (102 %) = 388.875, which is shown as 388.88.
        rate.rate = 30.5;
        for (int k = 0; k < 10; ++k) rate.percents[size_t(k)] = 100 + k;
    }

    // viewNamed returns a reference to the data module's own view, so moving or editing it here
    // acts on the same record the editors work on.
    store::View& view(const char* name) { return session->dataModule().viewNamed(QLatin1String(name)); }
    store::View& goods() { return view("Tovar"); }
    store::rules::RuleContext& ctx() { return session->rules(); }

    // A fresh View on Basa TOVAR reads what the store holds, not the pending edit in the shared
    // view; the refused-store test relies on this to prove the stored name did not change.
    QString storedName(qint64 code)
    {
        store::View t(session->dataModule().store(), store::Db::Basa, "TOVAR");
        t.open();
        // EXPECT rather than ASSERT because this function returns a value; on a miss it still
        // returns the name of whatever row t stands on.
        EXPECT_TRUE(t.locate(Goods::Kod, code));
        return t.asString(Goods::Name);
    }

    // Members are destroyed in reverse order, so session goes first while the folder and the
    // prompt it was given still exist.
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    stock::RateAndPercents rate;
};

} // namespace

TEST_F(GoodsWindowsTest, EditorEnterRunsThroughTheFieldsWithItsTwoReminders)
{
    app::GoodsEditorWindow w(ctx(), rate);
    w.show();
    const QStringList order{"Name", "Kateg_Tovara", "Ed_Izm", "In_Pack", "Artikul", "Cross", "DateReg", "Fab",
                            "CenaGosReestr", "Cena11", "In_Pack2", "Country", "Cena1", "Cena2", "Cena3", "Cena4",
                            "Cena5", "Cena6", "Cena7", "Cena8", "Cena9", "Cena10", "Artikul1C", "NDS", "Knz",
                            "Min", "KolOut", "Ci", "ProcPlus"};
    w.field("Name")->setFocus();
    QStringList visited{"Name"};
    QStringList remindedAfter;
    // The loop makes one Return press per entry of order, 29 in all. Presses 1 to 28 each move
    // focus one field on, from Kateg_Tovara to ProcPlus, and the 29th must reach the exit button,
    // which is not added to visited.
    for (int step = 0; step < order.size(); ++step) {
        QWidget* from = w.focusWidget();
        ASSERT_NE(from, nullptr);
        // A reminder is detected by prompt.shown growing during one press, and is tagged with the
        // name of the field the press was sent from.
        const int before = int(prompt.shown.size());
        QTest::keyClick(from, Qt::Key_Return);
        if (prompt.shown.size() > before) remindedAfter << from->objectName() + "|" + prompt.shown.last();
        if (w.focusWidget() != w.exitButton()) visited << w.focusWidget()->objectName();
    }
    EXPECT_EQ(visited, order);
    EXPECT_EQ(w.focusWidget(), w.exitButton());
    EXPECT_EQ(remindedAfter, (QStringList{"In_Pack|inform|Сообщение|" + kInPackReminder,
                                          "Cena10|inform|Сообщение|" + kCena10Reminder}));
    // Shown only: code, balance, marks and discounts take no typing.
    for (const char* f : {"Kod", "KolPut", "MinMet", "Skid"}) EXPECT_TRUE(w.field(QString::fromLatin1(f))->isReadOnly()) << f;
}

TEST_F(GoodsWindowsTest, EditorTypingIsStoredByTheExitAndByTheNavigatorWhichCloses)
{
    const qint64 first = goods().asInt(Goods::Kod);
    {
        app::GoodsEditorWindow w(ctx(), rate);
        w.show();
        QLineEdit* name = w.field("Name");
        name->selectAll();
        // selectAll before typing replaces the old value; later the Cena4 check shows that "12,5",
        // with a comma, is stored as 12.5.
        type(name, QStringLiteral("Ручка шариковая синяя"));
        QLineEdit* price = w.field("Cena4");
        price->selectAll();
        type(price, QStringLiteral("12,5"));
        // A click on the "Скидки" text flips the discounts.
        const QString discountsBefore = w.field("Skid")->text();
        QTest::mouseClick(w.discountsLabel(), Qt::LeftButton);
        // Only a change of the Skid text is checked, not which way it flipped.
        EXPECT_NE(w.field("Skid")->text(), discountsBefore);
        w.exitButton()->click();
        EXPECT_FALSE(w.isVisible());
    }
    // After the exit the shared view is back in Browse, and both the store (through storedName)
    // and the located record carry the typed values.
    EXPECT_EQ(goods().state(), store::ViewState::Browse);
    EXPECT_EQ(storedName(first), QStringLiteral("Ручка шариковая синяя"));
    ASSERT_TRUE(goods().locate(Goods::Kod, first));
    EXPECT_DOUBLE_EQ(goods().asDouble(Goods::Cena4), 12.5);

    // The popup's keys work from any field: F6 stores and leaves.
    {
        app::GoodsEditorWindow w(ctx(), rate);
        w.show();
        // The window is made active before F6 is sent, since Qt fires window-wide shortcuts only
        // for the active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QLineEdit* fab = w.field("Fab");
        fab->setFocus();
        fab->selectAll();
        type(fab, QStringLiteral("Фабрика «Восход»"));
        QTest::keyClick(fab, Qt::Key_F6);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(goods().state(), store::ViewState::Browse);
        EXPECT_EQ(goods().asString(Goods::Fab), QStringLiteral("Фабрика «Восход»"));
    }

    // "Пересчет по % и $": levels 1 … 3 from Cena4 at the rate and percents.
    {
        app::GoodsEditorWindow w(ctx(), rate);
        w.show();
        w.recalculate();
        EXPECT_EQ(w.field("Cena1")->text(), QStringLiteral("381.25"));   // 30.5 × 12.5
        EXPECT_EQ(w.field("Cena3")->text(), QStringLiteral("388.88"));   // × 102 % = 388.875
    }

    // "Цену в остатки =>>" stores the typed price first and sends that one to the lots.
    {
        app::GoodsEditorWindow w(ctx(), rate);
        w.show();
        QLineEdit* price = w.field("Cena1");
        price->selectAll();
        type(price, QStringLiteral("77,4"));
        // The button must first post the typed 77,4 to Tovar; every KARTA row with Kod_Tovar equal
        // to first must then hold that price in Cena_Prodag.
        w.findChild<QPushButton*>(QStringLiteral("ButtonPriceToStock"))->click();
        EXPECT_EQ(goods().state(), store::ViewState::Browse);
        EXPECT_DOUBLE_EQ(goods().asDouble(Goods::Cena1), 77.4);
        store::View lots(session->dataModule().store(), store::Db::RedoRazuSpider, "KARTA");
        lots.open();
        int seen = 0;
        for (lots.first(); !lots.eof(); lots.next()) {
            if (lots.asInt("Kod_Tovar") != first) continue;
            ++seen;
            EXPECT_DOUBLE_EQ(lots.asDouble("Cena_Prodag"), 77.4);
        }
        // The count guards against the loop passing because no lot of this goods exists.
        EXPECT_GT(seen, 0);
        w.exitButton()->click();
    }

    // A navigator button stores the edit, acts, and closes the editor.
    {
        app::GoodsEditorWindow w(ctx(), rate);
        w.show();
        // Without selectAll, "-X" is added to the existing text; the article is read back from the
        // field, so the check does not depend on the demo data's value.
        type(w.field("Artikul"), QStringLiteral("-X"));
        const QString article = w.field("Artikul")->text();
        // Next moves the shared view off the edited record, so the test locates first again to
        // read what was stored.
        w.navButton(app::GoodsEditorWindow::Next)->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_NE(goods().asInt(Goods::Kod), first);
        ASSERT_TRUE(goods().locate(Goods::Kod, first));
        EXPECT_EQ(goods().asString(Goods::Artikul), article);
    }
    // None of the flows above may raise any message; if one does, the joined list is printed.
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

TEST_F(GoodsWindowsTest, ARefusedStoreShowsWhyAndKeepsEverythingTyped)
{
    const qint64 code = goods().asInt(Goods::Kod);
    // The name is taken from the store before any editing, for the comparison after the refused
    // post.
    const QString original = storedName(code);
    app::GoodsEditorWindow w(ctx(), rate);
    w.show();

    // A text the field cannot hold: shown, kept, and the field has the focus.
    QLineEdit* pack = w.field("In_Pack");
    pack->selectAll();
    // The text "два" is not a number. Enter must show one error and keep focus in the field;
    // saveItem then refuses again, making a second error, and the typed text stays.
    type(pack, QStringLiteral("два"));
    // Enter refuses it once and stays in the field.
    QTest::keyClick(pack, Qt::Key_Return);
    ASSERT_EQ(prompt.of("error").size(), 1) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(prompt.of("error").first(), QStringLiteral("В поле «В упаковке I» нельзя записать «два»: нужно число, например 12,5."));
    EXPECT_EQ(w.focusWidget(), pack);
    EXPECT_FALSE(w.saveItem());
    EXPECT_EQ(prompt.of("error").size(), 2);
    EXPECT_EQ(pack->text(), QStringLiteral("два"));
    EXPECT_EQ(w.focusWidget(), pack);
    pack->selectAll();
    type(pack, QStringLiteral("3"));

    // The record changed meanwhile by a writer that bypassed the record lock:
    // the store refuses the post; the editor shows why and stays open with the edit.
    QLineEdit* name = w.field("Name");
    name->selectAll();
    type(name, QStringLiteral("Набор карандашей"));
    store::Store& s = session->dataModule().store();
    // Raising _ver straight through the engine makes the row look changed by another writer. The
    // editor's post is then refused, the view stays in Edit with the typed name, and the stored
    // name remains original.
    s.engine().exec(QStringLiteral("UPDATE %1 SET \"_ver\" = \"_ver\" + 1 WHERE \"Kod\" = %2")
                        .arg(s.table(store::Db::Basa, "TOVAR").qualified())
                        .arg(code));
    // The two earlier number errors are cleared so that only the error from the refused post is
    // counted.
    prompt.shown.clear();
    w.exitButton()->click();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(prompt.of("error").size(), 1) << prompt.shown.join('\n').toStdString();
    EXPECT_TRUE(prompt.of("error").first().contains(QStringLiteral("другим пользователем")));
    EXPECT_EQ(name->text(), QStringLiteral("Набор карандашей"));
    EXPECT_EQ(pack->text(), QStringLiteral("3"));
    EXPECT_EQ(goods().state(), store::ViewState::Edit);
    EXPECT_EQ(goods().asString(Goods::Name), QStringLiteral("Набор карандашей"));
    EXPECT_EQ(storedName(code), original);

    // The navigator's cancel gives the edit up and closes.
    w.navButton(app::GoodsEditorWindow::Cancel)->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(goods().state(), store::ViewState::Browse);
}

TEST_F(GoodsWindowsTest, LotCertificateWindowTakesACertificateFromTheList)
{
    // A receipt line of goods 1 and its certificate.
    store::Store& s = session->dataModule().store();
    store::View line(s, store::Db::RedoRazuSpider, "DETAIL");
    line.open();
    line.append();
    line.setValue("Kod_Tovar", goods().asInt(Goods::Kod));
    line.setValue("NAME", goods().asString(Goods::Name));
    line.post();
    store::View sertif(s, store::Db::Basa, "SERTIF");
    sertif.open();
    sertif.append();
    // The certificate has a Kod_Tovar other than the line's goods code; it is reached through the
    // list search, not through the line.
    sertif.setValue("Kod_Tovar", 424242);
    sertif.setValue("Num", QStringLiteral("ТЕСТ-777"));
    sertif.setValue("Name", QStringLiteral("ООО «Сертификация»"));
    sertif.post();
    session->settings().setChecked("CheckBoxSertif", true);

    app::LotCertificateWindow w(ctx(), stock::CertificateOwner::receiptLine(line.postedId()));
    w.show();
    ASSERT_TRUE(w.found());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Сертификат"));
    EXPECT_EQ(w.pages()->tabText(0), QStringLiteral("Сертификат"));
    EXPECT_EQ(w.pages()->tabText(1), QStringLiteral("Список"));
    // The panel grid starts empty, so the one row after chooseRow comes from the choice alone.
    EXPECT_EQ(w.panel()->grid()->model()->rowCount(), 0);
    // The label cycles; the search positions the list.
    QTest::mouseClick(w.searchLabel(), Qt::LeftButton);
    EXPECT_EQ(w.searchLabel()->text(), QStringLiteral(">>Учетный номер==>"));
    w.searchEdit()->setText(QStringLiteral("ТЕСТ-7"));
    const int row = w.list()->currentRow();
    ASSERT_GE(row, 0);
    // The single true answers the one confirmation; prompt.shown must then hold exactly that
    // question.
    prompt.yesNo = {true};
    w.chooseRow(row);
    EXPECT_EQ(w.panel()->grid()->model()->rowCount(), 1);
    EXPECT_EQ(w.panel()->form()->edit("Num")->text(), QStringLiteral("ТЕСТ-777"));
    EXPECT_EQ(prompt.shown, QStringList{"ask|Подтверждение|Выбрать сертификат?"});
    w.accept();
}

TEST_F(GoodsWindowsTest, PictureWindowShowsOnlyAReadableImageAndPrintsNothingYet)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString picture = data.filePath("box.png");
    ASSERT_TRUE(image.save(picture));
    // The file ends in .jpg but holds text, so the extension alone cannot make it load.
    const QString notPicture = data.filePath("box.jpg");
    {
        QFile f(notPicture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("не картинка");
    }
    app::PictureWindow w(ctx());
    w.show();
    QStringList service;
    // The entries checked are those of the submenu under the first menu-bar action, "Сервис".
    for (QAction* a : w.menu()->actions().first()->menu()->actions()) service << a->text();
    EXPECT_EQ(w.menu()->actions().first()->text(), QStringLiteral("Сервис"));
    EXPECT_EQ(service, (QStringList{"Загрузить текущее наименование", "Загрузить все наименования"}));

    w.loadFrom(picture);
    EXPECT_EQ(w.shownImage().size(), QSize(120, 90));
    EXPECT_EQ(w.sizeLabel()->text(), QStringLiteral("Размер картинки 120х90 pixel"));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    // A failed load raises one error and keeps the image and size label from the previous good
    // load, 120×90.
    w.loadFrom(notPicture);
    EXPECT_EQ(prompt.of("error").size(), 1);
    EXPECT_EQ(w.shownImage().size(), QSize(120, 90));
    EXPECT_EQ(w.sizeLabel()->text(), QStringLiteral("Размер картинки 120х90 pixel"));

    prompt.shown.clear();
    // The report button only informs, with a message containing "пока недоступна".
    w.findChild<QPushButton*>(QStringLiteral("ButtonReport"))->click();
    ASSERT_EQ(prompt.of("inform").size(), 1);
    EXPECT_TRUE(prompt.of("inform").first().contains(QStringLiteral("пока недоступна")));
    w.accept();
}

TEST_F(GoodsWindowsTest, Shots)
{
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    // Pictures are written only when LAVENTA_SHOTS names a folder; otherwise the test is skipped.
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS not set";
    QDir().mkpath(folder);
    // The window is resized and shown, and pending events are processed so layout and painting are
    // finished before grab.
    auto shoot = [&](QWidget& w, const char* file) {
        w.resize(1280, 1024);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(folder + QLatin1Char('/') + QLatin1String(file)));
    };
    {
        app::GoodsEditorWindow w(ctx(), rate);
        shoot(w, "goods-editor.png");
        // Cancel leaves the shared goods view out of Edit for the steps that follow.
        w.navButton(app::GoodsEditorWindow::Cancel)->click();
    }
    const qint64 code = goods().asInt(Goods::Kod);
    store::View& sertif = view("Sertif");
    const char* const certs[][4] = {
        {"Орган по сертификации продукции ООО «Тест-Стандарт», г. Екатеринбург, ул. Малышева, 101", "РОСС RU.АЯ46.Н12345", "77.99.01.001.Т.000123", "АО «Канцелярия»"},
        {"ФБУ «Уральский ЦСМ»", "РОСС RU.АВ28.Н00771", "66.01.02.000.М.000456", "ООО «Пишущие принадлежности»"},
    };
    // The two certificates are appended through the shared Sertif view, so the certificate window
    // has rows to show.
    for (const auto& c : certs) {
        sertif.append();
        sertif.setValue("Name", QString::fromUtf8(c[0]));
        sertif.setValue("Num", QString::fromUtf8(c[1]));
        sertif.setValue("Reg_Num", QString::fromUtf8(c[2]));
        sertif.setValue("Fab", QString::fromUtf8(c[3]));
        sertif.setValue("Date_Open", QDate(2026, 1, 15));
        sertif.setValue("Date_Close", QDate(2029, 1, 14));
        sertif.post();
    }
    {
        app::CertificateWindow w(ctx());
        shoot(w, "goods-certificates.png");
        w.accept();
    }
    {
        QImage image(480, 320, QImage::Format_RGB32);
        image.fill(QColor(240, 240, 250));
        QPainter p(&image);
        p.setBrush(QColor(30, 90, 200));
        p.drawRoundedRect(60, 120, 360, 60, 20, 20);
        p.setBrush(QColor(220, 60, 40));
        p.drawEllipse(380, 130, 40, 40);
        p.end();
        const QString path = data.filePath("pen.png");
        ASSERT_TRUE(image.save(path));
        app::PictureWindow w(ctx());
        w.loadFrom(path);
        // The size label must report the 480×320 image whatever the centring setting.
        w.centreButton()->setChecked(true);
        EXPECT_EQ(w.sizeLabel()->text(), QStringLiteral("Размер картинки 480х320 pixel"));
        shoot(w, "goods-picture.png");
        w.accept();
    }
    {
        store::View line(session->dataModule().store(), store::Db::RedoRazuSpider, "DETAIL");
        line.open();
        line.append();
        line.setValue("Kod_Tovar", code);
        line.setValue("NAME", goods().asString(Goods::Name));
        line.post();
        session->settings().setChecked("CheckBoxSertif", false);
        app::LotCertificateWindow w(ctx(), stock::CertificateOwner::receiptLine(line.postedId()));
        // Page 1 is the "Список" tab, as the certificate test showed.
        w.pages()->setCurrentIndex(1);
        shoot(w, "lot-certificates-list.png");
        w.accept();
    }
    // The picture steps must not raise any message either.
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}
