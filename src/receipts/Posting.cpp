/*
 * Moves receipt rows (SkladRow records, each tied by KodPrihoda to a Detail line) into a point and
 * takes them back again. A row sent to this point gets a Karta lot and has Move_ set. A row sent
 * to another point gets a receiving document, line, row and lot written into that point's schema.
 * Returns check that nothing was issued from those records and then remove them. When one
 * transaction cannot cover both schemas, acrossPoints records a store::Intent under a hold, does
 * the work, and then calls settle. settle sets Move_ from whether the copy exists there, so a
 * crash between the two files is later resolved by settle or settleInterrupted.
 */
#include "receipts/Posting.h"

#include "receipts/ReceiptLines.h"
#include "receipts/ReceiptViews.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/Clock.h"
#include "platform/Money.h"
#include "platform/PathMapper.h"
#include "stock/PriceToStock.h"
#include "store/Intents.h"
#include "store/RecordByCode.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "store/Transaction.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QDate>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>
#include "platform/Prompt.h"

namespace lv::receipts {

namespace {

using store::View;
using namespace store::keys;

// Heads the message listing faultsOf's results, each on its own line after a '\r'.
const QString kParameterFaults = QStringLiteral("Ошибка параметров товара:");
// The kinds of intent a send and a return into another point record.
const QString kSend = QStringLiteral("send");
// acrossPoints compares a kind only with kSend, so any other kind runs in the return direction.
const QString kReturn = QStringLiteral("return");

// Callers pass an empty Place for this database's tables and `there` for another point's schema.
auto where(store::Store& s, const Place& at, store::TableKey table, const QString& field, const QVariant& value)
{
    return recordsWhere(s, at, table, field, value);
}
// Lets callers pass a FieldKey where a field name is expected.
auto where(store::Store& s, const Place& at, store::TableKey table, store::FieldKey field, const QVariant& value) { return where(s, at, table, field.name(), value); }

double num(View& v, const QString& field) { return v.asDouble(field); }
double num(View& v, store::FieldKey field) { return num(v, field.name()); }
// Every sum written here goes through this rounding, so products such as Kol times price are
// stored already rounded.
double money(double v) { return platform::roundMoney(v); }

// Sets `field` of `to` from `from` where both tables have it.
void carry(View& to, View& from, const QString& field, const QString& fromField = {})
{
    // An empty fromField means the field has the same name on both sides.
    const QString source = fromField.isEmpty() ? field : fromField;
    // A field missing on either side is skipped without error. This lets one field list serve
    // tables whose columns differ.
    if (to.fieldIndex(field) >= 0 && from.fieldIndex(source) >= 0) to.setValue(field, from.value(source));
}
void carry(View& to, View& from, store::FieldKey field) { carry(to, from, field.name()); }

// The fields a lot takes from its receipt line.
const store::FieldKey kLineFieldsIntoLot[] = {Karta::Kod_Tovar, Karta::Kod_Kategorii, Karta::NAME,     Karta::Ci,
                                      Karta::Nds,       Karta::No,            Karta::Orig_pak, Karta::KodTD,
                                      Karta::Artikul,   Karta::Artikul1C,     Karta::Cross,    Karta::Country,
                                      Karta::Data_Max,  Karta::Data_Min,      Karta::Data};

// A new lot of row `row` (of line `line`) in `lots`, as a send creates it:
// its whole quantity in the second column set, valued at the sale price.
void appendLot(View& lots, View& line, View& row)
{
    // Example: Kol 3 and CenaProdag 12.5 give a sum of 37.5, stored in Sum_All, Sum_SkladN2 and
    // Ostatok_Sum_SkladN2.
    const double kol = num(row, SkladRow::Kol);
    const double price = num(row, SkladRow::CenaProdag);
    const double sum = money(kol * price);
    lots.append();
    // Copied fields come first. The explicit values below overwrite any field both steps set.
    for (const store::FieldKey f : kLineFieldsIntoLot) carry(lots, line, f);
    lots.setValue(Karta::KodPrihoda, row.asInt(SkladRow::Kod));
    lots.setValue(Karta::Sklad, row.asInt(SkladRow::Sklad));
    lots.setValue(Karta::Nakladnaj, line.asInt(Detail::Nakladnaj));
    lots.setValue(Karta::Kod_Postavshika, line.asInt(Detail::Kod_Postavshika));
    // Cena and N_Zakaz are taken from the line's Rashod_Sum_SkladN1 and Kol_SkladN1 as they stand.
    lots.setValue(Karta::Cena, line.value(Detail::Rashod_Sum_SkladN1));
    lots.setValue(Karta::Cena_Pokup, line.value(Detail::Cena_Pokup));
    lots.setValue(Karta::Cena_Prodag, price);
    lots.setValue(Karta::N_Zakaz, line.value(Detail::Kol_SkladN1));
    lots.setValue(Karta::Kol_All, kol);
    lots.setValue(Karta::Sum_All, sum);
    // The received and remaining N2 figures both equal the whole Kol. Until something is issued,
    // this is exactly what untouched checks for.
    lots.setValue(Karta::Kol_SkladN2, kol);
    lots.setValue(Karta::Ostatok_Kol_SkladN2, kol);
    lots.setValue(Karta::Sum_SkladN2, sum);
    lots.setValue(Karta::Ostatok_Sum_SkladN2, sum);
    // The N1 columns and the N2 issue columns start at zero, so the lot's rest lies only in the N2
    // columns.
    for (const store::FieldKey f : {Karta::Kol_SkladN1, Karta::Sum_SkladN1, Karta::Rashod_Kol_SkladN1, Karta::Rashod_Sum_SkladN1,
                             Karta::Ostatok_Kol_SkladN1, Karta::Ostatok_Sum_SkladN1, Karta::Rashod_Kol_SkladN2,
                             Karta::Rashod_Sum_SkladN2})
        lots.setValue(f, 0);
    lots.setValue(Karta::Met_Raznoski, true);
    lots.setValue(Karta::Time_, platform::Clock::time());
    lots.post();
}

// Nothing was issued from the lot: what it holds and what it received are
// both the row's quantity.
bool untouched(View& lot, double rowKol)
{
    // The rest and the received amount are each summed over both column sets.
    const double now = num(lot, Karta::Ostatok_Kol_SkladN1) + num(lot, Karta::Ostatok_Kol_SkladN2);
    const double received = num(lot, Karta::Kol_SkladN1) + num(lot, Karta::Kol_SkladN2);
    // Rounding to 6 decimals absorbs floating error. Example: row Kol 5, rest 5, received 5 gives
    // true. After 2 are issued the rest is 3, so 3 - 5 is -2 and the result is false.
    return platform::roundDecimal(now - rowKol, 6) == 0 && platform::roundDecimal(received - rowKol, 6) == 0;
}


} // namespace

// Only references are kept, so the context and the path mapper must outlive this object.
Posting::Posting(RuleContext& ctx, const platform::PathMapper& paths) : m_ctx(ctx), m_paths(paths) {}

// ------------------------------------------------------------------ checks

QStringList Posting::faultsOf(View& rowView, View& lineView)
{
    // Every failing check is reported, not only the first, in the order of the table below.
    View* row = &rowView;
    View* line = &lineView;
    QStringList faults;
    const struct {
        bool failed;
        const char* text;
    } checks[] = {
        {line->asInt(Detail::Sklad) == 0, "№ склада"},
        {line->asInt(Detail::Kod) == 0, "КОД строки!"},
        {line->asInt(Detail::Kod_Tovar) == 0, "КОД ТОВАРА!"},
        {line->asInt(Detail::Kod_Kategorii) == 0, "КОД категории товара!"},
        {line->asInt(Detail::Nakladnaj) == 0, "КОД накладной!"},
        {line->asInt(Detail::Kod_Postavshika) == 0, "КОД поставщика!"},
        {line->value(Detail::Data).isNull(), "Дата строки!"},
        {line->asString(Detail::NAME).isEmpty(), "Наименование товара!"},
        {num(*line, Detail::Cena_Pokup) == 0, "Цена покупки=0!"},
        {num(*line, Detail::Kol_All) == 0, "Количество товара=0"},
        {num(*line, Detail::Sum_All) == 0, "Сумма товара=0"},
        {line->asString(Detail::Ci).isEmpty(), "Отсутствует ед.изм. строки!"},
        {num(*row, SkladRow::CenaProdag) == 0, "Нет Цены в строке склада!"},
        {num(*row, SkladRow::Kol) == 0, "Нет Количества в строке склада!"},
    };
    // The texts are UTF-8 literals, decoded one by one as they are collected.
    for (const auto& c : checks)
        if (c.failed) faults << QString::fromUtf8(c.text);
    return faults;
}

// ------------------------------------------------------------------ distribution

QString Posting::finishDistribution(qint64 lineCode)
{
    // An empty result means refused or nothing to do. Any other result is the text to show the
    // person.
    if (!m_ctx.checkModule(kPostRight)) return {};
    store::Store& s = m_ctx.dm.store();
    auto line = store::recordByCode(s, Detail::table, lineCode);
    if (!line) return {};
    auto rows = where(s, {}, SkladRow::table, SkladRow::KodPrihoda, lineCode);
    // A line already marked Old that has rows has been finished before, so nothing is repeated. An
    // Old line with no rows still goes through the count below.
    if (line->asBool(Detail::Old) && !rows->isEmpty()) return {};
    double distributed = 0;
    for (rows->first(); !rows->eof(); rows->next()) distributed += num(*rows, SkladRow::Kol);
    const double k = num(*line, Detail::Kol_All);
    // Example: Kol_All 10 with rows of 4 and 6 gives a rest of 0, so the line is finished. Rows of
    // 4 and 5 give 1, returned as kUndistributed followed by "1". Rows of 7 and 6 give -3, which
    // is reported as over-distributed.
    const double rest = platform::roundDecimal(k - distributed, 6);
    if (rest < 0) {
        m_ctx.prompt.inform(platform::kMessageCaption, QString::fromUtf8(kOverDistributed));
        return {};
    }
    if (rest > 0) return QString::fromUtf8(kUndistributed) + store::toText(rest);
    // With no rows and a Kol_All of 0 the rest is 0, but there is nothing to send.
    if (k <= 0) return {};
    // Old is committed in its own transaction before any row is sent, because sendRow refuses rows
    // whose line is not Old.
    if (!atomically(m_ctx, [&] {
            storeField(*line, Detail::Old, true);
            return true;
        }))
        return {};
    // The number of rows sent is not checked. Rows refused here keep Move_ false and can be sent
    // again later.
    sendLine(lineCode);
    return QString::fromUtf8(kDistributed);
}

// ------------------------------------------------------------------ sending

bool Posting::sendRow(qint64 rowCode)
{
    if (!m_ctx.checkModule(kPostRight)) return false;
    store::Store& s = m_ctx.dm.store();
    auto row = store::recordByCode(s, SkladRow::table, rowCode);
    if (!row) return false;
    auto line = store::recordByCode(s, Detail::table, row->asInt(SkladRow::KodPrihoda));
    // Refuses a row whose line is missing or not yet Old, and a row already marked Move_.
    if (!line || !line->asBool(Detail::Old) || row->asBool(SkladRow::Move_)) return false;
    if (const QStringList faults = faultsOf(*row, *line); !faults.isEmpty()) {
        m_ctx.prompt.inform(platform::kMessageCaption, kParameterFaults + QLatin1Char('\r') + faults.join(QLatin1Char('\r')));
        return false;
    }
    // A row whose Sklad is this point is posted here. Any other Sklad is copied into that point's
    // file.
    const int point = int(row->asInt(SkladRow::Sklad));
    if (point == m_ctx.pointCode()) {
        // The lot, the Move_ mark, the catalogue prices, the revaluation, the history record and
        // the renaming all share one transaction.
        return atomically(m_ctx, [&] {
            auto lots = appendView(s, {}, Karta::table);
            appendLot(*lots, *line, *row);
            storeField(*row, SkladRow::Move_, true);
            const double price = num(*row, SkladRow::CenaProdag);
            // The catalogue follows the receipt where the settings ask.
            auto goods = store::recordByCode(s, Tovar::table, line->asInt(Detail::Kod_Tovar));
            // Cena1 is written only when it differs from the sale price at 4 decimals. Example:
            // 10.00004 against 10 is left alone.
            if (goods && m_ctx.settings.checked(QStringLiteral("CheckBoxPrihodOstTovarSinhroCenaProdag")) &&
                platform::roundDecimal(num(*goods, Tovar::Cena1) - price, 4) != 0)
                storeField(*goods, Tovar::Cena1, price);
            // Cena11 follows the line's purchase price under the same 4-decimal test.
            if (goods && m_ctx.settings.checked(QStringLiteral("CheckBoxSinhroCena_UE")) &&
                platform::roundDecimal(num(*goods, Tovar::Cena11) - num(*line, Detail::Cena_Pokup), 4) != 0)
                storeField(*goods, Tovar::Cena11, line->value(Detail::Cena_Pokup));
            // Older lots of the goods move to the new price where the settings ask.
            const bool up = m_ctx.settings.checked(QStringLiteral("CheckBoxPrihodSkladDoocenka"));
            const bool down = m_ctx.settings.checked(QStringLiteral("CheckBoxPrihodSkladUcenka"));
            // With only the raise setting checked, down is passed as false.
            if (up || down) stock::revalueLots(s, line->asInt(Detail::Kod_Tovar), price, down);
            addHistory(*row, *line);
            // renameRest may ask the person yes or no for each lot while this transaction is open.
            renameRest(*line);
            return true;
        });
    }
    // The other point's file is attached before the transaction: the engine
    // cannot attach a file inside one.
    QString dir;
    // pointSchema also fills dir, which acrossPoints records in the intent.
    const std::optional<QString> schema = pointSchema(point, dir);
    if (!schema) return false;
    // The work callback gets markRow from acrossPoints. It is true only when one transaction
    // covers both schemas.
    return acrossPoints(kSend, rowCode, point, dir, *schema,
                        [&](View& r, bool markRow) { return sendElsewhere(r, *line, point, *schema, markRow); });
}

// Returns how many rows were sent. It returns 0, with a message, when the line has no rows.
int Posting::sendLine(qint64 lineCode)
{
    if (!m_ctx.checkModule(kPostRight)) return 0;
    auto rows = where(m_ctx.dm.store(), {}, SkladRow::table, SkladRow::KodPrihoda, lineCode);
    std::vector<qint64> codes;
    // The codes are collected first, so every send looks its row up afresh rather than relying on
    // this view while sends write to the same table.
    for (rows->first(); !rows->eof(); rows->next()) codes.push_back(rows->asInt(SkladRow::Kod));
    if (codes.empty()) {
        m_ctx.prompt.inform(platform::kMessageCaption, QString::fromUtf8(kNoRows));
        return 0;
    }
    int sent = 0;
    // Each row is sent on its own, so one refused row does not stop the others.
    for (qint64 c : codes) sent += sendRow(c) ? 1 : 0;
    return sent;
}

// Returns the sum of sendLine's counts. A document with no lines gives 0 and no message.
int Posting::sendDocument(qint64 document)
{
    if (!m_ctx.checkModule(kPostRight)) return 0;
    auto lines = where(m_ctx.dm.store(), {}, Detail::table, Detail::Nakladnaj, document);
    std::vector<qint64> codes;
    for (lines->first(); !lines->eof(); lines->next()) codes.push_back(lines->asInt(Detail::Kod));
    int sent = 0;
    for (qint64 c : codes) sent += sendLine(c);
    return sent;
}

} // namespace lv::receipts

