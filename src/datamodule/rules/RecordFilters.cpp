#include "datamodule/rules/RecordFilters.h"
#include "platform/Clock.h"

#include "store/Store.h"
#include "store/Conditions.h"
#include "store/StoreError.h"
#include "datamodule/rules/RuleContext.h"
#include "store/schema/Keys.h"

#include <QDate>
#include <cmath>
#include <memory>

namespace lv::store::rules {

View::Prefilter containingText(RuleContext& ctx, const View& v, const QString& column, const QString& text)
{
    if (text.isEmpty()) return {};
    const TableInfo& t = ctx.dm.store().table(v.db(), v.tableName());
    const SqlCondition c = where::textContainsSearched(ctx.dm.store(), t, column, text);
    return {c.sql, c.params};
}

namespace {

using namespace keys;

// Remainders and money amounts are sums of doubles; a difference below this
// is rounding noise, not a quantity.
constexpr double kNoise = 1e-9;
constexpr double kMoneyNoise = 0.00005;

bool contains(const QString& haystack, const QString& needle)
{
    return haystack.toUpper().contains(needle.toUpper());
}

bool today(View& v, const QString& field)
{
    return v.asDate(field) == platform::Clock::today();
}
bool today(View& v, store::FieldKey field) { return today(v, field.name()); }

void bind(RuleContext& ctx, DmView view, std::function<bool(View&)> rule, bool always = false)
{
    View& v = ctx.dm.view(view);
    RuleContext::chainFilter(v.hooks.onFilterRecord, std::move(rule));
    if (always) v.setFiltered(true);
}

bool nakladRule(const RuleContext& ctx, View& v)
{
    const InvoiceListFilter& f = ctx.windows.invoiceList;
    if (!f.legal && !f.today) return true;
    if (f.legal && !v.asBool(Naklad::Legal)) return false;
    if (f.today && !today(v, Naklad::Data)) return false;
    if (f.byOperator && v.asInt(Naklad::Operator) != ctx.userCode()) return false;
    return true;
}

bool kartaOborotRule(const LotListFilter& f, View& v)
{
    const double rest = v.asDouble(Karta::Ostatok_Kol_SkladN1) + v.asDouble(Karta::Ostatok_Kol_SkladN2);
    if (std::fabs(rest) < kNoise) return false;
    if (f.nameOn && !contains(v.asString(Karta::NAME), f.nameText)) return false;
    if (f.priceNotAbovePurchase &&
        v.asDouble(Karta::Cena_Pokup) < v.asDouble(Karta::Cena_Prodag))
        return false;
    return true;
}

// The client search. A record it cannot test stays shown; the message is
// given once for a search state, not once per record.
class ClientSearch {
public:
    ClientSearch(RuleContext& ctx, const ModeSearch& search) : m_ctx(ctx), m_search(search) {}

    bool operator()(View& v)
    {
        const QString& mode = m_search.mode;
        const QString& text = m_search.text;
        try {
            bool ok = test(v, mode, text);
            m_failedFor.clear();
            return ok;
        } catch (const std::exception&) {
            const QString state = mode + QChar(0x1f) + text;
            if (state != m_failedFor) {
                m_failedFor = state;
                m_ctx.prompt.inform(QStringLiteral("Сообщение"), QString::fromUtf8(kBadSearchParameter));
            }
            return true;
        }
    }

private:
    static bool test(View& v, const QString& mode, const QString& text)
    {
        // An empty text occurs in no name, code or INN: the filter shows nobody.
        if (text.isEmpty()) return false;
        // The mode label starts as ">>Имя==>".
        if (mode.isEmpty() || mode == QString::fromUtf8(kModeName)) return contains(v.asString(Klient::NAME), text);
        if (mode == QString::fromUtf8(kModeCode)) return QString::number(v.asInt(Klient::Kod)).contains(text);
        if (mode == QString::fromUtf8(kModeInn)) return contains(v.asString(Klient::INN), text);
        throw StoreError(QStringLiteral("Неизвестный режим поиска: %1").arg(mode));
    }

