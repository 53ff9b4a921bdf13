/*
 * Registers the main menu's report commands on the CommandHost and carries them out. Each entry of
 * kPressEntries presses a button of a ReportsWindow built for that one press and never shown. Each
 * entry of kReportEntries runs its catalogue report through a short-lived ReportButtons. Both
 * first ask the two dates through askDate. The lambdas hold references to elements of the
 * constexpr tables, which have static storage and outlive the commands. The public fields are read
 * when a command runs, not at construction, so they can be set after the constructor.
 */
#include "reports/ui/ReportCommands.h"

#include "config/Settings.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Clock.h"
#include "reports/ClientBalances.h"
#include "reports/ClientDocumentLists.h"
#include "reports/DayRecords.h"
#include "reports/ui/ReportButtons.h"
#include "reports/ui/ReportsWindow.h"
#include "sales/DeskHelpers.h"
#include "widgets/Choosers.h"
#include "widgets/CommandHost.h"

namespace lv::reports::ui {

namespace {

// Main-menu entries that press a reports window's button after the period prompts.
struct PressEntry {
    const char* handler;
    const char* button;
};
constexpr PressEntry kPressEntries[] = {
    {"Отчеты|Стандартные|Кассовый|Сборный (все вместе)", "&Кассовый отчет"},
    {"Отчеты|Стандартные|Оборот товара (в ценах закупки)", "Оборот товара"},
    {"Отчеты|Стандартные|Товарный (Отчет по торговле)", "&Отчёт по торговле"},
    {"Отчеты|Дебиторы-Кредиторы|Без вх. остатков", "ДТ-КТ без вх.остатков"},
};

// Main-menu entries that run their report directly after the period prompts.
struct ReportEntryOfMenu {
    const char* handler;
    const char* report;
};
constexpr ReportEntryOfMenu kReportEntries[] = {
    {"Отчеты|Дебиторы-Кредиторы|Дебиторы (ДТ)", "debtors"},
    {"Отчеты|Дебиторы-Кредиторы|Кредиторы (КД)", "creditors"},
    {"Отчеты|Дебиторы-Кредиторы|Полный (ДТ-КД)", "debtors-creditors"},
    {"Отчеты|Стандартные|Кассовый|Оплата поставщику", "cash-supplier-payments"},
    {"Отчеты|Стандартные|Кассовый|Оплата клиентов", "cash-client-payments"},
    {"Отчеты|Стандартные|Кассовый|Суммарный", "cash-summary"},
};


} // namespace

ReportCommands::ReportCommands(app::CommandHost& host, store::rules::RuleContext& rules) : m_host(host), m_rules(rules)
{
    // The default prompt is a date chooser that starts at today; promptedDate turns an empty
    // answer into today.
    askDate = [this](const QString& title) { return app::chooseDate(platform::Clock::today(), m_host.commandWindow(), title); };
    for (const PressEntry& e : kPressEntries)
        m_host.setCommand(QString::fromUtf8(e.handler), [this, &e] { pressWithPeriod(QString::fromUtf8(e.button)); });
    for (const ReportEntryOfMenu& e : kReportEntries)
        m_host.setCommand(QString::fromUtf8(e.handler), [this, &e] { reportWithPeriod(e.report); });
    m_host.setCommand(QStringLiteral("Отчеты|Дебиторы-Кредиторы|Оборот по клиенту"),
                      [this] { chooseClientReport(balanceReport::kClientStatement); });
    m_host.setCommand(QStringLiteral("Отчеты|Дебиторы-Кредиторы|Оборот в приходе"), [this] { chooseClientReport(clientDocumentList::kReceipts); });
    m_host.setCommand(QStringLiteral("Отчеты|Дебиторы-Кредиторы|Оборот в расходе"), [this] { chooseClientReport(clientDocumentList::kInvoices); });
    m_host.setCommand(QStringLiteral("Отчеты|Модуль аналитических отчетов"), [this] { openWindow(); });
    // The day is opened at start-up and closed at exit through the same operations as the window's
    // buttons.
    m_host.setCommand(QStringLiteral("OpenDayAtStart"), [this] { openDay(m_rules); });
    m_host.setCommand(QStringLiteral("CloseDayAtExit"), [this] { closeDay(m_rules); });
}

QDate ReportCommands::promptedDate(const QString& title)
{
    // A cancelled prompt gives today, so cancelling both prompts gives the period today..today.
    return askDate(title).value_or(platform::Clock::today());
}

void ReportCommands::openWindow()
{
    // With periods passed, the window and the main window's period follow each other while it is
    // open.
    ReportsWindow window(m_rules, periods, m_host.commandWindow());
    window.setPaths(paths);
    window.buttons().openJournal = openJournal;
    // On close the main window's period is synced with the "CheckBoxSinhroDat" setting's state.
    window.onClosed = [this] {
        if (periods) periods->sync(m_rules.settings.checked(QStringLiteral("CheckBoxSinhroDat")));
    };
    window.exec();
}

void ReportCommands::pressWithPeriod(const QString& button)
{
    const QDate from = promptedDate(QStringLiteral("Начало периода"));
    const QDate to = promptedDate(QStringLiteral("Конец периода"));
    // No periods are given, so the prompted dates stay in this window and pickerChanged ignores
    // them. The report reads the rest from the window's fresh controls: "Экран" checked (preview)
    // and the own firm when listed.
    ReportsWindow window(m_rules, nullptr, m_host.commandWindow());
    window.setPaths(paths);
    window.setPeriod(from, to);
    window.press(button);
}

void ReportCommands::reportWithPeriod(const char* report)
{
    // The buttons' own choices are empty because runReport is given c explicitly. Fields not set
    // here keep ReportChoices' defaults.
    ReportButtons buttons(m_rules, m_host.commandWindow(), [] { return ReportChoices{}; });
    ReportChoices c;
    c.from = promptedDate(QStringLiteral("Начало периода"));
    c.to = promptedDate(QStringLiteral("Конец периода"));
    c.paths = paths;
    buttons.runReport(report, c);
}

void ReportCommands::chooseClientReport(const char* report)
{
    // The client comes first; with no chooser, or with the choice cancelled, no dates are asked
    // and nothing runs.
    if (!chooseClient) return;
    const std::optional<qint64> client = chooseClient(0, m_host.commandWindow());
    if (!client) return;
    const QDate from = promptedDate(QStringLiteral("Начало периода"));
    const QDate to = promptedDate(QStringLiteral("Конец периода"));
    clientReport(report, *client, from, to);
}

// Runs the statement for a known client and period without any prompts.
void ReportCommands::clientStatement(qint64 client, const QDate& from, const QDate& to)
{
    clientReport(balanceReport::kClientStatement, client, from, to);
}

void ReportCommands::clientReport(const char* report, qint64 client, const QDate& from, const QDate& to)
{
    ReportChoices c;
    c.client = client;
    c.from = from;
    c.to = to;
    c.paths = paths;
    ReportButtons buttons(m_rules, m_host.commandWindow(), [] { return ReportChoices{}; });
    buttons.runReport(report, c);
}

} // namespace lv::reports::ui
