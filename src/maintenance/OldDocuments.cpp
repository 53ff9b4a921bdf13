#include "maintenance/OldDocuments.h"

#include "datamodule/Journal.h"
#include "stock/Operation.h"
#include "store/Store.h"
#include "store/Value.h"

#include <memory>
#include <vector>

using lv::store::DmView;

namespace lv::maintenance {

namespace {

using store::Db;
using store::Engine;

// The tables of one side and the fields that tie them to a document.
struct Side {
    int right;
    const char* documents;
    const char* lines;
    const char* lineLink;       // the line's document
    const char* distribution;   // rows of a line, by KodPrihoda
    const char* payments;       // by KOD_SHETA
    const char* notes;          // by kod_shet
    const char* journal;
    const char* done;
};

const Side kReceipts{kDeleteReceiptsRight, "DOK", "DETAIL", "Nakladnaj", "SKLAD", "HISTORY", "PSDOK",
                     "Удаление прихода до ",
                     "Операция по удалению прихода выполнена! Выполните \"5.Удалить расход!\""};
const Side kSales{kDeleteSalesRight, "NAKLAD", "RASHOD", "Kod_Nakladnoi", "SKLAD_R", "HISTORYP", "PS",
                  "Удаление расхода до ", "Операция по удалению расхода выполнена! Выполните пункты 6-7"};

QString q(const char* name) { return Engine::quote(QLatin1String(name)); }

// A field compared as its index keeps it, so the index serves the search.
QString number(const char* field) { return QStringLiteral("COALESCE(%1,0)").arg(q(field)); }

class Deleter {
public:
    Deleter(store::Store& s, const Side& side) : m_store(s), m_side(side) {}

    std::vector<qint64> documentsUpTo(const QDate& day)
    {
        const store::TableInfo& docs = table(m_side.documents);
        auto st = m_store.engine().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE COALESCE(%3,'') <> '' AND COALESCE(%3,'') <= ? "
                                                          "ORDER BY %1")
                                               .arg(q("Kod"), docs.qualified(), q("Data")));
        st->bind(1, store::toStorage(day, store::F::Date));
        std::vector<qint64> out;
        while (st->step()) out.push_back(store::toInt(st->column(0)));
        return out;
    }

    void remove(qint64 document)
    {
        run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table(m_side.payments).qualified(), number("KOD_SHETA")), document);
        run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table(m_side.notes).qualified(), number("kod_shet")), document);
        run(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM %4 WHERE %5 = ?)")
                .arg(table(m_side.distribution).qualified(), number("KodPrihoda"), q("Kod"), table(m_side.lines).qualified(),
                     number(m_side.lineLink)),
            document);
        run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table(m_side.lines).qualified(), number(m_side.lineLink)), document);
        run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table(m_side.documents).qualified(), q("Kod")), document);
    }

private:
    const store::TableInfo& table(const char* name) { return m_store.table(Db::RedoRazuSpider, QLatin1String(name)); }

    void run(const QString& sql, qint64 document)
    {
        store::Statement& st = m_store.engine().cached(sql);
        st.bind(1, document);
        st.step();
        st.reset();
    }

    store::Store& m_store;
    const Side& m_side;
};

} // namespace

DeletionResult deleteDocumentsUpTo(store::rules::RuleContext& ctx, DocumentSide which, const QDate& day,
                                   const std::function<void(int)>& counted)
{
    const Side& side = which == DocumentSide::Receipts ? kReceipts : kSales;
    DeletionResult result;
    if (!ctx.checkModule(side.right)) return result;
    if (!stock::confirm(ctx, QStringLiteral("Это процедура необратима, рекомендуется один раз в год?"))) return result;
    store::Store& s = ctx.dm.store();
    int deleted = 0;
    result.done = atomically(ctx, [&] {
        deleted = 0;
        store::writeJournal(ctx.dm.view(DmView::Gurnal),
                            QString::fromUtf8(side.journal) + day.toString(QStringLiteral("dd.MM.yyyy")) +
                                QStringLiteral(" Включительно в БД:<") + s.directory(Db::RedoRazuSpider) + QStringLiteral(">{") +
                                store::journalStamp() + QStringLiteral("}[") + ctx.userName() + QLatin1Char(']'),
                            ctx.pointCode());
        Deleter deleter(s, side);
        for (qint64 document : deleter.documentsUpTo(day)) {
            deleter.remove(document);
            ++deleted;
            if (counted) counted(deleted);
        }
    });
    if (!result.done) return result;
    result.documents = deleted;
    ctx.prompt.inform(QStringLiteral("Сообщение"), QString::fromUtf8(side.done));
    return result;
}

} // namespace lv::maintenance
