/*
 * The reports dialog: period pickers, the "Экран" box, the income filter list, the day labels, a
 * button for each table entry placed as Button, a menu bar for Menu entries and a hidden
 * parameters panel. Each button, menu entry and the filter list goes through ReportButtons::press.
 * Each run reads the controls again through choices(). When a PeriodPickers is given and
 * "CheckBoxSinhroDat" is checked, the pickers and the main window's period follow each other;
 * m_syncing stops the window's own setPeriod from echoing back. The runner's steps drive the
 * progress bar and status label at the bottom.
 */
#include "reports/ui/ReportsWindow.h"

#include "datamodule/DataModule.h"
#include "config/Settings.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "reports/DayRecords.h"
#include "reports/ui/ReportButtons.h"
#include "sales/DeskHelpers.h"
#include "store/RecordsRead.h"
#include "store/Value.h"
#include "store/schema/Keys.h"
#include "widgets/ScreenFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::reports::ui {

namespace {

using namespace store::keys;

// The toggle button's two captions: the panel hidden, then shown.
const QString kShowParameters = QStringLiteral("Параметры--V=V->>");
const QString kHideParameters = QStringLiteral("<<-V=V--Параметры");
constexpr int kParametersRight = 92;

} // namespace

ReportsWindow::ReportsWindow(store::rules::RuleContext& rules, sales::PeriodPickers* periods, QWidget* parent)
    : QDialog(parent), m_rules(rules), m_periods(periods)
{
    setObjectName(QStringLiteral("QR"));
    setWindowTitle(QStringLiteral("Модуль аналитических отчетов по бизнесу"));
    // The choices lambda reads the controls at press time, so each report gets the window's
    // current state.
    m_buttons = std::make_unique<ReportButtons>(rules, this, [this] { return choices(); });
    m_buttons->dayChanged = [this] { showDay(); };
    // "ВХОД В МАГАЗИН =>" closes the window through this.
    m_buttons->closeWindow = [this] { reject(); };

    auto* outer = new QVBoxLayout(this);
    // Never narrower than its buttons' captions.
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    auto* row = new QHBoxLayout;
    auto* main = new QWidget(this);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    buildPeriod(main);
    buildButtons(main);
    // Hidden or not, the panel's controls still feed choices().
    m_parameters = new QWidget(this);
    buildParameters(m_parameters);
    m_parameters->setVisible(false);
    row->addWidget(main);
    row->addWidget(m_parameters);
    outer->addLayout(row);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("Progress1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StaticTextInfo"));
    outer->addWidget(m_progress);
    outer->addWidget(m_status);
    // The runner's steps show here as well as in its own dialog; the end of a run sets the bar to
    // 0 and clears the label.
    m_buttons->runner().onStep = [this](const QString& text, int value) {
        m_status->setText(text);
        m_progress->setValue(qBound(0, value, 100));
    };
    // The menu bar goes on the outer layout, so this needs the layout built above.
    buildMenu();
    fillLists();   // the day's labels are read when the window shows
    const QDate today = platform::Clock::today();
    // Without a main-window period both dates start at today.
    setPeriod(m_periods ? m_periods->start() : today, m_periods ? m_periods->end() : today);
    lv::app::fitToScreen(*this, sizeHint());
}

ReportsWindow::~ReportsWindow() = default;

