/*
 * Answers the sales operations' questions at the desk by opening dialogs and choosers parented to
 * the desk window. The goods and client choices use the catalogue or directory callbacks when they
 * are set. Otherwise they fall back to a plain list over the Tovar or Klient_ view of the data
 * module. The lot quantity dialog re-reads the lot through availableQuantity rather than taking a
 * fixed figure.
 */
#include "sales/ui/DeskQuestions.h"

#include "access/Access.h"
#include "datamodule/rules/RuleContext.h"
#include "sales/WriteOff.h"
#include "sales/ui/PaymentsWindow.h"
#include "sales/ui/QuantityDialogs.h"
#include "sales/ui/SoldInvoicesWindow.h"
#include "widgets/Choosers.h"
#include "widgets/NumberWindow.h"

using lv::store::DmView;

namespace lv::app {

DeskQuestions::DeskQuestions(store::rules::RuleContext& ctx, access::Access& access, platform::Prompt& prompt, QWidget* parent)
    : m_ctx(ctx), m_access(access), m_prompt(prompt), m_parent(parent)
{
}

std::optional<qint64> DeskQuestions::chooseGoods()
{
    if (goodsCatalogue) return goodsCatalogue(m_parent);
    return app::chooseGoods(m_ctx.dm.view(DmView::Tovar), m_parent);
}

// The dialog gets a callback rather than a number, so each check re-reads what the lot can give as
// stored; the lot code is captured by value from the ask.
std::optional<sales::LotQuantity> DeskQuestions::lotQuantity(const sales::LotQuantityAsk& ask)
{
    // "В Ы Б О Р" checks against the lot as stored at that moment.
    return askLotQuantity(ask, [this, lot = ask.lot] { return sales::availableQuantity(m_ctx, lot); }, m_prompt, m_parent);
}

std::optional<double> DeskQuestions::productQuantity(const sales::ProductQuantityAsk& ask)
{
    return askProductQuantity(ask, m_prompt, m_parent);
}

// The event code is not used here: only the date, time and note go through the event-note editor
// and come back as a new SaleEvent, or nothing when the editor returns none.
std::optional<sales::SaleEvent> DeskQuestions::editSaleEvent(qint64, const sales::SaleEvent& current)
{
    const std::optional<EventNote> edited = editEventNote({current.date, current.time, current.note}, m_parent);
    if (!edited) return std::nullopt;
    return sales::SaleEvent{edited->date, edited->time, edited->note};
}

std::optional<qint64> DeskQuestions::chooseClient(qint64 current)
{
    if (clientDirectory) return clientDirectory(current, m_parent);
    return app::chooseClient(m_ctx.dm.view(DmView::Klient_), current, m_parent);
}

std::optional<QDate> DeskQuestions::chooseDate(const QDate& initial)
{
    return app::chooseDate(initial, m_parent);
}

void DeskQuestions::showPayments(const QString& caption, const QList<sales::PaymentRow>& rows)
{
    showPaymentRows(caption, rows, m_parent);
}

std::optional<qint64> DeskQuestions::invoiceNumber(qint64 invoice)
{
    // The number prompt starts at 0, and the question names the invoice code so the operator knows
    // which internal invoice lacks a number.
    return askNumber(0, m_prompt, m_parent,
                     QStringLiteral("У внутренней накладной %1 нет номера. Введите номер, с которым её напечатать.").arg(invoice));
}

std::optional<qint64> DeskQuestions::chooseSoldInvoice(const QString& serial, const QList<sales::SoldInvoice>& rows)
{
    return app::chooseSoldInvoice(serial, rows, m_parent);
}

// The answer is whatever the access object's supervisor prompt returns.
bool DeskQuestions::supervisorPassword()
{
    return m_access.askSupervisor();
}

} // namespace lv::app
