#pragma once
// What the sales desk's operations ask a person, beyond the prompt's yes/no
// and messages: one typed question each, with a typed answer where "none"
// means the person cancelled. The desk answers through its dialogs
// (sales/ui/DeskQuestions), the tests through a script that fails on any
// question it was not told to expect. An operation is handed the one that
// answers for it; there is no default that quietly cancels.

#include "datamodule/rules/RuleQuestions.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <array>
#include <optional>

namespace lv::sales {

// What the quantity dialog "Текущая позиция товара на складе" shows.
struct LotQuantityAsk {
    qint64 lot = 0;
    qint64 goods = 0;
    QDate date;               // receipt date
    QString name;
    double remainder = 0;     // what can leave the lot now (LotStock::available)
    double salePrice = 0;     // Cena_Prodag
    QDate minDate, maxDate;   // warning and shelf-life dates
    QString article;
    double packageSize = 0;   // Orig_pak
    bool showPrices = false;  // SpinEditCenaProdag = 2
    std::array<double, 10> prices{};   // Cena1 … Cena10 of the goods item
    int priceNumber = 1;      // the desk's "№ цены"
    bool packagesFirst = false;        // CheckBoxPak
};
struct LotQuantity {
    double kol = 0;
    double packages = 0;      // Pak, when entered as packages
    int priceNumber = 1;      // the price group chosen in the dialog
};

// What the product dialog "Текущая позиция товара в прайсе" shows.
struct ProductQuantityAsk {
    qint64 goods = 0;
    QString name;
    double remainder = 0;     // what can leave the product's lots now
    double price = 0;
    qint64 category = 0;
    QString unit;
    double packageSize = 0;
};

// The serial-number event's date, time and note, as the event window edits them.
struct SaleEvent {
    QDate date;
    QTime time;
    QString note;
};

// One row of the payments an invoice must lose before it is deleted.
struct PaymentRow {
    QString date;   // "dd.MM.yyyy"; empty in the total row
    QString sum;
    QString note;
};

// One invoice that sold an item, as the list "Поиск по SN" shows it.
struct SoldInvoice {
    qint64 invoice = 0;
    qint64 line = 0;      // its first line holding the article
    QDate date;
    QString number;       // N_nakladnoi
    QString client;       // the client's name
    QString goods;        // the line's name
};

class SalesQuestions : public store::rules::RuleQuestions {
public:
    // The lot quantity dialog; none when cancelled.
    virtual std::optional<LotQuantity> lotQuantity(const LotQuantityAsk& ask) = 0;
    // The product quantity dialog: the quantity to spread over the lots.
    virtual std::optional<double> productQuantity(const ProductQuantityAsk& ask) = 0;
    // The event window "Введите: причину, дату и время события " over the new
    // LOVE record `event`: its edited date, time and note, none to keep them.
    virtual std::optional<SaleEvent> editSaleEvent(qint64 event, const SaleEvent& current) = 0;
    // The client directory "Клиенты" with its name filter off, standing on
    // `current` (0: none): the chosen Kod.
    virtual std::optional<qint64> chooseClient(qint64 current) = 0;
    // The calendar "Календарь" set to `initial`: the date of "&Выбрать".
    virtual std::optional<QDate> chooseDate(const QDate& initial) = 0;
    // The window captioned `caption` with the columns "ДАТА", "СУММА",
    // "ПРИМЕЧАНИЕ" listing `rows`; only shown, nothing to answer.
    virtual void showPayments(const QString& caption, const QList<PaymentRow>& rows) = 0;
    // The number window "Ввод или смена номера" for internal invoice `invoice`,
    // which is about to be printed on a form that shows its number and has
    // none: the typed number, none when cancelled.
    virtual std::optional<qint64> invoiceNumber(qint64 invoice) = 0;
    // The list "Поиск по SN" of the invoices `rows` that sold the article
    // `serial`: the invoice chosen, none when it is closed without a choice.
    virtual std::optional<qint64> chooseSoldInvoice(const QString& serial, const QList<SoldInvoice>& rows) = 0;
    // supervisorPassword(): the password window, as every subsystem asks it.
};

} // namespace lv::sales
