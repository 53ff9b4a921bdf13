#pragma once
// A view's range on its order fields after the link to the master, and its
// conditions in storage form, made once per range, order and field list:
// a view asks for them at every read and every refresh.

#include <QVariant>
#include <QVariantList>
#include <functional>
#include <vector>

namespace lv::store {

// One condition on order column `col` (0: the first order field).
struct KeyCondition {
    int col;
    enum Op { Equal, AtLeast, AtMost } op;
    QVariant value;
};

class ViewRange {
public:
    struct Conditions {
        int fixedBase = 0;                  // link fields ahead of the range
        std::vector<KeyCondition> conds;
        int fixedAdded = 0;                 // order fields the range fixes
    };
    // A key value as order column `col` stores it.
    using Storage = std::function<QVariant(int col, const QVariant& value)>;

    void set(const QVariantList& low, const QVariantList& high);
    // The order or the field list changed: the conditions are made again.
    void forget() { m_valid = false; }

    // The conditions on the order columns after the `fixed` linked ones,
    // of `orderFields` in all (the record code not counted).
    const Conditions& conditions(int fixed, int orderFields, const Storage& storage) const;

private:
    QVariantList m_low, m_high;
    // A cache of conditions(): a function of the range, the order and the
    // link alone, so it may be made under a const read.
    mutable bool m_valid = false;
    mutable Conditions m_conds;
};

} // namespace lv::store