void ReportsWindow::buildPeriod(QWidget* panel)
{
    auto* box = new QGroupBox(panel);
    auto* l = new QGridLayout(box);
    auto picker = [&](const QString& name, const QString& caption, int tag, int column) {
        auto* label = new QLabel(caption, box);
        auto* edit = new QDateEdit(box);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        label->setBuddy(edit);
        l->addWidget(label, 0, column);
        l->addWidget(edit, 1, column);
        // Tag 1 is the start picker and 2 the end picker, as pickerChanged passes them on.
        connect(edit, &QDateEdit::dateChanged, this, [this, tag](const QDate& d) { pickerChanged(tag, d); });
        return edit;
    };
    m_begin = picker(QStringLiteral("DateBegin"), QStringLiteral("&Начало периода"), 1, 0);
    m_end = picker(QStringLiteral("DateEnd"), QStringLiteral("Ко&нец периода"), 2, 1);
    m_screen = new QCheckBox(QStringLiteral("Экран"), box);
    m_screen->setObjectName(QStringLiteral("CheckBox1"));
    m_screen->setToolTip(QStringLiteral("Принтер - Экран"));
    // Checked means preview; unchecked sends the report straight to the default printer.
    m_screen->setChecked(true);
    l->addWidget(m_screen, 1, 2);
    m_incomeFilter = new QComboBox(box);
    m_incomeFilter->setObjectName(QStringLiteral("ComboBox1"));
    m_incomeFilter->addItems({QStringLiteral("Общий"), QStringLiteral(">0"), QStringLiteral("=0"), QStringLiteral("<0")});
    m_incomeFilter->setToolTip(QStringLiteral("Расход по категориям с доходом"));
    l->addWidget(m_incomeFilter, 1, 3);
    // activated fires even when the same item is picked again, so each pick runs the report. The
    // pressed caption is, for example, "ComboBox1|>0".
    connect(m_incomeFilter, qOverload<int>(&QComboBox::activated), this,
            [this](int) { m_buttons->press(QStringLiteral("ComboBox1|") + m_incomeFilter->currentText()); });
    auto* day = new QFormLayout;
    m_dayOpen = new QLabel(box);
    m_dayClose = new QLabel(box);
    m_dayDate = new QLabel(box);
    day->addRow(new QLabel(QStringLiteral("Остаток на начало"), box), m_dayOpen);
    day->addRow(new QLabel(QStringLiteral("Остаток на конец"), box), m_dayClose);
    day->addRow(new QLabel(QStringLiteral("Текущая дата"), box), m_dayDate);
    // The day labels span row 2 across all four columns.
    l->addLayout(day, 2, 0, 1, 4);
    panel->layout()->addWidget(box);
}

void ReportsWindow::buildButtons(QWidget* panel)
{
    auto* box = new QWidget(panel);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (const ReportButtons::Button& b : ReportButtons::table()) {
        if (b.place != ReportButtons::Place::Button) continue;
        auto* button = new QPushButton(b.caption, box);
        button->setAutoDefault(false);
        // The whole caption with room on both sides, whatever the style's padding.
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QString(b.caption).remove(QLatin1Char('&'))) + 24);
        // A button that is not built stays clickable; pressing it says so.
        if (!b.press) button->setToolTip(notBuiltYet(b.caption));
        const QString caption = b.caption;
        connect(button, &QPushButton::clicked, this, [this, caption] { m_buttons->press(caption); });
        // Three buttons a row in table order; for example i = 4 goes to row 1, column 1. The
        // toggle takes the next free cell.
        grid->addWidget(button, i / 3, i % 3);
        ++i;
    }
    auto* toggle = new QPushButton(kShowParameters, box);
    toggle->setObjectName(QStringLiteral("ButtonParameters"));
    toggle->setAutoDefault(false);
    connect(toggle, &QPushButton::clicked, this, [this, toggle] {
        // The right is checked on every click, so a refused right leaves the panel as it was.
        if (!m_rules.checkModule(kParametersRight)) return;
        const bool show = !m_parameters->isVisible();
        m_parameters->setVisible(show);
        toggle->setText(show ? kHideParameters : kShowParameters);
        // The window resizes to the panel's new state and is kept on screen.
        adjustSize();
        lv::app::fitToScreen(*this, sizeHint());
    });
    grid->addWidget(toggle, i / 3, i % 3);
    panel->layout()->addWidget(box);
}

void ReportsWindow::buildParameters(QWidget* panel)
{
    auto* l = new QFormLayout(panel);
    m_method = new QComboBox(panel);
    m_method->setObjectName(QStringLiteral("QueryMet"));
    l->addRow(QStringLiteral("Вид оплаты"), m_method);
    m_firm = new QComboBox(panel);
    m_firm->setObjectName(QStringLiteral("DBCtrlGrid1"));
    l->addRow(QStringLiteral("Фирма"), m_firm);
    m_legal = new QCheckBox(QStringLiteral("ПО"), panel);
    m_legal->setObjectName(QStringLiteral("CheckBoxTF"));
    m_legal->setChecked(true);
    m_income = new QCheckBox(QStringLiteral("Доход"), panel);
    m_income->setObjectName(QStringLiteral("CheckBoxDohod"));
    l->addRow(m_legal);
    l->addRow(m_income);
}

