#include "datamodule/rules/Persistence.h"

#include <QStringList>

namespace lv::store::rules {

namespace {

// View whose change is followed by a refresh of the listed views; whether
// after post, after delete or both.
struct Refresh {
    const char* view;
    bool afterPost;
    bool afterDelete;
    std::initializer_list<const char*> refresh;
};

const Refresh kRefreshes[] = {
    {"Karta", true, true, {"KartaOborot"}},
    {"Naklad", true, true, {"Naklad_", "Naklad_K"}},
    {"Naklad_", true, false, {"Naklad"}},
    {"Rashod", true, true, {"RASHOD_K"}},
    {"Sklad_R", true, false, {"Box_R"}},
    {"History", true, false, {"HistoryKlient_"}},
    {"HistoryP", true, false, {"HistorypKlient_"}},
    {"HistoryP_Naklad", false, true, {"HistoryP", "HistorypKlient_"}},
    {"Zakaz", true, false, {"ZakazP"}},
    {"DetZakaz", true, false, {"DetZakazP"}},
    {"Box", true, true, {"Box_S", "BoxSklad"}},
    {"BoxSklad_R", true, false, {"Box_R"}},
    {"Kateg", true, true, {"KategTovar"}},
    {"Klient_", true, true, {"Klient_Nakl"}},
    {"REKVIZ", true, true, {"REKVIZ_ZAKAZ", "REKVIZ_"}},
    {"_S_Tip", true, false, {"PKS_Tip", "KS_S_Tip", "KN_S_Tip", "KK_S_Tip", "APK_S_Tip", "HK_S_Tip", "KRO_S_Tip", "KZ_S_Tip"}},
};

void refreshAll(RuleContext& ctx, const QStringList& names)
{
    for (const QString& n : names)
        if (View* v = ctx.dm.find(n); v && v->isOpen()) v->refresh();
}

} // namespace

void bindPersistence(RuleContext& ctx)
{
    for (const Refresh& r : kRefreshes) {
        View* v = ctx.dm.find(QLatin1String(r.view));
        if (!v) continue;
        QStringList names;
        for (const char* n : r.refresh) names << QLatin1String(n);
        // The rules run on the connection that made the change, so the
        // siblings read it at once; a rollback re-reads every view anyway.
        if (r.afterPost) RuleContext::chain(v->hooks.afterPost, [&ctx, names](View&) { refreshAll(ctx, names); });
        if (r.afterDelete) RuleContext::chain(v->hooks.afterDelete, [&ctx, names](View&) { refreshAll(ctx, names); });
    }
    // The counters record seen through TableSys: the firm's own view first.
    if (View* t = ctx.dm.find(QStringLiteral("TableSys")))
        RuleContext::chain(t->hooks.beforePost, [&ctx](View&) { refreshAll(ctx, {QStringLiteral("system")}); });
}

} // namespace lv::store::rules
