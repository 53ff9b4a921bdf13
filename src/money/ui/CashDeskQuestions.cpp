/*
 * Answers the MoneyQuestions of the money operations by opening a window for each question: record
 * choosers over directory tables in the store, a calendar, a typed order sum, and a supervisor
 * check that is passed in from outside. Each chooser returns a record code, or no value. All
 * windows open over m_parent, which setParent can change for windows opened on top of other
 * windows.
 */
#include "money/ui/CashDeskQuestions.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/Choosers.h"

#include <QLocale>

using lv::store::DmView;

namespace lv::app {

namespace {

// A directory's chooser by its name field; none when the table is missing.
std::optional<qint64> chooseFrom(store::Store& s, store::TableKey table, const QString& title, store::FieldKey name, qint64 current,
                                 QWidget* parent)
{
    // A missing table gives no value before any view is opened, so the caller sees the same result
    // as when no record is chosen.
    if (!s.tableExists(table.db, table)) return std::nullopt;
    // A fresh view of the whole table is opened on every call, so the chooser lists the records as
    // they are now.
    store::View records(s, table.db, table);
    records.open();
    return chooseRecord(records, title, name.name(), current, parent);
}

} // namespace

CashDeskQuestions::CashDeskQuestions(store::rules::RuleContext& ctx, std::function<bool()> checkSupervisor, QWidget* parent)
    : m_ctx(ctx), m_checkSupervisor(std::move(checkSupervisor)), m_parent(parent)
{
}

std::optional<qint64> CashDeskQuestions::chooseClient(qint64 current)
{
    using C = store::keys::Klient;
    // Order of preference: the clientDirectory callback when it is set, then the data module's
    // client view when it is open, then a plain chooser over the client table by its name field.
    if (clientDirectory) return clientDirectory(current, m_parent);
    store::View& clients = m_ctx.dm.view(DmView::Klient_);
    if (clients.isOpen()) return app::chooseClient(clients, current, m_parent);
    return chooseFrom(m_ctx.dm.store(), C::table, QStringLiteral("Клиенты"), C::NAME, current, m_parent);
}

std::optional<qint64> CashDeskQuestions::choosePayer(qint64 current)
{
    // The payer uses the compact chooser only when it is set, and otherwise takes exactly the
    // chooseClient path.
    if (compactClients) return compactClients(current, m_parent);
    return chooseClient(current);
}

std::optional<qint64> CashDeskQuestions::choosePerson(qint64 current)
{
    using S = store::keys::SprCivil;
    return chooseFrom(m_ctx.dm.store(), S::table, QStringLiteral("Через кого"), S::Surname_Fam, current, m_parent);
}

std::optional<qint64> CashDeskQuestions::chooseArticle(qint64 current)
{
    using F = store::keys::Flow;
    return chooseFrom(m_ctx.dm.store(), F::table, QStringLiteral("Основание"), F::Name, current, m_parent);
}

std::optional<qint64> CashDeskQuestions::chooseMethod(qint64 current)
{
    using M = store::keys::Met;
    return chooseFrom(m_ctx.dm.store(), M::table, QStringLiteral("Тип оплаты"), M::Name, current, m_parent);
}

std::optional<double> CashDeskQuestions::orderSum()
{
    const std::optional<QString> typed = m_ctx.prompt.askText(QStringLiteral("Сумма ордера"), QStringLiteral("Сумма:"), {}, false);
    // An unanswered prompt returns no value without any warning.
    if (!typed) return std::nullopt;
    bool ok = false;
    // A comma is accepted as the decimal separator, and the C locale is used, so parsing does not
    // depend on the system locale: "12,50" becomes "12.50", which parses to 12.5.
    const double sum = QLocale::c().toDouble(typed->trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    // A non-number shows a warning and returns no value, the same result the caller gets from a
    // cancelled prompt.
    if (!ok) {
        m_ctx.prompt.warn(QStringLiteral("Сообщение"), QStringLiteral("Сумма ордера должна быть числом."));
        return std::nullopt;
    }
    return sum;
}

std::optional<QDate> CashDeskQuestions::chooseDate(const QDate& initial)
{
    return app::chooseDate(initial, m_parent);
}

bool CashDeskQuestions::supervisorPassword()
{
    // Without a check function the answer is false, so supervisor actions are refused.
    return m_checkSupervisor && m_checkSupervisor();
}

} // namespace lv::app
