#pragma once
// Finding the invoice that sold an item: "Поиск по стикеру" by the lot
// number printed on the sticker (RASHOD.KodPrihoda), "Поиск по sn(артикулу)"
// by the serial number or article of the line (RASHOD.Artikul), and the
// movement history of a serial number from the events table (LOVE).
//
// The searches ask through the prompt and the desk's questions and return
// the invoice and the line for the desk to show; when they find one they
// switch the invoice list's filter off first, so the invoice is listed
// whatever the list's switches say. A search that finds nothing, or is given
// something that is no number, says so and moves nothing.

#include "forms/PreparedForm.h"
#include "sales/SalesQuestions.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace lv::store::rules {
class RuleContext;
}

namespace lv::sales {

using store::rules::RuleContext;

// A line of an invoice: what the desk shows after a search.
struct SoldLine {
    qint64 invoice = 0;
    qint64 line = 0;
    bool operator==(const SoldLine&) const = default;
};

// The lines sold from lot `lot` (KodPrihoda), of invoices that exist, in
// the order they were written.
std::vector<SoldLine> linesOfLot(RuleContext& ctx, qint64 lot);
// The invoices with a line whose article is `serial` (compared as the
// store compares texts, without regard to case), one row per invoice in
// the order of their codes, each with its first such line.
QList<SoldInvoice> invoicesWithSerial(RuleContext& ctx, const QString& serial);

// The events of serial number `serial` at every trading point, ordered by
// Sn1, DateHistory and Time, as the list form "История движения изделия".
print::PreparedForm serialHistory(RuleContext& ctx, const QString& serial);
// How many events the history of `serial` holds.
int serialEventCount(RuleContext& ctx, const QString& serial);

class SoldItemSearch {
public:
    SoldItemSearch(RuleContext& ctx, SalesQuestions& questions);

    // "Поиск по стикеру": asks "Поиск по № стикера" / "Введите №"; a blank
    // answer or a cancel ends it silently. The first line sold from that
    // lot, with its invoice; none (said) when the answer is no lot number or
    // no invoice sold from that lot.
    std::optional<SoldLine> bySticker();

    // "Поиск по sn(артикулу)": asks "Поиск по SN" / "Введите SN" with the
    // setting EditMaskSN1 as the initial text; a blank answer or a cancel
    // ends it (none). Otherwise lists the invoices that sold it
    // (chooseSoldInvoice; none found is said) and gives the typed serial
    // with the line of the invoice chosen, if any.
    struct SerialFound {
        QString serial;
        std::optional<SoldLine> line;
    };
    std::optional<SerialFound> bySerial();

    // "Показать историю движения изделия?": on Yes the history form of
    // `serial`; none on No, and when the serial has no events (said).
    std::optional<print::PreparedForm> history(const QString& serial);

private:
    RuleContext& m_ctx;
    SalesQuestions& m_questions;
};

} // namespace lv::sales
