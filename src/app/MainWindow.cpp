#include "app/MainWindow.h"

#include "app/startup/Startup.h"
#include "app/ui/StartupWindows.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QVBoxLayout>

namespace lv::app {

namespace {
const QString kTitle = QStringLiteral("Лавента - 2007");
}

MainWindow::MainWindow(Startup& startup, StartupWindows& ui, QWidget* parent)
    : QMainWindow(parent), m_startup(startup), m_ui(ui)
{
    setWindowTitle(kTitle);
    auto* db = menuBar()->addMenu(QStringLiteral("Управление Базой Данных"));
    db->addAction(QStringLiteral("Перейти в другую БД"), this, &MainWindow::switchPoint);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_info = new QLabel(central);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setWordWrap(true);
    layout->addWidget(m_info);
    setCentralWidget(central);
    resize(900, 560);

    m_ui.statusSink = [this](const QString& text) {
        setWindowTitle(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    showPoint();
}

void MainWindow::showPoint()
{
    m_pointCode = m_startup.pointCode();
    SelectionModel& s = m_startup.selection();
    m_info->setText(QStringLiteral("<h2>Лавента</h2><p>Торговая точка: <b>%1</b> (код %2)</p>"
                                   "<p>Каталог: %3<br>Справочники: %4</p>"
                                   "<p>Открыто таблиц модуля данных: %5</p>"
                                   "<p><i>Рабочие места (продажи, приход, касса, отчёты) появятся в следующих версиях.</i></p>")
                        .arg(s.currentName().toHtmlEscaped())
                        .arg(m_pointCode)
                        .arg(m_startup.pointDirectory().toHtmlEscaped(), s.referenceDirectory().toHtmlEscaped())
                        .arg([this] {
                            int n = 0;
                            for (int i = 0; i < m_startup.dataModule().count(); ++i)
                                if (m_startup.dataModule().viewAt(i).isOpen()) ++n;
                            return n;
                        }()));
}

void MainWindow::switchPoint()
{
    m_startup.switchPoint();
    setWindowTitle(kTitle);
    showPoint();
}

} // namespace lv::app
