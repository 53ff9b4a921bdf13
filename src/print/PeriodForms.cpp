/*
 * Prepares printed lists over a date range. goodsMovements checks the list's module right and
 * finds the goods. It then reads either receipt lines joined to their receipts or invoice lines
 * joined to their invoices, filtered by goods code and an inclusive date range; party names are
 * looked up in one batch and each line becomes a numbered row. documentRegister reads the invoices
 * of the range directly. Both build their layouts once, wrap the rows in a source owned by the
 * form and set the heading texts as report parameters.
 */
#include "print/PeriodForms.h"

#include <QSet>

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/FormText.h"
#include "forms/ListForm.h"
#include "store/Conditions.h"
#include "store/RecordByCode.h"
#include "store/RecordsRead.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/schema/Keys.h"

#include <QHash>

namespace lv::print {

namespace {

using namespace report;
using namespace store::keys;
using store::where::Compare;

// The field names here must match, in order, the eight values of each row goodsMovements builds.
constexpr Column kMovementColumns[] = {
    {.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
    {.x = 10, .w = 20, .title = "Дата", .field = "Date", .align = Align::Left, .wrap = true},
    {.x = 30, .w = 18, .title = "№ документа", .field = "Document", .align = Align::Left, .wrap = true},
    {.x = 48, .w = 20, .title = "№ накладной", .field = "Number", .align = Align::Left, .wrap = true},
    {.x = 68, .w = 54, .title = "Контрагент", .field = "Party", .align = Align::Left, .wrap = true},
    {.x = 122, .w = 20, .title = "Кол-во", .field = "Kol", .summed = true, .blankZero = true},
    {.x = 142, .w = 22, .title = "Цена", .field = "Cena", .decimals = 2},
    {.x = 164, .w = 26, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
};

const ReportDef& movementLayout()
{
    // A function-local static, built on the first call and reused, so the report's pointer to it
    // stays valid.
    static const ReportDef layout = listLayout(QStringLiteral("Движение товара"), Orientation::Portrait, kMovementColumns);
    return layout;
}


// "Alias.Field"
QString aliased(const char* alias, store::FieldKey field)
{
    return QLatin1String(alias) + QLatin1Char('.') + field.name();
}

// "05 марта 2026 г."
QString longDate(const QDate& d)
{
    // Each arg fills the lowest remaining placeholder, %1 to %3 in turn; only the day is
    // zero-padded to two digits.
    return QStringLiteral("%1 %2 %3 г.").arg(d.day(), 2, 10, QLatin1Char('0')).arg(monthGenitive(d.month())).arg(d.year());
}

} // namespace

bool admitGoodsMovements(store::rules::RuleContext& ctx, Movement movement)
{
    // Received checks kReceivedGoodsRight and Sold checks kSoldGoodsRight; the answer is
    // checkModule's.
    return ctx.checkModule(movement == Movement::Received ? kReceivedGoodsRight : kSoldGoodsRight);
}

std::optional<PreparedForm> goodsMovements(store::rules::RuleContext& ctx, qint64 goods, Movement movement, const QDate& from,
                                           const QDate& to)
{
    // The right is checked before anything is read from the store.
    if (!admitGoodsMovements(ctx, movement)) return std::nullopt;
    store::Store& s = ctx.dm.store();
    store::RecordByCode item(s, Tovar::table, goods);
    if (!item.found()) {
        ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Товар с кодом %1 не найден").arg(goods));
        return std::nullopt;
    }
    const QString goodsName = item.view.asString(Tovar::Name).trimmed();
    // The document's date, code, number and party, then the line's quantity, price and sum.
    const bool received = movement == Movement::Received;
    // Both branches read seven columns in the same order, so the loops below index them by
    // position: 0 date, 1 document code, 2 number, 3 party code, 4 quantity, 5 price, 6 sum. Lines
    // (alias D or R) are joined to their header (alias K or N) and ordered by date, document code,
    // then line code; both date bounds are inclusive.
    const store::RecordsRead read =
        received ? store::RecordsRead{Detail::table.db, Detail::table,
                                      {aliased("K", Dok::Data), aliased("K", Dok::Kod), aliased("K", Dok::N_nakladnoi), aliased("K", Dok::Kod_Klienta),
                                       Detail::Kol_All, Detail::Cena_Prodag, Detail::Sum_SkladN1},
                                      {store::where::compare(aliased("D", Detail::Kod_Tovar), Compare::Equal, goods),
                                       store::where::compare(aliased("K", Dok::Data), Compare::AtLeast, from),
                                       store::where::compare(aliased("K", Dok::Data), Compare::AtMost, to)},
                                      {aliased("K", Dok::Data), aliased("K", Dok::Kod), Detail::Kod},
                                      QStringLiteral("D"),
                                      {{Dok::table.db, Dok::table, QStringLiteral("K"), Dok::Kod, Detail::Nakladnaj}}}
                 : store::RecordsRead{Rashod::table.db, Rashod::table,
                                      {aliased("N", Naklad::Data), aliased("N", Naklad::Kod), aliased("N", Naklad::N_nakladnoi),
                                       aliased("N", Naklad::Kod_Klienta), Rashod::Kol, Rashod::CenaSkid, Rashod::SumSkid},
                                      {store::where::compare(aliased("R", Rashod::Kod_Tovar1), Compare::Equal, goods),
                                       store::where::compare(aliased("N", Naklad::Data), Compare::AtLeast, from),
                                       store::where::compare(aliased("N", Naklad::Data), Compare::AtMost, to)},
                                      {aliased("N", Naklad::Data), aliased("N", Naklad::Kod), Rashod::Kod},
                                      QStringLiteral("R"),
                                      {{Naklad::table.db, Naklad::table, QStringLiteral("N"), Naklad::Kod, Rashod::Kod_Nakladnoi}}};
    const std::vector<store::RecordRow> found = store::readRecords(s, read);
    // Distinct party codes only, so each party's name is read once however many lines name it.
    QSet<qint64> partyCodes;
    for (const store::RecordRow& c : found) partyCodes.insert(store::toInt(c[3]));
    const QHash<qint64, QString> parties = store::namesOfCodes(s, Klient::table, Klient::Kod, {Klient::NAME}, partyCodes);
    std::vector<QVariantList> rows;
    // Numbering follows the read order; a party code with no name found gives an empty string,
    // since QHash::value returns a default value for a missing key.
    for (const store::RecordRow& c : found)
        rows.push_back({qint64(rows.size() + 1), store::toDate(c[0]).toString(QStringLiteral("dd.MM.yyyy")), c[1], store::toText(c[2]),
                        parties.value(store::toInt(c[3])), c[4], c[5], c[6]});
    PreparedForm form;
    Report r{.def = &movementLayout()};
    // The form owns the source; fieldsOf supplies the column field names so each row's eight
    // values line up with them.
    r.source = form.keep(std::make_unique<VectorSource>(fieldsOf(kMovementColumns), std::move(rows)));
    r.params = {
        {"Heading", (movement == Movement::Received ? QStringLiteral("Приход товара: ") : QStringLiteral("Расход товара: ")) + goodsName},
        {"Subheading", QStringLiteral("за период с ") + longDate(from) + QStringLiteral(" по ") + longDate(to)},
        {"Details", QStringLiteral("Код товара: %1").arg(goods)},
    };
    form.reports.push_back(std::move(r));
    return form;
}

PreparedForm documentRegister(store::rules::RuleContext& ctx, const QDate& from, const QDate& to)
{
    // Static, like the layout built from it on the first call.
    static const Column columns[] = {
        {.w = 12, .title = "№ п/п", .field = "No", .align = Align::Left, .wrap = true},
        {.x = 12, .w = 60, .title = "Наименование документа", .field = "Kind", .align = Align::Left, .wrap = true},
        {.x = 72, .w = 24, .title = "Номер документа", .field = "Number", .align = Align::Left, .wrap = true},
        {.x = 96, .w = 24, .title = "Дата документа", .field = "Date", .align = Align::Left, .wrap = true},
        {.x = 120, .w = 38, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true},
        {.x = 158, .w = 32, .title = "Количество листов", .field = "Sheets", .align = Align::Left, .wrap = true},
    };
    static const ReportDef layout = listLayout(QStringLiteral("Реестр сдачи документов"), Orientation::Portrait, columns);
    store::Store& s = ctx.dm.store();
    std::vector<QVariantList> rows;
    // Invoices dated from..to, both ends included, ordered by date and then code; c holds number,
    // date and sum in that order.
    for (const store::RecordRow& c : store::readRecords(s, {Naklad::table.db, Naklad::table,
                                                            {Naklad::N_nakladnoi, Naklad::Data, Naklad::SumSkid},
                                                            {store::where::compare(Naklad::Data, Compare::AtLeast, from),
                                                             store::where::compare(Naklad::Data, Compare::AtMost, to)},
                                                            {Naklad::Data, Naklad::Kod}}))
        rows.push_back({qint64(rows.size() + 1), QStringLiteral("Накладная"), store::toText(c[0]),
                        store::toDate(c[1]).toString(QStringLiteral("dd.MM.yyyy")), c[2], QString()});
    PreparedForm form;
    Report r{.def = &layout};
    r.source = form.keep(std::make_unique<VectorSource>(fieldsOf(columns), std::move(rows)));
    r.params = {
        {"Heading", QStringLiteral("РЕЕСТР № ____ СДАЧИ ДОКУМЕНТОВ")},
        {"Subheading", QStringLiteral("с ") + from.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" г.  по ") +
                           to.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" г.")},
        {"Footer", QStringLiteral("Сдал  ______________        Принял  ______________")},
    };
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
