/*
 * Links quality certificates to a receipt line or a stock lot and fills them from a list of
 * distinct certificates. resolveCertificateOwner turns a line or lot code into a
 * CertificateTarget, following the lot to its receipt line through its distribution row.
 * showCertificatesOf uses that target to range and open a certificate view and to fill the owning
 * codes of new records. distinctCertificates builds the pick list; findCertificate searches it by
 * the field that searchLabel and nextSearch cycle through; takeCertificate writes the chosen row
 * into the view. Whether certificates belong to receipt lines or to goods depends on the
 * "CheckBoxSertif" setting, which is read when the target is resolved.
 */
#include "stock/Certificates.h"

#include "config/Settings.h"
#include "store/RecordByCode.h"
#include "store/StoreError.h"
#include "store/View.h"
#include "store/query/Query.h"
#include "store/schema/Keys.h"

#include <array>
#include "platform/Prompt.h"

namespace lv::stock {

using store::recordByCode;
using store::View;
namespace k = store::keys;

namespace {

const QString kNoReceiptLine =
    QStringLiteral("Партия не связана со строкой прихода: сертификат к ней записать нельзя.");

// The certificate fields the list hands over, beside the goods code.
struct Copied {
    const char* field;
    // Each entry pairs a field name with a function that reads that field's value from a list row,
    // so takeCertificate can copy all of them in one loop.
    QVariant (*of)(const CertificateRow&);
};
const std::array<Copied, 6> kCopied{{
    {"Name", [](const CertificateRow& r) { return QVariant(r.name); }},
    {"Date_Open", [](const CertificateRow& r) { return r.opens.isValid() ? QVariant(r.opens) : QVariant(); }},
    {"Date_Close", [](const CertificateRow& r) { return r.closes.isValid() ? QVariant(r.closes) : QVariant(); }},
    {"Num", [](const CertificateRow& r) { return QVariant(r.num); }},
    {"Reg_Num", [](const CertificateRow& r) { return QVariant(r.regNum); }},
    {"Fab", [](const CertificateRow& r) { return QVariant(r.fab); }},
}};

QString certificateMessageOf(const std::exception& e)
{
    // A platform error supplies its own message; any other exception falls back to what(), decoded
    // as local 8-bit text.
    if (const auto* pe = dynamic_cast<const platform::Error*>(&e)) return pe->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

std::optional<CertificateTarget> resolveCertificateOwner(store::rules::RuleContext& ctx, CertificateOwner owner)
{
    store::Store& store = ctx.dm.store();
    CertificateTarget t;
    t.byReceipt = ctx.settings.checked(QStringLiteral("CheckBoxSertif"));
    if (owner.kind == CertificateOwner::Kind::ReceiptLine) {
        auto line = recordByCode(store, k::Detail::table, owner.code);
        if (!line) return std::nullopt;
        t.goods = line->asInt(k::Detail::Kod_Tovar);
        t.name = line->asString(k::Detail::NAME);
        // For a receipt line, the owner's own code is the receipt line code, so no lookup chain is
        // needed.
        t.receiptLine = owner.code;
        return t;
    }
    auto lot = recordByCode(store, k::Karta::table, owner.code);
    if (!lot) return std::nullopt;
    t.goods = lot->asInt(k::Karta::Kod_Tovar);
    t.name = lot->asString(k::Karta::NAME);
    // The lot's distribution row names the receipt line it came from.
    if (auto row = recordByCode(store, k::SkladRow::table, lot->asInt(k::Karta::KodPrihoda))) {
        const qint64 line = row->asInt(QStringLiteral("KodPrihoda"));
        // The line is kept only when it is positive and the receipt line record exists. Otherwise
        // receiptLine stays 0, which counts as a broken chain.
        if (line > 0 && recordByCode(store, k::Detail::table, line)) t.receiptLine = line;
    }
    return t;
}

void showCertificatesOf(View& certificates, const CertificateTarget& target)
{
    const bool byReceipt = target.byReceipt;
    // No receipt line: a code no line has, so the view shows none.
    const qint64 key = byReceipt ? (target.receiptLine > 0 ? target.receiptLine : -1) : target.goods;
    certificates.setIndexFieldNames(byReceipt ? QStringLiteral("Kod_Prihod") : QStringLiteral("Kod_Tovar"));
    certificates.setRange({key}, {key});
    // The target is captured by value, so the hook still holds the codes after the caller's target
    // is gone. Throwing makes appending a certificate fail when it would have no receipt line.
    certificates.hooks.onNewRecord = [target](View& v) {
        if (target.byReceipt && target.receiptLine <= 0) throw store::StoreError(kNoReceiptLine);
        v.setValue(k::Sertif::Kod_Tovar, target.goods);
        if (target.byReceipt) v.setValue(QStringLiteral("Kod_Prihod"), target.receiptLine);
    };
    if (!certificates.isOpen()) certificates.open();
}

std::vector<CertificateRow> distinctCertificates(store::Store& store)
{
    // DISTINCT covers every column, so two records that differ only in their own code show up
    // once. The same certificate under two goods codes still gives two rows.
    store::Query q(store, store::Db::Basa,
                   QStringLiteral("SELECT DISTINCT Kod_Tovar, Name, Date_Open, Date_Close, Num, Reg_Num, Fab "
                                  "FROM \"Sertif.db\" Sertif "
                                  "ORDER BY Kod_Tovar, Date_Open, Date_Close, Name, Num, Reg_Num, Fab"));
    q.open();
    std::vector<CertificateRow> rows;
    // Space is reserved up front for the record count the query reports.
    rows.reserve(size_t(q.recordCount()));
    for (q.first(); !q.eof(); q.next()) {
        rows.push_back({q.asInt(QStringLiteral("Kod_Tovar")), q.asString(QStringLiteral("Name")),
                        q.asDate(QStringLiteral("Date_Open")), q.asDate(QStringLiteral("Date_Close")),
                        q.asString(QStringLiteral("Num")), q.asString(QStringLiteral("Reg_Num")),
                        q.asString(QStringLiteral("Fab"))});
    }
    return rows;
}

bool admitCertificates(store::rules::RuleContext& ctx)
{
    return ctx.checkModule(kCertificatesRight);
}

bool takeCertificate(store::rules::RuleContext& ctx, View& certificates, const CertificateTarget& target,
                     const CertificateRow& row)
{
    if (!admitCertificates(ctx)) return false;
    if (!ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Выбрать сертификат?"))) return false;
    // This check comes before the view is touched, so a target without a receipt line leaves the
    // certificates unchanged.
    if (target.byReceipt && target.receiptLine <= 0) {
        ctx.prompt.error(platform::kMessageCaption, kNoReceiptLine);
        return false;
    }
    try {
        // A pending edit of the current certificate is overwritten by the choice.
        if (certificates.state() == store::ViewState::Browse) {
            if (certificates.isEmpty())
                certificates.append();
            else
                certificates.edit();
        }
        // The goods code is written explicitly as well, so an edited certificate is moved to the
        // target's goods, not only a new one.
        certificates.setValue(k::Sertif::Kod_Tovar, target.goods);
        for (const Copied& c : kCopied) certificates.setValue(QString::fromLatin1(c.field), c.of(row));
        certificates.post();
        return true;
    } catch (const std::exception& e) {
        // An edit that is still open after the failure is cancelled, so no half-written record
        // stays behind. The message then shows why the store was refused.
        if (certificates.state() != store::ViewState::Browse) certificates.cancel();
        ctx.prompt.error(platform::kMessageCaption, certificateMessageOf(e));
        return false;
    }
}

QString searchLabel(CertificateSearch by)
{
    switch (by) {
    case CertificateSearch::Goods: return QStringLiteral(">>Код товара==>");
    case CertificateSearch::Num: return QStringLiteral(">>Учетный номер==>");
    case CertificateSearch::RegNum: return QStringLiteral(">>Рег.номер==>");
    }
    return {};
}

CertificateSearch nextSearch(CertificateSearch by)
{
    switch (by) {
    case CertificateSearch::Goods: return CertificateSearch::Num;
    case CertificateSearch::Num: return CertificateSearch::RegNum;
    // The cycle runs Goods, Num, RegNum and back to Goods; the fallback covers values outside the
    // enum.
    case CertificateSearch::RegNum: return CertificateSearch::Goods;
    }
    return CertificateSearch::Goods;
}

std::optional<int> findCertificate(store::rules::RuleContext& ctx, const std::vector<CertificateRow>& rows,
                                   CertificateSearch by, const QString& text)
{
    // Empty text finds nothing, and no message is shown.
    if (text.isEmpty()) return std::nullopt;
    if (by == CertificateSearch::Goods) {
        bool ok = false;
        // Surrounding spaces are ignored for the goods code, so " 42 " finds goods 42. "4a" is
        // refused with a message.
        const qint64 code = text.trimmed().toLongLong(&ok);
        if (!ok) {
            ctx.prompt.error(platform::kMessageCaption, QStringLiteral("Неправильное значение параметра поиска!"));
            return std::nullopt;
        }
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].goods == code) return int(i);
        return std::nullopt;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString& field = by == CertificateSearch::Num ? rows[i].num : rows[i].regNum;
        // The number fields match case-sensitively on an untrimmed prefix: "AB" finds "AB-17" but
        // not "ab-17".
        if (field.startsWith(text)) return int(i);
    }
    return std::nullopt;
}

} // namespace lv::stock
