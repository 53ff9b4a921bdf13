/*
 * Binds onDataChange rules on data-module views. These rules recompute the WindowReactions flags
 * and texts that windows read, such as enabled buttons, lock captions and line monitors, and keep
 * pairs of lookup views on matching records. Every rule is appended through chainChange, so rules
 * on one view run in the order they were bound. A negative field index marks a move of the current
 * record rather than a field edit. The rules hold a pointer to the RuleContext, so the context
 * must outlive the views' hooks.
 */
#include "datamodule/rules/Reactions.h"
#include "platform/Clock.h"

#include "store/Value.h"
#include "datamodule/rules/RuleContext.h"
#include "store/schema/Keys.h"

#include <QDate>
#include <memory>

namespace lv::store::rules {

namespace {

using ChangeRule = std::function<void(View&, int)>;

// Adds a rule to a view's onDataChange after the rules already there.
void chainChange(ChangeRule& slot, ChangeRule rule)
{
    if (!slot) {
        // The first rule on a view is stored as it is.
        slot = std::move(rule);
        return;
    }
    // Later rules nest the previous chain inside a new lambda, so the earliest-bound rule still
    // runs first.
    slot = [first = std::move(slot), second = std::move(rule)](View& v, int field) {
        first(v, field);
        second(v, field);
    };
}

void onChange(RuleContext& ctx, DmView view, ChangeRule rule)
{
    chainChange(ctx.dm.view(view).hooks.onDataChange, std::move(rule));
}

// A rule for moves of the current record only (not for field edits).
void onMove(RuleContext& ctx, DmView view, std::function<void(View&)> rule)
{
    onChange(ctx, view, [rule = std::move(rule)](View& v, int field) {
        // Field edits pass a field index of zero or more and are ignored here.
        if (field < 0) rule(v);
    });
}

bool hasRecords(View& v)
{
    return v.isOpen() && !v.isEmpty();
}

// A view another rule may move or re-read: open and not being edited.
View* movable(RuleContext& ctx, DmView key)
{
    View& v = ctx.dm.view(key);
    // A view in edit or insert state is left alone, so a pending change is never disturbed by a
    // locate or refresh.
    return v.isOpen() && v.state() == ViewState::Browse ? &v : nullptr;
}

void refreshView(RuleContext& ctx, DmView key)
{
    if (View* v = movable(ctx, key)) v->refresh();
}

// Two views kept on matching records. While one side moves the other, the
// other side's own move rule stands still, so a choice is never undone by
// the echo of the move it caused.
class Pair {
public:
    // Copies of a Pair share one flag through the shared pointer, so both follow rules built from
    // the same Pair see each other's moves.
    bool moving() const { return *m_busy; }
    void move(const std::function<void()>& step) const
    {
        // A move requested while one is already under way is dropped; this is how the echo of a
        // move is suppressed.
        if (*m_busy) return;
        *m_busy = true;
        try {
            step();
        } catch (...) {
            *m_busy = false;
            throw;
        }
        *m_busy = false;
    }

private:
    std::shared_ptr<bool> m_busy = std::make_shared<bool>(false);
};

// Moving `from` moves `to` to the first record whose `toField` equals the
// `fromField` of the current record of `from`.
void follow(RuleContext& ctx, Pair pair, DmView from, FieldKey fromField, DmView to,
            FieldKey toField, std::function<bool()> when = {})
{
    RuleContext* c = &ctx;
    onMove(ctx, from, [=](View& v) {
        // Nothing is done during an echo, while the source is being edited, or when the source has
        // no record to match.
        if (pair.moving() || v.state() != ViewState::Browse || v.isEmpty()) return;
        if (when && !when()) return;
        View* target = movable(*c, to);
        if (!target) return;
        const QVariant key = v.value(fromField);
        // Positions the target on the first record whose toField equals the key, with the pair
        // marked busy so the target's own rule stands still.
        pair.move([&] { target->locate(toField, key); });
    });
}

QString lockNumber(View& v, const QString& field)
{
    return toText(v.value(field));
}

void updateRashod(RuleContext& ctx)
{
    View& rashod = ctx.dm.view(DmView::Rashod);
    View& naklad = ctx.dm.view(DmView::Naklad);
    // Any KodPoruch other than 0 locks: a commission key (> 0) or the manual lock (-1).
    const bool locked = hasRecords(naklad) && naklad.asDouble(keys::Naklad::KodPoruch) != 0;
    // Line editing needs Rashod records and an invoice that is not locked.
    ctx.reactions.lineEditEnabled = hasRecords(rashod) && !locked;
}

void bindNaklad(RuleContext& ctx)
{
    RuleContext* c = &ctx;
    onChange(ctx, DmView::Naklad, [c](View& v, int) {
        const bool has = hasRecords(v);
        // With no invoice the lock counts as 0, so nothing is shown as locked.
        const double lock = has ? v.asDouble(keys::Naklad::KodPoruch) : 0;
        const bool locked = lock != 0;
        WindowReactions& r = c->reactions;
        // Set to 0 when there is no invoice.
        r.invoiceLinesShown = has ? v.asInt(keys::Naklad::Kod) : qint64(0);
        // The manual lock (-1) reads as it always did, "Код поручения [1]".
        r.invoiceLockText = locked ? QStringLiteral("Код поручения [") +
                                         (lock < 0 ? QStringLiteral("1") : lockNumber(v, keys::Naklad::KodPoruch.name())) + QLatin1Char(']')
                                   : QString();
        r.invoiceEditEnabled = has && !locked;
        r.invoicePrintEnabled = has;
        // The Rashod flag depends on the invoice lock, so it is recomputed on invoice changes as
        // well as on Rashod's own.
        updateRashod(*c);
    });
    onChange(ctx, DmView::Rashod, [c](View&, int) { updateRashod(*c); });
}

void bindLists(RuleContext& ctx)
{
    RuleContext* c = &ctx;
    for (DmView view : {DmView::Naklad_K, DmView::Naklad_Poruch, DmView::Poruch, DmView::REKVIZ, DmView::HistoryP,
                        DmView::History, DmView::ZDetail, DmView::Zakaz, DmView::DetZakaz, DmView::Kplus, DmView::KMinus,
                        DmView::PorucDok, DmView::DokFree, DmView::DokPoruc, DmView::Klient_}) {
        // Each listed view has its own entry in the map, true while it is open and has records.
        onChange(ctx, view, [c, view](View& v, int) { c->reactions.listButtonsEnabled[view] = hasRecords(v); });
    }
    // Moving to another client re-reads Dok, but only when Dok is open and not being edited.
    onMove(ctx, DmView::Klient_, [c](View&) { refreshView(*c, DmView::Dok); });
}

void bindReceipts(RuleContext& ctx)
{
    RuleContext* c = &ctx;
    onChange(ctx, DmView::Dok, [c](View& v, int) {
        const bool has = hasRecords(v);
        // Unlike invoices, only a positive KodPoruch locks a receipt; a negative value neither
        // locks it nor shows a caption.
        const bool locked = has && v.asDouble(keys::Dok::KodPoruch) > 0;
        WindowReactions& r = c->reactions;
        r.receiptLockText = locked ? QStringLiteral("ВНИМАНИЕ - Документ разнесен в поручение [") +
                                         lockNumber(v, keys::Dok::KodPoruch.name()) + QLatin1Char(']')
                                   : QString();
        // The payment method can be changed only by the user recorded as the receipt's Operator.
        r.receiptPaymentMethodEnabled = has && v.asInt(keys::Dok::Operator) == c->userCode();
        r.receiptButtonsEnabled = has;
    });
    for (DmView view : {DmView::Detail, DmView::TableDetail, DmView::TableDetailR}) {
        onChange(ctx, view, [c, view](View& v, int) {
            const bool has = hasRecords(v);
            LineMonitor& m = c->reactions.receiptLines[view];
            m.editEnabled = has;
            QString text, colour;
            // There are three states: no lines at all, the current line already marked Old, or the
            // current line still to be distributed.
            if (!has) {
                text = QStringLiteral("НЕТ Товара для распределения между складами!");
                colour = QStringLiteral("black");
            } else if (v.asBool(keys::Detail::Old)) {
                text = QStringLiteral("Товар распределен между складами!");
                colour = QStringLiteral("info");
            } else {
                text = QStringLiteral("Распределите товар между складами!!!");
                colour = QStringLiteral("yellow");
            }
            m.text = text;
            m.colour = colour;
        });
    }
}

void bindStock(RuleContext& ctx)
{
    RuleContext* c = &ctx;
    onChange(ctx, DmView::Karta, [c](View& v, int) {
        const bool has = hasRecords(v);
        // The lot price is editable only when the lot is not Old and both Rashod_Kol_SkladN1 and
        // Rashod_Kol_SkladN2 are zero.
        c->reactions.lotPriceEnabled = has && !v.asBool(keys::Karta::Old) && v.asDouble(keys::Karta::Rashod_Kol_SkladN1) == 0 &&
                                       v.asDouble(keys::Karta::Rashod_Kol_SkladN2) == 0;
        c->reactions.lotEditPageEnabled = has;
    });
    onChange(ctx, DmView::KartaOborot,
             [c](View& v, int) { c->reactions.lotListMarkEnabled = hasRecords(v); });

    // The stock list and the category list of the sales desk.
    const Pair stock;
    const DeskButtons* desk = &ctx.windows.desk;
    // Both directions are held back while plusPlusTag is nonzero.
    const auto plusPlusIdle = [desk] { return desk->plusPlusTag == 0; };
    follow(ctx, stock, DmView::KartaOborot, keys::Karta::Kod_Kategorii, DmView::Kateg, keys::Karteg::KOD,
           plusPlusIdle);
    // The category list drives the stock list only while categoryTag is 1.
    follow(ctx, stock, DmView::Kateg, keys::Karteg::KOD, DmView::KartaOborot, keys::Karta::Kod_Kategorii,
           [desk, plusPlusIdle] { return desk->categoryTag == 1 && plusPlusIdle(); });

    // Goods and their categories in the catalogue.
    const Pair goods;
    follow(ctx, goods, DmView::Tovar, keys::Tovar::Kateg_Tovara, DmView::KategTovar, keys::Karteg::KOD);
    follow(ctx, goods, DmView::KategTovar, keys::Karteg::KOD, DmView::Tovar, keys::Tovar::Kateg_Tovara);

    // Vehicles and vehicle types.
    const Pair cars;
    follow(ctx, cars, DmView::SprCar, keys::Car::TipCar, DmView::SCarTip, keys::SCarTip::Kod);
    follow(ctx, cars, DmView::SCarTip, keys::SCarTip::Kod, DmView::SprCar, keys::Car::TipCar);

    // Moving to another SECT record re-reads Kateg if Kateg is movable.
    onMove(ctx, DmView::SECT, [c](View&) { refreshView(*c, DmView::Kateg); });
}

void bindOwnership(RuleContext& ctx)
{
    RuleContext* c = &ctx;
    onChange(ctx, DmView::ZAKAZCAR, [c](View& v, int) {
        const bool has = hasRecords(v);
        View& user = c->dm.view(DmView::UserZakazCar);
        // The operator's name is shown only when both the order view and the user view have
        // records.
        c->reactions.transportOperatorName = has && hasRecords(user) ? user.asString(keys::User::Name) : QString();
        c->reactions.transportEditEnabled = has && v.asInt(keys::ZakazCar::Operator) == c->userCode();
    });
    onChange(ctx, DmView::AvansKXO, [c](View& v, int) {
        c->reactions.advanceEditEnabled = hasRecords(v) && v.asInt(keys::AvansKXO::Operator) == c->userCode();
    });
    onChange(ctx, DmView::AvansKXODocument, [c](View& v, int) {
        c->reactions.advanceDocumentEditEnabled = hasRecords(v) && v.asInt(keys::Document::KodUser) == c->userCode();
    });
    onChange(ctx, DmView::DokKassa, [c](View& v, int field) {
        // The rule does nothing while the cash desk window is closed, so the cash flags keep their
        // last values.
        if (!c->windows.cashDeskOpen) return;
        const bool editable = hasRecords(v) && !v.asBool(keys::DokKassa::Chistovik);
        // A move to another cash document re-reads both payment lists; field edits do not.
        if (field < 0) {
            refreshView(*c, DmView::HistoryP);
            refreshView(*c, DmView::History);
        }
        // The panel is enabled only for a document that is not Chistovik and is dated today.
        c->reactions.cashPanelEnabled = editable && v.asDate(keys::DokKassa::Data) == platform::Clock::today();
        c->reactions.cashDeleteEnabled = editable;
        c->reactions.cashToInvoicesEnabled = editable && v.asBool(keys::DokKassa::TipFirmPiepl);
    });
    // Re-evaluated on every change and enabled in every state.
    onChange(ctx, DmView::ProdCust, [c](View&, int) { c->reactions.productionWriteOffEnabled = true; });
    onChange(ctx, DmView::PassMod, [c](View& v, int) {
        // With no records the previous module number is kept.
        if (hasRecords(v)) c->reactions.settingsModuleNumber = int(v.asInt(keys::PassMod::NumMod));
    });
}

} // namespace

void bindReactions(RuleContext& ctx)
{
    // Rules bound to the same view run in this call order.
    bindNaklad(ctx);
    bindLists(ctx);
    bindReceipts(ctx);
    bindStock(ctx);
    bindOwnership(ctx);
}

} // namespace lv::store::rules
