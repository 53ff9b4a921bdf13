#pragma once
// What the receipt operations ask a person, beyond the prompt's yes/no and
// messages: one typed question each, "none" when the person cancelled. The
// receipt window answers through its dialogs (receipts/ui/ReceiptDialogs),
// the tests through a script that fails on any question it was not told to
// expect. An operation asks only after its rights allow it.

#include "datamodule/rules/RuleQuestions.h"

#include <QDate>
#include <optional>

namespace lv::receipts {

class ReceiptQuestions : public store::rules::RuleQuestions {
public:
    // chooseGoods(): the goods catalogue, for a new line's item.
    // The supplier directory standing on `current`: the chosen Kod.
    virtual std::optional<qint64> chooseSupplier(qint64 current) = 0;
    // The calendar "Календарь" set to `initial`.
    virtual std::optional<QDate> chooseDate(const QDate& initial) = 0;
    // The keypad showing `current`: the supplier's document number.
    virtual std::optional<qint64> documentNumber(qint64 current) = 0;
};

} // namespace lv::receipts
