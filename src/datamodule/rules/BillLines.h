#pragma once
// Bill lines from the goods catalogue: a new line of the current bill
// (DetZakaz, the lines of the current Zakaz) copies the goods item and, when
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

// Adds and posts one line, in a transaction of its own. The source is the
// current row of the catalogue grid when CheckBoxMultiSelectDetZakaz is on,
// else the current record of Tovar. False, with nothing stored, when there
// is no current bill or no source goods record. The catalogue grid's row is
// WindowState::catalogue.gridGoods; the main window's box "Закупка"
// ("Вставлять цену закупки из последнего прихода") is
// WindowState::purchasePriceFromReceipt. A refused post throws
// StoreError and leaves no line.
bool addBillLineFromCatalog(RuleContext& ctx);

// One line per selected catalogue row, in selection order; each row becomes
// the grid's current row in turn. Returns the number of lines added.
int addSelectedBillLines(RuleContext& ctx, const QList<qint64>& selectedGoodsCodes);

} // namespace lv::store::rules
