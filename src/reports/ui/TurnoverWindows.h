#pragma once
// The windows of the goods turnover: its parameters ("Параметры отчета")
// and the grid of its lines shown before the report ("Просмотр оборотки ").

#include "reports/GoodsTurnover.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace lv::reports::ui {

// How a window chooses a goods item from the catalogue: the chosen item's
// code, or none. Empty: the plain goods list of the data module.
using GoodsChoice = std::function<std::optional<qint64>(QWidget* parent)>;

class TurnoverOptionsWindow : public QDialog {
    Q_OBJECT
public:
    TurnoverOptionsWindow(store::rules::RuleContext& ctx, GoodsChoice chooseGoods, QWidget* parent = nullptr);

    // The switches and the article as they stand.
    TurnoverOptions options() const;
    // "Выбор из справочника": the chosen item's article into the edit.
    void chooseFromCatalogue();

    QCheckBox* fromStock() const { return m_fromStock; }
    QCheckBox* byName() const { return m_byName; }
    QCheckBox* hideZeros() const { return m_hideZeros; }
    QCheckBox* view() const { return m_view; }
    QCheckBox* documentDate() const { return m_documentDate; }
    QLineEdit* article() const { return m_article; }
    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* catalogueButton() const { return m_catalogue; }

private:
    store::rules::RuleContext& m_ctx;
    GoodsChoice m_chooseGoods;
    QCheckBox* m_fromStock;
    QCheckBox* m_byName;
    QCheckBox* m_hideZeros;
    QCheckBox* m_view;
    QCheckBox* m_documentDate;
    QLineEdit* m_article;
    QPushButton* m_catalogue;
    QPushButton* m_choose;
};

class TurnoverRowsWindow : public QDialog {
    Q_OBJECT
public:
    // The window reads `rows`, which must outlive it.
    TurnoverRowsWindow(const std::vector<TurnoverRow>& rows, QWidget* parent = nullptr);
    QTableView* grid() const { return m_grid; }

private:
    QTableView* m_grid;
};

// The parameters window, modal; the options when "Выбор" was pressed.
std::optional<TurnoverOptions> askTurnoverOptions(store::rules::RuleContext& ctx, QWidget* parent, const GoodsChoice& chooseGoods = {});

// The lines in a grid, modal; true when "Печать" asks for the report,
// false when the window was closed without it.
bool showTurnoverRows(const std::vector<TurnoverRow>& rows, QWidget* parent);

// The whole command as the reports window runs it: the right, the
// parameters, the lines (counted under `progress`), the grid when
// "Просмотр" is set, and the report to preview or print. Nothing when
// refused, cancelled or closed at any step.
std::optional<print::PreparedForm> askGoodsTurnover(store::rules::RuleContext& ctx, const ReportChoices& choices, QWidget* parent,
                                                    const ReportProgress& progress = {}, const GoodsChoice& chooseGoods = {});

} // namespace lv::reports::ui
