/*
 * Shows a frameless, always-on-top start-up window with a bold title, a 0–100 gauge and a label,
 * centred on the primary screen. setValue and setLabel only store the new state, and showChange
 * decides when the widgets take it. When the throttle allows a paint, or the gauge has just
 * filled, the state is applied and painted at once. Otherwise a zero-interval single-shot timer
 * applies it when the event loop next runs. Both paths tell the throttle that a paint happened, so
 * its pace counts from the last state applied.
 */
#include "widgets/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace lv::app {

ProgressWindow::ProgressWindow(QWidget* parent, platform::PaintThrottle throttle)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_throttle(std::move(throttle))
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
    m_label = new QLabel(m_text, this);
    m_label->setObjectName(QStringLiteral("L_Info"));
    m_label->setMinimumWidth(420);
    layout->addWidget(title);
    layout->addWidget(m_bar);
    layout->addWidget(m_label);
    setStyleSheet(QStringLiteral("lv--app--ProgressWindow, QWidget#Form_Open { border: 1px solid gray; }"));
    adjustSize();
    // The window is centred using the size adjustSize just computed; with no primary screen it
    // stays where it was placed.
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    // A queued state is applied without repaintNow, because the running event loop paints it in
    // the usual way.
    connect(&m_pending, &QTimer::timeout, this, [this] {
        m_throttle.painted();
        apply();
    });
}

void ProgressWindow::repaintNow()
{
    if (isVisible()) {
        repaint();
        // A repaint alone may not show while start-up keeps the loop busy, so pending events are
        // processed too. User input is excluded so that clicks cannot act during loading.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void ProgressWindow::apply()
{
    // The gauge repaints itself at once on every new percent: the widgets
    // take the state with painting held, and the window paints them together.
    setUpdatesEnabled(false);
    m_bar->setValue(std::clamp(m_value, 0, 100));
    m_label->setText(m_text);
    setUpdatesEnabled(true);
}

void ProgressWindow::showChange(bool filled)
{
    if (m_throttle.changed() || filled) {
        m_throttle.painted();
        // Any queued apply is stopped, because the state it would show is being applied now.
        m_pending.stop();
        apply();
        repaintNow();
    } else {
        // Passed over: shown by the next paint, or as soon as the event loop runs.
        m_pending.start();
    }
}

void ProgressWindow::setValue(int value)
{
    // This is true only on the step that reaches 100 from below. For example, 99 then 100 paints
    // at once, but 100 then 101 (the gauge already full) goes through the throttle.
    const bool filled = value >= 100 && m_value < 100;
    m_value = value;
    showChange(filled);
}

int ProgressWindow::value() const
{
    return m_value;
}

void ProgressWindow::setLabel(const QString& text)
{
    m_text = text;
    showChange(false);
}

QString ProgressWindow::label() const
{
    return m_text;
}

} // namespace lv::app