namespace lv::receipts {

namespace {

using store::View;
using namespace store::keys;

// Followed in messages by the point's directory and the table's name.
const QString kOpenError = QStringLiteral("Ошибка открытия таблицы ");

} // namespace

// When one transaction covers both schemas, the work marks Move_ itself. Otherwise an intent is
// recorded under a hold, the work runs without marking, and settle decides Move_ from what exists
// at the other point.
bool Posting::acrossPoints(const QString& kind, qint64 rowCode, int point, const QString& dir, const QString& schema,
                           const std::function<bool(View&, bool)>& work)
{
    store::Store& s = m_ctx.dm.store();
    store::Intents intents(s);
    auto row = [&] { return store::recordByCode(s, SkladRow::table, rowCode); };
    // In the covered case no intent is recorded and no hold is taken.
    if (intents.oneTransactionCovers(schema))
        return atomically(m_ctx, [&] {
            auto r = row();
            return r && work(*r, true);
        });

    const bool toSent = kind == kSend;
    std::unique_ptr<store::Intents::Hold> hold;
    qint64 id = 0;
    // before starts opposite to the target state. A missing row therefore cannot look as if it
    // were already done.
    bool before = !toSent;
    try {
        // Without a hold, another user is working on the row and the operation is refused with a
        // message.
        hold = intents.hold(SkladRow::table, rowCode);
        if (!hold)
            throw store::StoreError(
                QStringLiteral("Запись таблицы %1 редактируется другим пользователем. Повторите позже.").arg(QString(SkladRow::table)));
        if (auto r = row()) before = r->asBool(SkladRow::Move_);
        // What an earlier operation on the row left half-done is settled first.
        for (const store::Intent& left : intents.recorded(SkladRow::table, rowCode))
            if (!settle(left, intents)) return false;
        auto r = row();
        if (!r) return false;
        // The row is already in the target state. Example: a send finds Move_ false, settle finds
        // the copy and sets Move_ true, so the result is true. A row that was already Move_ true
        // gives false.
        if (r->asBool(SkladRow::Move_) == toSent) return before != toSent;   // settled, or done by another copy meanwhile
        // Nothing there to take back: refused with its message, nothing recorded.
        if (!toSent && !copyThere(*r, schema)) return atomically(m_ctx, [&] { return work(*r, false); });
        // The intent is stored before any write, so a crash during the work leaves a record that
        // settle can resolve.
        id = intents.record({0, SkladRow::table, rowCode, kind, point, dir});
    } catch (const lv::platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
    // The other point's file alone, then this one brought in line with it.
    atomically(m_ctx, [&] {
        auto r = row();
        return r && work(*r, false);
    });
    // settle removes the intent and sets Move_ from whether the copy exists at the other point.
    settle({id, SkladRow::table, rowCode, kind, point, dir}, intents);
    const auto r = row();
    // The result reports whether Move_ reached the target: true for a send, false for a return.
    return r && r->asBool(SkladRow::Move_) == toSent;
}

// An unmapped directory leaves the intent stored and returns false, so the row stays undecided
// until settled later.
bool Posting::settle(const store::Intent& intent, store::Intents& intents)
{
    store::Store& s = m_ctx.dm.store();
    QString schema;
    try {
        schema = s.schemaForDirectory(m_paths.map(intent.directory));
    } catch (const lv::platform::Error&) {
        return false;   // out of reach: the intent waits until the point is back
    }
    return atomically(m_ctx, [&] {
        // The intent is removed even when its row no longer exists.
        if (auto row = store::recordByCode(s, SkladRow::table, intent.record)) {
            const bool copied = copyThere(*row, schema);
            if (row->asBool(SkladRow::Move_) != copied) storeField(*row, SkladRow::Move_, copied);
        }
        intents.remove(intent.id);
        return true;
    });
}

// The copy is a Detail line at the other point whose BeginOstatok_Sum_SkladN2 holds the row's code
// and whose Nakladnaj is the receiving document.
bool Posting::copyThere(View& row, const QString& schema)
{
    store::Store& s = m_ctx.dm.store();
    const Place there{store::Db::RedoRazuSpider, schema};
    auto line = store::recordByCode(s, Detail::table, row.asInt(SkladRow::KodPrihoda));
    if (!line) return false;
    // The receiving document is the first that carries the source document's code.
    auto docs = where(s, there, Dok::table, Dok::NDS10, line->asInt(Detail::Nakladnaj));
    if (docs->isEmpty()) return false;
    // Only the current record of the view is used, even if several documents carry the same code.
    const qint64 doc = docs->asInt(Dok::Kod);
    auto copies = where(s, there, Detail::table, Detail::BeginOstatok_Sum_SkladN2, row.asInt(SkladRow::Kod));
    for (copies->first(); !copies->eof(); copies->next())
        if (copies->asInt(Detail::Nakladnaj) == doc) return true;
    return false;
}

// Returns how many intents were settled. An error stops the loop after a message, and the count so
// far is returned.
int Posting::settleInterrupted()
{
    store::Intents intents(m_ctx.dm.store());
    int settled = 0;
    try {
        for (const store::Intent& intent : intents.recorded(SkladRow::table)) {
            const auto hold = intents.hold(SkladRow::table, intent.record);
            // The hold lives only for one pass of the loop, so it is released before the next
            // intent is taken.
            if (hold && settle(intent, intents)) ++settled;   // not held: its operation runs in another copy
        }
    } catch (const lv::platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    return settled;
}

// Returns nothing, after telling the person, when the point has no Box record, its directory
// cannot be mapped, or any of the four tables cannot be opened.
std::optional<QString> Posting::pointSchema(int point, QString& dir)
{
    store::Store& s = m_ctx.dm.store();
    store::RecordByCode record(s, Box::table, point);
    View& box = record.view;
    if (!record.found()) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), QStringLiteral("Склад с кодом %1 не найден!").arg(point));
        return std::nullopt;
    }
    dir = box.asString(Box::Dir);
    // The tables the send writes, in the order they are opened.
    const std::pair<const char*, store::TableKey> tables[] = {
        {" DokSklad", Dok::table}, {" Detail_Sklad", Detail::table}, {" Sklad_Sklad", SkladRow::table}, {" Karta_Sklad", Karta::table}};
    QString schema;
    try {
        schema = s.schemaForDirectory(m_paths.map(dir));
    } catch (const lv::platform::Error&) {
        // A mapping failure is reported with the first table's name, because no table could be
        // opened.
        m_ctx.prompt.error(QStringLiteral("Ошибка"), kOpenError + dir + QLatin1String(tables[0].first));
        return std::nullopt;
    }
    for (const auto& [name, table] : tables) {
        try {
            s.tableInSchema(schema, QString(table));
        } catch (const lv::platform::Error&) {
            m_ctx.prompt.error(QStringLiteral("Ошибка"), kOpenError + dir + QLatin1String(name));
            return std::nullopt;
        }
    }
    return schema;
}

