/*
 * Deletes either receipts or sales dated up to a given day, together with everything tied to each
 * document. A Side names one kind's tables and link fields; Deleter uses it to list the documents
 * and remove each one's payments, notes, distribution rows and lines, and finally the document
 * itself. deleteDocumentsUpTo checks the kind's right and asks for confirmation. It then runs the
 * journal record and every deletion as one atomic step, and reports the count only when that step
 * commits.
 */
#include "maintenance/OldDocuments.h"

#include "datamodule/Journal.h"
#include "stock/Operation.h"
#include "store/Conditions.h"
#include "store/RecordsDelete.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <memory>
#include <vector>

using lv::store::DmView;

namespace lv::maintenance {

namespace {

using namespace store::keys;
using store::FieldKey;
using store::TableKey;

// The tables of one side and the fields that tie them to a document.
struct Side {
    int right;
    TableKey documents;
    FieldKey documentCode;
    FieldKey documentDate;
    TableKey lines;
    FieldKey lineLink;       // the line's document
    TableKey distribution;   // rows of a line, by KodPrihoda
    FieldKey distributionLink;
    TableKey payments;       // by KOD_SHETA
    FieldKey paymentLink;
    TableKey notes;          // by kod_shet
    FieldKey noteLink;
    const char* journal;
    const char* done;
};

// The receipts side ends by telling the user to delete sales next; the sales side points to the
// following steps.
const Side kReceipts{kDeleteReceiptsRight, Dok::table, Dok::Kod, Dok::Data, Detail::table, Detail::Nakladnaj, SkladRow::table, SkladRow::KodPrihoda,
                     History::table, History::KOD_SHETA, PsDok::table, PsDok::kod_shet,
                     "Удаление прихода до ",
                     "Операция по удалению прихода выполнена! Выполните \"5.Удалить расход!\""};
const Side kSales{kDeleteSalesRight, Naklad::table, Naklad::Kod, Naklad::Data, Rashod::table, Rashod::Kod_Nakladnoi, SkladR::table, SkladR::KodPrihoda,
                  HistoryP::table, HistoryP::KOD_SHETA, Ps::table, Ps::kod_shet,
                  "Удаление расхода до ", "Операция по удалению расхода выполнена! Выполните пункты 6-7"};

class Deleter {
public:
    Deleter(store::Store& s, const Side& side) : m_store(s), m_side(side) {}

    // The documents dated up to `day`, by code; an undated one is never among them.
    std::vector<qint64> documentsUpTo(const QDate& day)
    {
        const store::TableInfo& docs = table(m_side.documents);
        const QString date = m_side.documentDate.name();
        std::vector<qint64> out;
        // The conditions are a non-empty date that is at most the day, with codes read in code
        // order. Documents dated exactly on the day are included.
        for (const store::RecordRow& r : store::readRecords(
                 m_store, {m_side.documents.db, m_side.documents, {m_side.documentCode},
                           {store::where::keyCompare(docs, date, store::where::Compare::NotEqual, QStringLiteral("")),
                            store::where::keyCompare(docs, date, store::where::Compare::AtMost, store::toStorage(day, store::F::Date))},
                           {m_side.documentCode}}))
            out.push_back(store::toInt(r[0]));
        return out;
    }

    // Distribution rows are found through the document's lines, so they must go before the lines.
    // The document itself is removed last, after every row that refers to it.
    void remove(qint64 document)
    {
        using store::where::keyEquals;
        const store::TableInfo& lines = table(m_side.lines);
        removeWhere(m_side.payments, keyEquals(table(m_side.payments), m_side.paymentLink, document));
        removeWhere(m_side.notes, keyEquals(table(m_side.notes), m_side.noteLink, document));
        // Removes the distribution rows whose link matches a line that belongs to this document.
        removeWhere(m_side.distribution, store::where::keyInCodesOf(table(m_side.distribution), m_side.distributionLink, lines,
                                                                    {keyEquals(lines, m_side.lineLink, document)}));
        removeWhere(m_side.lines, keyEquals(lines, m_side.lineLink, document));
        removeWhere(m_side.documents, keyEquals(table(m_side.documents), m_side.documentCode, document));
    }

private:
    const store::TableInfo& table(TableKey key) { return m_store.table(key.db, key); }

    void removeWhere(TableKey key, const store::SqlCondition& condition) { store::deleteRecords(m_store, table(key), {condition}); }

    store::Store& m_store;
    const Side& m_side;
};

} // namespace

// counted, when set, is called after each deleted document with the running total: 1, 2, 3 and so
// on.
DeletionResult deleteDocumentsUpTo(store::rules::RuleContext& ctx, DocumentSide which, const QDate& day,
                                   const std::function<void(int)>& counted)
{
    const Side& side = which == DocumentSide::Receipts ? kReceipts : kSales;
    DeletionResult result;
    if (!ctx.checkModule(side.right)) return result;
    if (!stock::confirm(ctx, QStringLiteral("Это процедура необратима, рекомендуется один раз в год?"))) return result;
    store::Store& s = ctx.dm.store();
    int deleted = 0;
    // The count restarts with the work, so a rolled-back step leaves documents at 0.
    result.done = atomically(ctx, [&] {
        deleted = 0;
        store::writeJournal(ctx.dm.view(DmView::Gurnal),
                            QString::fromUtf8(side.journal) + day.toString(QStringLiteral("dd.MM.yyyy")) +
                                QStringLiteral(" Включительно в БД:<") + s.directory(store::Db::RedoRazuSpider) + QStringLiteral(">{") +
                                store::journalStamp() + QStringLiteral("}[") + ctx.userName() + QLatin1Char(']'),
                            ctx.pointCode());
        Deleter deleter(s, side);
        for (qint64 document : deleter.documentsUpTo(day)) {
            deleter.remove(document);
            ++deleted;
            if (counted) counted(deleted);
        }
    });
    // On refusal, No, or a failed transaction, nothing is reported and documents stays 0.
    if (!result.done) return result;
    result.documents = deleted;
    ctx.prompt.inform(QStringLiteral("Сообщение"), QString::fromUtf8(side.done));
    return result;
}

} // namespace lv::maintenance
