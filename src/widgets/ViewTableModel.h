#pragma once
// A grid model over a small table view (BOX and the like): it reads every
// record once per reload and edits the view's current record in place.

#include "store/View.h"

#include <QAbstractTableModel>
#include <vector>

namespace lv::app {

class ViewTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ViewTableModel(store::View& view, QObject* parent = nullptr);

    void reload();                       // re-reads every record, keeps the view's position
    int rowOfCurrent() const;            // row of the view's current record, -1 when none
    void moveViewTo(int row);            // positions the view on that row's record

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    store::View& m_view;
    std::vector<qint64> m_ids;
    std::vector<std::vector<QVariant>> m_rows;
};

} // namespace lv::app