void ReportsWindow::buildMenu()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    QHash<QString, QMenu*> menus;
    for (const ReportButtons::Button& b : ReportButtons::table()) {
        if (b.place != ReportButtons::Place::Menu) continue;
        // The first '|' section names the menu, and the rest is the entry. Example:
        // "Упрощенные|Касса без входящего остатка" goes into menu "Упрощенные" as "Касса без
        // входящего остатка"; entries with the same first section share one menu.
        const QString top = b.caption.section(QLatin1Char('|'), 0, 0);
        QMenu*& menu = menus[top];
        if (!menu) menu = bar->addMenu(top);
        const QString caption = b.caption;
        menu->addAction(b.caption.section(QLatin1Char('|'), 1), this, [this, caption] { m_buttons->press(caption); });
    }
}

void ReportsWindow::fillLists()
{
    try {
        store::Store& s = m_rules.dm.store();
        // r[0] is the code and r[1] the name, in the order of the column list; the code is the
        // item's data.
        for (const store::RecordRow& r : store::readRecords(s, {Met::table.db, Met::table, {Met::Kod, Met::Name}, {}, {Met::Kod}}))
            m_method->addItem(store::toText(r[1]).trimmed(), store::toInt(r[0]));
        for (const store::RecordRow& r : store::readRecords(s, {Rekviz::table.db, Rekviz::table, {Rekviz::KOD, Rekviz::NAME}, {}, {Rekviz::KOD}}))
            m_firm->addItem(store::toText(r[1]).trimmed(), store::toInt(r[0]));
        // The program's own firm is preselected when listed; otherwise the first firm stays
        // current.
        const int own = m_firm->findData(m_rules.firmCode());
        if (own >= 0) m_firm->setCurrentIndex(own);
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

void ReportsWindow::showDay()
{
    try {
        const DayLabels day = todayLabels(m_rules.dm.store());
        m_dayOpen->setText(day.open);
        m_dayClose->setText(day.close);
        m_dayDate->setText(day.date);
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

ReportChoices ReportsWindow::choices() const
{
    ReportChoices c;
    c.from = m_begin->date();
    c.to = m_end->date();
    c.screen = m_screen->isChecked();
    // With no method listed, method 1 is used; with no firm listed, firm 0.
    c.method = m_method->currentIndex() >= 0 ? m_method->currentData().toLongLong() : 1;
    c.firm = m_firm->currentIndex() >= 0 ? m_firm->currentData().toLongLong() : 0;
    c.legal = m_legal->isChecked();
    c.income = m_income->isChecked();
    c.paths = m_paths;
    return c;
}

void ReportsWindow::setPeriod(const QDate& from, const QDate& to)
{
    // Set while both pickers change, so their dateChanged signals do not reach the main window's
    // period.
    m_syncing = true;
    m_begin->setDate(from);
    m_end->setDate(to);
    m_syncing = false;
}

bool ReportsWindow::press(const QString& caption)
{
    return m_buttons->press(caption);
}

void ReportsWindow::pickerChanged(int tag, const QDate& date)
{
    if (m_syncing || !m_periods) return;
    const bool sync = m_rules.settings.checked(QStringLiteral("CheckBoxSinhroDat"));
    m_periods->changed(tag, date, sync);
    // With syncing on, the window takes back both dates as the main period now holds them.
    if (sync) setPeriod(m_periods->start(), m_periods->end());
}

void ReportsWindow::showEvent(QShowEvent* e)
{
    // The pickers take the main period again each time the window shows, and the day labels are
    // reread.
    if (m_periods && m_rules.settings.checked(QStringLiteral("CheckBoxSinhroDat"))) setPeriod(m_periods->start(), m_periods->end());
    showDay();
    QDialog::showEvent(e);
}

void ReportsWindow::done(int r)
{
    // Accept, reject and closing the window all end here, so onClosed runs on every close.
    if (onClosed) onClosed();
    QDialog::done(r);
}

} // namespace lv::reports::ui
