/*
 * Fills new records of the data module's views with their starting values: a table pairs each view
 * with a rule, bindDefaults chains every rule onto its view's onNewRecord hook, and
 * applyDefaultsOf runs one view's rule on a given record directly. Rules read the settings, the
 * user code and the current record of other views through current(), and leave those fields unset
 * when that view has no current record. Some rules do more than fill fields: Kplus, KMinus, Zakaz
 * and PokupSh post the record at once, and a new ZDetail line is cancelled when no goods are
 * chosen. bindDefaults also gives each newly inserted firm a SYSTEM counters record, which
 * drawNumber later raises.
 */
#include "datamodule/rules/Defaults.h"
#include "platform/Clock.h"

#include "config/Settings.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/schema/Keys.h"
#include "datamodule/rules/Counters.h"

#include <QDateTime>

namespace lv::store::rules {

namespace {

using Rule = std::function<void(RuleContext&, View&)>;

QDate today() { return platform::Clock::today(); }
QTime now() { return platform::Clock::time(); }

View* current(RuleContext& ctx, DmView key)
{
    View& v = ctx.dm.view(key);
    // A view that is closed or has no record (id 0) counts as having no current record, and
    // callers then leave its fields unset.
    return v.isOpen() && v.recordId() != 0 ? &v : nullptr;
}

void set(View& v, const QString& field, const QVariant& value)
{
    v.setValue(field, value);
}
void set(View& v, store::FieldKey field, const QVariant& value) { set(v, field.name(), value); }

// A payment (HISTORY, HISTORYP) takes its firm, department and method from
// the settings; the method only when the user holds the module right for it.
template <class Payments>
Rule payments(const char* firm, const char* department, int right, const char* method)
{
    // The lambda copies the setting names and the right; without the module right TipPlat is not
    // set.
    return [=](RuleContext& ctx, View& v) {
        set(v, Payments::Operator, ctx.userCode());
        set(v, Payments::Firm, ctx.settings.number(QLatin1String(firm)));
        set(v, Payments::Otdel, ctx.settings.number(QLatin1String(department)));
        if (ctx.checkModule(right)) set(v, Payments::TipPlat, ctx.settings.number(QLatin1String(method)));
    };
}

// A price change (KPLUS, KMINUS) of the current stock card; stored at once.
template <class Changes>
void priceChange(RuleContext& ctx, View& v)
{
    using keys::Karta;
    set(v, Changes::Data, today());
    set(v, Changes::Time, now());
    // Old and new price both start at the card's sale price; Kol sums the two stock quantities, 3
    // and 2 giving 5. Without an open card only the date and time are filled.
    if (View* karta = current(ctx, DmView::Karta)) {
        set(v, Changes::KodKarta, karta->asInt(Karta::Kod));
        set(v, Changes::CenaOld, karta->value(Karta::Cena_Prodag));
        set(v, Changes::CenaNew, karta->value(Karta::Cena_Prodag));
        set(v, Changes::Kol, karta->asDouble(Karta::Ostatok_Kol_SkladN1) + karta->asDouble(Karta::Ostatok_Kol_SkladN2));
        set(v, Changes::Kod_Tovar, karta->value(Karta::Kod_Tovar));
    }
    // The change is posted even when no card supplied its fields.
    v.post();
}

// Pairs a view with the rule that fills its new records.
struct Default {
    DmView view;
    Rule rule;
};

const std::vector<Default>& defaults()
{
    using namespace keys;
    // Built once on first use; no rule captures anything, so the one table serves every context.
    static const std::vector<Default> table = {
        {DmView::Dok, [](RuleContext& ctx, View& v) {
             set(v, Dok::Time_, now());
             set(v, Dok::CreateDate, today());
             set(v, Dok::Operator, ctx.userCode());
             set(v, Dok::Payment, 0.0);
         }},
        {DmView::Detail, [](RuleContext& ctx, View& v) {
             set(v, Detail::CreateDate, today());
             set(v, Detail::Operator, ctx.userCode());
         }},
        {DmView::Sklad, [](RuleContext&, View& v) {
             set(v, SkladRow::Time_, now());
             set(v, SkladRow::Data, today());
             set(v, SkladRow::Move_, false);
         }},
        {DmView::Karta, [](RuleContext&, View& v) { set(v, Karta::Time_, now()); }},
        {DmView::Rashod, [](RuleContext& ctx, View& v) {
             set(v, Rashod::Time_, now());
             set(v, Rashod::CreateDate, today());
             set(v, Rashod::Operator, ctx.userCode());
         }},
        {DmView::Kplus, priceChange<Kplus>},
        {DmView::KMinus, priceChange<KMinus>},
        {DmView::Zakaz, [](RuleContext& ctx, View& v) {
             set(v, Zakaz::Kod_Prodavca, ctx.settings.number(QStringLiteral("SpinEditZakazKodProdavca")));
             set(v, Zakaz::Met, ctx.settings.number(QStringLiteral("SpinEditZakazKodTipRS")));
             if (View* k = current(ctx, DmView::Klient_)) set(v, Zakaz::Kod_Klienta, k->asInt(Klient::Kod));
             set(v, Zakaz::Data, today());
             set(v, Zakaz::DateReal, today());
             // The bill's number and the bill itself are stored together.
             Transaction tx(ctx.dm.store());
             set(v, Zakaz::N_SHET, drawNumber(ctx, ctx.firmCode(), System::N_po_sertif));
             v.post();
             tx.commit();
         }},
        {DmView::PokupSh, [](RuleContext&, View& v) {
             set(v, PokupSh::Data, today());
             set(v, PokupSh::Time, now());
             set(v, PokupSh::DateReal, today());
             v.post();
         }},
        {DmView::ZDetail, [](RuleContext& ctx, View& v) {
             // An empty optional means the user chose nothing.
             const std::optional<qint64> chosen = ctx.questions().chooseGoods();
             View& tovar = ctx.dm.view(DmView::Tovar);
             // locate moves the Tovar view to the chosen goods, whose fields the line then copies.
             if (!chosen || !tovar.isOpen() || !tovar.locate(Tovar::Kod, *chosen)) {
                 // Nothing chosen: the new line is abandoned, no empty line is stored.
                 v.cancel();
                 return;
             }
             set(v, ZDetail::DateOtvet, today());
             set(v, ZDetail::Time_, now());
             set(v, ZDetail::Name, tovar.value(Tovar::Name));
             set(v, ZDetail::Kod_Tovar1, tovar.asInt(Tovar::Kod));
             set(v, ZDetail::Kod_Kateg, tovar.value(Tovar::Kateg_Tovara));
             set(v, ZDetail::Nds, tovar.value(Tovar::NDS));
             set(v, ZDetail::Ci, tovar.value(Tovar::Ed_Izm));
             set(v, ZDetail::Orig_pak, tovar.value(Tovar::In_Pack));
         }},
        {DmView::Sertif_Detail, [](RuleContext& ctx, View& v) {
             // For a stock card when the certificate window works for one, else for the receipt line.
             const bool forCard = ctx.windows.certificateForCard;
             // If the chosen source view has no current record, Kod_Tovar stays unset.
             if (View* source = forCard ? current(ctx, DmView::Karta) : current(ctx, DmView::Detail))
                 set(v, Sertif::Kod_Tovar, source->value(forCard ? Karta::Kod_Tovar : Detail::Kod_Tovar));
         }},
        {DmView::Klient_, [](RuleContext& ctx, View& v) {
             set(v, Klient::OstOpen, ctx.settings.number(QStringLiteral("SpinEditMetBalans")));
         }},
        {DmView::HistoryP, [](RuleContext& ctx, View& v) { applyPaymentDefaults(ctx, v, true); }},
        {DmView::History, [](RuleContext& ctx, View& v) { applyPaymentDefaults(ctx, v, false); }},
        {DmView::AvansKXO, [](RuleContext& ctx, View& v) {
             set(v, AvansKXO::Operator, ctx.userCode());
             set(v, AvansKXO::Data, today());
             set(v, AvansKXO::DataPolucheno1, today());
         }},
        {DmView::AvansKXODocument, [](RuleContext& ctx, View& v) {
             set(v, Document::PlusMinus, false);
             set(v, Document::TimeDocument, now());
             for (FieldKey f : {Document::DataControl, Document::DateDocument, Document::DateClose, Document::Data})
                 set(v, f, today());
             set(v, Document::Valuta, 1);
             set(v, Document::Currency, 1);
             set(v, Document::KodSubSystem, 3);
             set(v, Document::KodUser, ctx.userCode());
             if (View* person = current(ctx, DmView::SprCivil)) set(v, Document::KodRabotnik, person->asInt(SprCivil::Kod));
         }},
        {DmView::ZAKAZCAR, [](RuleContext& ctx, View& v) {
             set(v, ZakazCar::Operator, ctx.userCode());
             // Creation, start and stop all begin at the current date and time.
             for (FieldKey f : {ZakazCar::DateCreate, ZakazCar::DateStart, ZakazCar::DateStop}) set(v, f, today());
             for (FieldKey f : {ZakazCar::TimeCreate, ZakazCar::TimeStart, ZakazCar::TimeStop}) set(v, f, now());
         }},
        {DmView::DataCar, [](RuleContext&, View& v) {
             for (FieldKey f : {DataCar::DataBegin, DataCar::DataEnd, DataCar::Date}) set(v, f, today());
             for (FieldKey f : {DataCar::TimeBegin, DataCar::TimeEnd, DataCar::Time}) set(v, f, now());
         }},
        {DmView::Dogovor, [](RuleContext&, View& v) {
             for (FieldKey f : {Dogovor::Data, Dogovor::DataOpen, Dogovor::DataClose}) set(v, f, today());
         }},
    };
    return table;
}

} // namespace

// Each view appears once in the table, so at most one rule runs, and a view with no entry gets
// nothing. The rule acts on `record`, not on the data module's view.
void applyDefaultsOf(RuleContext& ctx, DmView view, View& record)
{
    for (const Default& d : defaults())
        if (view == d.view) d.rule(ctx, record);
}

void bindDefaults(RuleContext& ctx)
{
    for (const Default& d : defaults()) {
        // The hook holds ctx by reference and its own copy of the rule, so ctx must outlive the
        // views.
        RuleContext::chain(ctx.dm.view(d.view).hooks.onNewRecord, [&ctx, rule = d.rule](View& view) { rule(ctx, view); });
    }
    // A new firm gets its counters record, stored with the firm in one
    // transaction: a cancelled insert leaves nothing behind.
    RuleContext::chain(ctx.dm.view(DmView::REKVIZ).hooks.afterPost, [&ctx](View& f) {
        // Only inserts create counters; editing a firm does nothing here.
        if (!f.postingInsert()) return;
        // A separate view on the SYSTEM table appends the record keyed by the firm's KOD, the key
        // drawNumber looks it up by.
        View counters(ctx.dm.store(), keys::System::table.db, keys::System::table);
        counters.open();
        counters.append();
        counters.setValue(keys::System::KOdProdavca, f.asInt(keys::Rekviz::KOD));
        counters.post();
    });
}

void applyPaymentDefaults(RuleContext& ctx, View& payment, bool sales)
{
    // Sales payments (HISTORYP) read the settings ending in PlatRashod with module right 202;
    // other payments (HISTORY) read those ending in PlatPrihod with right 201.
    if (sales) payments<keys::HistoryP>("SpinEditKodFirmRashodPlatRashod", "SpinEditKodOtdelPlatRashod", 202, "SpinEditKodTipPlatRashod")(ctx, payment);
    else payments<keys::History>("SpinEditKodFirmPrihodPlatPrihod", "SpinEditKodOtdelPlatPrihod", 201, "SpinEditKodTipPlatPrihod")(ctx, payment);
}

} // namespace lv::store::rules
