#pragma once
// Bill lines from the goods catalogue: a new line of a bill (DETZAKAZ, the
// lines of a ZAKAZ) copies the goods item and, when
// the main window's "Закупка" box is checked, takes the purchase price of
// the latest receipt of the same goods, category, package and unit.

#include <QList>
#include <QtGlobal>

namespace lv::store::rules {

class RuleContext;

// The latest purchase price of a goods item, on the trading point database.
inline constexpr const char* kLastPurchasePriceQuery =
    "SELECT Rashod_Sum_SkladN1, Cena_Prodag, Data FROM \"Detail.DB\" Detail "
    "Where (Kod_Kategorii=:Kod_Kategorii_)and (Kod_Tovar=:Kod_Tovar_)and (Orig_pak=:Orig_pak_)and ( Ci=:Ci_ ) "
    "ORDER BY Data DESC";

// Adds and posts one line to bill `bill` (ZAKAZ), copied from goods item
// `goods` (the item the window shows: the catalogue grid's row when
// CheckBoxMultiSelectDetZakaz is on, else its current item), in a
// transaction of its own. Returns the new line's code; 0, with nothing
// stored, when there is no such bill or goods item. With the main window's
// box "Закупка" ("Вставлять цену закупки из последнего прихода",
// WindowState::purchasePriceFromReceipt) the line takes the purchase price
// of the latest receipt of the same goods, category, package and unit. A
// refused post throws StoreError and leaves no line.
qint64 addBillLineFromCatalog(RuleContext& ctx, qint64 bill, qint64 goods);

// One line of bill `bill` per selected catalogue row, in selection order.
// Returns the number of lines added.
int addSelectedBillLines(RuleContext& ctx, qint64 bill, const QList<qint64>& selectedGoodsCodes);

} // namespace lv::store::rules
