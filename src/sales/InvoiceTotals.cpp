#include "sales/InvoiceTotals.h"

#include "config/Settings.h"
#include "sales/InvoiceMath.h"
#include "sales/Invoices.h"
#include "store/RecordByCode.h"
#include "store/RecordUpdate.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/StoredRow.h"
#include "store/Transaction.h"
#include "store/View.h"
#include "datamodule/rules/Journal.h"
#include "store/schema/Keys.h"

#include <algorithm>
#include <tuple>
#include <vector>

using lv::store::DmView;

namespace lv::sales {

using store::StoreError;
using store::View;
using store::ViewState;
namespace keys = store::keys;
using store::rules::RuleContext;

namespace {

constexpr DmView kJournalView = DmView::Naklad;
const QString kOtherOperator = QStringLiteral("Документ введен другим оператором!");
const QString kProductionLock = QStringLiteral("Данная накладная задействована в производстве изменения недопустимы!");
const QString kSentElsewhereTotals = QStringLiteral("Товар разнесен на другие склады -\rДля возврата верните товар с других складов\r"
                                              "и произведите корректировку цены!");

// ------------------------------------------------------------------ fields

constexpr TotalField kTotalFields[] = {
    {keys::Naklad::SumSkid, &Totals::sumSkid}, {keys::Naklad::Sum_Prodagi, &Totals::sumProdagi},
    {keys::Naklad::SUM_Pokupki, &Totals::sumPokupki}, {keys::Naklad::Dohod, &Totals::dohod},
    {keys::Naklad::NDS10, &Totals::nds10}, {keys::Naklad::SUMN10NDS, &Totals::sumN10Nds},
    {keys::Naklad::NDS20, &Totals::nds20}, {keys::Naklad::SUMN20NDS, &Totals::sumN20Nds},
    {keys::Naklad::SUM0NDS, &Totals::sum0Nds}, {keys::Naklad::NP3BazaSUM, &Totals::np3Baza},
    {keys::Naklad::NP3SUM, &Totals::np3}, {keys::Naklad::NP5BazaSUM, &Totals::np5Baza},
    {keys::Naklad::NP5SUM, &Totals::np5},
};

Totals readTotals(View& header)
{
    Totals t;
    for (const TotalField& f : kTotalFields) t.*f.member = header.asDouble(f.name);
    return t;
}

// Sets the fields whose value differs (an empty field differs from any number).
void writeTotals(View& header, const Totals& t)
{
    for (const TotalField& f : kTotalFields) {
        const QString field = f.name.name();
        if (header.isNull(field) || header.asDouble(field) != t.*f.member) header.setValue(field, t.*f.member);
    }
}

void setIfDifferent(View& v, const QString& field, double value)
{
    if (v.isNull(field) || v.asDouble(field) != value) v.setValue(field, value);
}
void setIfDifferent(View& v, store::FieldKey field, double value) { setIfDifferent(v, field.name(), value); }

// ------------------------------------------------------------------ views by key

// Changes records one at a time by key: its range holds the one record, so
// a post re-reads that record alone rather than a page of its neighbours.
class RecordWriter {
public:
    RecordWriter(store::Store& s, store::TableKey table) : m_view(s, table.db, table)
    {
        m_view.setIndexFieldNames(QStringLiteral("Kod"));
    }

    // The record with this key, in edit.
    View& edit(qint64 code)
    {
        if (!m_view.isOpen()) {
            m_view.setRange({code}, {code});
            m_view.open();
        } else {
            m_view.setRange({code}, {code});
        }
        if (m_view.isEmpty())
            throw StoreError(QStringLiteral("Запись %1 таблицы %2 не найдена").arg(code).arg(m_view.tableName()));
        m_view.edit();
        return m_view;
    }

private:
    View m_view;
};

// One invoice on private views: its header located by key and its lines in
// line order, whatever the desk's views show or filter.
struct Invoice {
    // `withLines` false: the header alone, for an operation on one line.
    Invoice(RuleContext& ctx, qint64 code, bool withLines = true)
        : code(code), header(ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table),
          lines(ctx.dm.store(), keys::Rashod::table.db, keys::Rashod::table),
          lineWriter(ctx.dm.store(), keys::Rashod::table)
    {
        // Each read by its key: a range of one record, never a page of neighbours.
        store::openOnCode(header, keys::Naklad::Kod, code);
        if (code <= 0 || header.isEmpty()) throw StoreError(QStringLiteral("Накладная с кодом %1 не найдена").arg(code));
        if (withLines) {
            lines.setIndexName(QStringLiteral("kod_naklad"));
            lines.setRange({code}, {code});
            lines.open();
        }
        mode.oplata = header.asBool(keys::Naklad::Oplata);
        const qint64 paymentType = header.asInt(keys::Naklad::Met);
        const store::StoredRow met(ctx.dm.store(), keys::Met::table.db, keys::Met::table, paymentType);
        mode.paymentTypeT = met.found() && met.asString(keys::Met::M) == QLatin1String("T");
    }