// Finds or creates the receiving document, skips rows already copied, then writes a line, a row
// and a lot in that order and adds the line's sums to the document.
bool Posting::sendElsewhere(View& row, View& line, int point, const QString& schema, bool markRow)
{
    store::Store& s = m_ctx.dm.store();
    const Place there{store::Db::RedoRazuSpider, schema};
    auto source = store::recordByCode(s, Dok::table, line.asInt(Detail::Nakladnaj));
    if (!source) return false;
    const qint64 sourceDoc = source->asInt(Dok::Kod);
    const qint64 supplier = line.asInt(Detail::Kod_Postavshika);

    // The receiving document: the one that carries the source document's code.
    auto docs = where(s, there, Dok::table, Dok::NDS10, sourceDoc);
    // The document is created only for the first row of its source document that reaches the
    // point. Later rows join it.
    if (docs->isEmpty()) {
        docs->append();
        docs->setValue(Dok::NDS10, sourceDoc);
        docs->setValue(Dok::Kod_Prodavca, point);
        docs->setValue(Dok::Kod_Klienta, supplier);
        docs->setValue(Dok::Data, source->value(Dok::Data));
        docs->setValue(Dok::N_nakladnoi, source->value(Dok::N_nakladnoi));
        docs->setValue(Dok::CreateDate, platform::Clock::today());
        docs->setValue(Dok::Time_, platform::Clock::time());
        docs->setValue(Dok::Operator, m_ctx.userCode());
        docs->post();
    }
    const qint64 doc = docs->asInt(Dok::Kod);

    // A copy of this row already there (an earlier send stopped before it
    // marked the row): the row is marked, nothing is copied twice.
    auto copies = where(s, there, Detail::table, Detail::BeginOstatok_Sum_SkladN2, row.asInt(SkladRow::Kod));
    for (copies->first(); !copies->eof(); copies->next()) {
        if (copies->asInt(Detail::Nakladnaj) != doc) continue;
        // Here only the mark is missing. Without markRow the mark is left to settle.
        if (markRow) storeField(row, SkladRow::Move_, true);
        return true;
    }

    // Example: Kol 2, Cena_Pokup 10, CenaProdag 15, Rashod_Sum_SkladN1 12 give Sum_All 20,
    // Sum_SkladN1 30 and Sum_SkladN2 24.
    const double kol = num(row, SkladRow::Kol);
    const double price = num(row, SkladRow::CenaProdag);
    auto lines = appendView(s, there, Detail::table);
    lines->append();
    for (const store::FieldKey f : {Detail::KodTD, Detail::Artikul, Detail::Artikul1C, Detail::Cross, Detail::Country, Detail::No,
                             Detail::Kod_Tovar, Detail::Kod_Kategorii, Detail::Data, Detail::Data_Max, Detail::Data_Min,
                             Detail::NAME, Detail::Cena_Pokup, Detail::Orig_pak, Detail::Nds, Detail::Ci,
                             Detail::Kol_SkladN1, Detail::Rashod_Sum_SkladN1})
        carry(*lines, line, f);
    lines->setValue(Detail::Kod_Postavshika, supplier);
    lines->setValue(Detail::Nakladnaj, doc);
    lines->setValue(Detail::Sklad, point);
    // The source row's code stored here is the key copyThere and returnElsewhere use to find this
    // copy.
    lines->setValue(Detail::BeginOstatok_Sum_SkladN2, row.asInt(SkladRow::Kod));
    lines->setValue(Detail::Cena_Prodag, price);
    lines->setValue(Detail::Kol_All, kol);
    lines->setValue(Detail::Begin_kol, kol);
    lines->setValue(Detail::Sum_All, money(kol * num(line, Detail::Cena_Pokup)));
    lines->setValue(Detail::Sum_SkladN1, money(kol * price));
    lines->setValue(Detail::Sum_SkladN2, money(kol * num(line, Detail::Rashod_Sum_SkladN1)));
    // Old marks the copy as distributed at the point, with its single row below.
    lines->setValue(Detail::Old, true);
    lines->setValue(Detail::CreateDate, platform::Clock::today());
    lines->setValue(Detail::Operator, m_ctx.userCode());
    lines->post();
    // The append view shows nothing: the new line is read back by its code.
    const auto copy = store::recordByCode(s, there.schema, Detail::table, lines->postedId());

    auto rows = appendView(s, there, SkladRow::table);
    rows->append();
    // The copy's row is already Move_, and a lot is created for it straight away.
    rows->setValue(SkladRow::KodPrihoda, copy->asInt(Detail::Kod));
    rows->setValue(SkladRow::Kol, kol);
    rows->setValue(SkladRow::CenaProdag, price);
    rows->setValue(SkladRow::Sklad, point);
    rows->setValue(SkladRow::Move_, true);
    rows->setValue(SkladRow::Data, platform::Clock::today());
    rows->setValue(SkladRow::Time_, platform::Clock::time());
    rows->post();
    const auto copyRow = store::recordByCode(s, there.schema, SkladRow::table, rows->postedId());

    auto lots = appendView(s, there, Karta::table);
    // Built from the copy, so the lot's Nakladnaj is the receiving document.
    appendLot(*lots, *copy, *copyRow);

    // The receiving document's totals. The supplier's balance is not
    // touched: the supplier table is shared and the source receipt holds it.
    docs->edit();
    // Each send adds the copy's three sums to the document. A return subtracts the same three.
    docs->setValue(Dok::SUM_Pokupki, money(num(*docs, Dok::SUM_Pokupki) + num(*copy, Detail::Sum_All)));
    docs->setValue(Dok::Sum_Prodagi, money(num(*docs, Dok::Sum_Prodagi) + num(*copy, Detail::Sum_SkladN1)));
    docs->setValue(Dok::SUM_Sertifikat, money(num(*docs, Dok::SUM_Sertifikat) + num(*copy, Detail::Sum_SkladN2)));
    docs->post();

    // Without markRow, settle sets the mark after the transaction.
    if (markRow) storeField(row, SkladRow::Move_, true);
    return true;
}

