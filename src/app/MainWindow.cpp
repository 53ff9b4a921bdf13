#include "app/MainWindow.h"

#include "app/startup/Startup.h"
#include "app/ui/LoginWindow.h"
#include "app/ui/StartupWindows.h"
#include "config/Access.h"
#include "config/Settings.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace lv::app {

namespace {
const QString kTitle = QStringLiteral("Лавента - 2007");
}

MainWindow::MainWindow(Startup& startup, StartupWindows& ui, config::Access& access, config::Settings& settings,
                       platform::Prompt& prompt, QWidget* parent)
    : QMainWindow(parent), m_startup(startup), m_ui(ui), m_access(access), m_settings(settings), m_prompt(prompt)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kTitle);
    auto* access_ = menuBar()->addMenu(QStringLiteral("Доступ"));
    access_->addAction(QStringLiteral("Смена пользователя"), this, [this] { guarded(17, [this] { changeUser(); }); });
    auto* setup = menuBar()->addMenu(QStringLiteral("Настройка"));
    setup->addAction(QStringLiteral("Параметры системы"), this, [this] { guarded(255, [this] { settingsWindow(); }); });
    auto* reports = menuBar()->addMenu(QStringLiteral("Отчеты"));
    reports->addAction(QStringLiteral("Журнал событий"), this, [this] { guarded(84, [this] { journalWindow(); }); });
    auto* db = menuBar()->addMenu(QStringLiteral("Управление Базой Данных"));
    db->addAction(QStringLiteral("Перейти в другую БД"), this, &MainWindow::switchPoint);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_info = new QLabel(central);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setWordWrap(true);
    layout->addWidget(m_info);
    setCentralWidget(central);
    m_operator = new QLabel(QStringLiteral("[Оператор]"), this);
    m_operator->setObjectName(QStringLiteral("StaticTextOperator"));
    statusBar()->addPermanentWidget(m_operator);
    resize(900, 560);

    m_ui.statusSink = [this](const QString& text) {
        setWindowTitle(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    showPoint();
}

QString MainWindow::operatorText() const
{
    return m_operator->text();
}

void MainWindow::guarded(int module, const std::function<void()>& command)
{
    if (!m_access.checkModule(module)) return;
    try {
        command();
    } catch (const store::StoreError& e) {
        m_prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

bool MainWindow::firstLogin()
{
    LoginWindow login(m_access, m_startup.dataModule().view(QStringLiteral("User")), this);
    login.exec();
    m_access.journalFirstLogin(login.admitted());
    if (!login.admitted()) return false;
    m_operator->setText(QLatin1Char('[') + m_access.userName() + QLatin1Char(']'));
    return true;
}

void MainWindow::changeUser()
{
    const qint64 previous = m_access.userCode();
    LoginWindow login(m_access, m_startup.dataModule().view(QStringLiteral("User")), this);
    login.exec();
    if (login.admitted()) {
        m_operator->setText(QLatin1Char('[') + m_access.userName() + QLatin1Char(']'));
    } else {
        m_access.locateUser(previous);   // the previous user stays current
    }
}

void MainWindow::settingsWindow()
{
    const qint64 user = m_access.userCode();
    if (openSettingsWindow) openSettingsWindow();
    m_startup.dataModule().relinkCertificates(m_settings.checked(QStringLiteral("CheckBoxSertif")));
    m_access.locateUser(user);   // the users page may have moved the view
}

void MainWindow::journalWindow()
{
    if (openJournalWindow) openJournalWindow();
}

void MainWindow::showPoint()
{
    m_pointCode = m_startup.pointCode();
    SelectionModel& s = m_startup.selection();
    int open = 0;
    for (int i = 0; i < m_startup.dataModule().count(); ++i)
        if (m_startup.dataModule().viewAt(i).isOpen()) ++open;
    m_info->setText(QStringLiteral("<h2>Лавента</h2><p>Торговая точка: <b>%1</b> (код %2)</p>"
                                   "<p>Каталог: %3<br>Справочники: %4</p>"
                                   "<p>Открыто таблиц модуля данных: %5</p>"
                                   "<p><i>Рабочие места (продажи, приход, касса, отчёты) появятся в следующих версиях.</i></p>")
                        .arg(s.currentName().toHtmlEscaped())
                        .arg(m_pointCode)
                        .arg(m_startup.pointDirectory().toHtmlEscaped(), s.referenceDirectory().toHtmlEscaped())
                        .arg(open));
}

void MainWindow::switchPoint()
{
    m_startup.switchPoint();
    setWindowTitle(kTitle);
    showPoint();
}

} // namespace lv::app
