#pragma once
// A grid model over a small table view (BOX and the like): it reads every
// record once per reload and edits the view's current record in place.

#include "store/View.h"

#include <QAbstractTableModel>
#include <QHash>
#include <memory>
#include <vector>

namespace lv::app {

class ChangeSubscription;
struct TableChange;

// It follows the store's changes of the view's table by itself: rows it holds
// that an update wrote are read again alone, in place; anything that may
// add, remove or move a row reloads it.
class ViewTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ViewTableModel(store::View& view, QObject* parent = nullptr);
    ~ViewTableModel() override;

    void reload();                       // re-reads every record, keeps the view's position
    int rowOfCurrent() const;            // row of the view's current record, -1 when none
    void moveViewTo(int row);            // positions the view on that row's record

    // The column title of a field, in place of its label or name.
    void setCaption(const QString& field, const QString& caption);
    // Text cells carry their whole text as a tooltip, for text the grid cuts.
    void setTextTips(bool on) { m_textTips = on; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    // False when the rows must be reloaded instead.
    bool patchRows(const TableChange& change);

    store::View& m_view;
    std::vector<qint64> m_ids;
    std::vector<std::vector<QVariant>> m_rows;
    QHash<QString, QString> m_captions;   // by upper-cased field name
    bool m_textTips = false;
    std::unique_ptr<ChangeSubscription> m_subscription;
    qint64 m_masterAt = 0;   // the master's record when the rows were read
};

} // namespace lv::app
