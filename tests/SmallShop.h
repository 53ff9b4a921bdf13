#pragma once
// A small shop worked by hand: the demo shop emptied of its documents, then
// one supplier and two clients trading over a day before and three days in
// a row, with every figure the period reports print worked out on paper
// below. Stands on the demo shop's reference books: the payment methods
// 1 "Наличные", 2 "Безналичные", 3 "Кредит", the administrator, the firm.
//
// Days: B = 25.05.2026 (before the period), D1 = 01.06, D2 = 02.06, D3 = 03.06.
// Goods: tea (purchase 60, sale 100), coffee (purchase 200, sale 300).
//
// Receipts (DOK; one line, one lot each):
//   R1  B  from the supplier,  method 2, No 101: tea 10    -> supplier 600, sale 1000
//   R3  D1 from Vetrov,        method 3, No 7:   tea 5     -> supplier 300, sale  500
//   R2  D2 from the supplier,  method 1, No 102: coffee 5  -> supplier 1000, sale 1500
// Invoices (NAKLAD: list sum / with discount / income; purchase = with discount - income):
//   I1  B  to the cafe,   method 1: tea 2     200 / 200 / 80    (purchase 120)
//   I2  B  to Vetrov,     method 3: tea 1     100 /  90 / 30    (purchase  60)
//   I3  D1 to the cafe,   method 1: tea 3     300 / 300 / 120   (purchase 180)
//   I4  D2 to the cafe,   method 2: coffee 2  600 / 570 / 170   (purchase 400)
//   I5  D3 to Vetrov,     method 3: tea 4     400 / 400 / 160   (purchase 240), written by the other operator
// Write-up D2 (KPLUS): the tea lot of R3, 5 x (110 - 100) = 50.
// Write-down D3 (KMINUS): the coffee lot of R2, 3 x (300 - 280) = 60.
// Client payments (HISTORYP; TipPlat above 1 is not cash):
//   P1 B  cafe pays I1 200 cash (1)     P2 B  Vetrov pays I2 50 by bank (2)
//   P3 D1 cafe pays I3 300 cash (1)     P4 D2 cafe pays I4 500 cash (0)
//   P5 D2 cafe pays I4 70 by bank (2)   P6 D3 Vetrov pays I5 120 cash (1), other operator
//   P7 D3 Vetrov pays I2 40 cash (1)
// Payments to suppliers (HISTORY):
//   H1 B  to the supplier for R1 400 cash   H2 D2 to the supplier for R2 1000 cash
//   H3 D2 to the supplier for R1 200 cash   H4 D3 to Vetrov for R3 150 by bank (3)
//   H5 D3 to Vetrov for R3 100 cash, other operator
// Cash orders (DOKKASSA; person = Sidorov):
//   O1 B  in  500 Vetrov              O2 B  out 100 supplier, Sidorov
//   O3 D1 in  450 cafe, Sidorov       O4 D2 out 120 supplier, Sidorov
//   O5 D3 out  80 cafe, other cashier O6 D2 in   50 Vetrov
// Day records (OSTATDAY, stock at sale / purchase prices):
//   D1 open 700 / 420 (tea 7), close 900 / 540 (tea 9)
//   D2 open 900 / 540, close 1850 / 1140 (tea 4 x 100 + 5 x 110, coffee 3 x 300; tea 9 x 60 + coffee 3 x 200)
//   D3 open 1850 / 1140, no close (the day is still open)
//   B  none.

#include "app/startup/Session.h"

#include <QDate>
#include <QString>

