#include "datamodule/rules/Defaults.h"

#include "config/Settings.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "datamodule/rules/Counters.h"

#include <QDateTime>

namespace lv::store::rules {

namespace {

using Rule = std::function<void(RuleContext&, View&)>;

QDate today() { return QDate::currentDate(); }
QTime now() { return QTime::currentTime(); }

View* current(RuleContext& ctx, const char* name)
{
    View* v = ctx.dm.find(QLatin1String(name));
    return v && v->isOpen() && v->recordId() != 0 ? v : nullptr;
}

void set(View& v, const char* field, const QVariant& value)
{
    v.setValue(QLatin1String(field), value);
}

// A payment takes its firm, department and method from the settings; the
// method only when the user holds the module right for it.
Rule payment(const char* firm, const char* department, int right, const char* method)
{
    return [=](RuleContext& ctx, View& v) {
        set(v, "Operator", ctx.userCode());
        set(v, "Firm", ctx.settings.number(QLatin1String(firm)));
        set(v, "Otdel", ctx.settings.number(QLatin1String(department)));
        if (ctx.checkModule(right)) set(v, "TipPlat", ctx.settings.number(QLatin1String(method)));
    };
}

// A price change of the current stock card; stored at once.
void priceChange(RuleContext& ctx, View& v)
{
    set(v, "Data", today());
    set(v, "Time", now());
    if (View* karta = current(ctx, "Karta")) {
        set(v, "KodKarta", karta->asInt(QStringLiteral("Kod")));
        set(v, "CenaOld", karta->value(QStringLiteral("Cena_Prodag")));
        set(v, "CenaNew", karta->value(QStringLiteral("Cena_Prodag")));
        set(v, "Kol", karta->asDouble(QStringLiteral("Ostatok_Kol_SkladN1")) + karta->asDouble(QStringLiteral("Ostatok_Kol_SkladN2")));
        set(v, "Kod_Tovar", karta->value(QStringLiteral("Kod_Tovar")));
    }
    v.post();
}

struct Default {
    const char* view;
    Rule rule;
};

const std::vector<Default>& defaults()
{
    static const std::vector<Default> table = {
        {"Dok", [](RuleContext& ctx, View& v) {
             set(v, "Time_", now());
             set(v, "CreateDate", today());
             set(v, "Operator", ctx.userCode());
             set(v, "Payment", 0.0);
         }},
        {"Detail", [](RuleContext& ctx, View& v) {
             set(v, "CreateDate", today());
             set(v, "Operator", ctx.userCode());
         }},
        {"Sklad", [](RuleContext&, View& v) {
             set(v, "Time_", now());
             set(v, "Data", today());
             set(v, "Move_", false);
         }},
        {"Karta", [](RuleContext&, View& v) { set(v, "Time_", now()); }},
        {"Rashod", [](RuleContext& ctx, View& v) {
             set(v, "Time_", now());
             set(v, "CreateDate", today());
             set(v, "Operator", ctx.userCode());
         }},
        {"Kplus", priceChange},
        {"KMinus", priceChange},
        {"Zakaz", [](RuleContext& ctx, View& v) {
             set(v, "Kod_Prodavca", ctx.settings.number(QStringLiteral("SpinEditZakazKodProdavca")));
             set(v, "Met", ctx.settings.number(QStringLiteral("SpinEditZakazKodTipRS")));
             if (View* k = current(ctx, "Klient_")) set(v, "Kod_Klienta", k->asInt(QStringLiteral("Kod")));
             set(v, "Data", today());
             set(v, "DateReal", today());
             // The bill's number and the bill itself are stored together.
             Transaction tx(ctx.dm.store());
             set(v, "N_SHET", drawNumber(ctx, QStringLiteral("N_po_sertif")));
             v.post();
             tx.commit();
         }},
        {"PokupSh", [](RuleContext&, View& v) {
             set(v, "Data", today());
             set(v, "Time", now());
             set(v, "DateReal", today());
             v.post();
         }},
        {"ZDetail", [](RuleContext& ctx, View& v) {
             const std::optional<qint64> chosen = ctx.questions().chooseGoods();
             View* tovar = ctx.dm.find(QStringLiteral("Tovar"));
             if (!chosen || !tovar || !tovar->isOpen() || !tovar->locate(QStringLiteral("Kod"), *chosen)) {
                 // Nothing chosen: the new line is abandoned, no empty line is stored.
                 v.cancel();
                 return;
             }
             set(v, "DateOtvet", today());
             set(v, "Time_", now());
             set(v, "Name", tovar->value(QStringLiteral("Name")));
             set(v, "Kod_Tovar1", tovar->asInt(QStringLiteral("Kod")));
             set(v, "Kod_Kateg", tovar->value(QStringLiteral("Kateg_Tovara")));
             set(v, "Nds", tovar->value(QStringLiteral("NDS")));
             set(v, "Ci", tovar->value(QStringLiteral("Ed_Izm")));
             set(v, "Orig_pak", tovar->value(QStringLiteral("In_Pack")));
         }},
        {"Sertif_Detail", [](RuleContext& ctx, View& v) {
             // For a stock card when the certificate window works for one, else for the receipt line.
             View* source = ctx.switches.flag(QStringLiteral("Sertif.ForKarta")) ? current(ctx, "Karta") : current(ctx, "Detail");
             if (source) set(v, "Kod_Tovar", source->value(QStringLiteral("Kod_Tovar")));
         }},
        {"Klient_", [](RuleContext& ctx, View& v) {
             set(v, "OstOpen", ctx.settings.number(QStringLiteral("SpinEditMetBalans")));
         }},
        {"HistoryP", payment("SpinEditKodFirmRashodPlatRashod", "SpinEditKodOtdelPlatRashod", 202, "SpinEditKodTipPlatRashod")},
        {"History", payment("SpinEditKodFirmPrihodPlatPrihod", "SpinEditKodOtdelPlatPrihod", 201, "SpinEditKodTipPlatPrihod")},
        {"AvansKXO", [](RuleContext& ctx, View& v) {
             set(v, "Operator", ctx.userCode());
             set(v, "Data", today());
             set(v, "DataPolucheno1", today());
         }},
        {"AvansKXODocument", [](RuleContext& ctx, View& v) {
             set(v, "PlusMinus", false);
             set(v, "TimeDocument", now());
             for (const char* f : {"DataControl", "DateDocument", "DateClose", "Data"}) set(v, f, today());
             set(v, "Valuta", 1);
             set(v, "Currency", 1);
             set(v, "KodSubSystem", 3);
             set(v, "KodUser", ctx.userCode());
             if (View* person = current(ctx, "SprCivil")) set(v, "KodRabotnik", person->asInt(QStringLiteral("Kod")));
         }},
        {"ZAKAZCAR", [](RuleContext& ctx, View& v) {
             set(v, "Operator", ctx.userCode());
             for (const char* f : {"DateCreate", "DateStart", "DateStop"}) set(v, f, today());
             for (const char* f : {"TimeCreate", "TimeStart", "TimeStop"}) set(v, f, now());
         }},
        {"DataCar", [](RuleContext&, View& v) {
             for (const char* f : {"DataBegin", "DataEnd", "Date"}) set(v, f, today());
             for (const char* f : {"TimeBegin", "TimeEnd", "Time"}) set(v, f, now());
         }},
        {"Dogovor", [](RuleContext&, View& v) {
             for (const char* f : {"Data", "DataOpen", "DataClose"}) set(v, f, today());
         }},
    };
    return table;
}

} // namespace

void bindDefaults(RuleContext& ctx)
{
    for (const Default& d : defaults()) {
        View* v = ctx.dm.find(QLatin1String(d.view));
        if (!v) continue;
        RuleContext::chain(v->hooks.onNewRecord, [&ctx, rule = d.rule](View& view) { rule(ctx, view); });
    }
    // A new firm gets its counters record, stored with the firm in one
    // transaction: a cancelled insert leaves nothing behind.
    if (View* firm = ctx.dm.find(QStringLiteral("REKVIZ"))) {
        RuleContext::chain(firm->hooks.afterPost, [&ctx](View& f) {
            if (!f.postingInsert()) return;
            View counters(ctx.dm.store(), Db::Basa, QStringLiteral("SYSTEM"));
            counters.open();
            counters.append();
            counters.setValue(QStringLiteral("KOdProdavca"), f.asInt(QStringLiteral("KOD")));
            counters.post();
        });
    }
}

} // namespace lv::store::rules
