/*
 * Holds the filter box's state (open, active, expression) and builds the expression from field
 * names, ready texts and buttons. Each input is checked against its fixed or table-derived list
 * before anything is appended. Only apply() touches the data module's Naklad view. It first
 * validates the text with FilterExpression::parse against that view's table fields, then calls
 * setFilter, and on any platform error restores the previous filter. toggleActive sends off→on
 * through apply(); on→off clears both the expression and the view's filter.
 */
#include "sales/InvoiceFilterBuilder.h"

#include "sales/Invoices.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/filter/FilterParser.h"
#include "datamodule/rules/RuleContext.h"

using lv::store::DmView;

namespace lv::sales {

using store::View;

namespace {

// Every member works on the data module's shared Naklad view, so the filter set here is the one
// the list shows.
View& listView(store::rules::RuleContext& ctx)
{
    return ctx.dm.view(DmView::Naklad);
}

} // namespace

InvoiceFilterBuilder::InvoiceFilterBuilder(store::rules::RuleContext& ctx) : m_ctx(ctx) {}

bool InvoiceFilterBuilder::toggleBox()
{
    // Closing never checks rights; a refused open leaves the box closed and returns false.
    if (m_open)
        m_open = false;
    else if (m_ctx.checkModule(kListToolsRight))
        m_open = true;
    return m_open;
}

QStringList InvoiceFilterBuilder::fieldNames() const
{
    QStringList names;
    View& n = listView(m_ctx);
    // Until the view is open there are no fields, so appendField then appends nothing.
    if (!n.isOpen()) return names;
    for (const auto& field : n.info().fields) names << field.name;
    return names;
}

void InvoiceFilterBuilder::appendField(const QString& name)
{
    for (const QString& known : fieldNames()) {
        // Matched without regard to case but appended in the table's spelling, so "data" adds "
        // Data".
        if (known.compare(name, Qt::CaseInsensitive) != 0) continue;
        m_expression += QLatin1Char(' ') + known;
        return;
    }
}

QStringList InvoiceFilterBuilder::readyExpressions()
{
    return {QStringLiteral("Data>='01.01.02' and Data<='31.01.02'"),
            QStringLiteral("Data='01.01.02'"),
            QStringLiteral("Data>='01.01.02'"),
            QStringLiteral("Data<='01.01.02'"),
            QStringLiteral("N_Zakaz="),
            QStringLiteral("Kod_Klienta="),
            QStringLiteral("Met=")};
}

void InvoiceFilterBuilder::chooseReady(const QString& expression)
{
    if (readyExpressions().contains(expression)) m_expression = expression;
}

QStringList InvoiceFilterBuilder::buttons()
{
    // The grammar has no arithmetic, so no "+", "-", "*", "/" buttons.
    return {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),   QStringLiteral("<>"),
            QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("Not"), QStringLiteral("And"),
            QStringLiteral("Or"), QStringLiteral("'"),  QStringLiteral(".")};
}

void InvoiceFilterBuilder::pressButton(const QString& button)
{
    if (!buttons().contains(button)) return;
    if (button == QLatin1String("."))
        m_expression += button;
    else
        m_expression += QLatin1Char(' ') + button;
}

bool InvoiceFilterBuilder::toggleActive()
{
    // Off → on: the builder turns on only if apply() succeeds.
    if (!m_active) return apply();
    View& n = listView(m_ctx);
    n.setFilter(QString());
    m_expression.clear();
    m_active = false;
    return false;
}

QString InvoiceFilterBuilder::caption() const
{
    return m_active ? QStringLiteral("[фильтр на расход вкл.]") : QStringLiteral("[фильтр на расход выкл.]");
}

bool InvoiceFilterBuilder::apply()
{
    View& n = listView(m_ctx);
    const QString previous = n.filter();
    try {
        if (!n.isOpen()) throw store::StoreError(QStringLiteral("Список накладных не открыт"));
        const store::TableInfo& info = n.info();
        // Checked first against the table's own fields, so a refused text
        // never reaches the view and its current filter stays as it was.
        store::FilterExpression::parse(m_expression, [&info](const QString& name) -> std::optional<store::FilterField> {
            const int i = info.fieldIndex(name);
            if (i < 0) return std::nullopt;
            return store::FilterField{i, info.fields[size_t(i)].name, info.fields[size_t(i)].type};
        });
        n.setFilter(m_expression);
    } catch (const lv::platform::Error& e) {
        try {
            // The filter is put back only if setFilter got as far as changing it. A failure while
            // restoring is swallowed, so the first error's message is the one shown.
            if (n.filter() != previous) n.setFilter(previous);
        } catch (const lv::platform::Error&) {
        }
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
    // Reached only after setFilter succeeded, so a refused expression leaves m_active as it was.
    m_active = true;
    return true;
}

} // namespace lv::sales