    qint64 client() { return header.asInt(keys::Naklad::Kod_Klienta); }

    qint64 code;
    View header;
    View lines;              // read in line order; written through lineWriter
    RecordWriter lineWriter;
    TaxMode mode;
};

qint64 invoiceOfLine(RuleContext& ctx, qint64 lineCode)
{
    store::RecordByCode line(ctx.dm.store(), keys::Rashod::table, lineCode);
    if (lineCode <= 0 || !line.found()) throw StoreError(QStringLiteral("Строка накладной с кодом %1 не найдена").arg(lineCode));
    return line.view.asInt(keys::Rashod::Kod_Nakladnoi);
}

void locateLine(Invoice& inv, qint64 lineCode)
{
    if (!inv.lines.locate(keys::Rashod::Kod, lineCode))
        throw StoreError(QStringLiteral("Строка накладной с кодом %1 не найдена").arg(lineCode));
}

bool operatorMatches(RuleContext& ctx, View& header)
{
    if (header.asInt(keys::Naklad::Operator) == ctx.userCode()) return true;
    ctx.prompt.inform(kMessage, kOtherOperator);
    return false;
}

bool productionAllows(RuleContext& ctx, qint64 invoiceCode)
{
    if (!productionPosted(ctx, invoiceCode)) return true;
    ctx.prompt.inform(kMessage, kProductionLock);
    return false;
}

// The line's distribution rows to other trading points: when none was sent
// yet, every one is deleted; when one was, nothing is deleted and false comes
// back with the message shown, as a return refuses.
bool clearDistribution(RuleContext& ctx, qint64 lineCode)
{
    // Most lines have no row (every row has a code above 0): asked of the
    // index, the answer kept while the table stays as it is.
    store::Store& s = ctx.dm.store();
    if (!s.anyFlagged(s.table(keys::SkladR::table.db, keys::SkladR::table), keys::SkladR::KodPrihoda, lineCode, keys::SkladR::Kod))
        return true;
    View rows(s, keys::SkladR::table.db, keys::SkladR::table);
    rows.setIndexName(QStringLiteral("Kpd_Prihoda"));
    rows.setRange({lineCode}, {lineCode});
    rows.open();
    for (rows.first(); !rows.eof(); rows.next()) {
        if (rows.asBool(keys::SkladR::Move_)) {
            ctx.prompt.inform(kMessage, kSentElsewhereTotals);
            return false;
        }
    }
    for (rows.first(); !rows.isEmpty(); rows.first()) rows.remove();
    return true;
}

// KLIENT_.Rashod of the client ± amount, posted at once.
void moveClientTotal(RuleContext& ctx, qint64 clientCode, double amount, const QString& sign)
{
    if (clientCode == 0 || !ctx.settings.checked(QStringLiteral("CheckBoxNakladSumKlient"))) return;
    store::RecordByCode client(ctx.dm.store(), keys::Klient::table, clientCode);
    if (!client.found()) return;
    View& k = client.view;
    const double before = k.asDouble(keys::Klient::Rashod);
    k.edit();
    k.setValue(keys::Klient::Rashod, sign == QLatin1String("-") ? before - amount : before + amount);
    k.post();
}

// ------------------------------------------------------------------ journal and transaction

// One change of the header in the journal: with `text` the journal flag of
// Naklad is raised under that operation text for the change and lowered
// after it; while the flag is up (and the journal kept) the old and new
// header images go to the journal, as the data module's journal rules do
// for the desk's own view. An entry a failure left open goes with the
// failed change.
class HeaderJournal {
public:
    HeaderJournal(RuleContext& ctx, const QString& text) : m_ctx(ctx)
    {
        if (!text.isEmpty()) {
            ctx.operationText = text;
            ctx.journalFlags[kJournalView] = 1;
            m_raised = true;
        }
        m_on = ctx.journalFlag(kJournalView) == 1 && store::rules::journalOn(ctx);
    }
    ~HeaderJournal()
    {
        if (m_raised) m_ctx.journalFlags[kJournalView] = 0;
        if (!m_on) return;
        View& g = m_ctx.dm.view(DmView::Gurnal);
        try {
            if (g.isOpen() && g.state() == ViewState::Insert) g.cancel();
        } catch (...) {
        }
    }
    HeaderJournal(const HeaderJournal&) = delete;
    HeaderJournal& operator=(const HeaderJournal&) = delete;

