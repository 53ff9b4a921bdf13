/*
 * Keeps the accplan table as a tree of accounts. The readers (level, account) call ensureTable and
 * then read rows through readAccounts. The asking operations check the chart right, put the input
 * window's question through FirmQuestions and hand the typed code to add or change. add, change
 * and removeWithDescendants each run their whole body inside store::rules::atomically, where fail
 * throws a StoreError to abandon the change and saying supplies the operation's fixed message.
 * Single accounts are found through the code index and levels through the parent index, and
 * setFolder keeps an owner's folder flag in step after each insert or delete.
 */
#include "firm/ChartOfAccounts.h"

#include "datamodule/Atomic.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "firm/AccountCodes.h"
#include "firm/FirmRights.h"
#include "platform/Error.h"
#include "store/Conditions.h"
#include "store/RecordUpdate.h"
#include "store/RecordsDelete.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/schema/Catalogue.h"
#include "store/schema/Keys.h"

namespace lv::firm {

namespace {

using A = store::keys::Accplan;
using store::View;

// Index names on the chart table: the code index is used to find one account and the parent index
// to range one level.
const QString kCodeIndex = QStringLiteral("AccCode_");
const QString kLevelIndex = QStringLiteral("AccParent_");

// The chart table's description from the store, which the condition, update and delete helpers
// take.
const store::TableInfo& chartTable(store::Store& s)
{
    return s.table(A::table.db, A::table);
}

// Reads code, name, AccVal, folder flag, parent and grandparent of the rows matching `where`,
// ordered by code. Fields are picked from each row by position, so the column list and the
// r[0]..r[5] indexes must stay in the same order. AccIsFolder counts as a folder only when it
// equals exactly 1.
std::vector<Account> readAccounts(store::Store& s, const std::vector<store::SqlCondition>& where)
{
    std::vector<Account> out;
    for (const store::RecordRow& r : store::readRecords(s, {A::table.db, A::table,
                                                            {A::AccCode, A::AccName, A::AccVal, A::AccIsFolder, A::AccParent,
                                                             A::AccGrandParent},
                                                            where,
                                                            {A::AccCode}}))
        out.push_back({store::toText(r[0]), store::toText(r[1]), int(store::toInt(r[2])), store::toInt(r[3]) == 1,
                       store::toText(r[4]), store::toText(r[5])});
    return out;
}

// Opens `view`, a view of the chart, on the account with `code`; false when there is none.
bool openOnAccount(View& view, const QString& code)
{
    // The range runs from `code` to `code`, so the opened view holds only rows whose key in this
    // index equals it.
    view.setIndexName(kCodeIndex);
    view.setRange({code}, {code});
    view.open();
    return !view.isEmpty();
}

// Within a change's transaction: a failure to be said as the operation's message.
[[noreturn]] void fail(const QString& why)
{
    // Thrown inside an atomically body, the error unwinds out of the change, so nothing after the
    // failing check is written.
    throw store::StoreError(why);
}

// Sets AccIsFolder to 1 or 0 for the account `code`. It does nothing when the account is missing
// or already has that flag, so no needless edit is posted: making an owner that already has
// AccIsFolder 1 a folder writes nothing.
void setFolder(store::Store& s, const QString& code, bool folder)
{
    View v(s, A::table.db, A::table);
    if (!openOnAccount(v, code)) return;
    if ((v.asInt(A::AccIsFolder) == 1) == folder) return;
    v.edit();
    v.setValue(A::AccIsFolder, folder ? 1 : 0);
    v.post();
}

store::rules::OnFailure saying(const QString& message)
{
    // The text function ignores whatever text it is handed and always returns `message`, so a
    // fail() reason such as a duplicate code is replaced by the operation's fixed message. No
    // clean-up step is given.
    return {.text = [message](const QString&) { return message; }, .cleanUp = {}};
}

} // namespace

ChartOfAccounts::ChartOfAccounts(store::rules::RuleContext& ctx, FirmQuestions& questions) : m_ctx(ctx), m_questions(questions) {}

// Existence is checked before a transaction is opened, so the common case costs none. It is
// checked again inside the transaction so that a table made meanwhile is not made twice. A
// platform::Error from the check, the creation or the commit is shown with the caption "Ошибка"
// and turned into false.
bool ChartOfAccounts::ensureTable()
{
    store::Store& s = m_ctx.dm.store();
    try {
        if (s.tableExists(A::table.db, A::table)) return true;
        // An installation made before the chart was kept gains its table here.
        store::Transaction t(s);
        // The table is made from the schema catalogue's description of it.
        if (!s.tableExists(A::table.db, A::table)) s.createTable(A::table.db, *store::findTable(A::table.db, A::table));
        t.commit();
        return true;
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
}

// An empty `parent` selects the rows whose AccParent is empty. Nothing is returned when the table
// cannot be made.
std::vector<Account> ChartOfAccounts::level(const QString& parent)
{
    if (!ensureTable()) return {};
    store::Store& s = m_ctx.dm.store();
    return readAccounts(s, {store::where::keyEquals(chartTable(s), A::AccParent, parent)});
}

std::optional<Account> ChartOfAccounts::account(const QString& code)
{
    // An empty code returns nothing without touching the store.
    if (code.isEmpty() || !ensureTable()) return std::nullopt;
    store::Store& s = m_ctx.dm.store();
    const std::vector<Account> found = readAccounts(s, {store::where::keyEquals(chartTable(s), A::AccCode, code)});
    if (found.empty()) return std::nullopt;
    // Only the first matching row in code order is returned.
    return found.front();
}

void ChartOfAccounts::showLevel(store::View& view, const QString& parent)
{
    // The index is set before the range, because the range is given in that index's keys. Opening
    // the view is left to the caller.
    view.setIndexName(kLevelIndex);
    view.setRange({parent}, {parent});
}

// ------------------------------------------------------------------ asked

std::optional<QString> ChartOfAccounts::askNew(const QString& owner)
{
    // The owner is looked up only to fill the window's read-only name box: a missing owner leaves
    // that box empty, and add refuses it later. The returned code is trimmed as add trims it
    // before storing, so the caller gets the stored code.
    const std::optional<Account> ownerAccount = account(owner);
    const std::optional<TypedAccount> typed = m_questions.account(
        {.caption = QStringLiteral("Новый счет"), .owner = owner, .ownerName = ownerAccount ? ownerAccount->name : QString()});
    if (!typed) return std::nullopt;
    if (!add(owner, typed->code, typed->name)) return std::nullopt;
    return typed->code.trimmed();
}

std::optional<QString> ChartOfAccounts::addAccount(const QString& owner)
{
    // An empty owner is accepted here and makes a top-level account.
    if (!admitChart(m_ctx) || !ensureTable()) return std::nullopt;
    return askNew(owner);
}

std::optional<QString> ChartOfAccounts::addSubAccount(const QString& account)
{
    // An empty code would make a top-level account, so it is refused here.
    if (account.isEmpty() || !admitChart(m_ctx) || !ensureTable()) return std::nullopt;
    return askNew(account);
}

std::optional<QString> ChartOfAccounts::edit(const QString& code)
{
    if (code.isEmpty() || !admitChart(m_ctx) || !ensureTable()) return std::nullopt;
    const std::optional<Account> current = account(code);
    if (!current) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), kEditAccountFailed);
        return std::nullopt;
    }
    // At the top level the parent is empty, account() returns nothing and the owner-name box stays
    // empty.
    const std::optional<Account> owner = account(current->parent);
    const std::optional<TypedAccount> typed = m_questions.account({.caption = QStringLiteral("Редактировать"),
                                                                   .owner = current->parent,
                                                                   .ownerName = owner ? owner->name : QString(),
                                                                   .code = current->code,
                                                                   .name = current->name});
    if (!typed || !change(current->code, typed->code, typed->name)) return std::nullopt;
    const QString now = typed->code.trimmed();
    // An empty typed code keeps the old one, as change does. The result is therefore the code the
    // account holds afterward: editing "60.1" and typing nothing after the owner's code returns
    // "60.1".
    return now.isEmpty() ? current->code : now;
}

