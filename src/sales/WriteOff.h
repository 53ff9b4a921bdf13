#pragma once
// "Добавить товар в накладную": a quantity written off one stock lot into a
// new line of the desk's current invoice, and every way it is started.
//
// Every start ends in sell(), and the checks live here, not in the
// windows, so no shortcut skips them. Invariants of a write-off:
//  1. It is one store transaction: the new line, the lot's columns, the
//     invoice totals (journalled "Добавление товара"), the client's sales
//     total, the low-stock mark, the serial-number event and the day-list
//     row are stored together or not at all. A failure rolls everything
//     back and shows the store's message.
//  2. The quantity is checked against the lot as it is stored at that
//     moment, inside the transaction: more than the stored remainder, or
//     more than received − issued, is refused, so two desks selling the
//     last units of a lot at once never take it below zero.
//  3. Nobody is asked anything while the transaction is open: the
//     questions and the quantity dialog come before it, the low-stock
//     warning and the event window after it.
//  4. A lot that can give nothing (LotStock::available: its stored
//     remainder, or received − issued, is zero or less) is never written
//     off. "+", "Списать" and a sale by code refuse it before any question,
//     naming both figures; "++" and "Списать все" pass over it to the next
//     lot, and say why when nothing could be added. The quantity dialogs
//     offer what can leave, not what the lots store.
//  5. "++" and "Списать все" stop when a pass that could add refuses.

#include "sales/LotChoice.h"
#include "sales/SalesQuestions.h"

#include <QString>
#include <memory>
#include <optional>

namespace lv::store {
class ReadGroupAtFirstRead;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::sales {

class LotList;
using store::rules::RuleContext;

inline constexpr int kAddLineRight = 11;
inline constexpr int kWholeLotRight = 235;
inline constexpr int kAllLotsRight = 237;

// "В Ы Б О Р" accepts 0 < kol ≤ remainder; otherwise "Ошибка в кол-ве товара!".
bool quantityAccepted(double kol, double remainder);
inline constexpr const char* kQuantityError = "Ошибка в кол-ве товара!";


// Values a line takes from its source instead of the lot: an order line
// or a row of the day list.
struct LineSource {
    std::optional<double> price;       // CenaSkid
    std::optional<double> listPrice;   // Cena_Prodagi
    std::optional<double> nds;
    std::optional<double> no;
    std::optional<double> orderNumber; // N_Zakaz
    std::optional<QString> article;    // Artikul
    qint64 dayListRow = 0;             // EVRIDAY row whose Kol gives the quantity up
};

// What lot `lot` can give a sale as it is stored now (LotStock::available):
// the quantity dialog offers it, and re-reads it when choosing.
double availableQuantity(RuleContext& ctx, qint64 lot);

SaleEvent saleEvent(RuleContext& ctx, qint64 event);
void saveSaleEvent(RuleContext& ctx, qint64 event, const SaleEvent& e);

class WriteOff {
public:
    WriteOff(RuleContext& ctx, LotList& lots, SalesQuestions& questions);
    ~WriteOff();

    // `quantity` of lot `lot` into a new line of invoice `invoice`, with
    // every check of "+" (right, operator, locks, dates, category,
    // production); the quantity dialog is asked when no quantity is given.
    // `priceNumber` is the level of the goods item's prices a line takes
    // with SpinEditCenaProdag = 2 ("№ цены", 1…10); the dialog may change it
    // for this sale. The records are read as stored: a window posts what it
    // holds in edit first. The desk's views keep their current records.
    // Returns the new line's code, 0 when nothing was added.
    qint64 sell(qint64 invoice, qint64 lot, std::optional<double> quantity = std::nullopt, int priceNumber = 1);

    // The desk's starts: into invoice `invoice` (the one the desk stands
    // on, as the desk passes it; 0 when none) from the lot list's current
    // lot, which they re-read so the list shows the lot as stored. The lock
    // and the operator are those of the invoice as stored.
    // "+" / F4 / Enter: the lot list's current lot, quantity from the dialog.
    // Returns the new line's code, 0 when nothing was added.
    qint64 addLot(qint64 invoice);
    // "Списать": the current lot's whole remainder, after the question.
    qint64 addWholeLot(qint64 invoice);
    // "Списать все": every lot of the list in turn, passing over those that
    // can give nothing. Returns the lines added.
    int addAllLots(qint64 invoice);
    // "++": the product's quantity spread over its lots in list order,
    // passing over those that can give nothing. Returns the lines added.
    int addProduct(qint64 invoice);
    // A row of the day list: its quantity (or the lot's whole remainder when
    // less) from the lot list's current lot, at the row's prices and taxes.
    qint64 addFromDayList(qint64 invoice, qint64 row);
    // An order line or a production component: `quantity` of goods item
    // `goods` into invoice `invoice`, lot after lot as `lots` chooses them
    // (those that can give nothing passed over), less what the invoice's
    // lines of that item already hold beyond `alreadyHeld`, at price level
    // `priceNumber`. Returns the quantity added.
    double addGoodsQuantity(qint64 invoice, qint64 goods, double quantity, double alreadyHeld, LotChoice& lots,
                            int priceNumber = 1, const LineSource& from = {});

private:
    enum class Start { Typed, WholeLot, Automatic, DayList };
    struct LotFacts {
        QDate received;
        qint64 category = 0;
    };
    struct SaleWriters;
    std::optional<LotFacts> lotFacts(qint64 lot);
    // `reads`: the read group the checks and the sale's reads before its
    // transaction share; each step begins it when it has none and ends it
    // before anyone is told or asked anything.
    bool admits(Start start, qint64 invoice, const std::optional<LotFacts>& lot, bool askCategory,
                std::optional<store::ReadGroupAtFirstRead>& reads);
    bool admitsListed(Start start, qint64 invoice, bool askCategory, std::optional<store::ReadGroupAtFirstRead>& reads);
    qint64 writeOff(Start start, qint64 invoice, qint64 lot, std::optional<double> typed, double packages, const LineSource& from,
                    int& priceNumber, std::optional<store::ReadGroupAtFirstRead>& reads);
    // The desk's starts: writeOff() at the desk's price level, which the
    // quantity dialog may change.
    qint64 writeOffListed(Start start, qint64 invoice, std::optional<double> typed, std::optional<store::ReadGroupAtFirstRead>& reads,
                          const LineSource& from = {});
    qint64 commitSale(qint64 invoice, qint64 lot, Start start, double kol, double packages, const LineSource& from,
                      int priceNumber, QString& lowStockWarning, qint64& eventCode);
    SaleWriters& writers();
    bool invoiceLocked(qint64 invoice);
    double heldOnInvoice(qint64 invoice, qint64 goods);
    bool lotExists(qint64 lot);

    RuleContext& m_ctx;
    LotList& m_lots;
    SalesQuestions& m_questions;
    std::unique_ptr<SaleWriters> m_writers;   // made at the first sale
};

} // namespace lv::sales
