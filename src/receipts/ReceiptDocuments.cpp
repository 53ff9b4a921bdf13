/*
 * Creates, renumbers, redates and deletes receipt documents, moves them to another supplier, and
 * recalculates their lines and totals. Each change first checks the user's right and that the user
 * entered the document, then runs its writes inside one atomically call, so a failed step leaves
 * the document as it was. The ask variants prompt through ReceiptQuestions and pass the answer to
 * the matching change method, which checks the rights again. Deletion calls Posting to take the
 * lines back from stock, then ReceiptLines to delete them, then removeEmpty for the header.
 */
#include "receipts/ReceiptDocuments.h"
#include "platform/Clock.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "receipts/Posting.h"
#include "receipts/ReceiptLines.h"
#include "receipts/ReceiptQuestions.h"
#include "receipts/ReceiptTotals.h"
#include "receipts/ReceiptViews.h"
#include "stock/DocumentSums.h"
#include "stock/PriceByRate.h"
#include "store/RecordByCode.h"
#include "store/RecordUpdate.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QTime>
#include <vector>
#include "platform/Prompt.h"

namespace lv::receipts {

namespace {

using store::View;
using namespace store::keys;

// A default-constructed Place, passed to every lookup in this file of the document's own lines and
// payments.
const Place kHereDocuments{};

// Returns the codes of document `doc`'s lines, or an empty vector when it has none.
std::vector<qint64> lineCodes(store::Store& s, qint64 doc)
{
    auto lines = recordsWhere(s, kHereDocuments, Detail::table, Detail::Nakladnaj, doc);
    std::vector<qint64> codes;
    // The codes are copied out first, so callers can return, delete or rewrite lines while walking
    // their own list instead of a view they are changing.
    for (lines->first(); !lines->eof(); lines->next()) codes.push_back(lines->asInt(Detail::Kod));
    return codes;
}

} // namespace

bool admitReceiptWindow(RuleContext& ctx)
{
    return ctx.checkModule(kReceiptsModule);
}

ReceiptDocuments::ReceiptDocuments(RuleContext& ctx, const platform::PathMapper& paths, ReceiptQuestions& questions)
    : m_ctx(ctx), m_paths(paths), m_questions(questions)
{
}

std::optional<qint64> ReceiptDocuments::add(qint64 supplier)
{
    // A supplier code of 0 is refused here, before any date or number is asked.
    if (!m_ctx.checkModule(kReceiptRight) || supplier == 0) return std::nullopt;
    std::optional<QDate> date;
    // The date is asked only when the setting is checked; a cancelled choice leaves `date` empty,
    // and create then uses today.
    if (m_ctx.settings.checked(QStringLiteral("CheckBoxDokDateChang"))) date = m_questions.chooseDate(platform::Clock::today());
    // The number question starts from 0; a cancel gives no number, and the field stays unset.
    const std::optional<qint64> number = m_questions.documentNumber(0);
    return create(supplier, date, number);
}

std::optional<qint64> ReceiptDocuments::addLine(qint64 doc, bool onePoint)
{
    ReceiptLines lines(m_ctx);
    if (!lines.mayChange(doc, false)) return std::nullopt;
    const std::optional<qint64> goods = m_questions.chooseGoods();
    if (!goods) return std::nullopt;
    return lines.insert(doc, *goods, onePoint);
}

std::optional<qint64> ReceiptDocuments::create(qint64 supplier, std::optional<QDate> date, std::optional<qint64> number)
{
    // create is also called directly, so it checks the right and the supplier itself and does not
    // rely on add.
    if (!m_ctx.checkModule(kReceiptRight) || supplier == 0) return std::nullopt;
    qint64 code = 0;
    const bool done = atomically(m_ctx, [&] {
        auto docs = appendView(m_ctx.dm.store(), kHereDocuments, Dok::table);
        docs->append();
        docs->setValue(Dok::Kod_Klienta, supplier);
        docs->setValue(Dok::Data, date.value_or(platform::Clock::today()));
        docs->setValue(Dok::Firm, m_ctx.settings.number(QStringLiteral("SpinEditDokFirma")));
        docs->setValue(Dok::Met, m_ctx.settings.number(QStringLiteral("SpinEditDokMet")));
        if (number) docs->setValue(Dok::N_nakladnoi, *number);
        docs->setValue(Dok::CreateDate, platform::Clock::today());
        docs->setValue(Dok::Time_, platform::Clock::time());
        docs->setValue(Dok::Operator, m_ctx.userCode());
        docs->setValue(Dok::Payment, 0.0);   // nothing paid yet, shown as the older unpaid ones are
        docs->post();
        // `code` is only used when the transaction commits; when `done` is false the caller gets
        // nullopt.
        code = docs->postedId();
        return true;
    });
    if (!done) return std::nullopt;
    return code;
}

DeleteOutcome ReceiptDocuments::removeEmpty(qint64 doc)
{
    if (!m_ctx.checkModule(kReceiptRight)) return DeleteOutcome::Refused;
    // The confirmation comes before the ownership check, so the person who did not enter the
    // document is told so only after answering yes.
    if (!m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Удалить накладную?"))) return DeleteOutcome::Refused;
    if (!ownDocument(m_ctx, doc)) return DeleteOutcome::Refused;
    store::Store& s = m_ctx.dm.store();
    // Payments are checked before lines, so a document that has both is reported as HasPayments.
    if (!recordsWhere(s, kHereDocuments, History::table, History::KOD_SHETA, doc)->isEmpty()) {
        m_ctx.prompt.inform(platform::kInformationCaption, QStringLiteral("В документе имеются оплаты!"));
        return DeleteOutcome::HasPayments;
    }
    if (!lineCodes(s, doc).empty()) {
        m_ctx.prompt.inform(platform::kInformationCaption, QStringLiteral("В документе имеются строки!"));
        return DeleteOutcome::HasLines;
    }
    const bool done = atomically(m_ctx, [&] {
        auto d = store::recordByCode(s, Dok::table, doc);
        // A document that disappeared between the checks and the transaction makes the lambda
        // return false, and the result is Refused.
        if (!d) return false;
        d->remove();
        return true;
    });
    return done ? DeleteOutcome::Deleted : DeleteOutcome::Refused;
}

bool ReceiptDocuments::removeWithLines(qint64 doc)
{
    if (!m_ctx.checkModule(kReceiptRight)) return false;
    store::Store& s = m_ctx.dm.store();
    auto d = store::recordByCode(s, Dok::table, doc);
    if (!d) return false;
    if (d->value(Dok::Data).toDate() != platform::Clock::today())
        m_ctx.prompt.inform(QStringLiteral("Сообщение"),
                            QStringLiteral("Дата проведения документа не равна текущей редактировать документ запрещено!"));
    // The message about the date is only shown; the deletion still goes on to the confirmation
    // question.
    if (!m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Вы действительно хотите удалить накладную?")))
        return false;
    // Who did not enter the document deletes nothing of it.
    if (!ownDocument(m_ctx, doc)) return false;
    Posting posting(m_ctx, m_paths);
    ReceiptLines lines(m_ctx);
    const std::vector<qint64> codes = lineCodes(s, doc);
    // Every line is returned from stock before any is deleted, because ReceiptLines::remove
    // refuses a line while any of its rows is still sent.
    for (qint64 line : codes) posting.returnLine(line);
    for (qint64 line : codes) lines.remove(line);
    // A line whose return or removal was refused is still there, so the document is kept and the
    // result is false; removeEmpty then asks its own confirmation and checks for payments.
    if (!lineCodes(s, doc).empty()) return false;
    return removeEmpty(doc) == DeleteOutcome::Deleted;
}

bool ReceiptDocuments::changeNumber(qint64 doc, qint64 number)
{
    if (!m_ctx.checkModule(kReceiptRight) || !ownDocument(m_ctx, doc)) return false;
    return atomically(m_ctx, [&] {
        // saveReceiptHeader writes the header change and logs it under the given label, inside
        // this transaction.
        saveReceiptHeader(m_ctx, doc, QStringLiteral("Смена № прихода"), [&](View& d) { d.setValue(Dok::N_nakladnoi, number); });
        return true;
    });
}

bool ReceiptDocuments::askNumber(qint64 doc)
{
    if (!m_ctx.checkModule(kReceiptRight) || !ownDocument(m_ctx, doc)) return false;
    auto d = store::recordByCode(m_ctx.dm.store(), Dok::table, doc);
    if (!d) return false;
    // The question starts from the current number; a cancel returns false and changes nothing.
    const std::optional<qint64> number = m_questions.documentNumber(d->asInt(Dok::N_nakladnoi));
    return number && changeNumber(doc, *number);
}

bool ReceiptDocuments::mayChangeDate(qint64 doc, bool creationDate)
{
    // Both date kinds need the date right and ownership; with creationDate false no password is
    // asked.
    if (!m_ctx.checkModule(kDateRight) || !ownDocument(m_ctx, doc)) return false;
    // The creation date is the supervisor's to change; a wrong password says nothing.
    return !creationDate || m_questions.supervisorPassword();
}

bool ReceiptDocuments::changeDate(qint64 doc, const QDate& date, bool creationDate)
{
    // An invalid date is refused before any right check or password question, and nothing is
    // written until every check passes.
    return date.isValid() && mayChangeDate(doc, creationDate) && writeDate(doc, date, creationDate);
}

bool ReceiptDocuments::askDate(qint64 doc, bool creationDate)
{
    if (!mayChangeDate(doc, creationDate)) return false;
    auto d = store::recordByCode(m_ctx.dm.store(), Dok::table, doc);
    if (!d) return false;
    // The calendar opens on the current value of the chosen field, or on today when that field
    // holds no valid date.
    const QDate current = d->value(creationDate ? Dok::CreateDate : Dok::Data).toDate();
    const std::optional<QDate> date = m_questions.chooseDate(current.isValid() ? current : platform::Clock::today());
    return date && date->isValid() && writeDate(doc, *date, creationDate);
}

bool ReceiptDocuments::writeDate(qint64 doc, const QDate& date, bool creationDate)
{
    // The same field name is written on the header and on every line, so each line keeps the date
    // or creation date of its document.
    const QString field = creationDate ? QString(Dok::CreateDate) : QString(Dok::Data);
    return atomically(m_ctx, [&] {
        saveReceiptHeader(m_ctx, doc, creationDate ? QStringLiteral("Смена даты создания") : QStringLiteral("Смена даты прихода"),
                          [&](View& d) { d.setValue(field, date); });
        auto lines = recordsWhere(m_ctx.dm.store(), kHereDocuments, Detail::table, Detail::Nakladnaj, doc);
        for (lines->first(); !lines->eof(); lines->next()) storeField(*lines, field, date);
        return true;
    });
}

bool ReceiptDocuments::changePaymentType(qint64 doc, qint64 met)
{
    if (!m_ctx.checkModule(kReceiptRight) || !ownDocument(m_ctx, doc)) return false;
    return atomically(m_ctx, [&] {
        saveReceiptHeader(m_ctx, doc, QStringLiteral("Смена типа оплаты"), [&](View& d) { d.setValue(Dok::Met, met); });
        return true;
    });
}

bool ReceiptDocuments::askSupplier(qint64 doc)
{
    if (!m_ctx.checkModule(kSupplierRight) || !ownDocument(m_ctx, doc)) return false;
    auto d = store::recordByCode(m_ctx.dm.store(), Dok::table, doc);
    if (!d) return false;
    const std::optional<qint64> chosen = m_questions.chooseSupplier(d->asInt(Dok::Kod_Klienta));
    return chosen && changeSupplier(doc, *chosen);
}

bool ReceiptDocuments::changeSupplier(qint64 doc, qint64 supplier)
{
    // A supplier code of 0 is refused; choosing the current supplier commits with no writes and
    // nothing logged.
    if (!m_ctx.checkModule(kSupplierRight) || !ownDocument(m_ctx, doc) || supplier == 0) return false;
    store::Store& s = m_ctx.dm.store();
    return atomically(m_ctx, [&] {
        auto d = store::recordByCode(s, Dok::table, doc);
        if (!d) return false;
        const qint64 old = d->asInt(Dok::Kod_Klienta);
        if (old == supplier) return true;
        // The document's supplier sum moves between balances: with SUM_Sertifikat 500, the old
        // supplier's balance goes down by 500 and the new one's up by 500, in the same transaction
        // as the field changes.
        const double sum = d->asDouble(Dok::SUM_Sertifikat);
        moveSupplierBalance(m_ctx, old, -sum);
        moveSupplierBalance(m_ctx, supplier, sum);
        auto lines = recordsWhere(s, kHereDocuments, Detail::table, Detail::Nakladnaj, doc);
        for (lines->first(); !lines->eof(); lines->next()) storeField(*lines, Detail::Kod_Postavshika, supplier);
        saveReceiptHeader(m_ctx, doc, QStringLiteral("Смена клиента"), [&](View& v) { v.setValue(Dok::Kod_Klienta, supplier); });
        auto payments = recordsWhere(s, kHereDocuments, History::table, History::KOD_SHETA, doc);
        // Payments are re-pointed too, so they name the same supplier as the document and its
        // lines.
        for (payments->first(); !payments->eof(); payments->next()) storeField(*payments, History::KOD_PLAT, supplier);
        return true;
    });
}

int ReceiptDocuments::recalculateEach(const std::vector<qint64>& docs)
{
    if (!m_ctx.checkModule(kReceiptRight)) return 0;
    int done = 0;
    // Each document is its own transaction: a failure on one does not undo the others, and the
    // count covers only those that committed.
    for (qint64 doc : docs) done += recalculate(doc) ? 1 : 0;
    return done;
}

bool ReceiptDocuments::admitSumsRecalculation()
{
    return stock::admitSumsRecalculation(m_ctx, m_questions);
}

bool ReceiptDocuments::recalculate(qint64 doc, const QString& rateText)
{
    if (!m_ctx.checkModule(kReceiptRight)) return false;
    std::optional<double> rate;
    if (!rateText.isEmpty()) {
        rate = stock::rateFromText(rateText);
        // An empty rateText means no conversion, so each line's supplier price is kept as it is.
        if (!rate) return false;   // an unreadable rate changes nothing
    }
    store::Store& s = m_ctx.dm.store();
    return atomically(m_ctx, [&] {
        auto d = store::recordByCode(s, Dok::table, doc);
        if (!d) return false;
        // Each line read and rewritten by its code through one prepared
        // statement pair, and only when something changes.
        const std::vector<qint64> codes = lineCodes(s, doc);
        // Read fields by index: 0 Kol_All, 1 Cena_Pokup, 2 Cena_Prodag, 3 Rashod_Sum_SkladN1, 4
        // Sum_All, 5 Sum_SkladN1, 6 Sum_SkladN2, 7 Kod_Postavshika, 8 Data; write is given the
        // last six, in that order.
        store::RecordUpdate lines(s, s.table(Detail::table.db, Detail::table),
                                  {Detail::Kol_All, Detail::Cena_Pokup, Detail::Cena_Prodag, Detail::Rashod_Sum_SkladN1,
                                   Detail::Sum_All, Detail::Sum_SkladN1, Detail::Sum_SkladN2, Detail::Kod_Postavshika, Detail::Data},
                                  {Detail::Rashod_Sum_SkladN1, Detail::Sum_All, Detail::Sum_SkladN1, Detail::Sum_SkladN2,
                                   Detail::Kod_Postavshika, Detail::Data});
        // Every line gets the header's current supplier and date, so a line left behind by an
        // earlier change is brought back in line.
        const QVariant supplier = d->value(Dok::Kod_Klienta);
        const QVariant date = d->value(Dok::Data);
        for (qint64 code : codes) {
            // A line that cannot be read is skipped, and the totals are still rebuilt from the
            // lines that remain.
            if (!lines.read(code)) continue;
            const double kol = lines.asDouble(0);
            // With a rate the supplier price becomes rate × accounting price: rate 40, Cena_Pokup
            // 2.5 and Kol_All 10 give price 100, Sum_All 25 and Sum_SkladN2 1000.
            const double price = rate ? *rate * lines.asDouble(1) : lines.asDouble(3);
            const double all = kol * lines.asDouble(1), n1 = kol * lines.asDouble(2), n2 = kol * price;
            const bool same = price == lines.asDouble(3) && all == lines.asDouble(4) && n1 == lines.asDouble(5) &&
                              n2 == lines.asDouble(6) && store::toInt(lines.value(7)) == store::toInt(supplier) &&
                              lines.value(8) == date;
            if (!same) lines.write({price, all, n1, n2, supplier, date});
        }
        // The totals are the lines' sums, each counted once; the supplier's
        // balance is not touched by a recalculation.
        const ReceiptSums sums = sumLines(m_ctx, doc);
        saveReceiptHeader(m_ctx, doc, QStringLiteral("Пересчет общий прихода"), [&](View& v) {
            v.setValue(Dok::SUM_Pokupki, sums.purchase);
            v.setValue(Dok::Sum_Prodagi, sums.sale);
            v.setValue(Dok::SUM_Sertifikat, sums.supplier);
            v.setValue(Dok::SUMN10NDS, sums.vat10);
            v.setValue(Dok::SUMN20NDS, sums.vat20);
            v.setValue(Dok::SUM0NDS, sums.vat0);
        });
        return true;
    });
}

} // namespace lv::receipts