    bool on() const { return m_on; }
    void open(const QString& image) { store::rules::gurnalOpen(m_ctx, image, 1, m_ctx.pointCode(), 1, 1); }
    void close(const QString& image) { store::rules::gurnalClose(m_ctx, image); }

private:
    RuleContext& m_ctx;
    bool m_raised = false;
    bool m_on = false;
};

// Stores a change of the header, journalled under `text` (HeaderJournal).
void postHeader(RuleContext& ctx, View& header, const QString& text, const std::function<void(View&)>& change)
{
    HeaderJournal journal(ctx, text);
    if (journal.on()) journal.open(store::rules::salesHeaderImage(header));
    header.edit();
    change(header);
    if (journal.on()) journal.close(store::rules::salesHeaderImage(header));
    header.post();
}

// What a run over the lines of a whole invoice moves: the header's totals
// and the client's sales total, kept here while the lines are re-priced and
// stored once after the last (finishRun). Each line moves them as its own
// "$" does, by the same additions in the same order, and its header change
// is journalled as "$" journals it: what is stored, and the journal, are
// what re-pricing the lines one by one leaves.
struct RunTotals {
    Totals totals;                  // the header's, as the lines so far leave them
    bool moved = false;             // a line moved them (the header is stored at the end)
    bool clientRead = false;
    std::optional<double> client;   // the client's sales total as moved so far; none: not kept
    // The lines' new price and sums, written by the line's code with one
    // prepared statement (refused as a view's post would be).
    std::optional<store::RecordUpdate> lines;

