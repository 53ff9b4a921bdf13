#pragma once
// The own firms' details beyond the boxes of the firm window, each taking
// the firm's code (REKVIZ.KOD): the consignor chosen from the clients, the
// logo the printed forms show (the firm's PICT record), the text printed in
// bills (REKVIZ.PRICE) and the warranty card (the firm's garant record).
//
// Invariants:
//  1. Every change checks the firm details' right (24) before it asks or
//     writes anything; a refusal writes nothing.
//  2. Each change is one transaction; a failure is said and leaves the
//     records as they were.
//  3. Only a file that reads as a whole picture becomes a stored picture;
//     anything else is refused with a message and the stored one stays.
//  4. A firm has at most one picture record and one warranty record: the
//     changes write into the one it has, or make it when it has none.

#include "firm/FirmQuestions.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::firm {

// The texts of a warranty card, as "Оформление гарантийного талона" shows them.
struct WarrantyTexts {
    QString title;    // "Заголовок №1" (StrTitle)
    QString header;   // "Заголовок №2" (StrHeader)
    QString total;    // "Текст внизу №3" (StrItogo)
    QString footer;   // "Текст внизу №4" (StrFooter)
    bool operator==(const WarrantyTexts&) const = default;
};

struct WarrantyCard {
    WarrantyTexts texts;
    QByteArray picture;   // "Рисунок" (GarantPict); empty when none
};

class FirmDetails {
public:
    FirmDetails(store::rules::RuleContext& ctx, FirmQuestions& questions);

    // "...": the client directory standing on the firm's consignor; the
    // chosen client becomes it (Kod_GruzOut). False when refused or cancelled.
    bool chooseConsignor(qint64 firm);
    // "Логотип в отчёты": the picture file into the firm's PICT record.
    bool loadLogo(qint64 firm, const QString& path);
    QByteArray logo(qint64 firm);
    // "Текст в СЧЁТ": the text printed in the firm's bills.
    QString billText(qint64 firm);
    bool setBillText(qint64 firm, const QString& text);
    // "Гарантийный талон".
    WarrantyCard warranty(qint64 firm);
    bool setWarrantyTexts(qint64 firm, const WarrantyTexts& texts);
    bool loadWarrantyPicture(qint64 firm, const QString& path);

private:
    store::rules::RuleContext& m_ctx;
    FirmQuestions& m_questions;
};

} // namespace lv::firm
