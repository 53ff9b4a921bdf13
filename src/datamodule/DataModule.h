#pragma once
// The shared data module: every view of dataModuleViews(), created once
// with its order, master link and filter, opened in one fixed order and
// kept open for the whole run. Code reaches a view by its typed key
// (view(DmView::Naklad)); the component names belong to the table of views
// and to the windows that list views by name.

#include "store/View.h"
#include "datamodule/ViewDef.h"

#include <QHash>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace lv::store {

class DataModule {
public:
    explicit DataModule(Store& store);
    ~DataModule();

    Store& store() { return m_store; }
    // The view of `key`: every key has one, checked when the module is made.
    View& view(DmView key) { return *m_views[size_t(m_byKey[size_t(key)])]; }
    // By component name in any letter case, for a window or a table that
    // lists views by name. Throws StoreError naming an unknown component.
    View& viewNamed(const QString& name);
    View* findNamed(const QString& name);
    int count() const { return int(m_views.size()); }
    const ViewDef& definition(int i) const { return *m_defs[size_t(i)]; }
    View& viewAt(int i) { return *m_views[size_t(i)]; }

    // Opens every view in order. `before` runs before each open; `failed`
    // gets the error of a view that could not open and answers whether
    // opening goes on. False when it was stopped.
    bool openAll(const std::function<void(const ViewDef&)>& before,
                 const std::function<bool(const ViewDef&, const QString& error)>& failed);
    void closeAll();

    // Certificates belong to a received lot (keyed on Kod_Prihod, linked to the
    // receipt line) or to the goods item (keyed on Kod_Tovar). Failures are ignored.
    void relinkCertificates(bool byLot);

    // File name a view's table has in the original layout ("NAKLAD.DB").
    static QString fileName(const ViewDef& def);

private:
    Store& m_store;
    std::vector<const ViewDef*> m_defs;
    std::vector<std::unique_ptr<View>> m_views;
    QHash<QString, int> m_byName;   // upper-cased component name → index
    QHash<QString, int> m_byExactName;   // component name as declared → index
    std::array<int, size_t(DmView::Count)> m_byKey {};   // key → index
};

} // namespace lv::store