bool ChartOfAccounts::remove(const QString& code)
{
    if (code.isEmpty() || !admitChart(m_ctx)) return false;
    // The question defaults to No; declining returns false and writes nothing. The table itself is
    // ensured inside removeWithDescendants.
    if (!m_ctx.prompt.askYesNo(QStringLiteral("Внимание!"), kRemoveAccountQuestion, platform::Prompt::Answer::No)) return false;
    return removeWithDescendants(code);
}

// ------------------------------------------------------------------ changes

bool ChartOfAccounts::add(const QString& owner, const QString& code, const QString& name)
{
    if (!admitChart(m_ctx) || !ensureTable()) return false;
    // The code is trimmed once, and that trimmed value is the one checked against the mask,
    // searched for duplicates and stored.
    const QString c = code.trimmed();
    store::Store& s = m_ctx.dm.store();
    return store::rules::atomically(m_ctx, [&] {
        if (!fitsCodeMask(owner, c)) fail(QStringLiteral("Код счета «%1» не подходит под «%2»").arg(c, codePrefix(owner)));
        QString grandParent;
        if (!owner.isEmpty()) {
            View o(s, A::table.db, A::table);
            if (!openOnAccount(o, owner)) fail(QStringLiteral("Нет счета-владельца %1").arg(owner));
            // The new account's grandparent is the owner's own parent: owner "60.1" with parent
            // "60" gives parent "60.1" and grandparent "60".
            grandParent = o.asString(A::AccParent);
        }
        View v(s, A::table.db, A::table);
        // When no account has the code, openOnAccount leaves `v` open on the empty range, so the
        // append goes through the same view.
        if (openOnAccount(v, c)) fail(QStringLiteral("Счет %1 уже есть").arg(c));
        v.append();
        v.setValue(A::AccCode, c);
        v.setValue(A::AccName, name);
        // A new account starts with AccType, AccInBal and AccVal at 0 and as an ordinary account.
        // In this file, only setFolder turns it into a folder afterward.
        v.setValue(A::AccType, 0);
        v.setValue(A::AccInBal, 0);
        v.setValue(A::AccVal, 0);
        v.setValue(A::AccIsFolder, 0);
        v.setValue(A::AccParent, owner);
        v.setValue(A::AccGrandParent, grandParent);
        v.post();
        // An owner with an account under it is a folder, whichever command made it.
        if (!owner.isEmpty()) setFolder(s, owner, true);
    }, saying(kAddAccountFailed));
}