// ------------------------------------------------------------------ returning

bool Posting::returnRow(qint64 rowCode)
{
    if (!m_ctx.checkModule(kReturnRight)) return false;
    store::Store& s = m_ctx.dm.store();
    auto row = store::recordByCode(s, SkladRow::table, rowCode);
    // Only rows marked sent can be returned.
    if (!row || !row->asBool(SkladRow::Move_)) return false;
    auto line = store::recordByCode(s, Detail::table, row->asInt(SkladRow::KodPrihoda));
    auto doc = line ? store::recordByCode(s, Dok::table, line->asInt(Detail::Nakladnaj)) : nullptr;
    // Only who entered the receipt changes it.
    if (!doc || doc->asInt(Dok::Operator) != m_ctx.userCode()) {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Документ введен другим оператором!"));
        return false;
    }
    const int point = int(row->asInt(SkladRow::Sklad));
    // A row at this point is returned in a single transaction, with no intent.
    if (point == m_ctx.pointCode()) return atomically(m_ctx, [&] { return returnHere(*row); });
    QString dir;
    const std::optional<QString> schema = pointSchema(point, dir);
    if (!schema) return false;
    return acrossPoints(kReturn, rowCode, point, dir, *schema,
                        [&](View& r, bool markRow) { return returnElsewhere(r, *schema, dir, markRow); });
}

