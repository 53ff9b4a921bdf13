/*
 * Declares calculated and lookup fields on the data module's views and attaches to each view a
 * calculation that fills those fields for the current record. bindCalcFields takes every view from
 * ctx.dm and hands it to one binder per area: stock, invoices, sales lines, receipts, bills,
 * clients, goods, people, cash orders, transport, modules and production. Each binder first
 * declares its fields through declare and lookup, then chains a rule onto the view's onCalcFields
 * hook. A rule reads table fields with num, text and lookedUp, works out values with the
 * CalcFormulas helpers, and writes them with put, which looks for names only among the calculated
 * fields. Several rules capture ctx by reference, so ctx must outlive the views' hooks.
 */
#include "datamodule/rules/CalcFields.h"
#include "platform/Clock.h"

#include "store/Conditions.h"
#include "store/Figures.h"
#include "store/StoreError.h"
#include "store/TableFile.h"
#include "store/Value.h"
#include "datamodule/rules/CalcFormulas.h"
#include "datamodule/rules/RuleContext.h"
#include "store/schema/Keys.h"

#include <QDate>
#include <exception>
#include <initializer_list>

namespace lv::store::rules {

namespace {

using F = FieldType;
using namespace keys;

// One calculated field to declare: its name, type and width; width stays 0 for the Number and Memo
// fields, which give none.
struct CalcDecl {
    const char* name;
    FieldType type;
    int width = 0;
};

// Field names in this file are UTF-8 literals, converted here for the View calls.
QString qs(const char* s)
{
    return QString::fromUtf8(s);
}

// ---- declaring

void declare(View& v, std::initializer_list<CalcDecl> fields)
{
    // Fields are added in list order, each through addCalcField, so the order of a declare list is
    // the order of the calculated fields.
    for (const CalcDecl& f : fields) v.addCalcField(qs(f.name), f.type, f.width);
}

// A lookup the calculations read. Another binding may have declared the
// same lookup already; a table the store cannot reach leaves it out, and
// the calculation then reads it as empty.
void lookup(View& v, const char* name, FieldKey keyField, TableKey table, FieldKey lookupKey, FieldKey result)
{
    // Any field already carrying this name, lookup or not, ends the call, so the shared "T" lookup
    // is added only once per view.
    if (v.fieldIndex(qs(name)) >= 0) return;
    // Only lv::platform::Error from addLookupField is swallowed; other exception types still
    // propagate out of the binder.
    try {
        v.addLookupField(qs(name), keyField.name(), table.db, table.name(), lookupKey.name(), result.name());
    } catch (const lv::platform::Error&) {
    }
}

// Hands calc to RuleContext::chain together with the view's onCalcFields hook; the lambda gets the
// view whose record is being computed.
void rule(View& v, std::function<void(View&)> calc)
{
    RuleContext::chain(v.hooks.onCalcFields, std::move(calc));
}

// ---- reading and writing inside a calculation

// A calculated field is found among the view's own calculated fields, so
// one that shares its name with a table field (the stock list's "sum"
// beside KARTA.Sum) still receives its value.
int calcIndex(View& v, const QString& name)
{
    // The scan starts just past the table's own fields (info().fields.size()) and compares names
    // case-insensitively, so for oborot "sum" resolves to the declared field and never to the
    // table field KARTA.Sum.
    for (int i = int(v.info().fields.size()); i < v.fieldCount(); ++i)
        if (v.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    // A name never declared on this view throws StoreError with table and field; only the Detail
    // rule catches it, elsewhere it leaves the calculation.
    throw StoreError(QStringLiteral("В таблице %1 нет вычисляемого поля %2").arg(v.tableName(), name));
}

void put(View& v, const char* name, const QVariant& value)
{
    v.setValue(calcIndex(v, qs(name)), value);
}

// The double and text overloads only wrap the value in a QVariant before the lookup by name.
void put(View& v, const char* name, double value)
{
    put(v, name, QVariant(value));
}

void put(View& v, const char* name, const QString& text)
{
    put(v, name, QVariant(text));
}

// An empty optional writes nothing, so the field keeps whatever value it already had.
void put(View& v, const char* name, const std::optional<double>& value)
{
    if (value) put(v, name, *value);
}

// Text results that are empty leave the field unset.
void putText(View& v, const char* name, const QString& text)
{
    if (!text.isEmpty()) put(v, name, text);
}

// Table fields are read by name through the view's asDouble and asString; the FieldKey overloads
// pass the key's name.
double num(View& v, const QString& field)
{
    return v.asDouble(field);
}
double num(View& v, store::FieldKey field) { return num(v, field.name()); }

QString text(View& v, const QString& field)
{
    return v.asString(field);
}
QString text(View& v, store::FieldKey field) { return text(v, field.name()); }

// A lookup field, empty when it was not declared.
QString lookedUp(View& v, const char* name)
{
    // When lookup could not add the field, fieldIndex gives -1 and the result is an empty QString,
    // which the rules then pass on as an empty part.
    const int i = v.fieldIndex(qs(name));
    return i < 0 ? QString() : toText(v.value(i));
}

// The current record of another view of the module, when that view is open.
View* openCalcView(RuleContext& ctx, DmView key)
{
    // A closed view gives null, so the rules skip every value that depends on it.
    View& view = ctx.dm.view(key);
    return view.isOpen() ? &view : nullptr;
}

double lotRemainder(View& v)
{
    // The lot's remainder is the sum of the remainders on both stores, e.g. 4 + 6 = 10.
    return num(v, Karta::Ostatok_Kol_SkladN1) + num(v, Karta::Ostatok_Kol_SkladN2);
}

// The percentage of price level `level` (1…3) set in the goods catalogue window.
double levelPercent(const RuleContext& ctx, int level)
{
    // Level 1 reads element 0, level 3 reads element 2.
    return ctx.windows.catalogue.levelPercents[size_t(level - 1)];
}

// 1-based position of a receipt line among the lines of its receipt, in the
// view's order (receipt code, then record code). None for a line not yet
// stored or when the view is ordered otherwise.
std::optional<qint64> receiptLinePosition(View& v)
{
    const TableInfo& t = v.info();
    // Only a table with an automatic key, with the view ordered by the index named "KodDok", gives
    // a position.
    if (!t.autoKey || v.indexName().compare(QStringLiteral("KodDok"), Qt::CaseInsensitive) != 0) return std::nullopt;
    const qint64 kod = v.asInt(t.key);
    const int link = t.fieldIndex(Detail::Nakladnaj.name());
    // A code of 0 or less means the line is not stored yet; link below 0 means the table has no
    // Nakladnaj field.
    if (kod <= 0 || link < 0) return std::nullopt;
    const qint64 before = countOf(v.store(), t,
                                  {where::keyEquals(t, Detail::Nakladnaj, toDouble(v.value(link))), where::codeBelow(t, kod)});
    return before + 1;
}

// ---- the views

void bindStock(RuleContext& ctx, View* karta, View* oborot)
{
    if (karta) {
        declare(*karta, {{"Kol", F::Number}});
        // On the plain stock view Kol is just the lot remainder.
        rule(*karta, [](View& v) { put(v, "Kol", lotRemainder(v)); });
    }
    if (oborot) {
        declare(*oborot, {{"Kol", F::Number},
                          {"KolPak", F::Alpha, 40},
                          {"NameAll", F::Alpha, 255},
                          {"sum", F::Number},
                          {"MetColor", F::Number},
                          {"Sos", F::Alpha, 20},
                          {"SosCena", F::Alpha, 10},
                          {"DDMMYYYY", F::Alpha, 10},
                          {"Cena1", F::Number},
                          {"Cena2", F::Number},
                          {"Cena3", F::Number}});
        // ctx is captured for the price level percents, which are read anew at every calculation.
        rule(*oborot, [&ctx](View& v) {
            const double kol = lotRemainder(v);
            const double pak = num(v, Karta::Orig_pak);
            const double price = num(v, Karta::Cena_Prodag);
            put(v, "Kol", kol);
            putText(v, "KolPak", packagesText(kol, pak));
            put(v, "NameAll",
                text(v, Karta::NAME) + QLatin1Char(' ') + text(v, Karta::Artikul) + QLatin1Char(' ') + text(v, Karta::KodTD));
            // sum is package times sale price, e.g. 12 × 2.5 = 30.
            put(v, "sum", pak * price);
            // MetColor is written only when dateWindowDaysLeft gives a value for Data_Min,
            // Data_Max and today's date from the platform clock.
            if (const auto days = dateWindowDaysLeft(v.asDate(Karta::Data_Min),
                                                     v.asDate(Karta::Data_Max), platform::Clock::today()))
                put(v, "MetColor", double(*days));
            // Sos holds the ordered quantity as text, only when N_Zakaz is positive.
            if (num(v, Karta::N_Zakaz) > 0) put(v, "Sos", numberText(num(v, Karta::N_Zakaz)));
            putText(v, "SosCena", priceWarning(num(v, Karta::Cena), num(v, Karta::Cena_Pokup), price));
            putText(v, "DDMMYYYY", dateText(v.asDate(Karta::Data_Max)));
            // Each level price comes from the sale price and that level's percent.
            put(v, "Cena1", priceLevel(price, levelPercent(ctx, 1)));
            put(v, "Cena2", priceLevel(price, levelPercent(ctx, 2)));
            put(v, "Cena3", priceLevel(price, levelPercent(ctx, 3)));
        });
    }
}

SaleFigures headerFigures(View& v)
{
    // Both invoice views compute their figures from the same six header fields.
    return saleFigures(num(v, Naklad::Sum_Prodagi), num(v, Naklad::SumSkid), num(v, Naklad::Payment), num(v, Naklad::Dohod),
                       num(v, Naklad::ProcBonus), num(v, Naklad::BonusPayment));
}

void putCostAndBonus(View& v, const SaleFigures& f)
{
    put(v, "Balans", f.balans);
    put(v, "SumFab", f.sumFab);
    put(v, "Proc", f.proc);
    put(v, "SummaBonus", f.summaBonus);
    put(v, "DolgBonus", f.dolgBonus);
}

void bindInvoices(View* naklad, View* nakladK)
{
    // The full invoice view always gets Skid and Procent plus the VAT totals; the Naklad_K view
    // gets Skid only when SumSkid is non-zero and has no Procent.
    if (naklad) {
        declare(*naklad, {{"Skid", F::Number},
                          {"Balans", F::Number},
                          {"Procent", F::Number},
                          {"SumFab", F::Number},
                          {"Proc", F::Number},
                          {"SummaBonus", F::Number},
                          {"DolgBonus", F::Number},
                          {"SUMNDS10", F::Number},
                          {"SUMNDS20", F::Number}});
        rule(*naklad, [](View& v) {
            const SaleFigures f = headerFigures(v);
            put(v, "Skid", f.skid);
            put(v, "Procent", f.procent);
            putCostAndBonus(v, f);
            // Each VAT total adds the tax to the net sum at that rate, e.g. NDS10 18 + SUMN10NDS
            // 180 = 198.
            put(v, "SUMNDS10", num(v, Naklad::NDS10) + num(v, Naklad::SUMN10NDS));
            put(v, "SUMNDS20", num(v, Naklad::NDS20) + num(v, Naklad::SUMN20NDS));
        });
    }
    if (nakladK) {
        declare(*nakladK, {{"Skid", F::Number},
                           {"Balans", F::Number},
                           {"SumFab", F::Number},
                           {"Proc", F::Number},
                           {"SummaBonus", F::Number},
                           {"DolgBonus", F::Number}});
        rule(*nakladK, [](View& v) {
            const SaleFigures f = headerFigures(v);
            if (num(v, Naklad::SumSkid) != 0) put(v, "Skid", f.skid);
            putCostAndBonus(v, f);
        });
    }
}

void bindSalesLines(RuleContext& ctx, View* rashod)
{
    if (!rashod) return;
    declare(*rashod, {{"NameArtikul", F::Alpha, 255},
                      {"DNds", F::Number},
                      {"CenaNoNds", F::Number},
                      {"SumNoNds", F::Number},
                      {"SumNds", F::Number},
                      {"Proc_nac", F::Number},
                      {"garant", F::Alpha, 30}});
    rule(*rashod, [&ctx](View& v) {
        const QString artikul = text(v, Rashod::Artikul).trimmed();
        if (!artikul.isEmpty()) put(v, "NameArtikul", text(v, Rashod::Name).trimmed() + QLatin1Char(' ') + artikul);

        // The invoice of the line is the current record of its master.
        View* invoice = openCalcView(ctx, DmView::Naklad);
        // With the invoice view closed taxOnTop is false, and the garant field below stays unset.
        const bool taxOnTop = invoice && invoice->asBool(Naklad::Oplata);
        const double q = num(v, Rashod::CenaSkid);
        const double n = num(v, Rashod::Kol);
        // When vatSplit gives nothing, all four VAT fields stay unset.
        if (const auto split = vatSplit(q, n, num(v, Rashod::Nds), num(v, Rashod::No), num(v, Rashod::Met), taxOnTop)) {
            put(v, "DNds", split->dNds);
            put(v, "CenaNoNds", split->cenaNoNds);
            put(v, "SumNoNds", split->sumNoNds);
            put(v, "SumNds", split->sumNds);
        }

        const double cena = num(v, Rashod::Cena);
        const double sum = num(v, Rashod::SumSkid);
        // Proc_nac is set only when quantity, price and sum are all non-zero and the sum differs
        // from n × cena; e.g. n 2, cena 50, sum 110 gives percentOver(110, 100).
        if (n != 0 && cena != 0 && sum != 0 && n * cena != sum) put(v, "Proc_nac", percentOver(sum, n * cena));

        // The warranty text is built from the days between the invoice date and the line's
        // Data_Max.
        if (invoice)
            put(v, "garant",
                warrantyText(invoice->asDate(Naklad::Data).daysTo(v.asDate(Rashod::Data_Max))));
    });
}

void bindReceipts(RuleContext& ctx, View* dok, View* detail, View* sklad)
{
    if (dok) {
        declare(*dok, {{"Balans", F::Number},
                       {"Dohod", F::Number},
                       {"Procent", F::Number},
                       {"Skid", F::Number},
                       {"ProcentNacenki", F::Number},
                       {"Aliens", F::Alpha, 60}});
        rule(*dok, [](View& v) {
            // Receipt header: purchase is SUM_Pokupki, cost is SUM_Sertifikat, sale is
            // Sum_Prodagi.
            const double purchase = num(v, Dok::SUM_Pokupki);
            const double cost = num(v, Dok::SUM_Sertifikat);
            const double sale = num(v, Dok::Sum_Prodagi);
            // Balans is cost minus payment; Dohod is sale minus cost.
            put(v, "Balans", cost - num(v, Dok::Payment));
            put(v, "Dohod", sale - cost);
            // Procent is the difference as a share of purchase: purchase 200 and cost 150 give 50
            // / 2 = 25.
            if (purchase != 0) put(v, "Procent", (purchase - cost) / (purchase / 100));
            put(v, "Skid", purchase - cost);
            // ProcentNacenki needs a positive cost, so a zero or negative cost leaves it unset.
            if (cost > 0) put(v, "ProcentNacenki", percentOver(sale, cost));
            putText(v, "Aliens", foreignReceiptText(num(v, Dok::NDS10), num(v, Dok::Kod_Prodavca)));
        });
    }
    if (detail) {
        declare(*detail, {{"Info", F::Alpha, 10},
                          {"sum", F::Number},
                          {"N", F::Number},
                          {"Str_", F::Alpha, 60},
                          {"CenaNoNDS", F::Number}});
        rule(*detail, [&ctx](View& v) {
            // A failure part-way leaves the remaining fields unset, unreported.
            try {
                // Info marks the line as from the store when Old is set, else as a receipt.
                put(v, "Info", v.asBool(Detail::Old) ? QStringLiteral("СКЛАД") : QStringLiteral("ПРИХОД"));
                put(v, "sum", num(v, Detail::Cena_Prodag) * num(v, Detail::Orig_pak));
                // N is set only when receiptLinePosition finds a position.
                if (const auto n = receiptLinePosition(v)) put(v, "N", double(*n));
                putText(v, "Str_", priceTagText(num(v, Detail::Cena_Prodag), ctx.currencyCode()));
                // CenaNoNDS is the purchase price with its VAT rate taken out.
                put(v, "CenaNoNDS", withoutVat(num(v, Detail::Rashod_Sum_SkladN1), num(v, Detail::Nds)));
            } catch (const std::exception&) {
            }
        });
    }
    if (sklad) {
        declare(*sklad, {{"Info", F::Alpha, 10}, {"proc", F::Number}});
        rule(*sklad, [&ctx](View& v) {
            // Info marks a moved row as store, any other row as receipt.
            put(v, "Info", v.asBool(SkladRow::Move_) ? QStringLiteral("[склад]") : QStringLiteral("[приход]"));
            // Mark-up of the point's price over the purchase price of the receipt line.
            if (View* line = openCalcView(ctx, DmView::Detail)) {
                // The receipt line is the current record of the Detail view; a zero purchase price
                // leaves proc unset.
                const double purchase = line->asDouble(Detail::Rashod_Sum_SkladN1);
                if (purchase != 0) put(v, "proc", percentOver(num(v, SkladRow::CenaProdag), purchase));
            }
        });
    }
}

void bindBills(View* zakaz, View* detZakaz)
{
    if (zakaz) {
        declare(*zakaz, {{"Skid", F::Number}, {"Procent", F::Number}});
        rule(*zakaz, [](View& v) {
            // Bills carry no payment, income or bonus, so those figures are given as zeros.
            const SaleFigures f = saleFigures(num(v, Zakaz::Sum_Prodagi), num(v, Zakaz::SumSkid), 0, 0, 0, 0);
            put(v, "Skid", f.skid);
            put(v, "Procent", f.procent);
        });
    }
    if (detZakaz) {
        declare(*detZakaz, {{"CenaNoNds", F::Number},
                            {"SumNoNds", F::Number},
                            {"SumNds", F::Number},
                            {"Razniza", F::Number},
                            {"SumRazniza", F::Number},
                            {"StrKol", F::Alpha, 255}});
        rule(*detZakaz, [](View& v) {
            const double q = num(v, DetZakaz::CenaSkid);
            // A bill line splits VAT with No and Met as 0 and tax not added on top.
            if (const auto split = vatSplit(q, num(v, DetZakaz::Kol), num(v, DetZakaz::Nds), 0, 0, false)) {
                put(v, "CenaNoNds", split->cenaNoNds);
                put(v, "SumNoNds", split->sumNoNds);
                // SumNds is the line's SumSkid minus the net sum, not the split's own tax figure.
                put(v, "SumNds", num(v, DetZakaz::SumSkid) - split->sumNoNds);
            }
            // Razniza is stock left minus inventory count, e.g. 10 − 7 = 3, and SumRazniza is 3 ×
            // CenaSkid.
            const double diff = num(v, DetZakaz::KolOst) - num(v, DetZakaz::KolInventar);
            put(v, "Razniza", diff);
            put(v, "SumRazniza", diff * q);
            // StrKol (the quantity in words, cut before the currency word)
            // waits for the amount-in-words function; until then it stays unset.
        });
    }
}

// Client views read the client type's short name through the lookup `T`.
void typeLookup(View& v)
{
    lookup(v, "T", Klient::Tip, STip::table, STip::Kod, STip::Name_Smoll);
}

void bindClients(RuleContext& ctx)
{
    View& clients = ctx.dm.view(DmView::Klient_);
    typeLookup(clients);
    declare(clients, {{"Balans", F::Number}, {"StrTip", F::Alpha, 255}});
    rule(clients, [](View& v) {
        // The client's balance is income plus opening balance minus expense.
        put(v, "Balans", num(v, Klient::Prihod) + num(v, Klient::OstOpen) - num(v, Klient::Rashod));
        put(v, "StrTip", clientTypeName(lookedUp(v, "T"), text(v, Klient::NAME)));
    });
    // Which view gets a type text, the field it goes to, and whether the result is trimmed.
    struct TypeText {
        DmView view;
        const char* field;
        bool trimResult;
    };
    // GruzPNakl spells its field Str_Tip, and only Klient_Poruch keeps the untrimmed text; each
    // rule captures its TypeText by value.
    for (const TypeText& t : {TypeText{DmView::Klient_Nakl, "StrTip", true}, TypeText{DmView::GruzPNakl, "Str_Tip", true},
                              TypeText{DmView::Klient_Poruch, "StrTip", false}}) {
        View& view = ctx.dm.view(t.view);
        typeLookup(view);
        declare(view, {{t.field, F::Alpha, 255}});
        rule(view, [t](View& v) { put(v, t.field, clientTypeName(lookedUp(v, "T"), text(v, Klient::NAME), t.trimResult)); });
    }
    // Sender and receiver of a transport order: type, name and address,
    // only when the type can be read.
    for (DmView key : {DmView::KLient_OutZ, DmView::KLIENT_PolZ}) {
        View& view = ctx.dm.view(key);
        typeLookup(view);
        declare(view, {{"StrTip", F::Alpha, 255}});
        rule(view, [](View& v) {
            // Without the "T" lookup on this view, StrTip stays unset.
            if (v.fieldIndex(QStringLiteral("T")) < 0) return;
            put(v, "StrTip", clientTypeNameAddress(lookedUp(v, "T"), text(v, Klient::NAME), text(v, Klient::ADRES)));
        });
    }
}

void bindGoods(RuleContext& ctx)
{
    View& goods = ctx.dm.view(DmView::Tovar);
    declare(goods, {{"Skid", F::Alpha, 3}});
    // Skid shows the Check flag as yes or no, in a 3-character field.
    rule(goods, [](View& v) { put(v, "Skid", v.asBool(Tovar::Check) ? QStringLiteral("Да") : QStringLiteral("Нет")); });
    // The characteristics page names what the codes stand for.
    View& traits = ctx.dm.view(DmView::SOSTAV);
    // Each lookup joins a code on this view to the catalogue's Kod and reads the name.
    lookup(traits, "NameSostav", Sostav::Kod_Sostav, SSostav::table, SSostav::Kod, SSostav::Name);
    View& traitNames = ctx.dm.view(DmView::S_SOSTAV);
    lookup(traitNames, "NameCI", SSostav::CI, Ci::table, Ci::Kod, Ci::Name);
}

QString surname(View& v) { return text(v, SprCivil::Surname_Fam); }
QString firstName(View& v) { return text(v, SprCivil::Name); }
QString patronymic(View& v) { return text(v, SprCivil::Patronymic_Otch); }

void bindPeople(RuleContext& ctx)
{
    View& people = ctx.dm.view(DmView::SprCivil);
    // The position's name, by the position code of the person.
    lookup(people, "Dolgnost", SprCivil::PositionDolgnost, SJob::table, SJob::Kod, SJob::Name);
    declare(people, {{"FIO", F::Alpha, 80}, {"FIOLarg", F::Alpha, 140}});
    rule(people, [](View& v) {
        put(v, "FIO", fioShort(surname(v), firstName(v), patronymic(v)));
        // FIOLarg starts with the position name; without that lookup it starts with a space.
        put(v, "FIOLarg", lookedUp(v, "Dolgnost") + QLatin1Char(' ') + fioFull(surname(v), firstName(v), patronymic(v)));
    });
    View& cashPeople = ctx.dm.view(DmView::Dok_Kassa_SprCivil);
    // The cash orders' people view spells the long field FIOLARG and gives it 110 characters, not
    // 140.
    declare(cashPeople, {{"FIO", F::Alpha, 80}, {"FIOLARG", F::Alpha, 110}});
    rule(cashPeople, [](View& v) {
        put(v, "FIO", fioShort(surname(v), firstName(v), patronymic(v)));
        put(v, "FIOLARG", fioFull(surname(v), firstName(v), patronymic(v)));
    });
    View& billPeople = ctx.dm.view(DmView::SprCivilZakaz);
    declare(billPeople, {{"fio1", F::Alpha, 80}});
    rule(billPeople, [](View& v) { put(v, "fio1", fioInitials(surname(v), firstName(v), patronymic(v))); });
    struct FullName {
        DmView view;
        const char* field;
    };
    // Each of these five views gets one full-name field of 110 characters, its name given here.
    for (const FullName& f : {FullName{DmView::SprCivilCarMen, "fio"}, FullName{DmView::SprCivilHistoryP, "FIOLarg"},
                              FullName{DmView::SprCivilHistory, "FIOLarg"}, FullName{DmView::SprCivilDokKassaName, "FIO"},
                              FullName{DmView::SprCivil_Klient, "FIO"}}) {
        View& view = ctx.dm.view(f.view);
        declare(view, {{f.field, F::Alpha, 110}});
        rule(view, [f](View& v) { put(v, f.field, fioFull(surname(v), firstName(v), patronymic(v))); });
    }
}

void bindCashOrders(RuleContext& ctx)
{
    View& view = ctx.dm.view(DmView::DokKassa);
    // The client's name, and the accountable person's full name from its parts.
    lookup(view, "KlientName", DokKassa::Kod_Klient, Klient::table, Klient::Kod, Klient::NAME);
    lookup(view, "MonolitFam", DokKassa::FromFIO, SprCivil::table, SprCivil::Kod, SprCivil::Surname_Fam);
    lookup(view, "MonolitName", DokKassa::FromFIO, SprCivil::table, SprCivil::Kod, SprCivil::Name);
    lookup(view, "MonolitOtch", DokKassa::FromFIO, SprCivil::table, SprCivil::Kod, SprCivil::Patronymic_Otch);
    declare(view, {{"Monolit", F::Alpha, 110},
                   {"Prihod", F::Number},
                   {"Rashod", F::Number},
                   {"pm", F::Alpha, 1},
                   {"KorShet", F::Alpha, 25},
                   {"all_", F::Alpha, 200}});
    rule(view, [](View& v) {
        const QString fam = lookedUp(v, "MonolitFam");
        const QString name = lookedUp(v, "MonolitName");
        const QString otch = lookedUp(v, "MonolitOtch");
        // With all three name parts empty, person stays empty, so Monolit is left unset rather
        // than filled from empty parts.
        const QString person = fam.isEmpty() && name.isEmpty() && otch.isEmpty() ? QString() : fioFull(fam, name, otch);
        putText(v, "Monolit", person);
        // PlusMinus chooses income or expense: only one of Prihod and Rashod is written, with "+"
        // or "-" in pm.
        if (v.asBool(DokKassa::PlusMinus)) {
            put(v, "Prihod", num(v, DokKassa::Summa));
            put(v, "pm", QStringLiteral("+"));
        } else {
            put(v, "Rashod", num(v, DokKassa::Summa));
            put(v, "pm", QStringLiteral("-"));
        }
        putText(v, "KorShet", text(v, DokKassa::KT));
        // all_ holds the client's name when TipFirmPiepl is set, otherwise the accountable person.
        putText(v, "all_", v.asBool(DokKassa::TipFirmPiepl) ? lookedUp(v, "KlientName") : person);
    });
}

void bindTransport(RuleContext& ctx)
{
    View& orders = ctx.dm.view(DmView::ZAKAZCAR);
    declare(orders, {{"SumDolgKlient", F::Number},
                     {"SumDolgCarMen", F::Number},
                     {"SumDolgOperator", F::Number},
                     {"SumDolgAliend", F::Number},
                     {"SumDolgPostawshiku", F::Number}});
    // A record being computed means the view has records.
    rule(orders, [](View& v) {
        // Each debt is that party's sum minus what it has paid, e.g. Summa 500 and SumPay 320 give
        // 180.
        put(v, "SumDolgKlient", num(v, ZakazCar::Summa) - num(v, ZakazCar::SumPay));
        put(v, "SumDolgCarMen", num(v, ZakazCar::SumCarMen) - num(v, ZakazCar::SumPayCarMen));
        put(v, "SumDolgOperator", num(v, ZakazCar::SumOperator) - num(v, ZakazCar::SumPayOperator));
        put(v, "SumDolgAliend", num(v, ZakazCar::SumAliend) - num(v, ZakazCar::SumPayAliend));
        put(v, "SumDolgPostawshiku", num(v, ZakazCar::SumPostawshiku) - num(v, ZakazCar::SumPayPostawshiku));
    });
    for (DmView key : {DmView::Car, DmView::SprCar}) {
        View& view = ctx.dm.view(key);
        declare(view, {{"V", F::Number}});
        // V is the box volume, e.g. 2 × 3 × 4 = 24, for both car views.
        rule(view, [](View& v) { put(v, "V", num(v, Car::XBox) * num(v, Car::YBox) * num(v, Car::ZBox)); });
    }
}

void bindModulesAndProduction(RuleContext& ctx)
{
    View& modules = ctx.dm.view(DmView::PassMod);
    declare(modules, {{"PS1", F::Memo}});
    // PS1 copies the PS text and stays unset when that text is empty.
    rule(modules, [](View& v) { putText(v, "PS1", text(v, PassMod::PS)); });
    View& products = ctx.dm.view(DmView::ProdCust);
    declare(products, {{"PlusMinus", F::Number}});
    // PlusMinus is the total quantity minus N_Zakaz.
    rule(products, [](View& v) { put(v, "PlusMinus", num(v, ProdCust::Kol_All) - num(v, ProdCust::N_Zakaz)); });
    View& outgoing = ctx.dm.view(DmView::u_OUTOVAR);
    declare(outgoing, {{"pm", F::Number}});
    // pm is the quantity on hand minus the quantity of new goods.
    rule(outgoing, [](View& v) { put(v, "pm", num(v, OutTovar::KolNal) - num(v, OutTovar::KolNewTovara)); });
}

} // namespace

void bindCalcFields(RuleContext& ctx)
{
    // find gives the address of the module's view, so the binders that accept pointers get a
    // non-null one here.
    auto find = [&ctx](DmView key) { return &ctx.dm.view(key); };
    bindStock(ctx, find(DmView::Karta), find(DmView::KartaOborot));
    bindInvoices(find(DmView::Naklad), find(DmView::Naklad_K));
    bindSalesLines(ctx, find(DmView::Rashod));
    bindReceipts(ctx, find(DmView::Dok), find(DmView::Detail), find(DmView::Sklad));
    bindBills(find(DmView::Zakaz), find(DmView::DetZakaz));
    bindClients(ctx);
    bindGoods(ctx);
    bindPeople(ctx);
    bindCashOrders(ctx);
    bindTransport(ctx);
    bindModulesAndProduction(ctx);
}

} // namespace lv::store::rules