    store::RecordUpdate& lineWriter(RuleContext& ctx)
    {
        if (!lines) {
            store::Store& s = ctx.dm.store();
            const store::TableInfo& t = s.table(keys::Rashod::table.db, keys::Rashod::table);
            lines.emplace(s, t, store::RecordUpdate::allFields(t),
                          QStringList{QString(keys::Rashod::CenaSkid), QString(keys::Rashod::SumSkid), QString(keys::Rashod::SumNo)});
        }
        return *lines;
    }
};

// The contribution of one line moving from `old` to `now`, inside a run.
void moveInRun(RuleContext& ctx, Invoice& inv, RunTotals& run, const LineFigures& old, const LineFigures& now, const QString& text)
{
    const Totals before = run.totals;
    addContribution(run.totals, old, inv.mode, -1, Share::PriceDependent);
    addContribution(run.totals, now, inv.mode, +1, Share::PriceDependent);
    // The header as "$" would show it: as stored before the run's first
    // change, then with the totals of the lines before this one.
    const bool storedBefore = !run.moved;
    auto image = [&inv](const Totals* totals) {
        return store::rules::salesHeaderImage([&inv, totals](const QString& field) -> QVariant {
            if (totals)
                for (const TotalField& f : kTotalFields)
                    if (field == f.name.name()) return (*totals).*f.member;
            return inv.header.value(field);
        });
    };
    {
        HeaderJournal journal(ctx, text);
        if (journal.on()) {
            journal.open(image(storedBefore ? nullptr : &before));
            journal.close(image(&run.totals));
        }
    }
    run.moved = true;

    // The client's total, as moveClientTotal moves it: less the old sum, plus the new.
    if (!run.clientRead) {
        run.clientRead = true;
        const qint64 client = inv.client();
        if (client != 0 && ctx.settings.checked(QStringLiteral("CheckBoxNakladSumKlient"))) {
            store::RecordByCode k(ctx.dm.store(), keys::Klient::table, client);
            if (k.found()) run.client = k.view.asDouble(keys::Klient::Rashod);
        }
    }
    if (run.client) {
        *run.client = *run.client - old.sumSkid;
        *run.client = *run.client + now.sumSkid;
    }
}

// Stores what the run moved: the header's totals, then the client's total.
void finishRun(RuleContext& ctx, Invoice& inv, const RunTotals& run)
{
    if (!run.moved) return;
    inv.header.edit();
    writeTotals(inv.header, run.totals);
    inv.header.post();
    if (!run.client) return;
    store::RecordByCode k(ctx.dm.store(), keys::Klient::table, inv.client());
    if (!k.found()) return;
    k.view.edit();
    k.view.setValue(keys::Klient::Rashod, *run.client);
    k.view.post();
}

// Runs `work` as one transaction of the store; commits what it did unless
// it throws. The store tells the open views what it wrote.
template <class Work>
auto transact(RuleContext& ctx, Work&& work)
{
    store::Transaction tx(ctx.dm.store());
    auto result = work();
    tx.commit();
    return result;
}

// ------------------------------------------------------------------ the operations' cores

struct Reprice {
    std::optional<double> price;                               // none: the stored price
    QString journalText = QStringLiteral("Смена цены продажи");
    bool warnLowPrice = true;
    QVariant date;                                             // the line's new Data, when valid
    RunTotals* run = nullptr;                                  // a whole invoice's: totals stored after its last line
};

// "$" on the line `inv.lines` stands on, inside an open transaction.
bool repriceIn(RuleContext& ctx, Invoice& inv, const Reprice& r)
{
    View& line = inv.lines;
    const qint64 code = line.asInt(keys::Rashod::Kod);
    const bool sent = !ctx.settings.checked(QStringLiteral("CheckBoxBlokRecalk")) && !clearDistribution(ctx, code);
    const bool dateChanges = r.date.isValid() && line.value(keys::Rashod::Data) != r.date;
    auto storeDate = [&] {
        if (!dateChanges) return;
        View& w = inv.lineWriter.edit(code);
        w.setValue(keys::Rashod::Data, r.date);
        w.post();
    };
    if (sent) {
        storeDate();
        return false;
    }

    const LineFigures old = lineFigures(line);
    LineFigures now = old;
    now.cenaSkid = r.price.value_or(old.cenaSkid);
    if (r.warnLowPrice && ctx.settings.checked(QStringLiteral("CheckBoxSos")) && old.cena >= now.cenaSkid)
        ctx.prompt.inform(QStringLiteral("Будьте внимательны - не продешивите!"),
                          QStringLiteral("Цена продажи ниже или равна цене закупки!"));
    const LineSums sums = lineSums(now.kol, now.cenaSkid, now.no, inv.mode.oplata);
    now.sumSkid = sums.sumSkid;
    now.sumNo = sums.sumNo;
    if (now.cenaSkid == old.cenaSkid && now.sumSkid == old.sumSkid && now.sumNo == old.sumNo) {
        // Nothing is stale: the totals stay exactly as they are.
        storeDate();
        return true;
    }

    if (r.run) {
        moveInRun(ctx, inv, *r.run, old, now, r.journalText);
    } else {
        Totals t = readTotals(inv.header);
        addContribution(t, old, inv.mode, -1, Share::PriceDependent);
        addContribution(t, now, inv.mode, +1, Share::PriceDependent);
        postHeader(ctx, inv.header, r.journalText, [&t](View& h) { writeTotals(h, t); });
        moveClientTotal(ctx, inv.client(), old.sumSkid, QStringLiteral("-"));
        moveClientTotal(ctx, inv.client(), now.sumSkid, QStringLiteral("+"));
    }

    if (r.run && !dateChanges) {
        // The same values a post of the three fields stores.
        store::RecordUpdate& w = r.run->lineWriter(ctx);
        if (!w.read(code)) throw StoreError(QStringLiteral("Строка накладной с кодом %1 не найдена").arg(code));
        w.write({now.cenaSkid, now.sumSkid, now.sumNo});
        return true;
    }
    View& w = inv.lineWriter.edit(code);
    setIfDifferent(w, keys::Rashod::CenaSkid, now.cenaSkid);
    setIfDifferent(w, keys::Rashod::SumSkid, now.sumSkid);
    setIfDifferent(w, keys::Rashod::SumNo, now.sumNo);
    if (dateChanges) w.setValue(keys::Rashod::Data, r.date);
    w.post();
    return true;
}

// The full recalculation inside an open transaction.
void recalculateIn(RuleContext& ctx, Invoice& inv, bool switchMode)
{
    const double oldSum = inv.header.asDouble(keys::Naklad::SumSkid);
    TaxMode mode = inv.mode;
    if (switchMode) mode.oplata = !mode.oplata;

    struct Stored {
        qint64 code;
        LineFigures figures;
        bool modeKept;   // the line's Oplata is already the invoice's
    };
    std::vector<Stored> stored;
    std::vector<LineFigures> lines;
    inv.lines.refresh();   // lines written before in this operation are read as stored
    for (inv.lines.first(); !inv.lines.eof(); inv.lines.next()) {
        const bool modeKept = !inv.lines.isNull(keys::Rashod::Oplata) &&
                              inv.lines.asBool(keys::Rashod::Oplata) == mode.oplata;
        stored.push_back({inv.lines.asInt(keys::Rashod::Kod), lineFigures(inv.lines), modeKept});
        lines.push_back(stored.back().figures);
    }
    const Totals totals = recalculate(lines, mode);

    // Only lines whose sums or sales tax mode change are written.
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineFigures& was = stored[i].figures;
        const LineFigures& now = lines[i];
        if (was.sumSkid == now.sumSkid && was.sumNo == now.sumNo && stored[i].modeKept) continue;
        View& w = inv.lineWriter.edit(stored[i].code);
        setIfDifferent(w, keys::Rashod::SumSkid, now.sumSkid);
        setIfDifferent(w, keys::Rashod::SumNo, now.sumNo);
        w.setValue(keys::Rashod::Oplata, mode.oplata);
        w.post();
    }