// Refuses when the row's lot is gone or has had anything issued. Otherwise it removes the lot's
// value changes, the lot, the Move_ mark and the history record addHistory wrote.
bool Posting::returnHere(View& row)
{
    store::Store& s = m_ctx.dm.store();
    auto lots = where(s, {}, Karta::table, Karta::KodPrihoda, row.asInt(SkladRow::Kod));
    if (lots->isEmpty()) {
        m_ctx.prompt.inform(platform::kMessageCaption, QString::fromUtf8(kLotGone));
        return false;
    }
    if (!untouched(*lots, num(row, SkladRow::Kol))) {
        m_ctx.prompt.inform(platform::kMessageCaption, QString::fromUtf8(kLotIssued));
        return false;
    }
    const qint64 lot = lots->asInt(Karta::Kod);
    for (store::TableKey table : {Kplus::table, KMinus::table}) {
        auto changes = where(s, {}, table, Kplus::KodKarta, lot);
        // Records are removed from the front until none are left, and the person is told of each
        // one as it goes.
        while (!changes->isEmpty()) {
            changes->first();
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Удаляется дооценка по товару \r") + lots->asString(Karta::NAME) +
                                              QStringLiteral("\r на сумму ") + store::toText(changes->value(Kplus::Sum)) +
                                              QStringLiteral("\r от ") + store::toText(changes->value(Kplus::Data)) +
                                              QStringLiteral("\r [") + store::toText(changes->value(Kplus::Time)) +
                                              QLatin1Char(']'));
            changes->remove();
        }
    }
    storeField(row, SkladRow::Move_, false);
    // Removed after the row is unmarked, inside the caller's transaction.
    lots->remove();
    auto history = where(s, {store::Db::Basa, {}}, Love::table, Love::KodStroki, row.asInt(SkladRow::Kod));
    for (history->first(); !history->eof(); history->next()) {
        // Only the first history record written by addHistory for this row is removed.
        if (history->asString(Love::NameDok) != QLatin1String("Sklad.db")) continue;
        history->remove();
        break;
    }
    return true;
}

