#pragma once
// The start-up progress window: a gauge from 0 to 100 and a label.
// The start steps it for each of some two hundred tables, far faster than
// anyone reads it, so it paints at the throttle's pace; the step that fills
// the gauge paints at once.

#include "platform/PaintThrottle.h"
#include "platform/Prompt.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace lv::app {

class ProgressWindow : public QWidget, public platform::Progress {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr, platform::PaintThrottle throttle = platform::PaintThrottle());
    void setValue(int value) override;
    int value() const override;
    void setLabel(const QString& text) override;
    QString label() const;

private:
    // Paints the change now when the pace allows it or it fills the gauge.
    void showChange(bool filled);
    // Puts the state into the widgets.
    void apply();
    void repaintNow();
    platform::PaintThrottle m_throttle;
    QTimer m_pending;   // shows a state passed over once the event loop runs
    QProgressBar* m_bar;
    QLabel* m_label;
    // The state last set; the widgets take it when it is painted.
    int m_value = 0;   // the counter may pass 100; the gauge stays full
    QString m_text = QStringLiteral("Загружается...");
};

} // namespace lv::app
