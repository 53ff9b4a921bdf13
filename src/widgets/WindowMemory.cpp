/*
 * Carries window settings between widgets and a settings store in both directions. For a grid,
 * each column's field name, visual position, width, title and read-only flag are gathered into
 * GridColumn records and handed to the platform save or restore call; on restore, the widths,
 * titles and order that come back are applied. For controls, each object name is paired with a
 * value taken by widget type, and on reading the returned values are written back the same way.
 */
#include "widgets/WindowMemory.h"

#include "widgets/PagedViewModel.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>

namespace lv::app {

void exchangeGridLayout(QTableView& grid, const QString& gridName, platform::SettingsStore& store, const QString& key,
                        bool restore, const RegistryError& onError)
{
    QHeaderView* header = grid.horizontalHeader();
    auto* paged = qobject_cast<PagedViewModel*>(grid.model());
    std::vector<platform::GridColumn> columns;
    for (int n = 0; n < header->count(); ++n) {
        platform::GridColumn c;
        // A PagedViewModel supplies the column's field name; with any other model the header title
        // serves as the name.
        c.fieldName = paged ? paged->columns()[size_t(n)].field : grid.model()->headerData(n, Qt::Horizontal).toString();
        c.position = header->visualIndex(n);
        c.width = grid.columnWidth(n);
        c.title = grid.model()->headerData(n, Qt::Horizontal).toString();
        // A column counts as read-only when the whole grid has no edit triggers.
        c.readOnly = grid.editTriggers() == QAbstractItemView::NoEditTriggers;
        columns.push_back(c);
    }
    if (!restore) {
        platform::saveGridLayout(store, key, gridName, columns, onError);
        return;
    }
    platform::restoreGridLayout(store, key, gridName, columns, onError);
    std::vector<int> order(columns.size());
    for (size_t n = 0; n < columns.size(); ++n) {
        order[n] = int(n);
        // Widths of 0 or less leave the column's current width, and hidden columns are not
        // resized.
        if (columns[n].width > 0 && !grid.isColumnHidden(int(n))) grid.setColumnWidth(int(n), columns[n].width);
        if (paged) paged->setColumnTitle(int(n), columns[n].title);
    }
    // Logical indexes are sorted by stored position, keeping logical order on ties; with positions
    // {2,0,1} the order becomes {1,2,0}, and moving each in turn to visual slot 0, 1, 2 rebuilds
    // that layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return columns[size_t(a)].position < columns[size_t(b)].position; });
    for (int visual = 0; visual < int(order.size()); ++visual)
        header->moveSection(header->visualIndex(order[size_t(visual)]), visual);
}

void exchangeControls(const std::vector<QWidget*>& controls, platform::SettingsStore& store, platform::Hive hive,
                      const QString& key, bool read, const RegistryError& onError)
{
    std::vector<platform::ControlValue> values;
    for (QWidget* w : controls) {
        QVariant v;
        if (auto* e = qobject_cast<QLineEdit*>(w)) v = e->text();
        else if (auto* s = qobject_cast<QSpinBox*>(w)) v = s->value();
        else if (auto* c = qobject_cast<QAbstractButton*>(w)) v = c->text();
        values.push_back({w->objectName(), v});
    }
    platform::exchangeControlValues(store, hive, key, values, read, onError);
    if (!read) return;
    // Values are matched to controls by index, so the exchange call has to keep their count and
    // order.
    for (size_t i = 0; i < controls.size(); ++i) {
        if (auto* e = qobject_cast<QLineEdit*>(controls[i])) e->setText(values[i].value.toString());
        else if (auto* s = qobject_cast<QSpinBox*>(controls[i])) s->setValue(values[i].value.toInt());
        else if (auto* c = qobject_cast<QAbstractButton*>(controls[i])) c->setText(values[i].value.toString());
    }
}

} // namespace lv::app
