/*
 * Implements the client search. The mode is kept as its caption text in the shared ModeSearch
 * state and is turned back into a SearchMode each time it is read. find moves the list with locate
 * on the field of that mode. The filter is the view's own filtered flag, and it is switched only
 * for the main Klient_ list.
 */
#include "clients/ClientSearch.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RecordFilters.h"
#include "datamodule/rules/RuleContext.h"
#include "store/View.h"
#include "store/schema/Keys.h"

using lv::store::DmView;

namespace lv::clients {

namespace {

using Klient = store::keys::Klient;

QString s(const char* text) { return QString::fromUtf8(text); }

} // namespace

QString modeCaption(SearchMode mode)
{
    switch (mode) {
    case SearchMode::Code: return s(store::rules::kModeCode);
    case SearchMode::Inn: return s(store::rules::kModeInn);
    case SearchMode::Name: break;
    }
    // Name falls out of the switch, so Name and any value outside the enum both get the name
    // caption.
    return s(store::rules::kModeName);
}

SearchMode modeOf(const QString& caption)
{
    if (caption == s(store::rules::kModeCode)) return SearchMode::Code;
    if (caption == s(store::rules::kModeInn)) return SearchMode::Inn;
    return SearchMode::Name;
}

SearchMode nextMode(SearchMode mode)
{
    switch (mode) {
    case SearchMode::Name: return SearchMode::Code;
    case SearchMode::Code: return SearchMode::Inn;
    case SearchMode::Inn: break;
    }
    return SearchMode::Name;
}

ClientSearch::ClientSearch(RuleContext& ctx)
    : m_ctx(ctx), m_clients(ctx.dm.view(DmView::Klient_)), m_state(ctx.windows.clients), m_main(true)
{
}

// m_main is true only when the view given is the data module's Klient_ view itself, compared by
// address, so the filter still works on that list whichever constructor made the object.
ClientSearch::ClientSearch(RuleContext& ctx, store::View& clients, store::rules::ModeSearch& state)
    : m_ctx(ctx), m_clients(clients), m_state(state), m_main(&clients == &ctx.dm.view(DmView::Klient_))
{
}

SearchMode ClientSearch::mode() const
{
    return modeOf(m_state.mode);
}

SearchMode ClientSearch::cycleMode()
{
    const SearchMode next = nextMode(mode());
    m_state.mode = modeCaption(next);
    return next;
}

QString ClientSearch::text() const
{
    return m_state.text;
}

bool ClientSearch::find(const QString& typed)
{
    // The typed text is stored before any check, so even a refused code search leaves it as the
    // shared text that the filter reads.
    m_state.text = typed;
    const QString text = typed.trimmed();
    bool found = false;
    switch (mode()) {
    case SearchMode::Code: {
        if (text.isEmpty()) break;
        bool ok = false;
        const qint64 code = text.toLongLong(&ok);
        if (!ok) {
            m_ctx.prompt.inform(QStringLiteral("Сообщение"), s(store::rules::kBadSearchParameter));
            return false;
        }
        found = m_clients.locate(Klient::Kod, code);
        break;
    }
    case SearchMode::Inn:
        found = m_clients.locate(Klient::INN, text, store::LocateOptions{.partialKey = true});
        break;
    case SearchMode::Name:
        found = m_clients.locate(Klient::NAME, text, store::LocateOptions{.partialKey = true});
        break;
    }
    // The filter reads the text: only a filtered list shows otherwise now.
    if (m_clients.filtered()) m_clients.refresh();
    return found;
}

bool ClientSearch::toggleFilter(const QString& text)
{
    setFilter(!filterOn(), text);
    return filterOn();
}

bool ClientSearch::filterOn() const
{
    // A list that is not the main one never reports a filter, even if its view is filtered.
    return m_main && m_clients.filtered();
}

void ClientSearch::setFilter(bool on, const QString& text)
{
    if (!m_main) return;
    m_state.text = on ? text : QString();
    m_clients.setFiltered(on);
    m_clients.refresh();
}

} // namespace lv::clients