    // Switching the mode is the button's own change; keeping it is journalled.
    postHeader(ctx, inv.header, switchMode ? QString() : QStringLiteral("Пересчет НСП"), [&](View& h) {
        writeTotals(h, totals);
        if (switchMode) h.setValue(keys::Naklad::Oplata, mode.oplata);
    });
    inv.mode = mode;
    moveClientTotal(ctx, inv.client(), oldSum, QStringLiteral("-"));
    moveClientTotal(ctx, inv.client(), totals.sumSkid, QStringLiteral("+"));
}

} // namespace

// ====================================================================== operations

std::span<const TotalField> totalFields()
{
    return kTotalFields;
}

// ------------------------------------------------------------------ a sale's totals without views

struct SaleTotals::Writers {
    store::RecordUpdate header;
    store::RecordUpdate client;
};

namespace {

QStringList totalFieldNames()
{
    QStringList names;
    for (const TotalField& f : kTotalFields) names << QString(f.name);
    return names;
}

} // namespace

SaleTotals::SaleTotals(RuleContext& ctx) : m_ctx(ctx)
{
    store::Store& s = ctx.dm.store();
    const store::TableInfo& header = s.table(keys::Naklad::table.db, keys::Naklad::table);
    const store::TableInfo& client = s.table(keys::Klient::table.db, keys::Klient::table);
    // Whole records: read from the store's kept images and kept as written,
    // so the views told of the sale take them without reading them again.
    m_writers.reset(new Writers{store::RecordUpdate(s, header, store::RecordUpdate::allFields(header), totalFieldNames()),
                                store::RecordUpdate(s, client, store::RecordUpdate::allFields(client), {QString(keys::Klient::Rashod)})});
}

SaleTotals::~SaleTotals() = default;

bool SaleTotals::readHeader(qint64 invoice)
{
    return invoice > 0 && m_writers->header.read(invoice);
}

const store::RecordUpdate& SaleTotals::header() const
{
    return m_writers->header;
}

