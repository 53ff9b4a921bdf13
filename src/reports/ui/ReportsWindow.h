#pragma once
// "Модуль аналитических отчетов по бизнесу": the period, the choices every
// report reads ("Экран", the payment method, the firm, "ПО", "Доход"), the
// day's record, and a button per report. The window only gathers these and
// shows the run's progress; each button's questions and report are the
// reports subsystem's (ReportButtons). The main menu presses the same
// buttons on a window it never shows.

#include "reports/ReportChoices.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QWidget;

namespace lv::platform {
class PathMapper;
}
namespace lv::sales {
class PeriodPickers;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::reports::ui {

class ReportButtons;

class ReportsWindow : public QDialog {
    Q_OBJECT
public:
    // `periods`: the main window's period, kept in step with the window's
    // pickers (none: the window keeps its own, starting today).
    ReportsWindow(store::rules::RuleContext& rules, sales::PeriodPickers* periods, QWidget* parent = nullptr);
    ~ReportsWindow() override;

    ReportChoices choices() const;
    void setPeriod(const QDate& from, const QDate& to);
    // Runs the button with this caption as a click would (with its questions).
    bool press(const QString& caption);
    ReportButtons& buttons() { return *m_buttons; }
    // Where the other trading points' directories are (the all-points reports).
    void setPaths(const platform::PathMapper* paths) { m_paths = paths; }

    // What closing the window tells the main window (it synchronises its pickers).
    std::function<void()> onClosed;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void buildPeriod(QWidget* panel);
    void buildButtons(QWidget* panel);
    void buildParameters(QWidget* panel);
    void buildMenu();
    void fillLists();
    void showDay();
    void pickerChanged(int tag, const QDate& date);

    store::rules::RuleContext& m_rules;
    sales::PeriodPickers* m_periods;
    std::unique_ptr<ReportButtons> m_buttons;
    QDateEdit* m_begin = nullptr;
    QDateEdit* m_end = nullptr;
    QCheckBox* m_screen = nullptr;
    QComboBox* m_incomeFilter = nullptr;
    QComboBox* m_method = nullptr;
    QComboBox* m_firm = nullptr;
    QCheckBox* m_legal = nullptr;
    QCheckBox* m_income = nullptr;
    QLabel* m_dayOpen = nullptr;
    QLabel* m_dayClose = nullptr;
    QLabel* m_dayDate = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_parameters = nullptr;
    bool m_syncing = false;
    const platform::PathMapper* m_paths = nullptr;
};

} // namespace lv::reports::ui
