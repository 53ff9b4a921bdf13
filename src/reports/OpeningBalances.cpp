/*
 * Writes the carried balances: for each client whose closing balance is not zero money, an invoice
 * without lines and a payment of that balance against it. All clients are written in one atomic
 * run, after the module right is checked. offerOpeningBalances puts the setting, the question and
 * a fresh read of the collapsed list in front of that run.
 */
#include "reports/OpeningBalances.h"

#include "config/Settings.h"
#include "datamodule/Atomic.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/Defaults.h"
#include "datamodule/rules/Documents.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Clock.h"
#include "platform/Money.h"
#include "reports/ClientBalances.h"
#include "store/RecordInsert.h"
#include "store/View.h"
#include "store/schema/Keys.h"

namespace lv::reports {

namespace {

namespace keys = store::keys;
using N = keys::Naklad;
using P = keys::HistoryP;

// One client's invoice and payment carrying `balance`.
void carry(store::rules::RuleContext& ctx, qint64 client, double balance)
{
    store::Store& s = ctx.dm.store();
    const QDateTime now = platform::Clock::now();
    // The invoice's sums are written as zero. Its seller code and payment method come from the
    // invoice settings and its author from the current user; insert returns the new invoice's
    // code, which the payment is tied to.
    store::RecordInsert invoice(s, s.table(N::table.db, N::table));
    invoice.set(N::NP5SUM, 0.0);
    invoice.set(N::NP3SUM, 0.0);
    invoice.set(N::SumSkid, 0.0);
    invoice.set(N::Payment, 0.0);
    invoice.set(N::Data, now.date());
    invoice.set(N::CreateDate, now.date());
    invoice.set(N::Operator, ctx.userCode());
    invoice.set(N::Kod_Prodavca, ctx.settings.number(QStringLiteral("SpinEditNakladKodProdavca")));
    invoice.set(N::Met, ctx.settings.number(QStringLiteral("SpinEditNakladMet")));
    invoice.set(N::Kod_Klienta, client);
    const qint64 code = invoice.insert();

    store::View pay(s, P::table.db, P::table);
    pay.setIndexFieldNames(P::KOD);
    // The view is narrowed to KOD −1 before it opens, so it is opened onto that one key only, to
    // append a record.
    pay.setRange({qint64(-1)}, {qint64(-1)});
    pay.open();
    pay.append();
    // Defaults are applied first, so the fields set after them take their place.
    store::rules::applyPaymentDefaults(ctx, pay, true);
    pay.setValue(P::KOD_SHETA, code);
    pay.setValue(P::KOD_PLAT, client);
    pay.setValue(P::DATA, now.date());
    pay.setValue(P::TIME, now.time());
    pay.setValue(P::SUM, balance);
    pay.post();
    // The invoice was written with Payment 0; recomputing it after the post brings Payment to the
    // sum of its payments, which here is the balance.
    store::rules::recomputeDocumentPayment(ctx, true, code);
}

} // namespace

std::optional<int> carryBalances(store::rules::RuleContext& ctx, const std::vector<ClientTurnover>& clients)
{
    if (!ctx.checkModule(kCollapsedBalancesRight)) return std::nullopt;
    int carried = 0;
    const bool done = store::rules::atomically(ctx, [&] {
        // Reset inside the body, so the count comes from this run of the body alone.
        carried = 0;
        for (const ClientTurnover& t : clients) {
            const double balance = t.closing();
            // Rounded only for the test: a balance that rounds to zero money is skipped, while a
            // carried balance is written unrounded.
            if (platform::roundMoney(balance) == 0) continue;
            carry(ctx, t.code, balance);
            ++carried;
        }
    });
    if (!done) return std::nullopt;
    return carried;
}

std::optional<int> offerOpeningBalances(store::rules::RuleContext& ctx, BalanceKind kind, const ReportChoices& choices)
{
    if (!ctx.settings.checked(QStringLiteral("CheckBoxBalans"))) return std::nullopt;
    if (!ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Загрузить баланс на текущую дату в расходные накладные?")))
        return std::nullopt;
    // Checked before the list is read, so a refusal costs no read; carryBalances checks the same
    // right again.
    if (!ctx.checkModule(kCollapsedBalancesRight)) return std::nullopt;
    return carryBalances(ctx, collapsedRows(ctx, kind, choices));
}

} // namespace lv::reports
