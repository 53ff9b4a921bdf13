#pragma once
// What the money operations ask a person beyond the prompt's yes/no and
// messages: one typed question each, with a typed answer where "none" means
// the person cancelled. The cash desk and the payment windows answer through
// their choosers (money/ui/CashDeskQuestions), the tests through a script
// that fails on any question it was not told to expect.

#include <QDate>
#include <optional>

namespace lv::money {

class MoneyQuestions {
public:
    virtual ~MoneyQuestions() = default;

    // The client directory "Клиенты" standing on `current` (0: none): the chosen Kod.
    virtual std::optional<qint64> chooseClient(qint64 current) = 0;
    // The payer of a payment: the compact client chooser standing on `current`.
    virtual std::optional<qint64> choosePayer(qint64 current) { return chooseClient(current); }
    // The employees (SPRCIVIL) under "Через кого", standing on `current`.
    virtual std::optional<qint64> choosePerson(qint64 current) = 0;
    // The cash-flow articles (FLOW) under "Основание", standing on `current`.
    virtual std::optional<qint64> chooseArticle(qint64 current) = 0;
    // The payment methods (MET) under "Тип оплаты", standing on `current`.
    virtual std::optional<qint64> chooseMethod(qint64 current) = 0;
    // The sum of a new cash order ("Сумма ордера"), typed before the order
    // is made: an order never stands at no sum.
    virtual std::optional<double> orderSum() = 0;
    // The calendar set to `initial`: the chosen date.
    virtual std::optional<QDate> chooseDate(const QDate& initial) = 0;
    // The password window "Введите пароль": true when the typed text is the
    // firm's supervisor password.
    virtual bool supervisorPassword() = 0;
};

} // namespace lv::money
