#include "datamodule/rules/Journal.h"

#include "config/Settings.h"
#include "store/StoreError.h"
#include "store/Value.h"

#include <QDateTime>

namespace lv::store::rules {

namespace {

constexpr int kTextWidth = 255;

// Numbers in their shortest decimal form with the decimal comma, dates as
// dd.MM.yyyy, empty fields as empty text.
QString number(const View& v, const char* field)
{
    const QVariant x = v.value(QLatin1String(field));
    if (isEmptyValue(x)) return {};
    const double d = toDouble(x);
    return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString date(const View& v, const char* field)
{
    const QVariant x = v.value(QLatin1String(field));
    return isEmptyValue(x) ? QString() : toDate(x).toString(QStringLiteral("dd.MM.yyyy"));
}

View* gurnal(RuleContext& ctx)
{
    View* g = ctx.dm.find(QStringLiteral("Gurnal"));
    return g && g->isOpen() ? g : nullptr;
}

} // namespace

bool journalOn(RuleContext& ctx)
{
    return ctx.settings.checked(QStringLiteral("CheckBoxGurnal"));
}

QString salesHeaderImage(const View& n)
{
    return QStringLiteral("Код док.расх.=") + number(n, "Kod") + QStringLiteral(" * №с/ф=") + number(n, "N_SHET") +
           QStringLiteral(" * №накл=") + number(n, "N_nakladnoi") + QStringLiteral(" * ДАТА=") + date(n, "Data") +
           QStringLiteral(" * СУММА=") + number(n, "SumSkid") + QStringLiteral(" * СУММАЗАКУП=") + number(n, "SUM_Pokupki") +
           QStringLiteral(" * Клиент=") + number(n, "Kod_Klienta") + QStringLiteral(" * Фирма=") + number(n, "Kod_Prodavca") +
           QStringLiteral(" * ДатаРеал=") + date(n, "DateReal") + QStringLiteral(" * №счета=") + number(n, "N_Zakaz") +
           QStringLiteral(" * Статус=") + (n.asBool(QStringLiteral("Legal")) ? QStringLiteral("ВНЕШ") : QStringLiteral("ВНУТР")) +
           QStringLiteral(" * НСП+/в=") + (n.asBool(QStringLiteral("Oplata")) ? QStringLiteral("+НСП") : QStringLiteral("в.т.ч.НСП")) +
           QStringLiteral(" * ТипОпл=") + number(n, "Met");
}

QString receiptHeaderImage(const View& d)
{
    return QStringLiteral("Код док.приход.=") + number(d, "Kod") + QStringLiteral(" * №с/ф=") + number(d, "N_nakladnoi") +
           QStringLiteral(" * ДАТА=") + date(d, "Data") + QStringLiteral(" * СУММАЗАКУП=") + number(d, "SUM_Sertifikat") +
           QStringLiteral(" * СУММАПРАЙС=") + number(d, "Sum_Prodagi") + QStringLiteral(" * Клиент=") + number(d, "Kod_Klienta") +
           QStringLiteral(" * Фирма=") + number(d, "Firm") + QStringLiteral(" * ТипОпл=") + number(d, "Met");
}

void gurnalOpen(RuleContext& ctx, const QString& image, int operationType, int pointCode, int operatorNumber,
                int systemNumber)
{
    if (!journalOn(ctx)) return;
    View* g = gurnal(ctx);
    if (!g) return;
    try {
        if (g->state() != ViewState::Browse) g->cancel();
        const QDateTime now = QDateTime::currentDateTime();
        g->insert();
        g->setValue(QStringLiteral("DateTimeOpen"), now.date());
        g->setValue(QStringLiteral("TimeOpen"), now.time());
        g->setValue(QStringLiteral("TipOper"), operationType);
        g->setValue(QStringLiteral("KodOperator"), operatorNumber);
        g->setValue(QStringLiteral("NumSklad"), pointCode);
        g->setValue(QStringLiteral("KodSystem"), systemNumber);
        g->setValue(QStringLiteral("InfoOld"), (ctx.operationText + QStringLiteral(" * ") + image).left(kTextWidth));
    } catch (const lv::platform::Error&) {
    }
}

void gurnalClose(RuleContext& ctx, const QString& image)
{
    if (!journalOn(ctx)) return;
    View* g = gurnal(ctx);
    if (!g || g->state() != ViewState::Insert) return;   // nothing open: nothing to close
    try {
        const QDateTime now = QDateTime::currentDateTime();
        g->setValue(QStringLiteral("DateTimeClose"), now.date());
        g->setValue(QStringLiteral("TimeClose"), now.time());
        g->setValue(QStringLiteral("InfoNew"), (ctx.operationText + QStringLiteral(" * ") + image + QStringLiteral(" [") +
                                                ctx.userName() + QLatin1Char(']')).left(kTextWidth));
        // Compared as stored: both texts are cut to the field's width.
        if (g->asString(QStringLiteral("InfoNew")) != g->asString(QStringLiteral("InfoOld")))
            g->post();
        else
            g->cancel();
    } catch (const lv::platform::Error&) {
        try {
            g->cancel();
        } catch (const lv::platform::Error&) {
        }
    }
}

void bindJournal(RuleContext& ctx)
{
    struct Header {
        const char* view;
        int type;
        QString (*image)(const View&);
    };
    for (const Header& h : {Header{"Naklad", 1, salesHeaderImage}, Header{"Dok", 2, receiptHeaderImage}}) {
        View* v = ctx.dm.find(QLatin1String(h.view));
        if (!v) continue;
        const QString name = QLatin1String(h.view);
        RuleContext::chain(v->hooks.beforeEdit, [&ctx, name, h](View& view) {
            if (ctx.journalFlags.value(name) == 1) gurnalOpen(ctx, h.image(view), h.type, ctx.pointCode(), 1, 1);
        });
        RuleContext::chain(v->hooks.beforePost, [&ctx, name, h](View& view) {
            if (ctx.journalFlags.value(name) == 1) gurnalClose(ctx, h.image(view));
        });
    }
}

} // namespace lv::store::rules
