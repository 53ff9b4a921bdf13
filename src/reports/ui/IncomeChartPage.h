#pragma once
// The main window's page "Гра&фик": the income of the period's sales by
// goods category as a bar chart, read from the same figures as the report
// of sales by category, with its own period and its print button.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QChart;
class QChartView;
class QDateEdit;
class QLabel;
class QPagedPaintDevice;
class QPushButton;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::reports::ui {

class IncomeChartPage : public QWidget {
    Q_OBJECT
public:
    explicit IncomeChartPage(store::rules::RuleContext& ctx, QWidget* parent = nullptr);

    // Shows the period `from`..`to` and reads its figures again.
    void setPeriod(const QDate& from, const QDate& to);
    // Reads the figures of the period shown again.
    void refresh();
    // The print button: the print dialog, then the chart on one page.
    void print();
    // The title and the chart drawn on `device`, one page.
    void printTo(QPagedPaintDevice& device);

    QDate from() const;
    QDate to() const;
    QString title() const;
    // The categories and incomes the chart shows, in order.
    const QStringList& categories() const { return m_categories; }
    const std::vector<double>& incomes() const { return m_incomes; }
    QChart* chart() const;
    QPushButton* printButton() const { return m_print; }

private:
    store::rules::RuleContext& m_ctx;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QPushButton* m_show;
    QPushButton* m_print;
    QLabel* m_note;
    QChartView* m_view;
    QStringList m_categories;
    std::vector<double> m_incomes;
};

} // namespace lv::reports::ui
