// The firm's windows on the demo shop: the chart of accounts with its
// context menu's keys, the firm details with their choice mark, consignor
// and the windows its buttons open, the firms' extra bank accounts; each
// opened offscreen as the program opens it (their pictures, and whether
// they stand on a small screen: ScreenFitTest).

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "ScriptedFirmQuestions.h"
#include "ScriptedPrompt.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "firm/FirmDetails.h"
#include "firm/ui/AccountInputWindow.h"
#include "firm/ui/BankAccountsWindow.h"
#include "firm/ui/BillTextWindow.h"
#include "firm/ui/ChartWindow.h"
#include "firm/ui/FirmCommands.h"
#include "firm/ui/FirmDetailsWindow.h"
#include "firm/ui/FirmPictureWindow.h"
#include "firm/ui/WarrantyWindow.h"
#include "stock/ui/RecordForm.h"
#include "stock/ui/ReferenceBookCommands.h"
#include "store/RecordByCode.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/PictureCanvas.h"
#include "widgets/ViewNavigator.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lv;
using lv::store::DmView;
using R = store::keys::Rekviz;

namespace {

// Opens the demo shop in a temporary directory with a scripted prompt. firm is the code of the
// record current in REKVIZ at that point.
class FirmWindowsTest : public ::testing::Test {
protected:
    // The first member, so the clock is set before the session opens the demo shop in SetUp.
    test::ClockAt clock{test::kTestDay};   // the demo shop's dates
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        firm = session->dataModule().view(DmView::REKVIZ).asInt(R::KOD);
    }
    store::rules::RuleContext& rules() { return session->rules(); }
    // Saves a 40×30 image of one colour as a file in the temporary directory and returns its path.
    QString picture(const char* name, Qt::GlobalColor colour)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = data.filePath(QLatin1String(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Looks the firm's record up by code on every call, so it sees what a window has stored.
    QVariant firmField(store::FieldKey field) { return store::RecordByCode(session->store(), R::table, R::KOD, firm).view.value(field); }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    test::ScriptedFirmQuestions firmQuestions;
    std::unique_ptr<app::Session> session;
    qint64 firm = 0;
};

TEST_F(FirmWindowsTest, TheChartWindowsKeysWalkTheLevelsAndChangeTheChart)
{
    // The third argument is the code the window first stands on, as the balances test shows with
    // 62; here it is empty.
    app::ChartWindow w(rules(), firmQuestions, {}, false);
    w.show();
    QApplication::setActiveWindow(&w);
    // The key clicks below reach the grid only when the window is active and the grid has focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTableView* grid = w.grid();
    grid->setFocus();
    // The top level. Only 60 is a folder, as the colour check below and its sub-accounts 60.1 and
    // 60.2 show.
    EXPECT_EQ(w.shownCodes(), (QStringList{"50", "51", "60", "600", "62", "71"}));

    // The codes stand right; a folder's code is navy.
    const int codeColumn = 0;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QModelIndex at = grid->model()->index(r, codeColumn);
        const bool folder = at.data().toString() == QLatin1String("60");
        EXPECT_EQ(at.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        EXPECT_EQ(at.data(Qt::ForegroundRole).value<QColor>() == QColor(0, 0, 128), folder) << at.data().toString().toStdString();
    }

    // The context menu, its keys, and where each is enabled.
    const std::pair<app::ChartWindow::Command, QString> menu[] = {
        {app::ChartWindow::Forward, "Вперед|Return"}, {app::ChartWindow::Back, "Назад|Esc"},
        {app::ChartWindow::NewAccount, "Новый счет|Ins"}, {app::ChartWindow::NewSubAccount, "Новый субсчет|Ctrl+Ins"},
        {app::ChartWindow::Edit, "Редактировать|Ctrl+Return"}, {app::ChartWindow::Remove, "Удалить|Del"},
    };
    // Each action's text and shortcut are joined by "|" to compare with the table.
    for (const auto& [command, text] : menu)
        EXPECT_EQ(w.action(command)->text() + QLatin1Char('|') + w.action(command)->shortcut().toString(), text);
    // All six actions sit on the grid itself, so their shortcuts fire while the grid has focus.
    EXPECT_EQ(grid->actions().size(), 6);

    // Enter on 50 does nothing; on the folder 60 it shows 60's accounts.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(w.levelParent().isEmpty());
    // Moves to 60 on the top level so that Return opens its sub-accounts.
    w.showLevel({}, QStringLiteral("60"));
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(w.levelParent(), QStringLiteral("60"));
    EXPECT_EQ(w.shownCodes(), (QStringList{"60.1", "60.2"}));
    // Esc goes back, standing on 60, and leaves the window open.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(w.levelParent().isEmpty());
    EXPECT_EQ(w.currentCode(), QStringLiteral("60"));
    EXPECT_TRUE(w.isVisible());

    // Insert: an account on the level shown; Ctrl+Insert: a sub-account of it.
    firmQuestions.accounts.answer({QStringLiteral("52"), QStringLiteral("Валютные счета")});
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(w.currentCode(), QStringLiteral("52"));
    firmQuestions.accounts.answer({QStringLiteral("52.1"), QStringLiteral("Доллары")});
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(w.levelParent(), QStringLiteral("52"));
    EXPECT_EQ(w.currentCode(), QStringLiteral("52.1"));
    // Ctrl+Enter: the code and the name edited.
    firmQuestions.accounts.answer({QStringLiteral("52.2"), QStringLiteral("Евро")});
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w.shownCodes(), QStringList{"52.2"});
    // The edit question was asked with the old code 52.1.
    EXPECT_EQ(firmQuestions.accounts.asked().back().code, QStringLiteral("52.1"));
    // Delete, answered yes: the level is empty, and Esc still leads back.
    prompt.yesNo = {true};
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_TRUE(w.shownCodes().isEmpty());
    // On the now-empty level the four commands that need a current account are disabled.
    for (auto c : {app::ChartWindow::NewSubAccount, app::ChartWindow::Edit, app::ChartWindow::Remove, app::ChartWindow::Forward})
        EXPECT_FALSE(w.action(c)->isEnabled()) << c;
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(w.currentCode(), QStringLiteral("52"));
    EXPECT_FALSE(w.action(app::ChartWindow::Forward)->isEnabled());   // no longer a folder

    // The searches move within the level.
    // (typed as the box tells it: the test keyboard types no Cyrillic)
    w.nameSearch()->setText(QStringLiteral("расчеты с под"));
    // setText alone does not emit textEdited, so the signal is emitted as typing would emit it.
    emit w.nameSearch()->textEdited(w.nameSearch()->text());
    EXPECT_EQ(w.currentCode(), QStringLiteral("71"));
    // Back on the top level (50, 51, 52, 60, 600, 62, 71), the first code starting with 6 is 60.
    QTest::keyClicks(w.codeSearch(), QStringLiteral("6"));
    EXPECT_EQ(w.currentCode(), QStringLiteral("60"));

    // "Выбор" marks the choice and closes.
    w.choose();
    // Tag 1 marks that the window was closed by its choice.
    EXPECT_EQ(w.tag(), 1);
    EXPECT_EQ(w.chosen(), QStringLiteral("60"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(prompt.of("error"), QStringList{});
}

// The code box keeps the owner's code and its point and takes at most three
// letters or digits after it; nothing typed after them is no code.
TEST_F(FirmWindowsTest, TheCodeBoxKeepsTheOwnersCodeAndTakesThreeLettersOrDigits)
{
    // With owner 60 the code box starts as "60.", which does not yet count as a code.
    app::AccountInputWindow w({.caption = QStringLiteral("Новый счет"), .owner = QStringLiteral("60"), .ownerName = QStringLiteral("Поставщики")});
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QLineEdit* code = w.codeBox();
    EXPECT_EQ(code->text(), QStringLiteral("60."));
    EXPECT_TRUE(w.typed().code.isEmpty());
    // Trace: 1, a and 2 are taken. The hyphen is refused, and 3 would be a fourth character after
    // the point, so it is refused too, leaving "60.1a2".
    QTest::keyClicks(code, QStringLiteral("1a2-3"));
    EXPECT_EQ(code->text(), QStringLiteral("60.1a2"));
    EXPECT_EQ(w.typed().code, QStringLiteral("60.1a2"));
    // Six backspaces remove only the three typed characters. The owner's prefix "60." cannot be
    // erased.
    for (int i = 0; i < 6; ++i) QTest::keyClick(code, Qt::Key_Backspace);
    EXPECT_EQ(code->text(), QStringLiteral("60."));
    // Even typed at Home, the digit lands after the owner's point.
    QTest::keyClick(code, Qt::Key_Home);
    QTest::keyClicks(code, QStringLiteral("7"));
    EXPECT_EQ(code->text(), QStringLiteral("60.7"));
    // Typing over the whole selection replaces only the part after the prefix.
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("8"));
    EXPECT_EQ(code->text(), QStringLiteral("60.8"));
    w.nameBox()->setText(QStringLiteral("Прочие"));
    EXPECT_EQ(w.typed().name, QStringLiteral("Прочие"));
}

TEST_F(FirmWindowsTest, TheChartShowsTheBalancesOfTheCurrentAccount)
{
    // Closing balances in OstShet for accounts 50 and 62. The balance grid must follow the current
    // account: one row for 62, one for 50 and none for 51.
    store::View ost(session->store(), store::Db::Account, QStringLiteral("OstShet"));
    ost.open();
    for (auto [shet, sum] : {std::pair{"50", 1500.0}, std::pair{"62", 320.5}}) {
        ost.append();
        ost.setValue("Shet", QString::fromLatin1(shet));
        ost.setValue("SumClose", sum);
        ost.post();
    }
    app::ChartWindow w(rules(), firmQuestions, QStringLiteral("62"), false);
    EXPECT_EQ(w.currentCode(), QStringLiteral("62"));
    ASSERT_NE(w.balanceGrid(), nullptr);
    QAbstractItemModel* m = w.balanceGrid()->model();
    ASSERT_EQ(m->rowCount(), 1);
    w.showLevel({}, QStringLiteral("50"));
    ASSERT_EQ(m->rowCount(), 1);
    w.showLevel({}, QStringLiteral("51"));
    EXPECT_EQ(m->rowCount(), 0);
}

TEST_F(FirmWindowsTest, TheFirmWindowsMarkIsSetOnlyByItsChoiceAndWhatWasTypedIsStored)
{
    firm::FirmDetails details(rules(), firmQuestions);
    // The window edits the same firm as details and is given the data directory.
    app::FirmDetailsWindow w(rules(), details, data.path());
    w.show();
    EXPECT_EQ(w.tag(), 0);
    EXPECT_EQ(w.form()->edit(R::NAME)->text(), firmField(R::NAME).toString());
    QLineEdit* address = w.form()->edit(R::ADRES);
    address->setText(QStringLiteral("170000, г. Тверь, пр. Ленина, д. 1"));
    // Emitted by hand, because setText does not emit textEdited and the form would not count the
    // text as typed.
    emit address->textEdited(address->text());
    // Closing with the close box stores the typed address but leaves tag 0.
    w.close();   // the close box
    EXPECT_EQ(w.tag(), 0);
    EXPECT_EQ(firmField(R::ADRES).toString(), QStringLiteral("170000, г. Тверь, пр. Ленина, д. 1"));

    w.show();
    w.choose();
    EXPECT_EQ(w.tag(), 1);
    // Showing the window again clears the mark back to 0.
    w.show();
    EXPECT_EQ(w.tag(), 0);

    // "...": the consignor chosen among the clients, its name shown.
    const qint64 client = test::firstCode(*session, store::Db::Basa, "KLIENT_");
    firmQuestions.clients.answer(client);
    w.chooseConsignor();
    EXPECT_EQ(firmField(R::Kod_GruzOut).toLongLong(), client);
    EXPECT_EQ(w.form()->edit(R::Kod_GruzOut)->text(), QString::number(client));
    EXPECT_EQ(w.consignorName()->text(),
              store::RecordByCode(session->store(), store::keys::Klient::table, client).view.asString(store::keys::Klient::NAME));
    w.reject();
}

TEST_F(FirmWindowsTest, TheFirmsButtonsOpenTheLogoTheBillTextAndTheWarrantyCardOfTheFirmShown)
{
    firm::FirmDetails details(rules(), firmQuestions);
    // A second firm for the bill text's navigator.
    store::View& firms = session->dataModule().view(DmView::REKVIZ);
    // A second firm, so that Next in the bill text window has a record to move to. Locating the
    // first firm again makes it current for the windows.
    firms.append();
    firms.setValue(R::NAME, QStringLiteral("ИП Второй"));
    firms.post();
    ASSERT_TRUE(firms.locate(R::KOD, firm));
    const QString red = picture("logo.png", Qt::red);
    app::FirmDetailsWindow w(rules(), details, data.path());
    QStringList opened;
    // Runs on each window the firm window opens. The script is queued with a zero timer, so it
    // runs on the next event-loop pass with the window up; the window is rejected after each
    // script.
    w.beforeShow = [&](QDialog& window) {
        opened << window.windowTitle();
        QTimer::singleShot(0, &window, [&] {
            if (auto* logo = qobject_cast<app::FirmPictureWindow*>(&window)) {
                logo->previewFile(red);
                EXPECT_FALSE(logo->preview()->pixmap().isNull());
                logo->loadFrom(red);
                EXPECT_FALSE(logo->logo()->image().isNull());
            } else if (auto* text = qobject_cast<app::BillTextWindow*>(&window)) {
                EXPECT_EQ(text->shownFirm(), firm);
                text->text()->setPlainText(QStringLiteral("Счет действителен 3 дня."));
                text->navigator()->run(app::ViewNavigator::Next);
                EXPECT_NE(text->shownFirm(), firm);
                EXPECT_TRUE(text->text()->toPlainText().isEmpty());
            } else if (auto* card = qobject_cast<app::WarrantyWindow*>(&window)) {
                card->textBox(0)->setPlainText(QStringLiteral("ГАРАНТИЙНЫЙ ТАЛОН"));
                card->textBox(3)->setPlainText(QStringLiteral("Подпись"));
                // The preview shows an inform message, which is checked after the windows close.
                card->preview();
                card->loadPicture(red);
                EXPECT_FALSE(card->picture()->image().isNull());
            }
            window.reject();
        });
    };
    w.openLogo();
    w.openBillText();
    // The bill text window moved to the second firm, so the first firm is located again before the
    // warranty window opens.
    ASSERT_TRUE(firms.locate(R::KOD, firm));
    w.openWarranty();
    EXPECT_EQ(opened, (QStringList{"Картинка", "Текст в счёт-заказ", "Оформление гарантийного талона"}));

    // The stored logo and the card's picture must equal the file's exact bytes.
    QFile file(red);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(details.logo(firm), bytes);
    EXPECT_EQ(details.billText(firm), QStringLiteral("Счет действителен 3 дня."));
    const firm::WarrantyCard card = details.warranty(firm);
    EXPECT_EQ(card.texts.title, QStringLiteral("ГАРАНТИЙНЫЙ ТАЛОН"));
    EXPECT_EQ(card.texts.footer, QStringLiteral("Подпись"));
    EXPECT_EQ(card.picture, bytes);
    // The preview says plainly that the card is not printed yet.
    ASSERT_EQ(prompt.of("inform").size(), 1);
    EXPECT_TRUE(prompt.of("inform").first().contains(QStringLiteral("пока не сделана")));
    EXPECT_TRUE(prompt.of("error").isEmpty()) << prompt.shown.join('\n').toStdString();
}

TEST_F(FirmWindowsTest, TheBankAccountsWindowShowsTheFirmsAccountsWithTheirBankAndType)
{
    using S = store::keys::Rs;
    // Adds a second kind of account to TIPSHET and keeps its code for the type box.
    store::View kinds(session->store(), store::Db::Account, QStringLiteral("TIPSHET"));
    kinds.open();
    kinds.append();
    kinds.setValue("Name", QStringLiteral("Валютный"));
    kinds.post();
    const qint64 currency = kinds.asInt("Kod");

    app::BankAccountsWindow w(rules(), {});
    w.show();
    QAbstractItemModel* m = w.grid()->model();
    // The demo shop has one extra account for the firm. Its bank and type are shown through the
    // BankName and TypeName columns.
    ASSERT_EQ(m->rowCount(), 1);
    const int bankColumn = w.accounts().fieldIndex(QStringLiteral("BankName"));
    const int typeColumn = w.accounts().fieldIndex(QStringLiteral("TypeName"));
    EXPECT_EQ(m->index(0, bankColumn).data().toString(), QStringLiteral("ПАО «Верхневолжский банк», г. Тверь"));
    EXPECT_EQ(m->index(0, typeColumn).data().toString(), QStringLiteral("Рублевый"));
    EXPECT_EQ(w.typeBox()->currentText(), QStringLiteral("Рублевый"));

    // The type chosen in its box is stored at once.
    w.typeBox()->setCurrentIndex(w.typeBox()->findData(currency));
    w.setLookup(false, currency);
    EXPECT_EQ(m->index(0, typeColumn).data().toString(), QStringLiteral("Валютный"));
    // A new account belongs to the firm shown.
    ASSERT_TRUE(w.navigator()->run(app::ViewNavigator::Insert));
    w.accounts().setValue(S::RS, QStringLiteral("40702840563000000001"));
    ASSERT_TRUE(w.navigator()->run(app::ViewNavigator::Post));
    w.reject();
    // A fresh view over RS checks what was stored. The new account belongs to the firm, and the
    // demo account now has the type chosen in the box.
    store::View rs(session->store(), store::Db::Account, QStringLiteral("RS"));
    rs.open();
    ASSERT_TRUE(rs.locate(S::RS, QStringLiteral("40702840563000000001")));
    EXPECT_EQ(rs.asInt(S::Kod_Klienta), firm);
    ASSERT_TRUE(rs.locate(S::RS, QStringLiteral("40702810563000007733")));
    EXPECT_EQ(rs.asInt(S::Tip), currency);
}

} // namespace
