#include "widgets/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace lv::app {

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Загружается программа ..."));
    setObjectName(QStringLiteral("Form_Open"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Загружается программа ..."), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("Progress"));
    m_bar->setRange(0, 100);
    m_label = new QLabel(QStringLiteral("Загружается..."), this);
    m_label->setObjectName(QStringLiteral("L_Info"));
    m_label->setMinimumWidth(420);
    layout->addWidget(title);
    layout->addWidget(m_bar);
    layout->addWidget(m_label);
    setStyleSheet(QStringLiteral("lv--app--ProgressWindow, QWidget#Form_Open { border: 1px solid gray; }"));
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void ProgressWindow::repaintNow()
{
    if (isVisible()) {
        repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void ProgressWindow::setValue(int value)
{
    m_bar->setValue(std::clamp(value, 0, 100));
    m_value = value;
    repaintNow();
}

int ProgressWindow::value() const
{
    return m_value;
}

void ProgressWindow::setLabel(const QString& text)
{
    m_label->setText(text);
    repaintNow();
}

QString ProgressWindow::label() const
{
    return m_label->text();
}

} // namespace lv::app