    RuleContext& m_ctx;
    const ModeSearch& m_search;
    QString m_failedFor;
};

bool tovarRule(const CatalogueState& c, View& v)
{
    if (c.articleOn) return contains(v.asString(c.useArtikul1C ? Tovar::Artikul1C : Tovar::Artikul), c.articleText);
    if (c.nameOn) return contains(v.asString(Tovar::Name), c.nameText);
    return true;
}

bool detailRule(const ModeSearch& s, View& v)
{
    if (s.mode == QString::fromUtf8(kModeCode)) return QString::number(v.asInt(Detail::Kod_Tovar)).contains(s.text);
    return contains(v.asString(Detail::NAME), s.text);
}

// The goods code of the current template line the production windows work on.
qint64 productionGoods(RuleContext& ctx)
{
    const bool wizard = ctx.windows.templateWizardOpen;
    View& line = ctx.dm.view(wizard ? DmView::u_INTOVAR : DmView::Molekula);
    if (!line.isOpen() || line.isEmpty()) return 0;
    return line.asInt(wizard ? InTovar::KodTovara : Molekula::KodTovara);
}

bool rashodRule(RuleContext& ctx, View& v)
{
    if (ctx.windows.desk.noteTag != 0 || ctx.windows.desk.plusPlusTag != 0) return true;
    return v.asInt(Rashod::Kod_Tovar1) == productionGoods(ctx);
}

bool sameMoney(double a, double b)
{
    return std::fabs(a - b) < kMoneyNoise;
}

bool zakazCarRule(const TransportFilter& f, View& v)
{
    if (f.orderPaid && !sameMoney(v.asDouble(ZakazCar::SumPay), v.asDouble(ZakazCar::Summa)))
        return false;
    if (f.driverPaid &&
        !sameMoney(v.asDouble(ZakazCar::SumPayCarMen), v.asDouble(ZakazCar::SumCarMen)))
        return false;
    return true;
}

bool between(double x, double lo, double hi)
{
    return x >= lo && x <= hi;
}

bool sprCarRule(const VehicleFilter& s, View& v)
{
    if (s.byMass) {
        const double lo = s.massMinT + s.massMinKg / 1000.0;
        const double hi = s.massMaxT + s.massMaxKg / 1000.0;
        if (!between(v.asDouble(Car::MassaGruz), lo, hi)) return false;
    }
    if (s.byVolume) {
        const double lo = s.volumeMin + s.volumeMinHundredths / 100.0;
        const double hi = s.volumeMax + s.volumeMaxHundredths / 100.0;
        const double volume =
            v.asDouble(Car::XBox) * v.asDouble(Car::YBox) * v.asDouble(Car::ZBox);
        if (!between(volume, lo, hi)) return false;
    }
    return true;
}

qint64 currentPerson(RuleContext& ctx)
{
    View& p = ctx.dm.view(DmView::SprCivil);
    return p.isOpen() && !p.isEmpty() ? p.asInt(SprCivil::Kod) : 0;
}

} // namespace

namespace {

// The same tests as the stock list's record filter, in SQL, so a search
// reads only the lots that can pass instead of every lot of the point.
// The name test is the engine's: it finds the names holding the text among
// the distinct names rather than testing every lot.
// The invoice list's switches in SQL: the engine reads only the invoices
// they let through (the date on its index), and the rule above confirms.
View::Prefilter nakladPrefilter(const RuleContext& ctx)
{
    View::Prefilter p;
    const InvoiceListFilter& f = ctx.windows.invoiceList;
    if (!f.legal && !f.today) return p;
    QStringList conditions;
    if (f.legal) conditions << QStringLiteral("COALESCE(\"Legal\",0) <> 0");
    if (f.today) {
        conditions << QStringLiteral("\"Data\" = ?");
        p.params << platform::Clock::today();
    }
    if (f.byOperator) {
        conditions << QStringLiteral("COALESCE(\"Operator\",0) = ?");
        p.params << ctx.userCode();
    }
    p.sql = conditions.join(QStringLiteral(" AND "));
    return p;
}

// SQL forms of the other rules. A prefilter may let through more than its
// rule (the rule confirms every record) but never less.
View::Prefilter equalTo(const char* column, const QVariant& value)
{
    return {QStringLiteral("COALESCE(%1,0) = ?").arg(Engine::quote(QLatin1String(column))), {value}};
}

View::Prefilter onDate(const char* column, const QDate& day)
{
    return {QStringLiteral("%1 = ?").arg(Engine::quote(QLatin1String(column))), {day}};
}

View::Prefilter containing(RuleContext& ctx, View& v, const char* column, const QString& text)
{
    return containingText(ctx, v, QLatin1String(column), text);
}

// A number written out holds `text`: the digits of a code. A wider match
// (a number stored with a fraction) is confirmed by the rule.
View::Prefilter digitsOf(const char* column, const QString& text)
{
    if (text.isEmpty()) return {};
    const SqlCondition c = where::digitsContain(QLatin1String(column), text);
    return {c.sql, c.params};
}

View::Prefilter clientPrefilter(RuleContext& ctx, View& v)
{
    const QString& mode = ctx.windows.clients.mode;
    const QString& text = ctx.windows.clients.text;
    if (text.isEmpty()) return {QStringLiteral("1 = 0"), {}};
    if (mode.isEmpty() || mode == QString::fromUtf8(kModeName)) return containing(ctx, v, "NAME", text);
    if (mode == QString::fromUtf8(kModeCode)) return digitsOf("Kod", text);
    if (mode == QString::fromUtf8(kModeInn)) return containing(ctx, v, "INN", text);
    return {};   // the rule says what is wrong with the mode
}

View::Prefilter detailPrefilter(RuleContext& ctx, View& v)
{
    const QString& text = ctx.windows.receiptLines.text;
    if (ctx.windows.receiptLines.mode == QString::fromUtf8(kModeCode)) return digitsOf("Kod_Tovar", text);
    return containing(ctx, v, "NAME", text);
}

void prefilterBy(RuleContext& ctx, DmView view, std::function<View::Prefilter(View&)> condition)
{
    View* v = &ctx.dm.view(view);
    v->prefilter = [v, condition = std::move(condition)] { return condition(*v); };
}

View::Prefilter stockListPrefilter(const RuleContext& ctx, View& stock)
{
    View::Prefilter p;
    p.sql = QStringLiteral("(COALESCE(\"Ostatok_Kol_SkladN1\",0) + COALESCE(\"Ostatok_Kol_SkladN2\",0)) <> 0");
    const LotListFilter& f = ctx.windows.lotList;
    const QString& text = f.nameText;
    if (f.nameOn && !text.isEmpty()) {
        const TableInfo& t = ctx.dm.store().table(stock.db(), stock.tableName());
        const SqlCondition name = where::textContainsSearched(ctx.dm.store(), t, keys::Karta::NAME, text);
        p.sql += QStringLiteral(" AND ") + name.sql;
        p.params << name.params;
    }
    if (f.priceNotAbovePurchase)
        p.sql += QStringLiteral(" AND COALESCE(\"Cena_Pokup\",0) >= COALESCE(\"Cena_Prodag\",0)");
    return p;
}

} // namespace

void bindRecordFilters(RuleContext& ctx)
{
    RuleContext* c = &ctx;
    WindowState* w = &ctx.windows;
    const bool always = true;

    bind(ctx, DmView::Naklad, [c](View& v) { return nakladRule(*c, v); }, always);
    bind(ctx, DmView::KartaOborot, [f = &w->lotList](View& v) { return kartaOborotRule(*f, v); }, always);
    bind(ctx, DmView::OstatDay, [](View& v) { return today(v, keys::OstatDay::Date); }, always);
    bind(ctx, DmView::ZDetail, [s = &w->orderLines](View& v) {
        return !s->on || contains(v.asString(keys::ZDetail::Name), s->text);
    }, always);
    for (DmView love : {DmView::Love, DmView::RashodLove, DmView::SkladLove})
        bind(ctx, love, [c](View& v) { return v.asInt(keys::Love::KodSklad) == c->pointCode(); }, always);
    bind(ctx, DmView::DokKassaAvansKXO, [c](View& v) { return v.asInt(keys::DokKassa::FromFIO) == currentPerson(*c); }, always);

    // Switched on and off by their windows.
    bind(ctx, DmView::Klient_, ClientSearch(ctx, w->clients));
    bind(ctx, DmView::Naklad_K, [p = &w->clientInvoices](View& v) {
        const QDate day = v.asDate(keys::Naklad::Data);
        return day >= p->from && day <= p->to;
    });
    bind(ctx, DmView::Tovar, [s = &w->catalogue](View& v) { return tovarRule(*s, v); });
    bind(ctx, DmView::Detail, [s = &w->receiptLines](View& v) { return detailRule(*s, v); });
    bind(ctx, DmView::Produkt, [s = &w->products](View& v) { return contains(v.asString(keys::Produkt::NAME), s->text); });
    bind(ctx, DmView::Rashod, [c](View& v) { return rashodRule(*c, v); });
    bind(ctx, DmView::Poruch, [](View& v) { return today(v, keys::Poruch::Data); });
    bind(ctx, DmView::Gurnal, [s = &w->journal](View& v) {
        const QString text = s->text.trimmed();
        return text.isEmpty() || contains(v.asString(keys::Gurnal::InfoOld), text);
    });
    bind(ctx, DmView::ZAKAZCAR, [f = &w->transport](View& v) { return zakazCarRule(*f, v); });
    bind(ctx, DmView::SprCar, [f = &w->vehicles](View& v) { return sprCarRule(*f, v); });
    prefilterBy(ctx, DmView::KartaOborot, [c](View& stock) { return stockListPrefilter(*c, stock); });
    prefilterBy(ctx, DmView::Naklad, [c](View&) { return nakladPrefilter(*c); });
    // The same conditions as bound SQL, so a list reads only the records they let through.
    prefilterBy(ctx, DmView::OstatDay, [](View&) { return onDate("Date", platform::Clock::today()); });
    prefilterBy(ctx, DmView::Poruch, [](View&) { return onDate("Data", platform::Clock::today()); });
    for (DmView love : {DmView::Love, DmView::RashodLove, DmView::SkladLove})
        prefilterBy(ctx, love, [c](View&) { return equalTo("KodSklad", c->pointCode()); });
    prefilterBy(ctx, DmView::DokKassaAvansKXO, [c](View&) { return equalTo("FromFIO", currentPerson(*c)); });
    prefilterBy(ctx, DmView::ZDetail, [c, s = &w->orderLines](View& v) {
        return s->on ? containing(*c, v, "Name", s->text) : View::Prefilter{};
    });
    prefilterBy(ctx, DmView::Klient_, [c](View& v) { return clientPrefilter(*c, v); });
    prefilterBy(ctx, DmView::Naklad_K, [p = &w->clientInvoices](View&) {
        return View::Prefilter{QStringLiteral("\"Data\" >= ? AND \"Data\" <= ?"), {p->from, p->to}};
    });
    prefilterBy(ctx, DmView::Detail, [c](View& v) { return detailPrefilter(*c, v); });
    prefilterBy(ctx, DmView::Produkt, [c, s = &w->products](View& v) { return containing(*c, v, "NAME", s->text); });
    prefilterBy(ctx, DmView::Gurnal, [c, s = &w->journal](View& v) { return containing(*c, v, "InfoOld", s->text.trimmed()); });
    // Left to their rules alone: DmView::Rashod (the production line's goods, read
    // from another view's current record), DmView::ZAKAZCAR and DmView::SprCar (sums and
    // products of several columns compared with a tolerance, which SQL would
    // round differently).
}

} // namespace lv::store::rules