// Checks everything at the other point before removing anything, so a refusal leaves that file
// untouched.
bool Posting::returnElsewhere(View& row, const QString& schema, const QString& dir, bool markRow)
{
    store::Store& s = m_ctx.dm.store();
    const Place there{store::Db::RedoRazuSpider, schema};
    auto sourceLine = store::recordByCode(s, Detail::table, row.asInt(SkladRow::KodPrihoda));
    const qint64 sourceDoc = sourceLine ? sourceLine->asInt(Detail::Nakladnaj) : 0;
    QString problem = QStringLiteral("Ошибка :");
    auto docs = where(s, there, Dok::table, Dok::NDS10, sourceDoc);
    // A missing document is added to the message that is shown when no copy is found.
    if (docs->isEmpty())
        problem += QStringLiteral("\rНакладная с кодом Источника %1 в БД %2 в таблице DOK не найдена!").arg(sourceDoc).arg(dir);
    std::unique_ptr<View> copy;
    if (!docs->isEmpty()) {
        auto copies = where(s, there, Detail::table, Detail::BeginOstatok_Sum_SkladN2, row.asInt(SkladRow::Kod));
        for (copies->first(); !copies->eof(); copies->next())
            if (copies->asInt(Detail::Nakladnaj) == docs->asInt(Dok::Kod)) {
                copy = store::recordByCode(s, there.schema, Detail::table, copies->asInt(Detail::Kod));
                break;
            }
    }
    if (!copy) {
        m_ctx.prompt.inform(platform::kMessageCaption, problem + QStringLiteral("\rВозвращать нечего - товар неразнесен!"));
        return false;
    }
    const double kol = num(row, SkladRow::Kol);
    // The copy must still hold the row's Kol. Example: row Kol 5 against copy Kol_All 4 refuses
    // the return.
    if (platform::roundDecimal(num(*copy, Detail::Kol_All) - kol, 6) != 0) {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Изменено отправленное количество =") + store::toText(kol) +
                                          QStringLiteral("<>") + store::toText(copy->value(Detail::Kol_All)) +
                                          QStringLiteral("-возврат отменяется!"));
        return false;
    }
    auto rows = where(s, there, SkladRow::table, SkladRow::KodPrihoda, copy->asInt(Detail::Kod));
    // Rows at the point that are not marked Move_ skip these checks, but they are still removed
    // below.
    for (rows->first(); !rows->eof(); rows->next()) {
        if (!rows->asBool(SkladRow::Move_)) continue;
        auto lots = where(s, there, Karta::table, Karta::KodPrihoda, rows->asInt(SkladRow::Kod));
        if (lots->isEmpty()) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Товар удален во время регалментных работ на складе Приемнике!"));
            return false;
        }
        if (!untouched(*lots, num(*rows, SkladRow::Kol))) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Товар уже отпускался со склада Приемника! Произведите возврат из расхода!"));
            return false;
        }
        // A row of the copy moved to a different Sklad at the point has to be undone there first.
        if (rows->asInt(SkladRow::Sklad) != row.asInt(SkladRow::Sklad)) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Товар уже весь разнесен на складе Приемнике\rв БД ") + dir +
                                              QStringLiteral("\rна другой склад под кодом №") + rows->asString(SkladRow::Sklad) +
                                              QStringLiteral("\rДля выполнения операции зайдите в БД ") + dir +
                                              QStringLiteral("и отмените разноску!"));
            return false;
        }
    }
    // Every check passed: the copy goes whole, in this transaction.
    while (!rows->isEmpty()) {
        rows->first();
        auto lots = where(s, there, Karta::table, Karta::KodPrihoda, rows->asInt(SkladRow::Kod));
        while (!lots->isEmpty()) {
            lots->first();
            lots->remove();
        }
        rows->remove();
    }
    docs->edit();
    docs->setValue(Dok::SUM_Pokupki, money(num(*docs, Dok::SUM_Pokupki) - num(*copy, Detail::Sum_All)));
    docs->setValue(Dok::Sum_Prodagi, money(num(*docs, Dok::Sum_Prodagi) - num(*copy, Detail::Sum_SkladN1)));
    docs->setValue(Dok::SUM_Sertifikat, money(num(*docs, Dok::SUM_Sertifikat) - num(*copy, Detail::Sum_SkladN2)));
    docs->post();
    copy->remove();
    if (markRow) storeField(row, SkladRow::Move_, false);
    // The receiving document is removed once its last line is gone.
    if (where(s, there, Detail::table, Detail::Nakladnaj, docs->asInt(Dok::Kod))->isEmpty()) docs->remove();
    return true;
}

