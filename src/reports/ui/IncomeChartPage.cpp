/*
 * Shows the period's income per goods category as a bar chart and prints it on one landscape page.
 * The constructor builds the pickers (first of the month to today), the "Показать" and "Печать"
 * buttons, a hidden note label and the chart view, then calls refresh once. refresh reads
 * incomeByCategory into m_categories and m_incomes. The shown chart and the printed one are both
 * built from those two lists, so printTo draws the figures last read. print opens a preview whose
 * paint requests end in printTo.
 */
#include "reports/ui/IncomeChartPage.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "reports/ReportChoices.h"
#include "reports/SalesByCategory.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QGraphicsScene>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>
#include <algorithm>

namespace lv::reports::ui {

namespace {

// A bar per category, its income on it; no animation, so that a chart
// drawn at once (printed) shows its bars whole.
QChart* incomeChart(const QString& title, const QStringList& categories, const std::vector<double>& incomes)
{
    // Each call makes a new chart; the view's setChart or the scene's addItem takes it over.
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(false);
    auto* set = new QBarSet(QStringLiteral("Доход"));
    for (double income : incomes) *set << income;
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value"));
    // Twelve significant digits, so a large income such as 1234567.89 is labelled whole instead of
    // cut to fewer digits.
    series->setLabelsPrecision(12);
    chart->addSeries(series);
    auto* names = new QBarCategoryAxis;
    names->append(categories);
    chart->addAxis(names, Qt::AlignBottom);
    series->attachAxis(names);
    auto* amounts = new QValueAxis;
    amounts->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(amounts, Qt::AlignLeft);
    series->attachAxis(amounts);
    // The value axis always takes in zero and leaves 10% room above the highest bar. Example:
    // incomes {-50, 200} give -50..220; {-30, -10} give -30..1, because a top of zero becomes 1.
    // applyNiceNumbers then rounds both ends outward. With no incomes the axis keeps its default
    // range.
    if (!incomes.empty()) {
        const auto [low, high] = std::minmax_element(incomes.begin(), incomes.end());
        amounts->setRange(std::min(0.0, *low), std::max(0.0, *high) == 0 ? 1 : std::max(0.0, *high) * 1.1);
        amounts->applyNiceNumbers();
    }
    return chart;
}

} // namespace

IncomeChartPage::IncomeChartPage(store::rules::RuleContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("IncomeChartPage"));
    auto* l = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    const QDate today = platform::Clock::today();
    auto dateEdit = [this](const QDate& d) {
        auto* e = new QDateEdit(d, this);
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return e;
    };
    // The period starts on the first day of the current month.
    m_from = dateEdit(QDate(today.year(), today.month(), 1));
    m_to = dateEdit(today);
    top->addWidget(new QLabel(QStringLiteral("Доход по категориям с"), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("по"), this));
    top->addWidget(m_to);
    m_show = new QPushButton(QStringLiteral("Показать"), this);
    m_print = new QPushButton(QStringLiteral("Печать"), this);
    m_print->setObjectName(QStringLiteral("ButtonPrintChart"));
    top->addWidget(m_show);
    top->addWidget(m_print);
    top->addStretch();
    l->addLayout(top);
    m_note = new QLabel(this);
    m_note->setVisible(false);
    l->addWidget(m_note);
    m_view = new QChartView(this);
    m_view->setRenderHint(QPainter::Antialiasing);
    l->addWidget(m_view, 1);
    connect(m_show, &QPushButton::clicked, this, &IncomeChartPage::refresh);
    connect(m_print, &QPushButton::clicked, this, &IncomeChartPage::print);
    // Read once here, so the page opens on the current month's figures.
    refresh();
}

QDate IncomeChartPage::from() const { return m_from->date(); }
QDate IncomeChartPage::to() const { return m_to->date(); }
QChart* IncomeChartPage::chart() const { return m_view->chart(); }

QString IncomeChartPage::title() const
{
    return QStringLiteral("Доход по категориям с ") + shortDate(from()) + QStringLiteral(" по ") + shortDate(to());
}

// Changing the pickers alone reads nothing; only this method or the "Показать" button calls
// refresh.
void IncomeChartPage::setPeriod(const QDate& from, const QDate& to)
{
    m_from->setDate(from);
    m_to->setDate(to);
    refresh();
}

void IncomeChartPage::refresh()
{
    // Cleared first, so a missing right or a failed read leaves an empty chart and a disabled
    // print button.
    m_categories.clear();
    m_incomes.clear();
    QString note;
    // Without the right the store is not read at all; the note says why the chart is empty.
    if (!m_ctx.hasModule(kSalesByCategoryRight)) {
        note = QStringLiteral("Нет права на отчет о доходе по категориям.");
    } else {
        try {
            for (const CategoryIncome& c : incomeByCategory(m_ctx.dm.store(), from(), to(), IncomeFilter::All)) {
                m_categories << c.name;
                m_incomes.push_back(c.income);
            }
            if (m_categories.isEmpty()) note = QStringLiteral("Продаж за период нет.");
        } catch (const platform::Error& e) {
            // The store's error goes into the note label above the chart instead of a dialog.
            note = e.message();
        }
    }
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    // setChart releases the previous chart without deleting it, so it is deleted here, after the
    // view already holds the new one.
    QChart* old = m_view->chart();
    m_view->setChart(incomeChart(title(), m_categories, m_incomes));
    delete old;
    // Printing is offered only when there is at least one category to draw.
    m_print->setEnabled(!m_categories.isEmpty());
}

void IncomeChartPage::print()
{
    // The page as it will print, first; printed or saved from the preview.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("График продаж"));
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("График продаж"));
    // The preview asks for its pages whenever it redraws, for example after a page setup change,
    // and each time printTo draws them again.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { printTo(*p); });
    preview.exec();
}

void IncomeChartPage::printTo(QPagedPaintDevice& device)
{
    // The chart is laid out at a screen's size and drawn scaled onto the
    // page, so its texts keep their proportions at any resolution.
    const QSizeF logical(1100, 720);
    // The chart belongs to this local scene and is deleted with it when the method returns.
    QGraphicsScene scene;
    QChart* chart = incomeChart(title(), m_categories, m_incomes);
    scene.addItem(chart);
    chart->resize(logical);
    QPainter p(&device);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF page = p.viewport();
    // The smaller of the two ratios keeps the whole chart on the page. Example: a 9000×6000
    // viewport gives 9000/1100 ≈ 8.18 and 6000/720 ≈ 8.33, so 8.18 is used and the chart fills
    // 9000×5891 from the page's top-left corner.
    const double scale = std::min(page.width() / logical.width(), page.height() / logical.height());
    const QRectF target(page.topLeft(), logical * scale);
    scene.render(&p, target, QRectF(QPointF(0, 0), logical));
    p.end();
}

} // namespace lv::reports::ui
