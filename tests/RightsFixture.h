#pragma once
// Runs operations by a user without one module right. Each run must be
// refused by the operation itself: the one message shown is the refusal
// naming that module, nothing is written, and no window or menu opens (one
// opened before the check would wait for a person: it is closed and counted
// as a fault).

#include "ScriptedPrompt.h"

#include "app/startup/Session.h"
#include "datamodule/DataModule.h"
#include "datamodule/DmView.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/engine/Engine.h"

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace lv::test {

class Refusals {
public:
    Refusals(app::Session& session, ScriptedPrompt& prompt) : m_session(session), m_prompt(prompt)
    {
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activePopupWidget()}) {
                if (!w) continue;
                ADD_FAILURE() << "opened " << w->metaObject()->className() << " before checking the right";
                w->close();
            }
        });
        m_watchdog.start(50);
    }

    // The logged-in user holds every right but `module` (0: every right).
    void withoutRight(int module)
    {
        store::View& user = m_session.dataModule().view(lv::store::DmView::User);
        ASSERT_TRUE(user.locate("Kod", m_session.access().loggedInUser()));
        QString access(255, QLatin1Char('1'));
        if (module > 0) access[module - 1] = QLatin1Char('0');
        user.edit();
        user.setValue("XFile", access);
        user.post();
    }

    // `what` names the command and what it would have written, for the trace.
    void expectRefused(const QString& what, int module, const std::function<void()>& run)
    {
        SCOPED_TRACE(what.toStdString() + " without module " + std::to_string(module));
        withoutRight(module);
        const quint64 written = m_session.dataModule().store().engine().writeMark();
        m_prompt.shown.clear();
        run();
        EXPECT_EQ(m_session.dataModule().store().engine().writeMark(), written) << "wrote without the right";
        ASSERT_EQ(m_prompt.shown.size(), 1) << m_prompt.shown.join('\n').toStdString();
        EXPECT_TRUE(m_prompt.shown.first().contains(QStringLiteral(" у Вас нет доступа к модулю:"))) << m_prompt.shown.first().toStdString();
        EXPECT_TRUE(m_prompt.shown.first().endsWith(QStringLiteral("[ %1 ]").arg(module))) << m_prompt.shown.first().toStdString();
        withoutRight(0);
    }

private:
    app::Session& m_session;
    ScriptedPrompt& m_prompt;
    QTimer m_watchdog;
};

} // namespace lv::test