void SaleTotals::add(const LineFigures& line)
{
    // Invariants: as moveLineContribution(+1), whose views this replaces:
    // the header's totals move by the line's whole contribution, the
    // change is journalled "Добавление товара" while the journal is kept,
    // the client's total moves by the line sum; all inside the caller's
    // transaction, each record refused when another copy holds or changed it.
    RuleContext& ctx = m_ctx;
    store::RecordUpdate& h = m_writers->header;
    TaxMode mode;
    mode.oplata = store::toBool(h.value(keys::Naklad::Oplata));
    const store::StoredRow met(ctx.dm.store(), keys::Met::table.db, keys::Met::table, store::toInt(h.value(keys::Naklad::Met)));
    mode.paymentTypeT = met.found() && met.asString(keys::Met::M) == QLatin1String("T");
    Totals t;
    for (const TotalField& f : kTotalFields) t.*f.member = store::toDouble(h.value(f.name));
    addContribution(t, line, mode, +1);
    QVariantList values;
    for (const TotalField& f : kTotalFields) values << t.*f.member;

    // The journal, as postHeader keeps it for a header posted through a view.
    HeaderJournal journal(ctx, QStringLiteral("Добавление товара"));
    if (journal.on()) {
        const auto stored = [&h](const QString& field) { return h.value(field); };
        journal.open(store::rules::salesHeaderImage(stored));
        const auto written = [&](const QString& field) -> QVariant {
            for (const TotalField& f : kTotalFields)
                if (field == QString(f.name)) return t.*f.member;
            return h.value(field);
        };
        journal.close(store::rules::salesHeaderImage(written));
    }
    h.write(values);

    const qint64 client = store::toInt(h.value(keys::Naklad::Kod_Klienta));
    if (client == 0 || !ctx.settings.checked(QStringLiteral("CheckBoxNakladSumKlient"))) return;
    store::RecordUpdate& c = m_writers->client;
    if (!c.read(client)) return;
    c.write({store::toDouble(c.value(keys::Klient::Rashod)) + line.sumSkid});
}

void moveLineContribution(RuleContext& ctx, qint64 lineCode, int sign)
{
    // Invariants:
    //  - the header's totals move by exactly the line's contribution as
    //    stored (sums, VAT parts by rate, sales tax by rate, purchase,
    //    price-list and income), added for sign +1 and subtracted for -1;
    //  - the client's sales total moves by the line sum in the caller's
    //    transaction (CheckBoxNakladSumKlient, invoice with a client);
    //  - no check of operator or locks: the caller that adds or returns
    //    the line has made them.
    const store::StoredRow stored(ctx.dm.store(), keys::Rashod::table.db, keys::Rashod::table, lineCode);
    if (lineCode <= 0 || !stored.found()) throw StoreError(QStringLiteral("Строка накладной с кодом %1 не найдена").arg(lineCode));
    const LineFigures line = lineFigures(stored);
    Invoice inv(ctx, stored.asInt(keys::Rashod::Kod_Nakladnoi), false);
    Totals t = readTotals(inv.header);
    addContribution(t, line, inv.mode, sign);
    postHeader(ctx, inv.header, sign < 0 ? QStringLiteral("Удаление товара") : QStringLiteral("Добавление товара"),
               [&t](View& h) { writeTotals(h, t); });
    moveClientTotal(ctx, inv.client(), line.sumSkid, sign < 0 ? QStringLiteral("-") : QStringLiteral("+"));
}

void applyLineContribution(RuleContext& ctx, qint64 lineCode, int sign)
{
    transact(ctx, [&] {
        moveLineContribution(ctx, lineCode, sign);
        return true;
    });
}

bool repriceLine(RuleContext& ctx, qint64 lineCode, std::optional<double> newPrice)
{
    // Invariants:
    //  - refused with nothing changed for another operator's invoice or an
    //    invoice whose production is posted to stock; refused with nothing
    //    deleted when a distribution row of the line was already sent, unless
    //    CheckBoxBlokRecalk is set (otherwise the unsent rows are deleted);
    //  - the line's SumSkid and SumNo are those of its (new) price under the
    //    invoice's sales tax mode;
    //  - the header's price-dependent totals (sales tax, VAT, SUM0NDS,
    //    SumSkid, Dohod) lose the line's old contribution and gain the new
    //    one; SUM_Pokupki and Sum_Prodagi stay; journalled "Смена цены продажи";
    //  - the client's sales total moves by new − old line sum;
    //  - with nothing stale (same price and sums) nothing is written.
    return transact(ctx, [&] {
        Invoice inv(ctx, invoiceOfLine(ctx, lineCode));
        if (!operatorMatches(ctx, inv.header) || !productionAllows(ctx, inv.code)) return false;
        locateLine(inv, lineCode);
        Reprice r;
        r.price = newPrice;
        return repriceIn(ctx, inv, r);
    });
}

