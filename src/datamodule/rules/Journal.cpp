/*
 * Keeps a journal of changes to sales (Naklad) and receipt (Dok) headers. Before an edit,
 * gurnalOpen inserts a Gurnal record holding a one-line image of the header as it was, and leaves
 * that record pending in insert state. Before the post, gurnalClose writes the new image into the
 * same pending record, then posts it if the two texts differ and cancels it if they match. The
 * pending insert on the Gurnal view is what carries an entry from one call to the next, so a close
 * only has effect after an open on that view.
 */
#include "datamodule/rules/Journal.h"
#include "platform/Clock.h"

#include "config/Settings.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QDateTime>

namespace lv::store::rules {

namespace {

// Both journal texts are cut to this many characters before they are set.
constexpr int kTextWidth = 255;

// Numbers in their shortest decimal form with the decimal comma, dates as
// dd.MM.yyyy, empty fields as empty text.
QString numberText(const QVariant& x)
{
    // An empty field gives empty text rather than "0".
    if (isEmptyValue(x)) return {};
    const double d = toDouble(x);
    // Uses 15 significant digits with trailing zeros dropped, so 12.5 gives "12,5" and 3.0 gives
    // "3".
    return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString dateText(const QVariant& x)
{
    return isEmptyValue(x) ? QString() : toDate(x).toString(QStringLiteral("dd.MM.yyyy"));
}

QString number(View& v, const QString& field)
{
    return numberText(v.value(field));
}
QString number(View& v, store::FieldKey field) { return number(v, field.name()); }

QString date(View& v, const QString& field)
{
    return dateText(v.value(field));
}
QString date(View& v, store::FieldKey field) { return date(v, field.name()); }

// Returns null while the Gurnal view is closed, so journaling is skipped rather than opening the
// view.
View* gurnal(RuleContext& ctx)
{
    View& g = ctx.dm.view(DmView::Gurnal);
    return g.isOpen() ? &g : nullptr;
}

} // namespace

bool journalOn(RuleContext& ctx)
{
    return ctx.settings.checked(QStringLiteral("CheckBoxGurnal"));
}

QString salesHeaderImage(View& v)
{
    // Reads every field through the view, so both overloads give the same text for the same
    // header.
    return salesHeaderImage([&v](const QString& field) { return v.value(field); });
}

QString salesHeaderImage(const std::function<QVariant(const QString&)>& value)
{
    using keys::Naklad;
    const auto number = [&](store::FieldKey field) { return numberText(value(field.name())); };
    const auto date = [&](store::FieldKey field) { return dateText(value(field.name())); };
    // The two booleans are written as one of two fixed words each; every other field is written as
    // a number or a date.
    return QStringLiteral("Код док.расх.=") + number(Naklad::Kod) + QStringLiteral(" * №с/ф=") + number(Naklad::N_SHET) +
           QStringLiteral(" * №накл=") + number(Naklad::N_nakladnoi) + QStringLiteral(" * ДАТА=") + date(Naklad::Data) +
           QStringLiteral(" * СУММА=") + number(Naklad::SumSkid) + QStringLiteral(" * СУММАЗАКУП=") + number(Naklad::SUM_Pokupki) +
           QStringLiteral(" * Клиент=") + number(Naklad::Kod_Klienta) + QStringLiteral(" * Фирма=") + number(Naklad::Kod_Prodavca) +
           QStringLiteral(" * ДатаРеал=") + date(Naklad::DateReal) + QStringLiteral(" * №счета=") + number(Naklad::N_Zakaz) +
           QStringLiteral(" * Статус=") + (toBool(value(Naklad::Legal.name())) ? QStringLiteral("ВНЕШ") : QStringLiteral("ВНУТР")) +
           QStringLiteral(" * НСП+/в=") + (toBool(value(Naklad::Oplata.name())) ? QStringLiteral("+НСП") : QStringLiteral("в.т.ч.НСП")) +
           QStringLiteral(" * ТипОпл=") + number(Naklad::Met);
}

QString receiptHeaderImage(View& d)
{
    using keys::Dok;
    return QStringLiteral("Код док.приход.=") + number(d, Dok::Kod) + QStringLiteral(" * №с/ф=") + number(d, Dok::N_nakladnoi) +
           QStringLiteral(" * ДАТА=") + date(d, Dok::Data) + QStringLiteral(" * СУММАЗАКУП=") + number(d, Dok::SUM_Sertifikat) +
           QStringLiteral(" * СУММАПРАЙС=") + number(d, Dok::Sum_Prodagi) + QStringLiteral(" * Клиент=") + number(d, Dok::Kod_Klienta) +
           QStringLiteral(" * Фирма=") + number(d, Dok::Firm) + QStringLiteral(" * ТипОпл=") + number(d, Dok::Met);
}

void gurnalOpen(RuleContext& ctx, const QString& image, int operationType, int pointCode, int operatorNumber,
                int systemNumber)
{
    if (!journalOn(ctx)) return;
    View* g = gurnal(ctx);
    if (!g) return;
    try {
        // An entry still pending from an open that never closed is cancelled first, so at most one
        // entry is ever pending.
        if (g->state() != ViewState::Browse) g->cancel();
        // The date and time go into separate fields, both taken from a single clock reading so
        // they agree.
        const QDateTime now = platform::Clock::now();
        g->insert();
        g->setValue(keys::Gurnal::DateTimeOpen, now.date());
        g->setValue(keys::Gurnal::TimeOpen, now.time());
        g->setValue(keys::Gurnal::TipOper, operationType);
        g->setValue(keys::Gurnal::KodOperator, operatorNumber);
        g->setValue(keys::Gurnal::NumSklad, pointCode);
        g->setValue(keys::Gurnal::KodSystem, systemNumber);
        // A failure here leaves the entry wherever it stopped, possibly still in insert state; the
        // caller's edit goes on regardless.
        g->setValue(keys::Gurnal::InfoOld, (ctx.operationText + QStringLiteral(" * ") + image).left(kTextWidth));
    } catch (const lv::platform::Error&) {
    }
}

void gurnalClose(RuleContext& ctx, const QString& image)
{
    if (!journalOn(ctx)) return;
    View* g = gurnal(ctx);
    // Only an entry that gurnalOpen left in insert state is closed; any other state returns
    // without touching the view.
    if (!g || g->state() != ViewState::Insert) return;   // nothing open: nothing to close
    try {
        const QDateTime now = platform::Clock::now();
        g->setValue(keys::Gurnal::DateTimeClose, now.date());
        g->setValue(keys::Gurnal::TimeClose, now.time());
        // InfoNew ends with the user's name in brackets and InfoOld does not, so the two compare
        // equal only when both reach kTextWidth and agree up to the cut.
        g->setValue(keys::Gurnal::InfoNew, (ctx.operationText + QStringLiteral(" * ") + image + QStringLiteral(" [") +
                                                ctx.userName() + QLatin1Char(']')).left(kTextWidth));
        // Compared as stored: both texts are cut to the field's width.
        if (g->asString(keys::Gurnal::InfoNew) != g->asString(keys::Gurnal::InfoOld))
            g->post();
        else
            g->cancel();
    } catch (const lv::platform::Error&) {
        // On failure the pending entry is cancelled, and a failure of that cancel is swallowed as
        // well.
        try {
            g->cancel();
        } catch (const lv::platform::Error&) {
        }
    }
}

void bindJournal(RuleContext& ctx)
{
    // Pairs a view with its journal operation type (1 for sales, 2 for receipts) and its image
    // builder.
    struct Header {
        DmView view;
        int type;
        QString (*image)(View&);
    };
    for (const Header& h : {Header{DmView::Naklad, 1, salesHeaderImage}, Header{DmView::Dok, 2, receiptHeaderImage}}) {
        View& v = ctx.dm.view(h.view);
        RuleContext::chain(v.hooks.beforeEdit, [&ctx, h](View& view) {
            // Runs before the edit begins, so the image shows the header as it was.
            if (ctx.journalFlag(h.view) == 1) gurnalOpen(ctx, h.image(view), h.type, ctx.pointCode(), 1, 1);
        });
        RuleContext::chain(v.hooks.beforePost, [&ctx, h](View& view) {
            // Runs before the post, so the image shows the header as it is about to be stored;
            // operator and system number are always passed as 1.
            if (ctx.journalFlag(h.view) == 1) gurnalClose(ctx, h.image(view));
        });
    }
}

} // namespace lv::store::rules
