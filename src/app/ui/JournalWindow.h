#pragma once
// The journal window "Журнал операций": a read-only grid over the data
// module's Gurnal view with a search box (locates the first entry whose
// InfoOld begins with the text and, while the record filter is on, keeps the
// entries whose InfoOld contains it), the filter switch "]...[" / "[.]" and
// the period filter "За период". Closing the window switches the view's
// filtering off. Columns carry Russian titles; the current entry is shown
// whole under the grid, and each text cell's tooltip holds its whole text.

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class ViewTableModel;

class JournalWindow : public QDialog {
    Q_OBJECT
public:
    explicit JournalWindow(store::rules::RuleContext& ctx, QWidget* parent = nullptr);

    // The program's period (start, end) while the period pickers are kept
    // synchronised; nothing when they are not. Asked when the window shows.
    std::function<std::optional<std::pair<QDate, QDate>>()> periodSource;
    // A period picker changed: tag 1 the start, tag 2 the end.
    std::function<void(int tag, const QDate& date)> periodChanged;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void onSearch(const QString& text);
    void onToggleFilter();
    void applyPeriod();
    void syncPickers();
    void reloadGrid();
    void arrangeColumns();   // their order and widths, once the grid first holds rows
    void showDetail();       // the current entry's whole text
    store::View* gurnal() const;

    store::rules::RuleContext& m_ctx;
    ViewTableModel* m_model = nullptr;
    QTableView* m_grid;
    QPlainTextEdit* m_detail;
    bool m_arranged = false;
    QLineEdit* m_search;
    QPushButton* m_filter;
    QCheckBox* m_period;
    QDateEdit* m_start;
    QDateEdit* m_end;
};

} // namespace lv::app
