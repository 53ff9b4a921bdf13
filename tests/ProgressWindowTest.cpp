#include "widgets/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

// The states the window painted, the text and the gauge, one entry for each
// new state (Qt may paint one state twice, the layout settling after it).
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget& window)
        : m_label(window.findChild<QLabel*>(QStringLiteral("L_Info"))),
          m_bar(window.findChild<QProgressBar*>(QStringLiteral("Progress")))
    {
        m_label->installEventFilter(this);
    }
    QStringList painted;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_label && e->type() == QEvent::Paint) {
            const QString state = QStringLiteral("%1|%2").arg(m_label->text()).arg(m_bar->value());
            if (painted.isEmpty() || painted.last() != state) painted << state;
        }
        return false;
    }

private:
    QLabel* m_label;
    QProgressBar* m_bar;
};

} // namespace

// The start steps the window twice for each of some two hundred tables in
// less time than one paint is worth: it paints at the pace, never loses the
// last state, and paints the filled gauge at once.
TEST(ProgressWindow, PaintsAtThePaceAndAlwaysShowsTheLastState)
{
    qint64 now = 1000;
    lv::app::ProgressWindow w(nullptr, lv::platform::PaintThrottle(40, [&] { return now; }));
    w.show();
    QApplication::processEvents();
    PaintLog log(w);

    for (int i = 1; i <= 183; ++i) {
        w.setLabel(QStringLiteral("Открывается таблица %1").arg(i));
        w.setValue(std::min(i, 99));
    }
    EXPECT_EQ(log.painted, QStringList{QStringLiteral("Открывается таблица 1|0")}) << log.painted.join(QLatin1Char('\n')).toStdString();

    // An interval later the next step paints, showing everything set before it.
    now += 39;
    w.setLabel(QStringLiteral("Открывается таблица 184"));
    EXPECT_EQ(log.painted.size(), 1);
    now += 1;
    w.setValue(99);
    EXPECT_EQ(log.painted.last(), QStringLiteral("Открывается таблица 184|99"));

    // The step that fills the gauge does not wait for the pace.
    w.setLabel(QStringLiteral("Главная форма..."));
    w.setValue(100);
    EXPECT_EQ(log.painted.last(), QStringLiteral("Главная форма...|100"));

    // A change passed over is painted when the event loop runs.
    const qsizetype before = log.painted.size();
    w.setLabel(QStringLiteral("Подключение баз данных..."));
    EXPECT_EQ(log.painted.size(), before);
    const QString shown = QStringLiteral("Подключение баз данных...|100");
    for (int round = 0; round < 10 && log.painted.last() != shown; ++round) QApplication::processEvents();
    EXPECT_EQ(log.painted.last(), shown);
}
