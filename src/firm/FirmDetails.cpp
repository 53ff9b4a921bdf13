/*
 * Reads and writes per-firm details kept in three tables. The firm's REKVIZ row is found by its
 * code through RecordByCode, and the firm's own PICT and garant rows are found through an index
 * that ranges them by firm code. Each change checks the firm details right and reads any picture
 * file before a transaction starts. It then writes inside store::rules::atomically through
 * storeFirm or storeOwn, which both edit and post. storeFirm throws when the firm is gone, while
 * storeOwn makes the missing row. The reading methods check no right and return empty values when
 * nothing is stored.
 */
#include "firm/FirmDetails.h"

#include "datamodule/Atomic.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "firm/FirmRights.h"
#include "platform/Error.h"
#include "stock/GoodsPictures.h"
#include "store/RecordByCode.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <functional>

namespace lv::firm {

namespace {

using store::View;
using R = store::keys::Rekviz;
using P = store::keys::Pict;
using G = store::keys::Garant;

// Opens `view` on the records of the firm `firm` by the index `index` on `field`.
void openOnFirm(View& view, const QString& index, qint64 firm)
{
    // The range runs from `firm` to `firm`, so the opened view holds only rows whose key in
    // `index` equals it.
    view.setIndexName(index);
    view.setRange({firm}, {firm});
    view.open();
}

// The firm's own record of `table` (its picture, its warranty card),
// filled by `set` and stored; made, linked to the firm, when it has none.
void storeOwn(store::Store& s, store::TableKey table, const QString& index, store::FieldKey firmField, qint64 firm,
              const std::function<void(View&)>& set)
{
    View v(s, table.db, table);
    openOnFirm(v, index, firm);
    // A new row gets the firm code before `set` runs, so `set` need not link it. Both paths end in
    // the single post after `set`.
    if (v.isEmpty()) {
        v.append();
        v.setValue(firmField, firm);
    } else {
        v.edit();
    }
    set(v);
    v.post();
}

// The firm's record, edited by `set` and stored; throws when it is gone.
void storeFirm(store::Store& s, qint64 firm, const std::function<void(View&)>& set)
{
    store::RecordByCode f(s, R::table, R::KOD, firm);
    // The missing-firm error is thrown rather than returned, so it unwinds out of the caller's
    // atomically body and nothing is written.
    if (!f.found()) throw store::StoreError(QStringLiteral("Фирма с кодом %1 удалена другим пользователем").arg(firm));
    f.view.edit();
    set(f.view);
    f.view.post();
}

} // namespace

FirmDetails::FirmDetails(store::rules::RuleContext& ctx, FirmQuestions& questions) : m_ctx(ctx), m_questions(questions) {}

bool FirmDetails::chooseConsignor(qint64 firm)
{
    if (!admitFirmDetails(m_ctx)) return false;
    store::RecordByCode f(m_ctx.dm.store(), R::table, R::KOD, firm);
    if (!f.found()) return false;
    // The client directory opens on the current consignor. Cancelling returns before any
    // transaction is opened, and the firm is looked up again inside the transaction.
    const std::optional<qint64> chosen = m_questions.chooseClient(f.view.asInt(R::Kod_GruzOut));
    if (!chosen) return false;
    return store::rules::atomically(m_ctx, [&] {
        storeFirm(m_ctx.dm.store(), firm, [&](View& v) { v.setValue(R::Kod_GruzOut, *chosen); });
    });
}

bool FirmDetails::loadLogo(qint64 firm, const QString& path)
{
    if (!admitFirmDetails(m_ctx)) return false;
    // The file is read before the transaction. On failure readPictureFile is handed the message to
    // show, and the stored logo stays.
    const std::optional<QByteArray> bytes = stock::readPictureFile(m_ctx.prompt, path, QStringLiteral("Логотип фирмы не изменен."));
    if (!bytes) return false;
    return store::rules::atomically(m_ctx, [&] {
        // Index "P" ranges PICT rows by Kod_Prodavca.
        storeOwn(m_ctx.dm.store(), P::table, QStringLiteral("P"), P::Kod_Prodavca, firm, [&](View& v) { v.setValue(P::Pick, *bytes); });
    });
}

QByteArray FirmDetails::logo(qint64 firm)
{
    View v(m_ctx.dm.store(), P::table.db, P::table);
    openOnFirm(v, QStringLiteral("P"), firm);
    // A firm with no picture row gives an empty byte array.
    return v.isEmpty() ? QByteArray() : v.value(P::Pick).toByteArray();
}

QString FirmDetails::billText(qint64 firm)
{
    store::RecordByCode f(m_ctx.dm.store(), R::table, R::KOD, firm);
    // A firm that is not found gives an empty text.
    return f.found() ? f.view.asString(R::PRICE) : QString();
}

bool FirmDetails::setBillText(qint64 firm, const QString& text)
{
    if (!admitFirmDetails(m_ctx)) return false;
    return store::rules::atomically(m_ctx, [&] {
        storeFirm(m_ctx.dm.store(), firm, [&](View& v) { v.setValue(R::PRICE, text); });
    });
}

WarrantyCard FirmDetails::warranty(qint64 firm)
{
    WarrantyCard card;
    store::Store& s = m_ctx.dm.store();
    // An installation without the garant table gets an empty card; reading never creates the
    // table.
    if (!s.tableExists(G::table.db, G::table)) return card;
    View v(s, G::table.db, G::table);
    openOnFirm(v, QStringLiteral("KodFirm_"), firm);
    if (v.isEmpty()) return card;
    // The four texts fill WarrantyTexts in its field order: title, header, total, footer.
    card.texts = {v.asString(G::StrTitle), v.asString(G::StrHeader), v.asString(G::StrItogo), v.asString(G::StrFooter)};
    card.picture = v.value(G::GarantPict).toByteArray();
    return card;
}

bool FirmDetails::setWarrantyTexts(qint64 firm, const WarrantyTexts& texts)
{
    if (!admitFirmDetails(m_ctx)) return false;
    return store::rules::atomically(m_ctx, [&] {
        // All four texts are written in one post, whether or not each one changed, and the picture
        // is left as it is.
        storeOwn(m_ctx.dm.store(), G::table, QStringLiteral("KodFirm_"), G::KodFirm, firm, [&](View& v) {
            v.setValue(G::StrTitle, texts.title);
            v.setValue(G::StrHeader, texts.header);
            v.setValue(G::StrItogo, texts.total);
            v.setValue(G::StrFooter, texts.footer);
        });
    });
}

bool FirmDetails::loadWarrantyPicture(qint64 firm, const QString& path)
{
    if (!admitFirmDetails(m_ctx)) return false;
    const std::optional<QByteArray> bytes =
        stock::readPictureFile(m_ctx.prompt, path, QStringLiteral("Рисунок гарантийного талона не изменен."));
    if (!bytes) return false;
    return store::rules::atomically(m_ctx, [&] {
        // Only GarantPict is set, so the stored texts stay.
        storeOwn(m_ctx.dm.store(), G::table, QStringLiteral("KodFirm_"), G::KodFirm, firm,
                 [&](View& v) { v.setValue(G::GarantPict, *bytes); });
    });
}

} // namespace lv::firm