// Returns how many rows came back. Rows not marked Move_ are skipped, and a line with none gives 0
// without a message.
int Posting::returnLine(qint64 lineCode)
{
    if (!m_ctx.checkModule(kReturnRight)) return 0;
    auto rows = where(m_ctx.dm.store(), {}, SkladRow::table, SkladRow::KodPrihoda, lineCode);
    std::vector<qint64> codes;
    for (rows->first(); !rows->eof(); rows->next())
        if (rows->asBool(SkladRow::Move_)) codes.push_back(rows->asInt(SkladRow::Kod));
    int returned = 0;
    for (qint64 c : codes) returned += returnRow(c) ? 1 : 0;
    return returned;
}

int Posting::returnDocument(qint64 document)
{
    // A document entered by another operator returns nothing.
    if (!m_ctx.checkModule(kReturnRight) || !ownDocument(m_ctx, document)) return 0;
    auto lines = where(m_ctx.dm.store(), {}, Detail::table, Detail::Nakladnaj, document);
    std::vector<qint64> codes;
    for (lines->first(); !lines->eof(); lines->next()) codes.push_back(lines->asInt(Detail::Kod));
    int returned = 0;
    for (qint64 line : codes) returned += returnLine(line);
    return returned;
}

// Returns true only when the line's Old mark is cleared, after the person confirms.
bool Posting::reopenLine(qint64 lineCode)
{
    if (!m_ctx.checkModule(kPostRight)) return false;
    if (!m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Редактировать?"))) return false;
    store::Store& s = m_ctx.dm.store();
    // A send or return a crash left half-done decides first whether a row
    // is sent; while it cannot be settled the line stays distributed.
    store::Intents intents(s);
    auto pending = where(s, {}, SkladRow::table, SkladRow::KodPrihoda, lineCode);
    for (pending->first(); !pending->eof(); pending->next())
        for (const store::Intent& left : intents.recorded(SkladRow::table, pending->asInt(SkladRow::Kod))) {
            const auto hold = intents.hold(SkladRow::table, left.record);
            // Any intent that is held elsewhere or cannot be settled keeps the line as it is.
            if (!hold || !settle(left, intents)) return false;
        }
    auto rows = where(s, {}, SkladRow::table, SkladRow::KodPrihoda, lineCode);
    bool anySent = false;
    for (rows->first(); !rows->eof(); rows->next()) anySent = anySent || rows->asBool(SkladRow::Move_);
    if (anySent) {
        // After returning its rows, the line still stays Old. A later call that finds no sent rows
        // clears the mark.
        returnLine(lineCode);
        return false;
    }
    // A line with no rows keeps its mark.
    if (rows->isEmpty()) return false;
    auto line = store::recordByCode(s, Detail::table, lineCode);
    return line && atomically(m_ctx, [&] {
               storeField(*line, Detail::Old, false);
               return true;
           });
}

// Runs only when CheckBoxLove and CheckBoxDok are both checked, SpinEditTipLoveDok is above 0, and
// the line has an Artikul.
void Posting::addHistory(View& row, View& line)
{
    const int tip = int(m_ctx.settings.number(QStringLiteral("SpinEditTipLoveDok")));
    const QString serial = line.asString(Detail::Artikul);
    if (!m_ctx.settings.checked(QStringLiteral("CheckBoxLove")) || !m_ctx.settings.checked(QStringLiteral("CheckBoxDok")) ||
        tip <= 0 || serial.isEmpty())
        return;
    store::Store& s = m_ctx.dm.store();
    const qint64 supplier = line.asInt(Detail::Kod_Postavshika);
    auto client = store::recordByCode(s, Klient::table, supplier);
    auto history = appendView(s, {store::Db::Basa, {}}, Love::table);
    history->append();
    history->setValue(Love::Sn1, serial);
    history->setValue(Love::Tip_History, tip);
    history->setValue(Love::HistoryPS, QStringLiteral("Изделие ") + line.asString(Detail::NAME) + QStringLiteral(" отправлено ") +
                                           (client ? client->asString(Klient::NAME) : QString()));
    history->setValue(Love::Operator, m_ctx.userCode());
    for (const store::FieldKey f : {Love::Date, Love::DateHistory}) history->setValue(f, platform::Clock::today());
    for (const store::FieldKey f : {Love::Time, Love::TimeHistory}) history->setValue(f, platform::Clock::time());
    history->setValue(Love::KodSklad, m_ctx.pointCode());
    history->setValue(Love::KodStroki, row.asInt(SkladRow::Kod));
    history->setValue(Love::KodKlienta, supplier);
    history->setValue(Love::KodDokum, line.asInt(Detail::Nakladnaj));
    // This name is what returnHere matches when it removes the record.
    history->setValue(Love::NameDok, QStringLiteral("Sklad.db"));
    history->post();
}

// Runs only when CheckBoxRename is checked.
void Posting::renameRest(View& line)
{
    if (!m_ctx.settings.checked(QStringLiteral("CheckBoxRename"))) return;
    const QString name = line.asString(Detail::NAME);
    auto lots = where(m_ctx.dm.store(), {}, Karta::table, Karta::Kod_Tovar, line.asInt(Detail::Kod_Tovar));
    for (lots->first(); !lots->eof(); lots->next()) {
        const double kol = num(*lots, Karta::Ostatok_Kol_SkladN1) + num(*lots, Karta::Ostatok_Kol_SkladN2);
        const QString old = lots->asString(Karta::NAME);
        // Lots with nothing left, or already carrying the line's name, are not asked about.
        if (kol == 0 || old == name) continue;
        if (m_ctx.prompt.askYesNo(QStringLiteral("Подтверждение"),
                                  QStringLiteral("Переименовать [ ") + old + QStringLiteral(" ] на [ ") + name + QStringLiteral(" ] ?")))
            storeField(*lots, Karta::NAME, name);
    }
}

} // namespace lv::receipts
