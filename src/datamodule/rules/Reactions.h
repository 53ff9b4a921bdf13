#pragma once
// The current-record reactions of the data module's views. When the current
// record of a view changes (onDataChange with field -1) or one of its fields
// changes during an edit, the rules recompute the window state in
// RuleContext::reactions under the names below, and keep paired views on
// matching records. A move made by a reaction does not set off the reaction
// of the view it moved back towards the first one.

#include "datamodule/rules/RecordFilters.h"

#include <QString>

namespace lv::store::rules {

class RuleContext;

// Switch names read only by the reactions (values in RuleContext::switches).
namespace sw {
// The tag of the category list of the sales desk (number; 1 lets a move in
// Kateg move the stock list).
inline constexpr const char* KategTag = "Kateg.Tag";
// The cash desk window is open (bool).
inline constexpr const char* CashDeskOpen = "FormRO.Open";
} // namespace sw

// Reaction names (values in RuleContext::reactions). "Enabled" values are
// bool; texts are QString; colours are the names "info", "yellow", "black".
namespace re {
// Sales desk: the invoice whose sorted line list the page "Просмотр" shows
// (its Kod; 0 when the list is empty), the lock text, the editing controls
// and the printing buttons.
inline constexpr const char* NakladLinesQueryKod = "Naklad.LinesQueryKod";
inline constexpr const char* NakladLockText = "Naklad.LockText";
inline constexpr const char* NakladEditEnabled = "Naklad.EditEnabled";
inline constexpr const char* NakladPrintEnabled = "Naklad.PrintEnabled";
// Line editing controls of the desk and of the invoice note window.
inline constexpr const char* RashodEditEnabled = "Rashod.EditEnabled";
// Receipt window.
inline constexpr const char* DokLockText = "Dok.LockText";
inline constexpr const char* DokPaymentMethodEnabled = "Dok.PaymentMethodEnabled";
inline constexpr const char* DokButtonsEnabled = "Dok.ButtonsEnabled";
// Stock card window: the purchase price box and the editing page.
inline constexpr const char* KartaPriceEnabled = "Karta.PriceEnabled";
inline constexpr const char* KartaEditPageEnabled = "Karta.EditPageEnabled";
// Sales desk stock list: the mark box and the group button.
inline constexpr const char* KartaOborotMarkEnabled = "KartaOborot.MarkEnabled";
// Transport orders: the creating user's name and the editing controls.
inline constexpr const char* ZakazCarOperatorName = "ZAKAZCAR.OperatorName";
inline constexpr const char* ZakazCarEditEnabled = "ZAKAZCAR.EditEnabled";
// Advance report window.
inline constexpr const char* AvansKXOEditEnabled = "AvansKXO.EditEnabled";
inline constexpr const char* AvansKXODocumentEditEnabled = "AvansKXODocument.EditEnabled";
// Cash desk: the order panel, "Удалить" with the "Сумма" edit, "В накладные >>".
inline constexpr const char* DokKassaPanelEnabled = "DokKassa.PanelEnabled";
inline constexpr const char* DokKassaDeleteEnabled = "DokKassa.DeleteEnabled";
inline constexpr const char* DokKassaToInvoicesEnabled = "DokKassa.ToInvoicesEnabled";
// Production wizard: "3.Списать комп-ты" with its quantity and order fields.
inline constexpr const char* ProdCustWriteOffEnabled = "ProdCust.WriteOffEnabled";
// Settings window module number, following PassMod.NumMod.
inline constexpr const char* SpinEditNumModul = "SpinEditNumModul";

// Per view V of the lists that only enable their buttons: "<V>.ButtonsEnabled".
QString buttonsEnabled(const QString& view);
// Per receipt-line view V (Detail, TableDetail, TableDetailR):
// "<V>.EditEnabled", "<V>.MonitorText", "<V>.MonitorColor".
QString lineEditEnabled(const QString& view);
QString monitorText(const QString& view);
QString monitorColor(const QString& view);
} // namespace re

// The line list of the page "Просмотр" of the sales desk, for the invoice
// in re::NakladLinesQueryKod (parameter Kod_).
inline constexpr const char* kNakladLinesQuery =
    "SELECT kod,Kod_Tovar1, Name,Sklad, Kol, Ci, PAK, CenaSkid, SumSkid, Cena, Rashod.\"No\", Country, KodTD, Artikul "
    "FROM \"RASHOD.DB\" Rashod WHERE Kod_Nakladnoi=:Kod_ ORDER BY Name, Artikul";

void bindReactions(RuleContext& ctx);

} // namespace lv::store::rules