bool ChartOfAccounts::change(const QString& code, const QString& newCode, const QString& name)
{
    if (!admitChart(m_ctx) || !ensureTable()) return false;
    store::Store& s = m_ctx.dm.store();
    return store::rules::atomically(m_ctx, [&] {
        View v(s, A::table.db, A::table);
        if (!openOnAccount(v, code)) fail(QStringLiteral("Нет счета %1").arg(code));
        const QString old = v.asString(A::AccCode);
        const QString parent = v.asString(A::AccParent);
        // The record id identifies this account in the duplicate check and keeps it out of the
        // cascade below.
        const qint64 id = v.recordId();
        const QString typed = newCode.trimmed();
        const QString now = typed.isEmpty() ? old : typed;
        // This is a plain string comparison, so a change of letter case alone counts as recoding.
        const bool recoded = now != old;
        if (recoded) {
            if (!fitsCodeMask(parent, now)) fail(QStringLiteral("Код счета «%1» не подходит под «%2»").arg(now, codePrefix(parent)));
            View other(s, A::table.db, A::table);
            // Finding the account itself is not a clash: the record id tells it apart, as can
            // happen when only the letter case of the code changes.
            if (openOnAccount(other, now) && other.recordId() != id) fail(QStringLiteral("Счет %1 уже есть").arg(now));
        }
        v.edit();
        v.setValue(A::AccCode, now);
        v.setValue(A::AccName, name);
        v.post();
        // When the code is kept, only the name is rewritten and the cascade is skipped.
        if (!recoded) return;

        // Every account under the old code, and every account naming one of
        // them as its parent or grandparent, takes the new code in its place.
        struct Row {
            qint64 id;
            QString code, parent, grandParent;
        };
        std::vector<Row> rows;
        {
            // The other rows are collected in a block of their own, so the walking view is gone
            // before any row is updated.
            View all(s, A::table.db, A::table);
            all.open();
            for (all.first(); !all.eof(); all.next())
                if (all.recordId() != id)
                    rows.push_back({all.recordId(), all.asString(A::AccCode), all.asString(A::AccParent), all.asString(A::AccGrandParent)});
        }
        // Reads and writes the same three columns, one record id at a time.
        store::RecordUpdate update(s, chartTable(s), {A::AccCode, A::AccParent, A::AccGrandParent},
                                   {A::AccCode, A::AccParent, A::AccGrandParent});
        for (const Row& r : rows) {
            // A row is touched when isBelow holds for its own code or isWithin holds for its
            // parent or grandparent. Its own code is rebased only in the first case, while its
            // parent and grandparent are always passed through rebased.
            if (!isBelow(r.code, old) && !isWithin(r.parent, old) && !isWithin(r.grandParent, old)) continue;
            // A row that has gone since it was collected fails the whole change, so no row is left
            // half-recoded.
            if (!update.read(r.id)) fail(QStringLiteral("Счет %1 удален другим пользователем").arg(r.code));
            update.write({isBelow(r.code, old) ? rebased(r.code, old, now) : r.code, rebased(r.parent, old, now),
                          rebased(r.grandParent, old, now)});
        }
    }, saying(kEditAccountFailed));
}

bool ChartOfAccounts::removeWithDescendants(const QString& code)
{
    if (code.isEmpty() || !admitChart(m_ctx) || !ensureTable()) return false;
    store::Store& s = m_ctx.dm.store();
    return store::rules::atomically(m_ctx, [&] {
        View v(s, A::table.db, A::table);
        if (!openOnAccount(v, code)) fail(QStringLiteral("Нет счета %1").arg(code));
        // The code is taken as stored rather than as passed, so the descendant tests use the
        // stored spelling.
        const QString own = v.asString(A::AccCode);
        const QString parent = v.asString(A::AccParent);
        v.close();
        // The account and every account under it: by its code, or by a
        // parent that is the account or lies under it.
        QVariantList gone;
        for (const Account& a : readAccounts(s, {}))
            if (isWithin(a.code, own) || isWithin(a.parent, own)) gone << a.code;
        const store::TableInfo& table = chartTable(s);
        // Every collected code is deleted in one statement inside the transaction.
        store::deleteRecords(s, table, {store::where::keyIn(table, A::AccCode, gone)});
        // Only the removed account's parent can lose its folder flag, and only when no row names
        // it as parent any more. A top-level account has an empty parent, so no folder is touched.
        if (!parent.isEmpty() && readAccounts(s, {store::where::keyEquals(table, A::AccParent, parent)}).empty())
            setFolder(s, parent, false);
    }, saying(kRemoveAccountFailed));
}

} // namespace lv::firm
