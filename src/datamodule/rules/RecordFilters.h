#pragma once
// The record filters of the data module's views. Each filter is an
// onFilterRecord rule that reads the switches of the window that owns it
// from RuleContext::switches under the names below; a window sets the
// switch values and refreshes (or switches filtering of) the view.
//
// Views whose filter is always on (Naklad, KartaOborot, OstatDay, ZDetail,
// Love, RashodLove, SkladLove, DokKassaAvansKXO) are left filtered; the
// others are filtered while their window switches the view's filtering on.
// Text tests are case-insensitive containment: both sides upper-cased.

#include "store/View.h"

#include <QString>

namespace lv::store::rules {

class RuleContext;

// Switch names (values in RuleContext::switches).
namespace sw {
// Sales desk invoice list: "&Да", "&Фильтр на текущую дату", "Фильтр по &оператору" (bool).
inline constexpr const char* NakladLegal = "NakladFilter.Legal";
inline constexpr const char* NakladToday = "NakladFilter.Today";
inline constexpr const char* NakladOperator = "NakladFilter.Operator";

// Sales desk stock list: name search switched on (tag 1 of its button),
// the name search text, "Цена продажи<=цене бухгалтерии" (bool).
inline constexpr const char* KartaOborotSearchOn = "KartaOborot.SearchOn";
inline constexpr const char* KartaOborotSearchText = "KartaOborot.SearchText";
inline constexpr const char* KartaOborotCheckBoxZ = "KartaOborot.CheckBoxZ";

// Order-line search of the main window (bool, text).
inline constexpr const char* ZDetailSearchOn = "ZDetail.SearchOn";
inline constexpr const char* ZDetailSearchText = "ZDetail.SearchText";

// Client search: mode label (one of the modes below) and the search text.
inline constexpr const char* KlientSearchMode = "Klient_.SearchMode";
inline constexpr const char* KlientSearchText = "Klient_.SearchText";

// Goods catalogue: name search on and its text; article search on and its
// text; "CheckBox2" (search Artikul1C instead of Artikul).
inline constexpr const char* TovarNameSearchOn = "Tovar.NameSearchOn";
inline constexpr const char* TovarNameText = "Tovar.NameText";
inline constexpr const char* TovarArtikulSearchOn = "Tovar.ArtikulSearchOn";
inline constexpr const char* TovarArtikulText = "Tovar.ArtikulText";
inline constexpr const char* TovarUseArtikul1C = "Tovar.UseArtikul1C";

// Receipt window line search: mode label (">>Имя==>" or ">>Код==>") and text.
inline constexpr const char* DetailSearchMode = "Detail.SearchMode";
inline constexpr const char* DetailSearchText = "Detail.SearchText";

// Assembly wizard product name search text.
inline constexpr const char* ProduktSearchText = "Produkt.SearchText";

// Tags of the sales desk buttons "PS/%&+" and "++" (numbers), and whether
// the template wizard of many-to-many production is open (bool).
inline constexpr const char* NoteButtonTag = "Button23.Tag";
inline constexpr const char* PlusPlusTag = "ButtonAddPrais.Tag";
inline constexpr const char* TemplateWizardOpen = "Shablon.WizardOpen";

// Journal window search text, already trimmed.
inline constexpr const char* GurnalSearchText = "Gurnal.SearchText";

// Transport page: "Оплачен заказ", "Оплачена ЗП водителя" (bool).
inline constexpr const char* ZakazCarSumPay = "ZAKAZCAR.SumPay";
inline constexpr const char* ZakazCarSumPayCarMen = "ZAKAZCAR.SumPayCarMen";

// Vehicle window: "Вес (грузоподъемность)" (bool) with tonnes and kilograms
// of the minimum and maximum; "Объём (Max Габариты груза)" (bool) with whole
// units and hundredths of the minimum and maximum (numbers).
inline constexpr const char* SprCarMassa = "SprCar.Massa";
inline constexpr const char* SprCarMassMinT = "SprCar.MassMinT";
inline constexpr const char* SprCarMassMinKg = "SprCar.MassMinKg";
inline constexpr const char* SprCarMassMaxT = "SprCar.MassMaxT";
inline constexpr const char* SprCarMassMaxKg = "SprCar.MassMaxKg";
inline constexpr const char* SprCarVolume = "SprCar.V";
inline constexpr const char* SprCarVMinM = "SprCar.VMinM";
inline constexpr const char* SprCarVMinSm = "SprCar.VMinSm";
inline constexpr const char* SprCarVMaxM = "SprCar.VMaxM";
inline constexpr const char* SprCarVMaxSm = "SprCar.VMaxSm";
} // namespace sw

// Search mode labels shared by the client and receipt-line searches.
inline constexpr const char* kModeName = ">>Имя==>";
inline constexpr const char* kModeCode = ">>Код==>";
inline constexpr const char* kModeInn = ">>ИНН==>";

// Shown when the client search cannot test a record (an unknown mode).
inline constexpr const char* kBadSearchParameter = "Неправильное значение параметра поиска!";

// The records of `v`'s table whose text `column` holds `text`, as the rules'
// case-insensitive contains, found through the engine's search of kept texts.
View::Prefilter containingText(RuleContext& ctx, const View& v, const QString& column, const QString& text);

// Chains every record filter into its view's onFilterRecord and switches
// filtering on for the views filtered always. Bind before the views open.
void bindRecordFilters(RuleContext& ctx);

} // namespace lv::store::rules