namespace lv::test::smallshop {

inline const QDate kBefore(2026, 5, 25);
inline const QDate kDay1(2026, 6, 1);
inline const QDate kDay2(2026, 6, 2);
inline const QDate kDay3(2026, 6, 3);

inline const QString kSupplierName = QStringLiteral("Поставщик Альфа");
inline const QString kCafeName = QStringLiteral("Кафе Берёза");
inline const QString kVetrovName = QStringLiteral("ИП Ветров");
inline const QString kPersonSurname = QStringLiteral("Сидоров");

// The user code of the other operator (not the logged-in administrator).
inline constexpr qint64 kOtherOperator = 77;

struct Codes {
    qint64 supplier = 0, cafe = 0, vetrov = 0;   // KLIENT_
    qint64 person = 0;                           // SPRCIVIL
    qint64 r1 = 0, r2 = 0, r3 = 0;               // DOK
    qint64 i1 = 0, i2 = 0, i3 = 0, i4 = 0, i5 = 0;   // NAKLAD
};

// Empties the demo shop's documents and writes the small shop; the clock
// should stand after D3.
Codes fill(app::Session& session);

// ---- the cash report, D1..D3 (only TipPlat <= 1 is cash)
// Incoming on D1 = cash client payments before (P1 200) + incoming orders
// before (O1 500) - cash supplier payments before (H1 400) - outgoing orders
// before (O2 100) = 200 (P2 by bank does not count).
inline constexpr double kCashOpening = 200;
inline constexpr double kCashInCashInvoices = 300;     // P3 (I3 is of method 1)
inline constexpr double kCashInOtherInvoices = 660;    // P4 500 + P6 120 + P7 40 (P5 by bank left out)
inline constexpr double kCashInOrders = 500;           // O3 450 + O6 50
inline constexpr double kCashInTotal = 1460;           // 300 + 660 + 500
inline constexpr double kCashOutCashReceipts = 1000;   // H2 (R2 is of method 1)
inline constexpr double kCashOutOtherReceipts = 300;   // H3 200 + H5 100 (H4 by bank left out)
inline constexpr double kCashOutOrders = 200;          // O4 120 + O5 80
inline constexpr double kCashOutTotal = 1500;          // 1000 + 300 + 200
inline constexpr double kCashClosing = 160;            // 200 + 1460 - 1500
// D2 alone: incoming = P1 200 + P3 300 + O1 500 + O3 450 - H1 400 - O2 100 = 950;
// in = P4 500 + O6 50 = 550; out = H2 1000 + H3 200 + O4 120 = 1320;
// outgoing = 950 + 550 - 1320 = 180.
inline constexpr double kCashDay2Opening = 950;
inline constexpr double kCashDay2In = 550;
inline constexpr double kCashDay2Out = 1320;
inline constexpr double kCashDay2Closing = 180;
// D1 alone: nothing cash against invoices or receipts of another method,
// no person's order but O3: only the orders' list follows the summary.
// The cash payments listed, D1..D3: clients P4, P6, P7 (660); suppliers H3, H5 (300).

// ---- the summary without balances, D1..D3; "mine" leaves out the other operator's P6, H5, O5
inline constexpr double kPlainCashInvoices = 300;       // I3
inline constexpr double kPlainClientPayments = 960;     // P3 300 + P4 500 + P6 120 + P7 40
inline constexpr double kPlainClientPaymentsMine = 840; // 960 - 120
inline constexpr double kPlainCashReceipts = 1000;      // R2
inline constexpr double kPlainSupplierPayments = 1300;  // H2 1000 + H3 200 + H5 100
inline constexpr double kPlainSupplierPaymentsMine = 1200;   // 1300 - 100
inline constexpr double kPlainInOrders = 500;           // O3 + O6
inline constexpr double kPlainOutOrders = 200;          // O4 + O5
inline constexpr double kPlainOutOrdersMine = 120;      // 200 - 80

// ---- the trade report, D1..D3 ("Авто"; "Обычный" D1..D2 reads the day records)
// Opening at sale prices = receipts before 1000 - invoices before (200 + 100) = 700;
// at purchase prices = 600 - (120 + 60) = 420.
inline constexpr double kTradeOpeningSale = 700;
inline constexpr double kTradeOpeningPurchase = 420;
inline constexpr double kTradeReceiptsSupplier = 1300;  // R3 300 + R2 1000
inline constexpr double kTradeReceiptsSale = 2000;      // R3 500 + R2 1500
inline constexpr double kTradeWriteUps = 50;
inline constexpr double kTradeWriteDowns = 60;
// Cash sales: I3 alone.
inline constexpr double kTradeCashList = 300, kTradeCashDiscounted = 300, kTradeCashDiscount = 0, kTradeCashPurchase = 180;
// All sales: I3 + I4 + I5.
inline constexpr double kTradeAllList = 1300;       // 300 + 600 + 400
inline constexpr double kTradeAllDiscounted = 1270; // 300 + 570 + 400
inline constexpr double kTradeAllDiscount = 30;     // 600 - 570
inline constexpr double kTradeAllPurchase = 820;    // 180 + 400 + 240
// Closing = opening + receipts + write-ups - sales at list prices - write-downs:
// at sale prices 700 + 2000 + 50 - 1300 - 60 = 1390; at purchase prices
// 420 + 1300 - 820 = 900 (the stock: tea 5 x 110 + coffee 3 x 280; 5 x 60 + 3 x 200).
inline constexpr double kTradeClosingSale = 1390;
inline constexpr double kTradeClosingPurchase = 900;
// D1..D2 from the day records: opening of D1 700 / 420, closing of D2 1850 / 1140.
inline constexpr double kDayRecordsOpeningSale = 700, kDayRecordsClosingSale = 1850, kDayRecordsClosingPurchase = 1140;

// ---- client balances (receipts - payments to the client - invoices + client payments)
// Before D1: cafe -200 + 200 = 0; Vetrov -90 + 50 = -40 (his receipt R3 is of D1); supplier 600 - 400 = 200.
// D1..D3: cafe: invoices 300 + 570, payments 300 + 500 + 70 -> 0 + (-870 + 870) = 0;
//         Vetrov: receipt 300, paid to him 150 + 100, invoice 400, paid 120 + 40 -> -40 + 300 - 250 - 400 + 160 = -230;
//         supplier: receipt 1000, paid 1000 + 200 -> 200 + 1000 - 1200 = 0.

} // namespace lv::test::smallshop
