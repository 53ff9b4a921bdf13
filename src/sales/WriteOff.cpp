#include "sales/WriteOff.h"

#include "config/Settings.h"
#include "platform/Money.h"
#include "platform/Clock.h"
#include "sales/DeskHelpers.h"
#include "sales/InvoiceMath.h"
#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "sales/LotList.h"
#include "sales/StockMovement.h"
#include "store/RecordByCode.h"
#include "store/RecordInsert.h"
#include "store/RecordUpdate.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/StoredRow.h"
#include "store/ReadGroupAtFirstRead.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "datamodule/Journal.h"
#include "store/query/Query.h"
#include "datamodule/rules/RuleContext.h"

#include <QDateTime>
#include <algorithm>
#include <iterator>
#include <utility>

using lv::store::DmView;

namespace lv::sales {

using store::Db;
using store::StoreError;
using store::View;
namespace keys = store::keys;

namespace {

const QString kPaidLock = QStringLiteral("Данная накладная заблокирована - изменения недопустимы!");
const QString kProductionLockSale = QStringLiteral("Данная накладная задействована в производстве изменения недопустимы!");
const QString kLateReceipt = QStringLiteral("ВНИМАНИЕ ! Дата прихода больше > даты расхода!");

// A refusal found inside the transaction: shown as information, not as a failure.
class SaleRefusal : public StoreError {
public:
    using StoreError::StoreError;
};

// The copies of a lot's fields into a new line: line field, lot field.
using FieldCopy = std::pair<store::FieldKey, store::FieldKey>;
constexpr FieldCopy kCopiedFromLot[] = {
    {keys::Rashod::Data_Min, keys::Karta::Data_Min}, {keys::Rashod::Data_Max, keys::Karta::Data_Max},
    {keys::Rashod::Cena, keys::Karta::Cena}, {keys::Rashod::Sklad, keys::Karta::Sklad},
    {keys::Rashod::KodPrihoda, keys::Karta::KodPrihoda}, {keys::Rashod::Orig_pak, keys::Karta::Orig_pak},
    {keys::Rashod::Ci, keys::Karta::Ci}, {keys::Rashod::KodTD, keys::Karta::KodTD},
    {keys::Rashod::Country, keys::Karta::Country}, {keys::Rashod::Artikul, keys::Karta::Artikul},
    {keys::Rashod::Artikul1C, keys::Karta::Artikul1C}, {keys::Rashod::Cross, keys::Karta::Cross},
    {keys::Rashod::Kod_Kateg, keys::Karta::Kod_Kategorii}, {keys::Rashod::Kod_Tovar, keys::Karta::Kod},
    {keys::Rashod::Kod_Tovar1, keys::Karta::Kod_Tovar}, {keys::Rashod::Name, keys::Karta::NAME},
    {keys::Rashod::Cena_Pokup, keys::Karta::Cena_Pokup}, {keys::Rashod::Nds, keys::Karta::Nds},
    {keys::Rashod::No, keys::Karta::No}, {keys::Rashod::N_Zakaz, keys::Karta::N_Zakaz},
};
// … and from the invoice header.
constexpr FieldCopy kCopiedFromInvoice[] = {
    {keys::Rashod::Data, keys::Naklad::Data}, {keys::Rashod::Kod_Nakladnoi, keys::Naklad::Kod},
    {keys::Rashod::N_Nakladnoi, keys::Naklad::N_nakladnoi}, {keys::Rashod::Legal, keys::Naklad::Legal},
    {keys::Rashod::Oplata, keys::Naklad::Oplata}, {keys::Rashod::Kod_Prodavca, keys::Naklad::Kod_Prodavca},
    {keys::Rashod::Kod_klienta, keys::Naklad::Kod_Klienta}, {keys::Rashod::Met, keys::Naklad::Met},
};

// A goods item's sale prices by level, Cena1 to Cena10.
constexpr store::FieldKey kGoodsPrices[] = {keys::Tovar::Cena1, keys::Tovar::Cena2, keys::Tovar::Cena3, keys::Tovar::Cena4,
                                            keys::Tovar::Cena5, keys::Tovar::Cena6, keys::Tovar::Cena7, keys::Tovar::Cena8,
                                            keys::Tovar::Cena9, keys::Tovar::Cena10};

std::optional<double> goodsPrice(RuleContext& ctx, qint64 goods, int level)
{
    const store::StoredRow t(ctx.dm.store(), keys::Tovar::table.db, keys::Tovar::table, goods);
    if (!t.found()) return std::nullopt;
    if (level >= 1 && level <= int(std::size(kGoodsPrices))) return t.asDouble(kGoodsPrices[level - 1]);
    return t.asDouble(QStringLiteral("Cena%1").arg(level));   // the desk's number is not bounded to ten
}

// CenaSkid of a new line by SpinEditCenaProdag: 1 the lot's own sale price;
// 2 the goods item's price of the desk's level when above 0, else its Cena1.
std::optional<double> chosenPrice(RuleContext& ctx, const store::RecordUpdate& lot, int priceNumber)
{
    switch (ctx.settings.number(QStringLiteral("SpinEditCenaProdag"))) {
    case 1: return store::toDouble(lot.value(keys::Karta::Cena_Prodag));
    case 2: {
        const qint64 goods = store::toInt(lot.value(keys::Karta::Kod_Tovar));
        if (priceNumber > 1) {
            const auto level = goodsPrice(ctx, goods, priceNumber);
            if (level && *level > 0) return level;
        }
        return goodsPrice(ctx, goods, 1);
    }
    default: return std::nullopt;
    }
}

// A lot's stock as the operator is told it: the stored remainder the list
// shows, and received − issued when that is what holds a sale back.
QString lotStockText(const QString& name, qint64 lot, const LotStock& s)
{
    const QString text = QStringLiteral("«%1» (код %2): ").arg(name.trimmed()).arg(lot);
    if (s.storedRemainder() > 0 && s.issuable() < s.storedRemainder())
        return text + QStringLiteral("остаток по карточке %1, а приход за вычетом расхода %2")
                          .arg(quantityText(s.storedRemainder()), quantityText(s.issuable()));
    return text + QStringLiteral("остаток %1").arg(quantityText(s.storedRemainder()));
}

QString nothingToSell(const QString& name, qint64 lot, const LotStock& s)
{
    return QStringLiteral("Списать нечего — партия ") + lotStockText(name, lot, s) + QLatin1Char('.');
}

// "Ошибка в кол-ве товара!", and why the lot gives less than it shows.
QString quantityRefusal(const LotStock& s)
{
    QString text = QString::fromUtf8(kQuantityError);
    if (s.issuable() < s.storedRemainder())
        text += QStringLiteral("\rДоступно к списанию %1: остаток по карточке %2, а приход за вычетом расхода %3.")
                    .arg(quantityText(s.available()), quantityText(s.storedRemainder()), quantityText(s.issuable()));
    return text;
}

// One line per lot passed over, the first few of them.
QString lotLines(const QStringList& lots)
{
    constexpr int kShown = 5;
    QString text;
    for (int i = 0; i < lots.size() && i < kShown; ++i) text += QStringLiteral("\rпартия ") + lots[i];
    if (lots.size() > kShown) text += QStringLiteral("\r… и ещё %1").arg(lots.size() - kShown);
    return text;
}

// What the lots of a goods item hold: the sum of their stored remainders,
// what can leave them, and the lots that show more than they can give.
struct GoodsStock {
    double stored = 0;
    double available = 0;
    QStringList holdingBack;
};

GoodsStock goodsStock(RuleContext& ctx, qint64 goods)
{
    GoodsStock g;
    View lots(ctx.dm.store(), keys::Karta::table.db, keys::Karta::table);
    lots.setIndexName(QStringLiteral("KodTovar"));
    lots.setRange({goods}, {goods});
    lots.open();
    for (lots.first(); !lots.eof(); lots.next()) {
        const LotStock s = readLotStock(lots);
        g.stored += s.storedRemainder();
        g.available += std::max(0.0, s.available());
        if (s.storedRemainder() > 0 && s.available() < s.storedRemainder())
            g.holdingBack << lotStockText(lots.asString(keys::Karta::NAME), lots.asInt(keys::Karta::Kod), s);
    }
    return g;
}

} // namespace

// The smallest quantity sold is a thousandth, the finest the quantity is typed
// in: a smaller one (1e-300) is no quantity at all.
constexpr int kQuantityDecimals = 3;

bool quantityAccepted(double kol, double remainder)
{
    return platform::roundDecimal(kol, kQuantityDecimals) > 0 && kol <= remainder;
}

double availableQuantity(RuleContext& ctx, qint64 lot)
{
    const store::StoredRow k(ctx.dm.store(), keys::Karta::table.db, keys::Karta::table, lot);
    return k.found() ? readLotStock(k).available() : 0;
}

SaleEvent saleEvent(RuleContext& ctx, qint64 event)
{
    const store::StoredRow e(ctx.dm.store(), keys::Love::table.db, keys::Love::table, event);
    if (!e.found()) return {};
    return {e.asDate(keys::Love::DateHistory), e.asTime(keys::Love::TimeHistory),
            e.asString(keys::Love::HistoryPS)};
}

void saveSaleEvent(RuleContext& ctx, qint64 event, const SaleEvent& e)
{
    store::RecordByCode r(ctx.dm.store(), keys::Love::table, event);
    if (!r.found()) return;
    r.view.edit();
    r.view.setValue(keys::Love::DateHistory, e.date);
    r.view.setValue(keys::Love::TimeHistory, e.time);
    r.view.setValue(keys::Love::HistoryPS, e.note);
    r.view.post();
}

// The sale's records, written without views (prepared once, kept for the
// next sale): the invoice's totals and the client's total, the lot read
// whole and its stock columns rewritten, the new line.
struct WriteOff::SaleWriters {
    SaleTotals totals;
    store::RecordUpdate lot;
    store::RecordInsert line;
};

namespace {

QStringList lotStockFields()
{
    QStringList names;
    for (const auto& [field, value] : lotStockColumns(LotStock{})) names << field;
    names << QString(keys::Karta::Old);
    return names;
}

// The line being made, read as its figures are (lineFigures).
struct MadeLine {
    const store::RecordInsert& line;
    double asDouble(const QString& field) const { return store::toDouble(line.value(field)); }
    qint64 asInt(const QString& field) const { return store::toInt(line.value(field)); }
};

} // namespace

WriteOff::WriteOff(RuleContext& ctx, LotList& lots, SalesQuestions& questions)
    : m_ctx(ctx), m_lots(lots), m_questions(questions)
{
}

WriteOff::~WriteOff() = default;

WriteOff::SaleWriters& WriteOff::writers()
{
    if (!m_writers) {
        store::Store& s = m_ctx.dm.store();
        const store::TableInfo& karta = s.table(keys::Karta::table.db, keys::Karta::table);
        m_writers.reset(new SaleWriters{SaleTotals(m_ctx),
                                        store::RecordUpdate(s, karta, store::RecordUpdate::allFields(karta), lotStockFields()),
                                        store::RecordInsert(s, s.table(keys::Rashod::table.db, keys::Rashod::table))});
    }
    return *m_writers;
}

bool WriteOff::invoiceLocked(qint64 invoice)
{
    return lockOf(m_ctx, invoice) != InvoiceLock::None;
}

double WriteOff::heldOnInvoice(qint64 invoice, qint64 goods)
{
    View lines(m_ctx.dm.store(), keys::Rashod::table.db, keys::Rashod::table);
    lines.setIndexName(QStringLiteral("kod_naklad"));
    lines.setRange({invoice}, {invoice});
    lines.open();
    double sum = 0;
    for (lines.first(); !lines.eof(); lines.next())
        if (lines.asInt(keys::Rashod::Kod_Tovar1) == goods) sum += lines.asDouble(keys::Rashod::Kol);
    return sum;
}

bool WriteOff::lotExists(qint64 lot)
{
    store::Store& s = m_ctx.dm.store();
    return s.recordExists(s.table(keys::Karta::table.db, keys::Karta::table), lot);
}

// What the checks before a sale read of its lot, as stored.
std::optional<WriteOff::LotFacts> WriteOff::lotFacts(qint64 lot)
{
    if (lot == 0) return std::nullopt;
    const store::StoredRow k(m_ctx.dm.store(), keys::Karta::table.db, keys::Karta::table, lot);
    if (!k.found()) return std::nullopt;
    return LotFacts{k.asDate(keys::Karta::Data), k.asInt(keys::Karta::Kod_Kategorii)};
}

// Steps before any line exists; each refusal leaves everything as it was.
// `lot` is none when the desk's lot list is empty. The reads run in the
// caller's read group (begun here when it has none), which ends before
// anyone is told or asked anything; it stays open for the sale's own
// reads when every check passes without a word.
bool WriteOff::admits(Start start, qint64 invoice, const std::optional<LotFacts>& lot, bool askCategory,
                      std::optional<store::ReadGroupAtFirstRead>& reads)
{
    const config::Settings& set = m_ctx.settings;
    if (!m_ctx.checkModule(kAddLineRight)) return false;
    if (invoice == 0) return false;
    if (!reads) reads.emplace(m_ctx.dm.store());
    // The header as stored: a window posts its edit of it first.
    qint64 enteredBy = -1;
    QDate invoiceDate;
    double payment = 0;
    {
        const store::StoredRow stored(m_ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table, invoice);
        if (stored.found()) enteredBy = stored.asInt(keys::Naklad::Operator);
        invoiceDate = stored.asDate(keys::Naklad::Data);
        payment = stored.asDouble(keys::Naklad::Payment);
    }
    // Production: the invoice's batch posted to stock, or its template put into stock.
    bool production = false;
    if (lot && enteredBy == m_ctx.userCode()) {
        production = productionPosted(m_ctx, invoice);
        if (!production) {
            store::Store& s = m_ctx.dm.store();
            production = s.anyFlagged(s.table(keys::NShablon::table.db, keys::NShablon::table), keys::NShablon::Kod_Naklad, invoice,
                                      keys::NShablon::InSklad);
        }
    }
    const auto release = [&reads] { reads.reset(); };   // nothing held while the operator reads or answers
    if (enteredBy != m_ctx.userCode()) {
        release();
        return operatorMay(m_ctx, enteredBy);
    }
    if (!lot) return false;
    const bool automatic = start == Start::Automatic;

    if (lot->received > invoiceDate) {
        const bool warn = set.checked(QStringLiteral("CheckBoxDateOutSmolDateOut"));
        if (warn) {
            release();
            m_ctx.prompt.warn(QStringLiteral("Внимание!"), kLateReceipt);
        }
        if (set.checked(QStringLiteral("CheckBoxDateOutSmolDateOutNoRashod")) && !automatic) return false;
    }
    if (set.checked(QStringLiteral("CheckBoxNaklSumOplZero")) && payment > 0) {
        release();
        m_ctx.prompt.inform(kMessage, kPaidLock);
        return false;
    }
    if (askCategory && !automatic && set.checked(QStringLiteral("CheckBoxNoKateg"))) {
        bool restricted = false;
        for (int i = 1; i <= 5; ++i)
            restricted = restricted || set.number(QStringLiteral("SpinEditNoKateg%1").arg(i)) == lot->category;
        if (restricted) {
            release();
            if (!m_ctx.prompt.askYesNo(QStringLiteral("Ограничение по категории"), QStringLiteral("Списать?"))) return false;
        }
    }
    if (production) {
        release();
        m_ctx.prompt.inform(kMessage, kProductionLockSale);
        return false;
    }
    return true;
}

// The desk's checks on invoice `invoice` and the lot list's current lot, as
// the list shows it.
bool WriteOff::admitsListed(Start start, qint64 invoice, bool askCategory, std::optional<store::ReadGroupAtFirstRead>& reads)
{
    View& list = m_lots.view();
    std::optional<LotFacts> facts;
    if (list.isOpen() && !list.isEmpty())
        facts = LotFacts{list.asDate(keys::Karta::Data), list.asInt(keys::Karta::Kod_Kategorii)};
    return admits(start, invoice, facts, askCategory, reads);
}

qint64 WriteOff::writeOffListed(Start start, qint64 invoice, std::optional<double> typed, std::optional<store::ReadGroupAtFirstRead>& reads,
                                const LineSource& from)
{
    int priceNumber = m_lots.priceNumber();
    const qint64 line = writeOff(start, invoice, 0, typed, 0, from, priceNumber, reads);
    // The level chosen in the quantity dialog stays the desk's.
    if (priceNumber != m_lots.priceNumber()) m_lots.setPriceNumber(priceNumber);
    return line;
}

// Lot `lot` (0: the lot list's current lot, re-read so the list shows it as
// stored) into a new line of invoice `invoice`; questions first, then
// commitSale() in its transaction, then what is shown after it. `reads`:
// the read group of the checks before, when it is still open; it ends
// before any question and before the transaction.
qint64 WriteOff::writeOff(Start start, qint64 invoice, qint64 lot, std::optional<double> typed, double packages,
                          const LineSource& from, int& priceNumber, std::optional<store::ReadGroupAtFirstRead>& reads)
{
    const bool fromList = lot == 0;
    // The list's lot is read with its page in one read of the files; a lot
    // named by its code is one record, mostly served from its kept image,
    // and a read transaction of its own around it would be all the reading
    // there is.
    if (fromList && !reads) reads.emplace(m_ctx.dm.store());
    std::optional<store::StoredRow> fresh;
    qint64 shown = 0;
    if (fromList) {
        View& list = m_lots.view();
        // The lot as stored now, so a sale from another desk in between shows.
        if (!list.isOpen() || list.isEmpty()) return 0;
        shown = list.recordId();
        fresh.emplace(m_ctx.dm.store(), list.info(), shown);
        const bool taken = list.state() == store::ViewState::Browse &&
                           ((fresh->found() && list.takeStored(*fresh->record())) || list.refreshRecord(shown));
        if (!taken) m_lots.refresh();
        // The lot the person chose left the list meanwhile (another desk
        // sold it out or deleted it): nothing is sold, not even its neighbour.
        if (list.isEmpty() || list.recordId() != shown) {
            reads.reset();
            m_ctx.prompt.inform(kMessage, kNotInStock);
            return 0;
        }
        lot = list.asInt(keys::Karta::Kod);
    }

    std::optional<double> offered;   // the remainder the quantity dialog showed
    const bool asking = start == Start::Typed && !typed;
    LotQuantityAsk ask;
    bool seenJustNow = false;   // the lot was read in this step, with no question asked since
    {
        // The lot's record as just read, unless the list moved to another.
        store::Store& s = m_ctx.dm.store();
        const bool same = fresh && lot == shown && &fresh->table() == &s.table(keys::Karta::table.db, keys::Karta::table);
        std::optional<store::StoredRow> other;
        if (!same) other.emplace(s, keys::Karta::table.db, keys::Karta::table, lot);
        const store::StoredRow& v = same ? *fresh : *other;
        seenJustNow = v.found() && !asking;
        if (v.found()) {
            const LotStock stock = readLotStock(v);
            if (stock.available() <= 0) {
                // Nothing can leave it: said before any question is asked.
                const QString text = nothingToSell(v.asString(keys::Karta::NAME), lot, stock);
                reads.reset();
                m_ctx.prompt.inform(kMessage, text);
                return 0;
            }
            if (asking) {
                ask.lot = lot;
                ask.goods = v.asInt(keys::Karta::Kod_Tovar);
                ask.date = v.asDate(keys::Karta::Data);
                ask.name = v.asString(keys::Karta::NAME);
                ask.remainder = stock.available();
                ask.salePrice = v.asDouble(keys::Karta::Cena_Prodag);
                ask.minDate = v.asDate(keys::Karta::Data_Min);
                ask.maxDate = v.asDate(keys::Karta::Data_Max);
                ask.article = v.asString(keys::Karta::Artikul);
                ask.packageSize = v.asDouble(keys::Karta::Orig_pak);
            }
        }
    }
    if (asking) {
        ask.showPrices = m_ctx.settings.number(QStringLiteral("SpinEditCenaProdag")) == 2;
        if (ask.showPrices) {
            const store::StoredRow t(m_ctx.dm.store(), keys::Tovar::table.db, keys::Tovar::table, ask.goods);
            for (size_t i = 0; i < std::size(kGoodsPrices) && t.found(); ++i) ask.prices[i] = t.asDouble(kGoodsPrices[i]);
        }
        ask.priceNumber = priceNumber;
        ask.packagesFirst = m_ctx.settings.checked(QStringLiteral("CheckBoxPak"));
        reads.reset();   // nothing held while the operator answers
        const std::optional<LotQuantity> answer = m_questions.lotQuantity(ask);
        if (!answer) return 0;   // no line was made, so none is left behind
        priceNumber = answer->priceNumber;
        typed = answer->kol;
        packages = answer->packages;
        offered = ask.remainder;
    }

    reads.reset();
    // A lot the list shows but the store no longer has (deleted while the
    // operator answered). A lot named by its code, or one gone in the
    // moment since it was read, is refused inside the transaction ("Товар
    // не найден на складе!").
    if (fromList && !seenJustNow && !lotExists(lot)) {
        const QString text = QStringLiteral("Ошибка в БД:<") + m_ctx.dm.store().directory(Db::RedoRazuSpider) + QStringLiteral(">{") +
                             store::journalStamp() + QStringLiteral("}[") + m_ctx.userName() + QStringLiteral("] ") +
                             QStringLiteral("DM_DB.KartaKOD.Value<>DM_DB.KartaOborotKod.Value:=0<>") + QString::number(lot);
        store::writeJournal(m_ctx.dm.view(DmView::Gurnal), text, m_ctx.pointCode());
        if (m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Не найден код товара - отменить списание с ошибкой [ДА] - "
                                                           "попытаться исправить ошибку [НЕТ]?")))
            return 0;
        m_lots.refresh();
        View& list = m_lots.view();
        if (list.isEmpty() || !lotExists(lot = list.asInt(keys::Karta::Kod))) {
            m_ctx.prompt.inform(kMessage, kNotInStock);
            return 0;
        }
    }

    QString warning;
    qint64 event = 0;
    qint64 line = 0;
    try {
        line = commitSale(invoice, lot, start, typed.value_or(0), packages, from, priceNumber, warning, event);
    } catch (const SaleRefusal& e) {
        QString text = e.message();
        // The dialog offered the quantity, but another program copy took
        // from the lot while it stood open: say so, with what is left now.
        const bool quantityRefused = text.startsWith(QString::fromUtf8(kQuantityError)) || text.startsWith(QStringLiteral("Списать нечего"));
        if (offered && quantityRefused && typed.value_or(0) <= *offered) {
            const double now = availableQuantity(m_ctx, lot);
            if (now < *offered)
                text = QString::fromUtf8(kQuantityError) + QStringLiteral("\rОстаток изменён другой копией программы: было %1, теперь %2.")
                                                              .arg(quantityText(*offered), quantityText(now));
        }
        m_ctx.prompt.inform(kMessage, text);
        return 0;
    } catch (const lv::platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return 0;
    }
    if (!warning.isEmpty()) m_ctx.prompt.warn(QStringLiteral("Внимание!"), warning);
    if (event != 0) {
        if (const std::optional<SaleEvent> edited = m_questions.editSaleEvent(event, saleEvent(m_ctx, event)))
            saveSaleEvent(m_ctx, event, *edited);
    }
    return line;
}