bool repriceEditedLine(RuleContext& ctx, View& line)
{
    // Invariants: as repriceLine; other fields typed into the desk's line
    // are stored as typed, the price as the re-pricing's new price.
    if (!line.isOpen()) return false;
    if (line.state() == ViewState::Insert) line.post();
    if (line.isEmpty()) return false;
    const qint64 code = line.asInt(keys::Rashod::Kod);
    const double price = line.asDouble(keys::Rashod::CenaSkid);
    if (line.state() == ViewState::Edit) {
        // The stored price is the one the re-pricing starts from.
        store::RecordByCode stored(ctx.dm.store(), keys::Rashod::table, code);
        if (stored.found()) line.setValue(keys::Rashod::CenaSkid, stored.view.value(keys::Rashod::CenaSkid));
        line.post();
    }
    return repriceLine(ctx, code, price);
}

bool changePriceByPercent(RuleContext& ctx, qint64 lineCode, double percent, bool increase)
{
    // Invariants: the new price comes from the line's price-list price, so
    // repeating the change does not compound; it is rounded to money; the
    // totals follow by repriceLine; a negative percent changes nothing.
    if (percent < 0) return false;
    {
        Invoice inv(ctx, invoiceOfLine(ctx, lineCode));
        if (!operatorMatches(ctx, inv.header)) return false;
    }
    double price = 0;
    {
        store::RecordByCode line(ctx.dm.store(), keys::Rashod::table, lineCode);
        if (!line.found()) return false;
        price = priceByPercent(line.view.asDouble(keys::Rashod::Cena_Prodagi), percent, increase);
    }   // closed before the re-pricing writes the line
    return repriceLine(ctx, lineCode, price);
}

bool repriceInvoice(RuleContext& ctx, qint64 invoiceCode, const LinePricing& pricing, const QString& journalText, bool listSum,
                    const std::function<void(int line, int count)>& progress)
{
    // Invariants: as repriceLine for each line priced; one transaction for
    // the whole invoice; a line's Cena_Prodagi is written before its "$".
    return transact(ctx, [&] {
        Invoice inv(ctx, invoiceCode);
        if (!operatorMatches(ctx, inv.header) || !productionAllows(ctx, inv.code)) return false;
        RunTotals run;
        run.totals = readTotals(inv.header);
        Reprice r;
        r.journalText = journalText;
        r.warnLowPrice = false;
        r.run = &run;
        const int count = inv.lines.recordCount();
        int number = 0;
        double listTotal = 0;
        for (inv.lines.first(); !inv.lines.eof(); inv.lines.next()) {
            if (const std::optional<LinePrice> p = pricing(inv.lines)) {
                if (p->listPrice && inv.lines.asDouble(keys::Rashod::Cena_Prodagi) != *p->listPrice) {
                    View& w = inv.lineWriter.edit(inv.lines.asInt(keys::Rashod::Kod));
                    w.setValue(keys::Rashod::Cena_Prodagi, *p->listPrice);
                    w.post();
                }
                r.price = p->price;
                repriceIn(ctx, inv, r);
                listTotal += p->listPrice.value_or(inv.lines.asDouble(keys::Rashod::Cena_Prodagi)) * inv.lines.asDouble(keys::Rashod::Kol);
            } else {
                listTotal += inv.lines.asDouble(keys::Rashod::Cena_Prodagi) * inv.lines.asDouble(keys::Rashod::Kol);
            }
            if (progress) progress(++number, count);
        }
        finishRun(ctx, inv, run);
        if (listSum && inv.header.asDouble(keys::Naklad::Sum_Prodagi) != listTotal)
            postHeader(ctx, inv.header, journalText, [listTotal](View& h) { h.setValue(keys::Naklad::Sum_Prodagi, listTotal); });
        return true;
    });
}

