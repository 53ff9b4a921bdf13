#pragma once
// The main menu's "Отчеты" entries: each asks the period ("Начало периода",
// "Конец периода"; a cancelled prompt means today) and presses its button
// on a reports window it never shows, or runs its report directly; the
// client turnover first chooses the client. Also the reports window itself,
// the day's opening at start-up and its close at exit.

#include <QDate>
#include <functional>
#include <optional>

class QWidget;

namespace lv::app {
class CommandHost;
}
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

class ReportCommands {
public:
    ReportCommands(app::CommandHost& host, store::rules::RuleContext& rules);

    // The main window's period, which the reports window keeps in step.
    sales::PeriodPickers* periods = nullptr;
    // Where the trading points' directories are.
    const platform::PathMapper* paths = nullptr;
    // The client directory as a chooser.
    std::function<std::optional<qint64>(qint64 current, QWidget* parent)> chooseClient;
    std::function<void()> openJournal;
    // The date prompt; a test answers it.
    std::function<std::optional<QDate>(const QString& title)> askDate;

    // The reports window, modal.
    void openWindow();
    // The statement of client `client` over `from`..`to` ("Оборот по клиенту").
    void clientStatement(qint64 client, const QDate& from, const QDate& to);
    void clientReport(const char* report, qint64 client, const QDate& from, const QDate& to);

private:
    void pressWithPeriod(const QString& button);
    void reportWithPeriod(const char* report);
    // A client chosen, then the period: report `report` of that client.
    void chooseClientReport(const char* report);
    QDate promptedDate(const QString& title);

    app::CommandHost& m_host;
    store::rules::RuleContext& m_rules;
};

} // namespace lv::reports::ui
