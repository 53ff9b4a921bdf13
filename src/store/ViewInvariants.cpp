// The checks of the invariants View.h states, run when the outermost public
// change of a view returns: debug builds, or LAVENTA_CHECK_INVARIANTS.

#include "store/View.h"

#ifdef LAVENTA_VIEW_CHECKS

#include <QtGlobal>
#include <algorithm>

namespace lv::store {

namespace {

// A broken invariant is a fault in the view: stop where it shows.
[[noreturn]] void broken(const QString& table, const char* what)
{
    qFatal("View of %s: invariant broken: %s", qUtf8Printable(table), what);
}

} // namespace

void View::checkInvariants() const
{
    const QString table = tableName();
    auto require = [&](bool ok, const char* what) {
        if (!ok) broken(table, what);
    };
    const int fields = fieldCount();
    const int size = int(m_page.size());

    // 6. The link: each side knows the other.
    if (m_master)
        require(std::count(m_master->m_details.begin(), m_master->m_details.end(), this) == 1,
                "a detail is listed once by its master");
    for (const View* d : m_details) require(d->m_master == this, "a listed detail names this view its master");

    // 7. Outside any rule of this view.
    require(!m_scratch && !m_inCalc && !m_settling, "no rule runs on a record of the view");

    // 8. Pending changes stay within their bound.
    require(m_pending.size() <= PendingChanges::kMost, "pending changes within their bound");
    require(!m_pending.all() || m_pending.size() == 0, "a page due for reading whole holds no ids");

    if (m_storeGone) {
        require(m_state == ViewState::Inactive && m_page.empty(), "a view its store left is closed");
        return;
    }
    // 9. Open exactly while the store lists it among the open views of its table.
    require(m_store.timesListedOpen(this) == (isOpen() ? 1 : 0), "the store lists the view as open iff it is open");

    if (m_state == ViewState::Inactive) {
        require(m_page.empty() && m_pos == -1, "a closed view holds no records");
        require(m_lockedId == 0, "a closed view holds no record lock");
        require(m_pending.empty(), "a closed view has no pending changes");
        return;
    }

    // 10. The position: on a record of the page, or -1 on an empty page;
    //     bof and eof only at the page's ends with nothing beyond.
    if (size == 0) {
        require(m_pos == -1, "an empty page has no current record");
        require(m_bof && m_eof, "an empty page is at both ends");
        require(!m_hasMoreBefore && !m_hasMoreAfter, "an empty page has nothing beyond it");
    } else {
        require(m_pos >= 0 && m_pos < size, "the current record is on the page");
        require(!m_bof || (m_pos == 0 && !m_hasMoreBefore), "bof only on the first record");
        require(!m_eof || (m_pos == size - 1 && !m_hasMoreAfter), "eof only on the last record");
    }
    // 11. Every record read in has a value for every field, and the page is
    //     in the view's order wherever the order can be told here. Changes
    //     waiting to be taken in may have moved a record.
    for (const Row& r : m_page) require(int(r.values.size()) == fields, "a record read in has every field");
    if (m_pending.empty()) {
        for (int i = 1; i < size; ++i) {
            const std::optional<int> c = compareKeys(orderKey(m_page[size_t(i - 1)]), orderKey(m_page[size_t(i)]), 0);
            require(!c || *c < 0, "the records read in follow the view's order");
        }
    }

    // 12. The edit: a buffer of every field; an edited record is the current
    //     one and holds this copy's lock (invariant 2); no lock outside it.
    switch (m_state) {
    case ViewState::Edit:
        require(int(m_buffer.values.size()) == fields && int(m_modified.size()) == fields,
                "the edit buffer holds every field");
        require(m_lockedId != 0 && m_lockedId == m_buffer.id, "the edited record is locked");
        require(current() && current()->id == m_buffer.id, "the edited record is the current one");
        break;
    case ViewState::Insert:
        require(int(m_buffer.values.size()) == fields && int(m_modified.size()) == fields,
                "the insert buffer holds every field");
        require(m_lockedId == 0, "a new record holds no lock");
        break;
    default:
        require(m_lockedId == 0, "no record lock outside an edit");
        break;
    }
}

} // namespace lv::store

#endif