bool recalculateInvoice(RuleContext& ctx, qint64 invoiceCode, Recalc how)
{
    // Invariants:
    //  - refused with nothing changed for another operator's invoice, and
    //    when started by the button or a printing command for an invoice
    //    whose production is posted to stock;
    //  - "в/+" inverts Oplata on the header and copies it into every line;
    //    otherwise Oplata stays and the change is journalled "Пересчет НСП";
    //  - every line's sums are rederived from its price and the mode (sales
    //    tax only at 3 % and 5 %) and the thirteen totals are rebuilt from
    //    the lines alone: they equal the sum of the lines' contributions;
    //    Payment, SUM_Sertifikat and the bonus fields stay;
    //  - the client's sales total moves by new − old invoice sum.
    return transact(ctx, [&] {
        Invoice inv(ctx, invoiceCode);
        if (!operatorMatches(ctx, inv.header)) return false;
        if (how != Recalc::Keep && !productionAllows(ctx, inv.code)) return false;
        recalculateIn(ctx, inv, how == Recalc::Switch);
        return true;
    });
}

bool removeVat(RuleContext& ctx, qint64 invoiceCode)
{
    // Invariants: only with module right 11, for the invoice's own operator
    // and an unlocked invoice; every line's Nds becomes 0, so after the full
    // recalculation SUM0NDS holds the whole invoice sum and the VAT totals
    // are 0; all in the recalculation's transaction.
    if (!ctx.checkModule(11)) return false;
    return transact(ctx, [&] {
        Invoice inv(ctx, invoiceCode);
        if (!operatorMatches(ctx, inv.header)) return false;
        if (inv.header.asDouble(keys::Naklad::KodPoruch) != 0) return false;   // a commission or the manual lock
        for (inv.lines.first(); !inv.lines.eof(); inv.lines.next()) {
            if (inv.lines.asDouble(keys::Rashod::Nds) == 0 && !inv.lines.isNull(keys::Rashod::Nds)) continue;
            View& w = inv.lineWriter.edit(inv.lines.asInt(keys::Rashod::Kod));
            w.setValue(keys::Rashod::Nds, 0);
            w.post();
        }
        recalculateIn(ctx, inv, false);
        return true;
    });
}

int recalculateAllInvoices(RuleContext& ctx, std::span<const qint64> codes,
                           const std::function<void(int recordNumber, int count)>& progress)
{
    // Invariants:
    //  - only with module right 231; the invoices are those named (the
    //    desk's invoice list as the desk passes it), in that order;
    //  - every line of an invoice its operator may change and whose
    //    production is not posted is re-priced at its own price as "$" does,
    //    journalled "Пересчет дохода", without the low-price warning; every
    //    line takes its invoice's Data;
    //  - one transaction for the whole run: a failure leaves every invoice,
    //    line and client as it was.
    if (!ctx.checkModule(231)) return 0;

    return transact(ctx, [&] {
        const int count = int(codes.size());
        for (int i = 0; i < count; ++i) {
            Invoice inv(ctx, codes[size_t(i)]);
            const bool allowed = operatorMatches(ctx, inv.header) && productionAllows(ctx, inv.code);
            const QVariant date = inv.header.value(keys::Naklad::Data);
            Reprice r;
            r.journalText = QStringLiteral("Пересчет дохода");
            r.warnLowPrice = false;
            r.date = date;
            for (inv.lines.first(); !inv.lines.eof(); inv.lines.next()) {
                if (allowed) {
                    repriceIn(ctx, inv, r);
                } else if (inv.lines.value(keys::Rashod::Data) != date) {
                    View& w = inv.lineWriter.edit(inv.lines.asInt(keys::Rashod::Kod));
                    w.setValue(keys::Rashod::Data, date);
                    w.post();
                }
            }
            if (progress) progress(i + 1, count);
        }
        return count;
    });
}

void klientRashodEdit(RuleContext& ctx, qint64 clientCode, double amount, const QString& sign)
{
    // Invariants: KLIENT_.Rashod of the client moves by exactly `amount`
    // and is posted at once (no edit is left open); nothing happens while
    // CheckBoxNakladSumKlient is off, for client 0 or a missing client.
    transact(ctx, [&] {
        moveClientTotal(ctx, clientCode, amount, sign);
        return true;
    });
}

} // namespace lv::sales
