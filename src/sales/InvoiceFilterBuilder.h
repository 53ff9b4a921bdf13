#pragma once
// The invoice list's filter builder ("[супер фильтр по накладным]"). The
// person composes an expression from field names, ready expressions and
// operator buttons, or types it; switching the filter on parses it with the
// table filter grammar (store/filter/FilterParser.h) against the fields of
// NAKLAD and makes it the filter expression of the list view "Naklad",
// applied together with the list's record filter. The text never becomes
// SQL: unknown names, stray characters, unbalanced parentheses and
// comparisons without a field are refused with the parser's message, and the
// list keeps the filter it had.

#include <QString>
#include <QStringList>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::sales {

class InvoiceFilterBuilder {
public:
    explicit InvoiceFilterBuilder(store::rules::RuleContext& ctx);

    // The label "[супер фильтр по накладным]": opening the box needs module
    // right 5; closing needs none. Returns whether the box is open.
    bool toggleBox();
    bool boxOpen() const { return m_open; }

    // The expression edit "EditFilter".
    QString expression() const { return m_expression; }
    void setExpression(const QString& text) { m_expression = text; }

    // "список полей": the fields of NAKLAD; choosing one appends a blank and
    // its name (an unknown name appends nothing).
    QStringList fieldNames() const;
    void appendField(const QString& name);
    // "[ фильтры ]": ready expressions; choosing one replaces the expression.
    static QStringList readyExpressions();
    void chooseReady(const QString& expression);
    // The operator buttons; a press appends a blank and its text ("." without
    // the blank). A text that is not a button appends nothing.
    static QStringList buttons();
    void pressButton(const QString& button);

    // Clicking the box's frame: off → on applies the expression (apply());
    // on → off clears the expression and the list's filter. Returns whether
    // the filter is on.
    bool toggleActive();
    bool active() const { return m_active; }
    // "[фильтр на расход вкл.]" while on, "[фильтр на расход выкл.]" while off.
    QString caption() const;

    // Parses the expression and, when it is well-formed, makes it the list's
    // filter and turns the builder on. A malformed or hostile expression
    // shows the parser's message (caption "Ошибка") and changes nothing.
    bool apply();

private:
    store::rules::RuleContext& m_ctx;
    QString m_expression;
    bool m_open = false;
    bool m_active = false;
};

} // namespace lv::sales
