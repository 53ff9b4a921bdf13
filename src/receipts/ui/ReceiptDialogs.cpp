/*
 * Answers the receipt operations' questions by opening choosers and prompts over whichever window
 * is in front. For goods and suppliers it prefers the callbacks the host assigned and falls back
 * to plain lists read from the data module's views.
 */
#include "receipts/ui/ReceiptDialogs.h"

#include "access/Access.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "widgets/Choosers.h"
#include "widgets/NumberWindow.h"

#include <QApplication>
#include <QWidget>

using lv::store::DmView;

namespace lv::app {

ReceiptDialogs::ReceiptDialogs(store::rules::RuleContext& ctx, access::Access& access) : m_ctx(ctx), m_access(access) {}

QWidget* ReceiptDialogs::parent()
{
    // The modal window comes first, so a chooser opened from inside another dialog stacks over
    // that dialog and not behind it. With no active window the parent is null.
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : QApplication::activeWindow();
}

std::optional<qint64> ReceiptDialogs::chooseGoods()
{
    if (goodsCatalogue) return goodsCatalogue(parent());
    return app::chooseGoods(m_ctx.dm.view(DmView::Tovar), parent());
}

std::optional<qint64> ReceiptDialogs::chooseSupplier(qint64 current)
{
    // When both callbacks are set, the compact chooser wins over the directory; with neither, the
    // supplier comes from the plain client list, with the current one preselected.
    if (compactClients) return compactClients(current, parent());
    if (clientDirectory) return clientDirectory(current, parent());
    return app::chooseClient(m_ctx.dm.view(DmView::Klient_), current, parent());
}

std::optional<QDate> ReceiptDialogs::chooseDate(const QDate& initial)
{
    return app::chooseDate(initial, parent());
}

std::optional<qint64> ReceiptDialogs::documentNumber(qint64 current)
{
    return askNumber(current, m_ctx.prompt, parent());
}

bool ReceiptDialogs::supervisorPassword()
{
    return m_access.askSupervisor();
}

} // namespace lv::app