qint64 WriteOff::commitSale(qint64 invoice, qint64 lotCode, Start start, double kol, double packages, const LineSource& from,
                            int priceNumber, QString& lowStockWarning, qint64& eventCode)
{
    // Invariants: see the header. All of it, or nothing of it. The header,
    // the lot, the line and the client are read and written without views:
    // the views that show them hear of the changes after the commit.
    store::Store& s = m_ctx.dm.store();
    const config::Settings& set = m_ctx.settings;
    SaleWriters& w = writers();

    qint64 lineCode = 0;
    qint64 client = 0;
    {
        store::Transaction tx(s);
        try {
            if (!w.totals.readHeader(invoice)) throw SaleRefusal(QStringLiteral("Накладная с кодом %1 не найдена").arg(invoice));
            const store::RecordUpdate& header = w.totals.header();
            store::RecordUpdate& k = w.lot;
            if (!k.read(lotCode)) throw SaleRefusal(kNotInStock);
            LotStock stock = readLotStockBy([&k](const QString& field) { return store::toDouble(k.value(field)); });
            // What can leave the lot now, as stored inside the transaction.
            const double available = stock.available();
            if (available <= 0) throw SaleRefusal(nothingToSell(store::toText(k.value(keys::Karta::NAME)), lotCode, stock));

            std::optional<store::RecordByCode> row;
            if (from.dayListRow != 0) {
                row.emplace(s, keys::Evriday::table, from.dayListRow);
                if (!row->found()) throw SaleRefusal(QStringLiteral("Строка дневного списка %1 не найдена").arg(from.dayListRow));
            }
            switch (start) {
            case Start::Typed:
                if (!quantityAccepted(kol, available)) throw SaleRefusal(quantityRefusal(stock));
                break;
            case Start::WholeLot:
                kol = available;
                break;
            case Start::Automatic:
                kol = std::min(kol, available);
                break;
            case Start::DayList:
                kol = std::min(row->view.asDouble(keys::Evriday::Kol), available);
                break;
            }
            if (platform::roundDecimal(kol, kQuantityDecimals) <= 0) return 0;

            client = store::toInt(header.value(keys::Naklad::Kod_Klienta));
            const double cena = store::toDouble(k.value(keys::Karta::Cena));
            const double cenaPokup = store::toDouble(k.value(keys::Karta::Cena_Pokup));

            // The line.
            store::RecordInsert& line = w.line;
            line.clear();   // nothing of a sale that failed before its line was written
            const QDateTime made = platform::Clock::now();   // date and time of one instant
            line.set(keys::Rashod::Time_, made.time());
            line.set(keys::Rashod::CreateDate, made.date());
            line.set(keys::Rashod::Operator, m_ctx.userCode());
            for (const auto& [to, fromField] : kCopiedFromInvoice) line.set(to, header.value(fromField));
            for (const auto& [to, fromField] : kCopiedFromLot) line.set(to, k.value(fromField));
            line.set(keys::Rashod::Kol, kol);
            if (packages > 0) line.set(keys::Rashod::PAK, packages);
            const double listPrice = from.listPrice.value_or(store::toDouble(k.value(keys::Karta::Cena_Prodag)));
            line.set(keys::Rashod::Cena_Prodagi, listPrice);
            if (from.nds) line.set(keys::Rashod::Nds, *from.nds);
            if (from.no) line.set(keys::Rashod::No, *from.no);
            if (from.orderNumber) line.set(keys::Rashod::N_Zakaz, *from.orderNumber);
            if (from.article) line.set(keys::Rashod::Artikul, *from.article);
            line.set(keys::Rashod::Sum, kol * cena);
            line.set(keys::Rashod::SUM_Pokup, kol * cenaPokup);
            line.set(keys::Rashod::SUM_Prodag, kol * listPrice);
            const std::optional<double> price = from.price ? from.price : chosenPrice(m_ctx, k, priceNumber);
            const double taxRate = store::toDouble(line.value(keys::Rashod::No));
            if (price) {
                // The line's sums at its own sales tax rate, as its totals read them.
                const LineSums sums = lineSums(kol, *price, taxRate, store::toBool(header.value(keys::Naklad::Oplata)));
                line.set(keys::Rashod::CenaSkid, *price);
                line.set(keys::Rashod::SumSkid, sums.sumSkid);
                if (taxRate != 0) line.set(keys::Rashod::SumNo, sums.sumNo);
            }
            QString lineName = store::toText(line.value(keys::Rashod::Name));
            MadeLine written{line};
            const LineFigures figures = lineFigures(written);
            lineCode = line.insert();

            // The lot.
            issue(stock, kol);
            QVariantList lotValues;
            for (const auto& [field, value] : lotStockColumns(stock)) lotValues << value;
            lotValues << false;   // Old
            k.write(lotValues);

            // The invoice totals and the client's sales total.
            w.totals.add(figures);

            // Low stock over every lot of the goods item.
            const qint64 goods = store::toInt(k.value(keys::Karta::Kod_Tovar));
            const bool mark = set.checked(QStringLiteral("CheckBoxMetEndKol"));
            const bool warnMin = set.checked(QStringLiteral("CheckBoxKolMin"));
            if (mark || warnMin) {
                store::Query q(s, Db::RedoRazuSpider,
                               QStringLiteral("SELECT SUM(  COALESCE(Karta.Ostatok_Kol_SkladN1, 0) + COALESCE(Karta.Ostatok_Kol_SkladN2, 0)  ) Kol, Tovar.\"Min\" "
                                              "FROM \"KARTA.DB\" Karta INNER JOIN \":BASA:Tovar.DB\" Tovar ON  (Karta.Kod_Tovar = Tovar.Kod) "
                                              "WHERE Karta.Kod_Tovar=:K GROUP BY Tovar.\"Min\""));
                q.setParam(QStringLiteral("K"), goods);
                q.open();
                if (!q.isEmpty()) {
                    const double left = q.asDouble(QStringLiteral("Kol"));
                    const double minimum = q.asDouble(QStringLiteral("Min"));
                    if (left <= 0 && mark) {
                        lineName = set.text(QStringLiteral("EditMetEndKol")) + lineName;
                        store::RecordByCode named(s, keys::Rashod::table, lineCode);
                        named.view.edit();
                        named.view.setValue(keys::Rashod::Name, lineName);
                        named.view.post();
                    }
                    if (warnMin && minimum > left)
                        lowStockWarning = lineName + QStringLiteral(" остаток = ") + quantityText(left) +
                                          QStringLiteral(" < минимума = ") + quantityText(minimum);
                }
            }

            // The serial-number event.
            const QString article = from.article.value_or(store::toText(k.value(keys::Karta::Artikul)));
            if (set.checked(QStringLiteral("CheckBoxLove")) && set.checked(QStringLiteral("CheckBoxNaklad")) &&
                set.number(QStringLiteral("SpinEditTipLove")) > 0 && !article.isEmpty()) {
                store::RecordByCode c(s, keys::Klient::table, client);
                const QDateTime now = platform::Clock::now();
                View love(s, keys::Love::table.db, keys::Love::table);
                love.setIndexFieldNames(keys::Love::Kod);
                love.setRange({-1}, {-1});
                love.open();
                love.append();
                love.setValue(keys::Love::Sn1, article);
                love.setValue(keys::Love::Tip_History, set.number(QStringLiteral("SpinEditTipLove")));
                love.setValue(keys::Love::HistoryPS, QStringLiteral("Изделие ") + lineName + QStringLiteral(" отправлено ") +
                                                               (c.found() ? c.view.asString(keys::Klient::NAME) : QString()));
                love.setValue(keys::Love::Date, now.date());
                love.setValue(keys::Love::Time, now.time());
                love.setValue(keys::Love::Operator, m_ctx.userCode());
                love.setValue(keys::Love::KodSklad, m_ctx.pointCode());
                love.setValue(keys::Love::KodStroki, lineCode);
                love.setValue(keys::Love::KodKlienta, client);
                love.setValue(keys::Love::DateHistory, now.date());
                love.setValue(keys::Love::TimeHistory, now.time());
                love.setValue(keys::Love::KodDokum, invoice);
                love.setValue(keys::Love::NameDok, QStringLiteral("Rashod.db"));
                love.post();
                eventCode = love.postedId();
            }

            // The day list gives up what the line took.
            if (row) {
                View& r = row->view;
                r.edit();
                r.setValue(keys::Evriday::Kol, r.asDouble(keys::Evriday::Kol) - kol);
                r.post();
            }
            tx.commit();
        } catch (...) {
            lowStockWarning.clear();
            eventCode = 0;
            tx.rollback();
            throw;
        }
    }
    return lineCode;
}

