#pragma once
// The start-up progress window: a gauge from 0 to 100 and a label.

#include "platform/Prompt.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace lv::app {

class ProgressWindow : public QWidget, public platform::Progress {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* parent = nullptr);
    void setValue(int value) override;
    int value() const override;
    void setLabel(const QString& text) override;
    QString label() const;

private:
    void repaintNow();
    QProgressBar* m_bar;
    QLabel* m_label;
    int m_value = 0;   // the counter may pass 100; the gauge stays full
};

} // namespace lv::app
