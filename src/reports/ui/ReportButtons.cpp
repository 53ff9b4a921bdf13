/*
 * A single table maps each caption to a module right and a press action, and the code here runs
 * what those actions lead to. press takes the first table entry with that caption. If the entry
 * has no action, press says the function is not built yet; otherwise it checks the right and calls
 * the action. Actions ask their questions and end in runReport, runEntry or the runner directly.
 * runReport finds a name in the catalogue. runEntry runs the entry and, when it is one of the four
 * collapsed balance lists and the run was shown, offers to carry those balances. The window's
 * callbacks are optional and checked before use; askYesNoCancel gets a message-box default in the
 * constructor.
 */
#include "reports/ui/ReportButtons.h"

#include "datamodule/rules/RuleContext.h"
#include "platform/Prompt.h"
#include "reports/DayRecords.h"
#include "reports/CashReport.h"
#include "reports/ClientBalances.h"
#include "reports/OpeningBalances.h"
#include "reports/ReportCatalogue.h"
#include "reports/TradeReport.h"
#include "reports/ui/TurnoverWindows.h"

#include <QMessageBox>

namespace lv::reports::ui {

namespace {

using B = ReportButtons;
constexpr auto kMenu = ReportButtons::Place::Menu;

// The operation's DayResult is dropped; only the window is told to reread its day labels.
void dayOperation(B& b, DayResult (*operation)(store::rules::RuleContext&))
{
    operation(b.rules());
    if (b.dayChanged) b.dayChanged();
}

// "Обычный-[Да],Авто -[Нет]?": the opening and closing stock from the day
// records, or worked out from the documents.
void tradeReport(B& b)
{
    // With no question callback set, the trade report does not run.
    if (!b.askYesNoCancel) return;
    const std::optional<bool> byDayRecords = b.askYesNoCancel(QStringLiteral("Подтверждение"), QStringLiteral("Обычный-[Да],Авто -[Нет]?"));
    // Cancel runs nothing; Yes runs "trade" (day records), No runs "trade-auto" (documents).
    if (!byDayRecords) return;
    b.runReport(*byDayRecords ? kTradeReportByDayRecords : kTradeReportByDocuments);
}

// "Оборот товара": its parameters window, the lines, the grid when asked, the report.
void goodsTurnover(B& b)
{
    // The choices are read once, and the same copy goes to the runner and to the parameters
    // window. Right 0 means the runner checks no right; press has already checked right 87.
    const ReportChoices c = b.choices();
    b.runner().run(0, c, [&](const ReportProgress& progress) { return askGoodsTurnover(b.rules(), c, b.parent(), progress); });
}

// The collapsed lists by their entries, for the balances carried after the preview.
std::optional<BalanceKind> collapsedKind(const ReportEntry& entry)
{
    // Any entry other than these four names gets no balances offer.
    const QString name = QString::fromUtf8(entry.name);
    if (name == QLatin1String(balanceReport::kAll)) return BalanceKind::All;
    if (name == QLatin1String(balanceReport::kDebtors)) return BalanceKind::Debtors;
    if (name == QLatin1String(balanceReport::kCreditors)) return BalanceKind::Creditors;
    if (name == QLatin1String(balanceReport::kEveryClient)) return BalanceKind::Unfiltered;
    return std::nullopt;
}

void plainCashReport(B& b)
{
    // Nothing chosen means nothing runs. A chosen entry goes straight to the runner, so no
    // balances offer follows it.
    if (const ReportEntry* entry = choosePlainCashReport(b.rules())) b.runner().run(*entry, b.choices());
}

} // namespace

// Only the last '|' section is kept and '&' is dropped. Example: "Упрощенные|Касса без входящего
// остатка" gives "Касса без входящего остатка", and "&Остатки по складу" gives "Остатки по
// складу". runReport passes catalogue names such as "cash" here unchanged.
QString notBuiltYet(const QString& caption)
{
    return QStringLiteral("Функция «%1» будет доступна в следующей версии программы.")
        .arg(QString(caption).section(QLatin1Char('|'), -1).remove(QLatin1Char('&')));
}

const std::vector<ReportButtons::Button>& ReportButtons::table()
{
    // The table is built on the first call and kept. Its order is the order of the window's button
    // grid, and press takes the first matching caption. An entry without an action is "not built
    // yet", and right 0 means no right is checked. The Hidden captions must equal "ComboBox1|"
    // followed by the window's filter list texts.
    static const std::vector<Button> buttons{
        {QStringLiteral("&Прайс из цен остатков"), 21},
        {QStringLiteral("&Остатки по складу"), 22},
        {QStringLiteral("ДТ-КТ без вх.остатков"), 80, Place::Button, [](B& b) { b.runReport(balanceReport::kWithoutOpening); }},
        {QStringLiteral("&Открыть день"), kOpenDayRight, Place::Button, [](B& b) { dayOperation(b, &openDay); }},
        {QStringLiteral("&Закрыть день"), kCloseDayRight, Place::Button, [](B& b) { dayOperation(b, &closeDay); }},
        {QStringLiteral("Бланк остатков"), 81},
        {QStringLiteral("&Расход по видам"), 85},
        {QStringLiteral("&Приход товара"), 89},
        {QStringLiteral("&Объём продаж и ОП"), 90},
        {QStringLiteral("&Расход - отчёты"), 91},
        {QStringLiteral("&Книга продаж РСП"), 93},
        {QStringLiteral("&Отчёт по торговле"), kTradeReportRight, Place::Button, &tradeReport},
        {QStringLiteral("Расход &товара"), 95},
        {QStringLiteral("Просроченный резерв"), 82},
        {QStringLiteral("Оборот товара"), 87, Place::Button, &goodsTurnover},
        {QStringLiteral("Количество товара"), 76},
        {QStringLiteral("Долг &по товару"), 96},
        {QStringLiteral("Оборот по артикулу"), 97},
        {QStringLiteral("Отчеты по документам"), 83},
        {QStringLiteral("Журнал событий"), 84, Place::Button, [](B& b) {
             if (b.openJournal) b.openJournal();
         }},
        {QStringLiteral("] ДТ-КТ развернутый ["), 88, Place::Button,
         [](B& b) { b.runEntry(chooseExpandedBalances(b.rules().prompt, false)); }},
        {QStringLiteral("[ ДТ-КТ свернутый ]"), 77, Place::Button,
         [](B& b) { b.runEntry(chooseCollapsedBalances(b.rules().prompt)); }},
        {QStringLiteral("&Кассовый отчет"), 6, Place::Button, [](B& b) { b.runReport("cash"); }},
        {QStringLiteral("ВХОД В МАГАЗИН =>"), 0, Place::Button, [](B& b) {
             if (b.closeWindow) b.closeWindow();
         }},
        {QStringLiteral("Свод по складам/торговым точкам|] ДТ-КТ развернутый ["), 88, kMenu,
         [](B& b) { b.runEntry(chooseExpandedBalances(b.rules().prompt, true)); }},
        {QStringLiteral("Упрощенные|Касса без входящего остатка"), 55, kMenu, &plainCashReport},
        // The income filter list runs the sales by category.
        {QStringLiteral("ComboBox1|Общий"), 86, Place::Hidden, [](B& b) { b.runReport("sales-by-category"); }},
        {QStringLiteral("ComboBox1|>0"), 86, Place::Hidden, [](B& b) { b.runReport("sales-by-category-above-zero"); }},
        {QStringLiteral("ComboBox1|=0"), 86, Place::Hidden, [](B& b) { b.runReport("sales-by-category-zero"); }},
        {QStringLiteral("ComboBox1|<0"), 86, Place::Hidden, [](B& b) { b.runReport("sales-by-category-below-zero"); }},
    };
    return buttons;
}

// The default question makes Yes the default button, so Enter answers "Обычный". Callers such as
// tests may replace it.
ReportButtons::ReportButtons(store::rules::RuleContext& rules, QWidget* parent, std::function<ReportChoices()> choices)
    : m_rules(rules), m_parent(parent), m_choices(std::move(choices)), m_runner(rules, parent)
{
    askYesNoCancel = [this](const QString& caption, const QString& text) -> std::optional<bool> {
        const auto answer = QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                  QMessageBox::Yes);
        if (answer == QMessageBox::Cancel) return std::nullopt;
        return answer == QMessageBox::Yes;
    };
}

