#pragma once
// A grid over a view of any size: the model shows a bounded window of the
// view's records (store::RowWindow) read page by page through a reader of
// its own, and grows as the grid scrolls. PagedGrid is the table that
// scrolls it backwards as well, follows the working view's current record
// and reports the record a person chooses.

#include "store/RowWindow.h"
#include "widgets/ChangeFeed.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lv::app {

// The model hears of every change to the table its reader reads (and to its
// master's, when the master stands on another record than when the rows were
// read). Rows it holds that this copy updated are read again alone, in their
// places (the current row, the selection and the scroll stay); an update of
// rows it does not hold that cannot bring them among its rows reads nothing.
// Otherwise (rows added or removed, a row moved or let out, a table told
// whole, a master moved) its grid re-reads the rows around the record the
// working view stands on (follow()), else around its own current row.
// Nobody else refreshes it.
class PagedViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width = 80;
    };
    // What a cell shows besides the field's text: return a valid value to override.
    using Display = std::function<QVariant(const store::WindowRow& row, const QString& field, int role)>;

    PagedViewModel(std::unique_ptr<store::View> reader, std::vector<Column> columns, QObject* parent = nullptr,
                   int capacity = 1000);
    ~PagedViewModel() override;

    store::View& reader() { return *m_reader; }
    // The view the program works on that this grid shows: after a change the
    // rows are read again around its current record.
    void follow(store::View& working) { m_followed = &working; }
    store::View* followed() const { return m_followed; }
    store::RowWindow& window() { return m_window; }
    const std::vector<Column>& columns() const { return m_columns; }
    void setColumnTitle(int column, const QString& title);
    // The title of the column the rows are ordered by, drawn bold and underlined (-1: none).
    void setOrderColumn(int column);
    void setDisplay(Display display) { m_display = std::move(display); }
    // Editing in place: the cells of `fields` take a typed value through
    // `store`, which writes it to record `id` and returns false when refused.
    // The model never changes its own rows: the grid is re-read after the
    // store tells of the change.
    using Store = std::function<bool(qint64 id, const QString& field, const QVariant& value)>;
    void setEditing(QStringList fields, Store store);
    // Columns whose values no field of the rows holds (sums over another
    // table and the like), read for a batch of rows at once: one read for
    // every page the grid reads, never one per row. `read` gets the rows
    // just read and returns, row by row in that order, the values of
    // `fields`. The rows are read again when one of `tables` changes.
    using FiguresRead = std::function<std::vector<std::vector<QVariant>>(const std::vector<const store::WindowRow*>& rows)>;
    void setFigures(QStringList fields, std::vector<ShownTable> tables, FiguresRead read);
    int pageSize() const { return m_page; }

    // Reads the window afresh around record `id` (0: from the first
    // record); returns the row of `id`, -1 when it is not shown.
    int resetAround(qint64 id);
    int rowOf(qint64 id) const { return m_window.indexOf(id); }
    qint64 idAt(int row) const;
    QVariant fieldValue(int row, const QString& field) const;

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchBefore() const;
    int fetchBefore();   // rows added at the top

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void rowsDroppedAtTop(int count);
    // The store told of a change to what the rows show (PagedGrid re-reads).
    void changedInStore();

private:
    void resolveColumns();
    void subscribe(std::vector<ShownTable> more);
    void takeChanges(const std::vector<TableChange>& changes);
    // Puts the rows held that `change` updated in their places; false when
    // the rows must be read again as a whole. `withFigures`: the figures of
    // the rows patched are read again too.
    bool patchRows(const TableChange& change, bool withFigures);
    void readFigures(const std::vector<const store::WindowRow*>& rows);
    void refreshFigures();
    void forgetFigures(int from, int to);
    std::unique_ptr<ChangeSubscription> m_subscription;
    QStringList m_figureTables;   // store keys of the tables the figures read
    store::View* m_followed = nullptr;
    qint64 m_masterAt = 0;   // the master's record when the rows were read

    std::unique_ptr<store::View> m_reader;
    store::RowWindow m_window;
    std::vector<Column> m_columns;
    std::vector<int> m_fieldIndex;   // reader field of each column, -1 when absent
    std::vector<int> m_figureIndex;  // figure of each column, -1 when it shows a field
    QStringList m_figureFields;
    FiguresRead m_figuresRead;
    std::unordered_map<qint64, std::vector<QVariant>> m_figures;   // by record id, for the rows shown
    Display m_display;
    QStringList m_editable;
    int m_orderColumn = -1;
    Store m_store;
    int m_page = 64;
};

class PagedGrid : public QTableView {
    Q_OBJECT
public:
    explicit PagedGrid(PagedViewModel* model, QWidget* parent = nullptr);

    PagedViewModel* pagedModel() const { return m_model; }
    // Shows the record `id` as the current row, re-reading the window around
    // it when it lies outside; does not report it as chosen.
    void showRecord(qint64 id);
    // Re-reads the rows around the record `id` (0: the first).
    void reload(qint64 id);
    // Re-reads them around the followed view's record, else the current row's.
    void reloadInPlace();
    qint64 currentId() const;

signals:
    void recordChosen(qint64 id);   // a person moved to another row

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void onScrolled(int value);
    PagedViewModel* m_model;
    bool m_quiet = false;
};

} // namespace lv::app
