/*
 * Searches and filters two shared views by a mode kept in the window state: the supplier directory
 * (Klient_) and the receipt's lines (Detail). Each search trims the typed text. In code mode it
 * reads the text as a number; otherwise it locates by a partial, case-insensitive key on the name
 * or INN field. Each filter toggle stores the text, flips the view's filter and refreshes the
 * view. A mode reads as the name mode while none is stored.
 */
#include "receipts/ReceiptSearch.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RecordFilters.h"
#include "datamodule/rules/RuleContext.h"
#include "store/View.h"
#include "store/schema/Keys.h"

using lv::store::DmView;

namespace lv::receipts {

using namespace store::keys;
using store::LocateOptions;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

} // namespace

ReceiptSearch::ReceiptSearch(RuleContext& ctx) : m_ctx(ctx) {}

QString ReceiptSearch::supplierMode() const
{
    const QString mode = m_ctx.windows.clients.mode;
    return mode.isEmpty() ? s(store::rules::kModeName) : mode;
}

QString ReceiptSearch::nextSupplierMode()
{
    const QString now = supplierMode();
    // Cycles name → code → INN → name; a stored mode that is none of these also goes to name.
    const QString next = now == s(store::rules::kModeName)   ? s(store::rules::kModeCode)
                         : now == s(store::rules::kModeCode) ? s(store::rules::kModeInn)
                                                             : s(store::rules::kModeName);
    m_ctx.windows.clients.mode = next;
    return next;
}

bool ReceiptSearch::findSupplier(const QString& typed)
{
    const QString text = typed.trimmed();
    // Blank or all-space text searches nothing and says nothing.
    if (text.isEmpty()) return false;
    store::View& suppliers = m_ctx.dm.view(DmView::Klient_);
    const QString mode = supplierMode();
    if (mode == s(store::rules::kModeCode)) {
        bool ok = false;
        const qint64 code = text.toLongLong(&ok);
        // Text such as "12a" or "1.5" fails toLongLong, so the person is told and locate is never
        // called.
        if (!ok) {
            m_ctx.prompt.inform(QStringLiteral("Сообщение"), s(store::rules::kBadSearchParameter));
            return false;
        }
        return suppliers.locate(Klient::Kod, code);
    }
    const QString field = mode == s(store::rules::kModeInn) ? QString(Klient::INN) : QString(Klient::NAME);
    // Name and INN are matched by a partial, case-insensitive key rather than the whole value.
    return suppliers.locate(field, text, LocateOptions{.caseInsensitive = true, .partialKey = true});
}

void ReceiptSearch::toggleSupplierFilter(const QString& text)
{
    store::View& suppliers = m_ctx.dm.view(DmView::Klient_);
    // The trimmed text is stored before the filter flips and the view refreshes; switching the
    // filter off overwrites the stored text too.
    m_ctx.windows.clients.text = text.trimmed();
    suppliers.setFiltered(!suppliers.filtered());
    suppliers.refresh();
}

bool ReceiptSearch::supplierFilterOn() const
{
    return m_ctx.dm.view(DmView::Klient_).filtered();
}

QString ReceiptSearch::lineMode() const
{
    const QString mode = m_ctx.windows.receiptLines.mode;
    return mode.isEmpty() ? s(store::rules::kModeName) : mode;
}

QString ReceiptSearch::nextLineMode()
{
    // Only two modes here: name goes to code, and anything else goes back to name.
    const QString next = lineMode() == s(store::rules::kModeName) ? s(store::rules::kModeCode) : s(store::rules::kModeName);
    m_ctx.windows.receiptLines.mode = next;
    return next;
}

bool ReceiptSearch::findLine(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty()) return false;
    store::View& lines = m_ctx.dm.view(DmView::Detail);
    if (lineMode() == s(store::rules::kModeCode)) {
        bool ok = false;
        const qint64 code = text.toLongLong(&ok);
        if (!ok) {
            m_ctx.prompt.inform(QStringLiteral("Сообщение"), s(store::rules::kBadSearchParameter));
            return false;
        }
        return lines.locate(Detail::Kod_Tovar, code);
    }
    return lines.locate(Detail::NAME, text, LocateOptions{.caseInsensitive = true, .partialKey = true});
}

void ReceiptSearch::toggleLineFilter(const QString& text)
{
    store::View& lines = m_ctx.dm.view(DmView::Detail);
    m_ctx.windows.receiptLines.text = text.trimmed();
    lines.setFiltered(!lines.filtered());
    lines.refresh();
}

bool ReceiptSearch::lineFilterOn() const
{
    return m_ctx.dm.view(DmView::Detail).filtered();
}

} // namespace lv::receipts