// Returns true whenever a caption matches, even when the right is refused or the function is not
// built; false only for an unknown caption.
bool ReportButtons::press(const QString& caption)
{
    for (const Button& b : table()) {
        if (b.caption != caption) continue;
        if (!b.press) {
            m_rules.prompt.inform(platform::kMessageCaption, notBuiltYet(caption));
            return true;
        }
        // Each command checks its right first and does nothing without it.
        if (b.right > 0 && !m_rules.checkModule(b.right)) return true;
        b.press(*this);
        return true;
    }
    return false;
}

bool ReportButtons::runEntry(const ReportEntry* entry, const ReportChoices& c)
{
    if (!entry) return false;
    // The balances offer follows only a run that was shown or printed, never a cancelled or failed
    // one.
    const bool shown = m_runner.run(*entry, c);
    // A collapsed list offers to carry its balances into invoices once seen.
    if (shown)
        if (const std::optional<BalanceKind> kind = collapsedKind(*entry)) offerOpeningBalances(m_rules, *kind, c);
    return shown;
}

bool ReportButtons::runEntry(const ReportEntry* entry)
{
    return runEntry(entry, choices());
}

bool ReportButtons::runReport(const char* name)
{
    return runReport(name, choices());
}

bool ReportButtons::runReport(const char* name, const ReportChoices& c)
{
    // An unknown catalogue name is reported as not built yet and counts as not run.
    const ReportEntry* entry = reportByName(QString::fromUtf8(name));
    if (!entry) {
        m_rules.prompt.inform(platform::kMessageCaption, notBuiltYet(QString::fromUtf8(name)));
        return false;
    }
    return runEntry(entry, c);
}

} // namespace lv::reports::ui
