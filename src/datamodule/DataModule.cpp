/*
 * Builds one View per catalogue entry and indexes each view by key, by exact name and by
 * upper-cased name. Opening runs over the views in catalogue order, and closing runs in the
 * reverse order. The constructor resolves each master through findNamed over the views built so
 * far. So a master listed after its detail, a repeated key or a key with no entry throws
 * StoreError. The destructor closes everything through closeAll.
 */
#include "datamodule/DataModule.h"

#include "store/StoreError.h"
#include "platform/Utf8.h"

namespace lv::store {

namespace {

} // namespace

DataModule::DataModule(Store& store) : m_store(store)
{
    // Invariant: every DmView key names exactly one view of the table.
    m_byKey.fill(-1);
    for (const ViewDef& def : dataModuleViews()) {
        int& slot = m_byKey[size_t(def.key)];
        // A slot already at zero or above means an earlier entry gave this same key.
        if (slot >= 0) throw StoreError(QStringLiteral("Компонент %1: ключ задан дважды").arg(platform::utf8Text(def.name)));
        // The new view's index is the vector size before the push. For example, the first entry,
        // Box, gets 0.
        slot = int(m_views.size());
        auto v = std::make_unique<View>(m_store, def.db, platform::utf8Text(def.table));
        if (!def.indexName.empty()) v->setIndexName(platform::utf8Text(def.indexName));
        if (!def.indexFields.empty()) v->setIndexFieldNames(platform::utf8Text(def.indexFields));
        if (!def.master.empty()) {
            // Only views created earlier can be found here.
            View* master = findNamed(platform::utf8Text(def.master));
            if (!master)
                throw StoreError(QStringLiteral("Компонент %1: главная таблица %2 не найдена").arg(platform::utf8Text(def.name), platform::utf8Text(def.master)));
            v->setMaster(master, platform::utf8Text(def.masterFields));
        }
        if (!def.filter.empty()) v->setFilter(platform::utf8Text(def.filter));
        v->setFiltered(def.filtered);
        // Both name maps store the same index. The upper-cased map gives the case-insensitive
        // fallback.
        m_byName.insert(platform::utf8Text(def.name).toUpper(), int(m_views.size()));
        m_byExactName.insert(platform::utf8Text(def.name), int(m_views.size()));
        m_defs.push_back(&def);
        m_views.push_back(std::move(v));
    }
    // Any key still at -1 had no catalogue entry.
    for (size_t k = 0; k < m_byKey.size(); ++k)
        if (m_byKey[k] < 0) throw StoreError(QStringLiteral("Модуль данных: ключ %1 без компонента").arg(k));
}

DataModule::~DataModule()
{
    closeAll();
}

View* DataModule::findNamed(const QString& name)
{
    // Callers mostly spell the name as declared: that lookup needs no case folding.
    auto exact = m_byExactName.constFind(name);
    if (exact != m_byExactName.cend()) return m_views[size_t(*exact)].get();
    // Fallback: "rekviz" upper-cases to REKVIZ and finds that view.
    auto it = m_byName.find(name.toUpper());
    return it == m_byName.end() ? nullptr : m_views[size_t(*it)].get();
}

View& DataModule::viewNamed(const QString& name)
{
    View* v = findNamed(name);
    if (!v) throw StoreError(QStringLiteral("Нет таблицы %1 в модуле данных").arg(name));
    return *v;
}

QString DataModule::fileName(const ViewDef& def)
{
    // For example, the table "garant" gives "GARANT.DB".
    return platform::utf8Text(def.table).toUpper() + QStringLiteral(".DB");
}

bool DataModule::openAll(const std::function<void(const ViewDef&)>& before,
                         const std::function<bool(const ViewDef&, const QString& error)>& failed)
{
    for (size_t i = 0; i < m_views.size(); ++i) {
        if (before) before(*m_defs[i]);
        try {
            m_views[i]->open();
        } catch (const lv::platform::Error& e) {
            // Without a failed callback, an open error is skipped and the loop goes on with the
            // next view.
            if (failed && !failed(*m_defs[i], e.message())) return false;
        }
    }
    return true;
}

void DataModule::closeAll()
{
    // Details first, so no master move reloads a detail that is closing.
    for (auto it = m_views.rbegin(); it != m_views.rend(); ++it) {
        // Errors are swallowed so that one failing close does not leave later views open.
        try {
            (*it)->close();
        } catch (const lv::platform::Error&) {
        }
    }
}

void DataModule::relinkCertificates(bool byLot)
{
    // Each link gives the certificate view, its master when keyed by lot, its master when keyed by
    // goods, and that goods master's field.
    struct Link { DmView view; DmView lotMaster; DmView goodsMaster; const char* goodsMasterField; };
    const Link links[] = {
        {DmView::Sertif_Detail, DmView::TableDetail, DmView::TableDetail, "Kod_Tovar"},
        {DmView::Sertif_Rashod, DmView::TableDetailR, DmView::Rashod, "Kod_Tovar1"},
    };
    for (const Link& l : links) {
        try {
            View* v = &view(l.view);
            View* master = &view(byLot ? l.lotMaster : l.goodsMaster);
            // Remembered so that only a view that was open is reopened after relinking.
            const bool wasOpen = v->isOpen();
            // Closed before the master and order change, so no open cursor follows a half-changed
            // link.
            v->close();
            v->clearMaster();
            v->setIndexFieldNames(byLot ? QStringLiteral("Kod_Prihod") : QStringLiteral("Kod_Tovar"));
            // By lot, the link uses Kod of the lot master. Otherwise it uses the goods field, for
            // example Sertif_Rashod on Rashod.Kod_Tovar1.
            v->setMaster(master, byLot ? QStringLiteral("Kod") : QLatin1String(l.goodsMasterField));
            if (wasOpen) v->open();
        } catch (const lv::platform::Error&) {
        }
    }
}

} // namespace lv::store