// ------------------------------------------------------------------ the starts

qint64 WriteOff::sell(qint64 invoice, qint64 lot, std::optional<double> quantity, int priceNumber)
{
    // Every check before the sale reads one state of the files.
    std::optional<store::ReadGroupAtFirstRead> reads(std::in_place, m_ctx.dm.store());
    const std::optional<LotFacts> facts = lotFacts(lot);
    InvoiceLock lock = InvoiceLock::None;
    bool invoiceFound = false;
    {
        const store::StoredRow header(m_ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table, invoice);
        invoiceFound = header.found();
        if (invoiceFound) lock = lockOf(m_ctx, invoice);
    }
    if (!invoiceFound || !facts) {
        reads.reset();
        // Told only to a user with the right, who learns nothing otherwise.
        if (m_ctx.checkModule(kAddLineRight))
            m_ctx.prompt.inform(kMessage, invoiceFound ? kNotInStock : QStringLiteral("Накладная с кодом %1 не найдена").arg(invoice));
        return 0;
    }
    if (lock != InvoiceLock::None) {
        reads.reset();
        m_ctx.prompt.inform(kMessage, QString::fromUtf8(kLockedMessage));
        return 0;
    }
    if (!admits(Start::Typed, invoice, facts, true, reads)) return 0;
    return writeOff(Start::Typed, invoice, lot, quantity, 0, {}, priceNumber, reads);
}

