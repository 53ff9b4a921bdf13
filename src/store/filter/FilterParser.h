#pragma once
// Filter expressions over a table's own fields ("Min>0",
// "NameDok='Rashod.db'", "TipFirmPiepl=False and PlusMinus=False"),
// parsed by our own grammar into a tree that renders bound SQL or
// evaluates on a record. Text never reaches SQL: fields are checked
// against the table and every literal becomes a parameter.
//
//   expr    := and { OR and }
//   and     := unary { AND unary }
//   unary   := NOT unary | '(' expr ')' | compare
//   compare := operand ( op operand | IS [NOT] NULL )
//   op      := = | <> | != | < | > | <= | >=
//   operand := field | [field name] | 'text' | "text" | number | TRUE | FALSE | NULL
//
// Empty fields compare as 0, "" or date 0; a text constant ending in '*'
// matches by its leading part.
//
// AND and OR chains are kept flat, so a long chain costs no stack depth
// here or in the engine; the size and nesting of a text are bounded, and a
// text beyond the bounds is refused like any other malformed one.

#include "store/schema/TableDef.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace lv::store {

struct FilterField {
    int index;
    QString name;
    FieldType type;
};

class FilterNode;

class FilterExpression {
public:
    using Resolver = std::function<std::optional<FilterField>(const QString& name)>;

    // Bounds of an accepted text: its length in characters, the number of
    // comparisons, and how deep parentheses and NOT go one inside another
    // (the engine parses the rendered SQL with a stack of fixed size).
    static constexpr int kMaxLength = 200000;
    static constexpr int kMaxComparisons = 5000;
    static constexpr int kMaxNesting = 16;

    // Throws StoreError with the position of the fault.
    static std::shared_ptr<FilterExpression> parse(const QString& text, const Resolver& resolve);

    QString toSql(QVariantList& params) const;
    bool evaluate(const std::function<QVariant(int index)>& valueOf) const;

    ~FilterExpression();

private:
    FilterExpression() = default;
    std::unique_ptr<FilterNode> m_root;
};

} // namespace lv::store
