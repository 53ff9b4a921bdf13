#include "datamodule/rules/Persistence.h"

#include <vector>

namespace lv::store::rules {

namespace {

// View whose change is followed by a refresh of the listed views; whether
// after post, after delete or both.
struct Refresh {
    DmView view;
    bool afterPost;
    bool afterDelete;
    std::initializer_list<DmView> refresh;
};

const Refresh kRefreshes[] = {
    {DmView::Karta, true, true, {DmView::KartaOborot}},
    {DmView::Naklad, true, true, {DmView::Naklad_, DmView::Naklad_K}},
    {DmView::Naklad_, true, false, {DmView::Naklad}},
    {DmView::Rashod, true, true, {DmView::RASHOD_K}},
    {DmView::Sklad_R, true, false, {DmView::Box_R}},
    {DmView::History, true, false, {DmView::HistoryKlient_}},
    {DmView::HistoryP, true, false, {DmView::HistorypKlient_}},
    {DmView::HistoryP_Naklad, false, true, {DmView::HistoryP, DmView::HistorypKlient_}},
    {DmView::Zakaz, true, false, {DmView::ZakazP}},
    {DmView::DetZakaz, true, false, {DmView::DetZakazP}},
    {DmView::Box, true, true, {DmView::Box_S, DmView::BoxSklad}},
    {DmView::BoxSklad_R, true, false, {DmView::Box_R}},
    {DmView::Kateg, true, true, {DmView::KategTovar}},
    {DmView::Klient_, true, true, {DmView::Klient_Nakl}},
    {DmView::REKVIZ, true, true, {DmView::REKVIZ_ZAKAZ, DmView::REKVIZ_}},
    {DmView::u_S_Tip, true, false, {DmView::PKS_Tip, DmView::KS_S_Tip, DmView::KN_S_Tip, DmView::KK_S_Tip, DmView::APK_S_Tip, DmView::HK_S_Tip, DmView::KRO_S_Tip, DmView::KZ_S_Tip}},
};

void refreshAll(RuleContext& ctx, const std::vector<DmView>& keys)
{
    for (DmView k : keys)
        if (View& v = ctx.dm.view(k); v.isOpen()) v.refresh();
}

} // namespace

void bindPersistence(RuleContext& ctx)
{
    for (const Refresh& r : kRefreshes) {
        View* v = &ctx.dm.view(r.view);
        const std::vector<DmView> names(r.refresh);
        // The rules run on the connection that made the change, so the
        // siblings read it at once; a rollback re-reads every view anyway.
        if (r.afterPost) RuleContext::chain(v->hooks.afterPost, [&ctx, names](View&) { refreshAll(ctx, names); });
        if (r.afterDelete) RuleContext::chain(v->hooks.afterDelete, [&ctx, names](View&) { refreshAll(ctx, names); });
    }
    // The counters record seen through TableSys: the firm's own view first.
    RuleContext::chain(ctx.dm.view(DmView::TableSys).hooks.beforePost, [&ctx](View&) { refreshAll(ctx, {DmView::system}); });
}

} // namespace lv::store::rules