qint64 WriteOff::addLot(qint64 invoice)
{
    // The checks and the list's lot read one state of the files.
    std::optional<store::ReadGroupAtFirstRead> reads(std::in_place, m_ctx.dm.store());
    if (invoice != 0 && invoiceLocked(invoice)) {
        reads.reset();
        m_ctx.prompt.inform(kMessage, QString::fromUtf8(kLockedMessage));
        return 0;
    }
    if (!admitsListed(Start::Typed, invoice, true, reads)) return 0;
    return writeOffListed(Start::Typed, invoice, std::nullopt, reads);
}

qint64 WriteOff::addWholeLot(qint64 invoice)
{
    // Both rights before the question, as the menu entry checks them.
    if (!m_ctx.checkModule(kWholeLotRight) || !m_ctx.checkModule(kAddLineRight)) return 0;
    if (invoice == 0 || invoiceLocked(invoice)) return 0;
    if (!m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Списать в накладную остаток по товару?"))) return 0;
    std::optional<store::ReadGroupAtFirstRead> reads;
    if (!admitsListed(Start::WholeLot, invoice, true, reads)) return 0;
    return writeOffListed(Start::WholeLot, invoice, std::nullopt, reads);
}

int WriteOff::addAllLots(qint64 invoice)
{
    if (!m_ctx.checkModule(kAllLotsRight) || !m_ctx.checkModule(kAddLineRight)) return 0;
    if (invoice == 0 || invoiceLocked(invoice)) return 0;
    if (!m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Списать в накладную весь остаток по складу?"))) return 0;
    const int every = m_ctx.settings.number(QStringLiteral("SpinEditKolAddRashod"));
    m_ctx.prompt.inform(kMessage, QStringLiteral("Будет предложено добавить [ ") + QString::number(every) +
                                      QStringLiteral(" ] позций в накладную из остатков!"));
    View& list = m_lots.view();
    list.first();
    int added = 0;
    int count = 0;
    QStringList passed;   // the lots that could give nothing
    bool stopped = false;
    while (list.isOpen() && !list.isEmpty() && !list.eof()) {
        ++count;
        // A lot with nothing to give is passed over (it stays in the list);
        // a pass that could give and did not (a refusal, a lock) ends the
        // run rather than repeat it.
        const LotStock stock = readLotStock(list);
        if (stock.available() <= 0) {
            passed << lotStockText(list.asString(keys::Karta::NAME), list.asInt(keys::Karta::Kod), stock);
            list.next();
        } else {
            std::optional<store::ReadGroupAtFirstRead> reads;
            if (!admitsListed(Start::WholeLot, invoice, true, reads) || writeOffListed(Start::WholeLot, invoice, std::nullopt, reads) == 0) {
                stopped = true;
                break;
            }
            ++added;
        }
        if (count == every) {
            if (m_ctx.prompt.askYesNo(kConfirm, QStringLiteral("Прекратить списание?"))) {
                stopped = true;
                break;
            }
            count = 0;
        }
    }
    if (added == 0 && !stopped && !passed.isEmpty())
        m_ctx.prompt.inform(kMessage, QStringLiteral("Ничего не списано — ни одна партия списка не может отдать товар:") + lotLines(passed));
    return added;
}

double WriteOff::addGoodsQuantity(qint64 invoice, qint64 goods, double quantity, double alreadyHeld, LotChoice& lots,
                                  int priceNumber, const LineSource& from)
{
    double added = 0;
    for (;;) {
        const double need = quantity - (heldOnInvoice(invoice, goods) - alreadyHeld);
        if (need <= 0) break;
        const qint64 lot = lots.next(goods);
        if (lot == 0) break;
        std::optional<store::ReadGroupAtFirstRead> reads;
        if (!admits(Start::Automatic, invoice, lotFacts(lot), false, reads)) break;
        const qint64 line = writeOff(Start::Automatic, invoice, lot, need, 0, from, priceNumber, reads);
        if (line == 0) break;   // the pass added nothing: never try the same lot again
        const store::StoredRow l(m_ctx.dm.store(), keys::Rashod::table.db, keys::Rashod::table, line);
        added += l.found() ? l.asDouble(keys::Rashod::Kol) : 0;
    }
    return added;
}

int WriteOff::addProduct(qint64 invoice)
{
    const qint64 goods = m_lots.currentGoods();   // the product stood on, before the list changes order
    if (m_lots.receiptFilter()) m_lots.clearReceiptFilter();
    if (!m_ctx.checkModule(kAddLineRight)) return 0;
    if (invoice == 0) return 0;
    if (invoiceLocked(invoice)) {
        m_ctx.prompt.inform(kMessage, QString::fromUtf8(kLockedMessage));
        return 0;
    }
    if (!checkOperator(m_ctx, invoice)) return 0;
    if (goods == 0) return 0;

    ProductQuantityAsk ask;
    ask.goods = goods;
    {
        store::RecordByCode t(m_ctx.dm.store(), keys::Tovar::table, goods);
        if (t.found()) {
            ask.name = t.view.asString(keys::Tovar::Name);
            ask.price = t.view.asDouble(keys::Tovar::Cena1);
            ask.category = t.view.asInt(keys::Tovar::Kateg_Tovara);
            ask.unit = t.view.asString(keys::Tovar::Ed_Izm);
            ask.packageSize = t.view.asDouble(keys::Tovar::In_Pack);
        }
    }
    // The dialog offers what can leave the lots: never more than their stored
    // remainders add up to, nor more than received − issued lets go.
    const GoodsStock stock = goodsStock(m_ctx, goods);
    ask.remainder = std::min(stock.stored, stock.available);
    if (ask.remainder <= 0) {
        m_ctx.prompt.inform(kMessage, QStringLiteral("Ничего не списано — ни одна партия товара «%1» (код %2) не может отдать товар")
                                              .arg(ask.name.trimmed())
                                              .arg(goods) +
                                          (stock.holdingBack.isEmpty() ? QStringLiteral(".") : QLatin1Char(':') + lotLines(stock.holdingBack)));
        return 0;
    }
    const std::optional<double> q = m_questions.productQuantity(ask);
    if (!q) return 0;
    if (*q > ask.remainder) {
        QString text = QStringLiteral("Недостаточно компонента ") + ask.name + QStringLiteral("с кодом ") + QString::number(goods);
        if (stock.available < stock.stored)
            text += QStringLiteral("\rК списанию доступно %1:").arg(quantityText(ask.remainder)) + lotLines(stock.holdingBack);
        m_ctx.prompt.inform(kMessage, text);
        return 0;
    }
    const int before = int(m_ctx.dm.view(DmView::Rashod).isOpen() ? m_ctx.dm.view(DmView::Rashod).recordCount() : 0);
    DeskOrder deskOrder(m_lots.view());
    addGoodsQuantity(invoice, goods, *q, heldOnInvoice(invoice, goods), deskOrder, m_lots.priceNumber());
    m_lots.refresh();
    View& lines = m_ctx.dm.view(DmView::Rashod);
    if (!lines.isOpen()) return 0;
    lines.refresh();
    lines.last();
    if (!lines.isEmpty()) m_lots.view().locate(keys::Karta::Kod_Tovar, lines.asInt(keys::Rashod::Kod_Tovar1));
    return lines.recordCount() - before;
}

qint64 WriteOff::addFromDayList(qint64 invoice, qint64 row)
{
    View& list = m_lots.view();
    if (invoice == 0 || !list.isOpen() || list.isEmpty()) return 0;
    store::RecordByCode r(m_ctx.dm.store(), keys::Evriday::table, row);
    if (!r.found() || r.view.asDouble(keys::Evriday::Kol) <= 0) return 0;
    if (invoiceLocked(invoice)) {
        m_ctx.prompt.inform(kMessage, QString::fromUtf8(kLockedMessage));
        return 0;
    }
    std::optional<store::ReadGroupAtFirstRead> reads;
    if (!admitsListed(Start::DayList, invoice, true, reads)) return 0;
    LineSource from;
    from.price = r.view.asDouble(keys::Evriday::CenaSkid);
    from.listPrice = from.price;
    from.no = r.view.asDouble(keys::Evriday::No);
    from.nds = r.view.asDouble(keys::Evriday::Nds);
    from.article = QString::number(row);
    from.dayListRow = row;
    return writeOffListed(Start::DayList, invoice, std::nullopt, reads, from);
}

} // namespace lv::sales
