// The program's own message boxes driven by the keyboard: Enter on a
// question gives the answer the question names as its default; on the login
// window a key that closes a message never acts on the window behind it,
// and a fresh key press tries again.

#include "DemoSession.h"
#include "ScriptedPrompt.h"

#include "access/Access.h"
#include "app/DemoShop.h"
#include "app/startup/Session.h"
#include "app/ui/LoginWindow.h"
#include "platform/PathMapper.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/View.h"
#include "widgets/MessagePrompt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using lv::store::DmView;

using namespace lv;

namespace {

int attempts(store::Store& s)
{
    store::View g(s, store::Db::Basa, QStringLiteral("GURNAL"));
    g.open();
    int n = 0;
    for (g.first(); !g.eof(); g.next())
        if (g.asString(QStringLiteral("InfoOld")).startsWith(QStringLiteral("Попытка входа в систему:{"))) ++n;
    return n;
}

// Closes every message box that opens with Enter, as a person would, and
// counts them.
struct MessageCloser {
    int closed = 0;
    QString lastText;
    QTimer timer;
    MessageCloser()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    ++closed;
                    lastText = box->text();
                    QTest::keyPress(box, Qt::Key_Return);   // released later, on whatever is behind
                    return;
                }
        });
        timer.start(10);
    }
};

void press(QWidget* w, bool autoRepeat)
{
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
    QApplication::sendEvent(w, &e);
}

void release(QWidget* w, bool autoRepeat)
{
    QKeyEvent e(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(MessagePrompt, EnterGivesTheQuestionsDefaultAnswer)
{
    using Answer = platform::Prompt::Answer;
    const struct {
        Answer byDefault;
        bool expected;
    } cases[] = {{Answer::Yes, true}, {Answer::No, false}};
    app::MessagePrompt boxes;
    for (const auto& c : cases) {
        MessageCloser closer;
        const bool answer = boxes.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Работаем с флешки?"), c.byDefault);
        EXPECT_EQ(closer.closed, 1);
        EXPECT_EQ(closer.lastText, QStringLiteral("Работаем с флешки?"));
        EXPECT_EQ(answer, c.expected) << (c.byDefault == Answer::Yes ? "default Yes" : "default No");
    }
    // Without a default named, Enter answers Yes as before.
    MessageCloser closer;
    EXPECT_TRUE(boxes.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Закрыть приложение?")));
}

TEST(LoginWindow, EnterOnTheRefusalClosesItOnlyAndAFreshEnterTriesAgain)
{
    QTemporaryDir data;
    test::ScriptedPrompt quiet;
    auto session = test::openDemoShop(data.path(), quiet);
    app::MessagePrompt boxes;
    access::Access access(session->dataModule(), boxes, [] { return 1; }, [] { return QStringLiteral("C:\\Ziviz.Db\\Db"); });
    app::LoginWindow login(access, session->dataModule().view(DmView::User));
    login.show();
    QApplication::processEvents();
    auto* password = login.findChild<QLineEdit*>();
    ASSERT_NE(password, nullptr);
    store::Store& s = session->dataModule().store();
    const int before = attempts(s);

    MessageCloser closer;
    password->setFocus();
    password->setText(QStringLiteral("999"));
    press(password, false);
    EXPECT_EQ(closer.closed, 1);
    EXPECT_EQ(closer.lastText, QStringLiteral("Доступ заблокирован - обратитесь к администратору!"));
    EXPECT_EQ(attempts(s), before + 1);

    // The key that closed the message is still held: its repeats, then its
    // release, reach the window behind.
    for (int i = 0; i < 3; ++i) {
        release(password, true);
        press(password, true);
    }
    release(password, false);
    QApplication::processEvents();
    EXPECT_EQ(closer.closed, 1);
    EXPECT_EQ(attempts(s), before + 1);

    // A fresh press is a new attempt (it waits: the refusal was a moment ago).
    press(password, false);
    release(password, false);
    EXPECT_EQ(closer.closed, 2);
    EXPECT_EQ(attempts(s), before + 2);
    login.hide();
}
