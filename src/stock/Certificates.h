#pragma once
// Quality certificates of a receipt line or of a stock lot, and the list of
// every distinct certificate to take one from.
//
// Invariants:
//  1. Which certificates belong to a line or lot follows the setting
//     "CheckBoxSertif": on, those of its receipt line (Kod_Prihod); off,
//     those of its goods item (Kod_Tovar).
//  2. A lot reaches its receipt line through its distribution row:
//     Karta.KodPrihoda → Sklad.Kod, Sklad.KodPrihoda → Detail.Kod. A lot
//     whose chain breaks has no receipt line; then, with certificates by
//     receipt, it shows none and a certificate is not written for it.
//  3. A certificate taken from the list is written into the current
//     certificate, or into a new one when there is none, and stored at once;
//     a refused store is shown and nothing half-written stays.

#include "datamodule/rules/RuleContext.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace lv::store {
class View;
class Store;
}

namespace lv::stock {

inline constexpr int kCertificatesRight = 73;

// The right to the certificates, its refusal said: asked before a
// certificate window opens, for the catalogue's goods or a receipt line.
bool admitCertificates(store::rules::RuleContext& ctx);

// Whom a certificate window works for: a receipt line (DETAIL.Kod) or a
// stock lot (KARTA.Kod).
struct CertificateOwner {
    enum class Kind { ReceiptLine, Lot };
    Kind kind = Kind::ReceiptLine;
    qint64 code = 0;

    static CertificateOwner receiptLine(qint64 detailCode) { return {Kind::ReceiptLine, detailCode}; }
    static CertificateOwner lot(qint64 kartaCode) { return {Kind::Lot, kartaCode}; }
};

// The owner as the certificates see it.
struct CertificateTarget {
    qint64 goods = 0;          // goods code of the line or lot
    qint64 receiptLine = 0;    // receipt line code; 0 when the lot's chain breaks
    QString name;              // the line's or lot's name, shown by the window
    bool byReceipt = false;    // certificates belong to receipt lines
};

// Reads the line or lot; empty when it is not there.
std::optional<CertificateTarget> resolveCertificateOwner(store::rules::RuleContext& ctx, CertificateOwner owner);

// Ranges `certificates` (a view of SERTIF) to the target's certificates
// and opens it; its new records take the target's codes.
void showCertificatesOf(store::View& certificates, const CertificateTarget& target);

// One row of the distinct certificate list.
struct CertificateRow {
    qint64 goods = 0;
    QString name;
    QDate opens;
    QDate closes;
    QString num;
    QString regNum;
    QString fab;
};

// Every distinct certificate of the table, in the list's order.
std::vector<CertificateRow> distinctCertificates(store::Store& store);

// A double click on `row` of the list: refused without the certificates'
// right; asks "Выбрать сертификат?" and on yes writes it into the current certificate (a new one when none) for the
// target and stores it. True when stored.
bool takeCertificate(store::rules::RuleContext& ctx, store::View& certificates, const CertificateTarget& target,
                     const CertificateRow& row);

// The list's search: the field the label names, cycled by a click.
enum class CertificateSearch { Goods, Num, RegNum };

QString searchLabel(CertificateSearch by);
CertificateSearch nextSearch(CertificateSearch by);

// The row the search text positions on: the first whose field begins with
// the text (the goods code: equals it); empty when none or the text is
// empty. A goods code that is not a number is refused with a message.
std::optional<int> findCertificate(store::rules::RuleContext& ctx, const std::vector<CertificateRow>& rows,
                                   CertificateSearch by, const QString& text);

} // namespace lv::stock
