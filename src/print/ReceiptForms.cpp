#include "print/ReceiptForms.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/ListForm.h"
#include "forms/Parties.h"
#include "store/RecordByCode.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/engine/Engine.h"
#include "store/schema/Keys.h"

#include <QHash>

namespace lv::print {

namespace {

using namespace report;
using store::Db;

// One list: its columns and the statement that reads its rows. In the
// statement %D, %S and %R stand for the receipt lines, their distributions
// and the sales lines; the one parameter is the receipt (and the point).
struct ListDef {
    const char* name;
    const char* heading;
    const char* subheading;
    std::vector<Column> columns;
    const char* sql;
};

const ListDef& listDef(ReceiptList kind)
{
    static const ListDef defs[] = {
        {"Контрольный лист Агента", "Контрольный лист Агента", "",
         {{.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
          {.x = 10, .w = 92, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
          {.x = 102, .w = 16, .title = "Ед.изм.", .field = "Ci", .align = Align::Left, .wrap = true},
          {.x = 118, .w = 20, .title = "Кол-во", .field = "Kol", .align = Align::Left, .wrap = true},
          {.x = 138, .w = 24, .title = "Цена завода", .field = "Cena", .decimals = 2},
          {.x = 162, .w = 28, .title = "Сумма завода", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true}},
         "SELECT NAME, Ci, Kol_All, Rashod_Sum_SkladN1, Sum_SkladN2 FROM %D WHERE Nakladnaj = ? ORDER BY Kod"},
        {"Приложение: приход по ценам продажи", "Приложение", "\"Приход товара на склад №____\"",
         {{.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
          {.x = 10, .w = 92, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
          {.x = 102, .w = 16, .title = "Ед.изм.", .field = "Ci", .align = Align::Left, .wrap = true},
          {.x = 118, .w = 20, .title = "Кол-во", .field = "Kol", .align = Align::Left, .wrap = true},
          {.x = 138, .w = 24, .title = "Цена продажи", .field = "Cena", .decimals = 2},
          {.x = 162, .w = 28, .title = "Сумма продажи", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true}},
         "SELECT NAME, Ci, Kol_All, Cena_Prodag, Sum_SkladN1 FROM %D WHERE Nakladnaj = ? ORDER BY Kod"},
        {"Приложение: разноска по складам", "Приложение", "\"Приход товара на склад №____\"",
         {{.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
          {.x = 10, .w = 70, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
          {.x = 80, .w = 14, .title = "Ед.изм.", .field = "Ci", .align = Align::Left, .wrap = true},
          {.x = 94, .w = 18, .title = "Кол-во в документе", .field = "KolAll", .align = Align::Left, .wrap = true},
          {.x = 112, .w = 14, .title = "Склад", .field = "Point", .align = Align::Left, .wrap = true},
          {.x = 126, .w = 18, .title = "Кол-во на склад", .field = "Kol", .summed = true, .blankZero = true},
          {.x = 144, .w = 22, .title = "Цена", .field = "Cena", .decimals = 2},
          {.x = 166, .w = 24, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true}},
         "SELECT D.NAME, D.Ci, D.Kol_All, S.Sklad, S.Kol, S.CenaProdag, S.Kol * S.CenaProdag FROM %D D "
         "JOIN %S S ON S.KodPrihoda = D.Kod WHERE D.Nakladnaj = ? AND S.Kol > 0 ORDER BY D.Kod, S.Sklad"},
        {"Приложение: распределение по складу", "", "\"Приход товара на склад №____\"",
         {{.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
          {.x = 10, .w = 92, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
          {.x = 102, .w = 16, .title = "Ед.изм.", .field = "Ci", .align = Align::Left, .wrap = true},
          {.x = 118, .w = 20, .title = "Кол-во", .field = "Kol", .summed = true, .blankZero = true},
          {.x = 138, .w = 24, .title = "Цена", .field = "Cena", .decimals = 2},
          {.x = 162, .w = 28, .title = "Сумма", .field = "Sum", .decimals = 2, .summed = true, .blankZero = true}},
         "SELECT D.NAME, D.Ci, S.Kol, S.CenaProdag, S.Kol * S.CenaProdag FROM %D D "
         "JOIN %S S ON S.KodPrihoda = D.Kod WHERE D.Nakladnaj = ? AND S.Sklad = ? AND S.Kol > 0 ORDER BY D.Kod"},
        {"Расход товара с документа", "Расход товара с документа", "",
         {{.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
          {.x = 10, .w = 92, .title = "Наименование", .field = "NAME", .align = Align::Left, .wrap = true},
          {.x = 102, .w = 16, .title = "Ед.изм.", .field = "Ci", .align = Align::Left, .wrap = true},
          {.x = 118, .w = 24, .title = "Приход", .field = "Kol", .summed = true, .blankZero = true},
          {.x = 142, .w = 24, .title = "Продано", .field = "Sold", .summed = true, .blankZero = true},
          {.x = 166, .w = 24, .title = "Остаток", .field = "Left", .summed = true, .blankZero = true}},
         // The sales of a line are those of the lots its distributions made.
         "SELECT D.NAME, D.Ci, D.Kol_All, COALESCE((SELECT SUM(R.Kol) FROM %R R JOIN %S S ON R.KodPrihoda = S.Kod "
         "WHERE S.KodPrihoda = D.Kod), 0) FROM %D D WHERE D.Nakladnaj = ? ORDER BY D.Kod"},
    };
    return defs[int(kind)];
}

const ReportDef& layoutOf(ReceiptList kind)
{
    static const std::vector<ReportDef> layouts = [] {
        std::vector<ReportDef> out;
        for (int k = 0; k <= int(ReceiptList::Sales); ++k) {
            const ListDef& d = listDef(ReceiptList(k));
            out.push_back(listLayout(QString::fromUtf8(d.name), Orientation::Portrait, d.columns));
        }
        return out;
    }();
    return layouts[size_t(kind)];
}

QString qualified(store::Store& s, const char* table)
{
    return s.table(Db::RedoRazuSpider, QLatin1String(table)).qualified();
}

QString statement(store::Store& s, const char* sql)
{
    return QString::fromUtf8(sql)
        .replace(QLatin1String("%D"), qualified(s, "DETAIL"))
        .replace(QLatin1String("%S"), qualified(s, "SKLAD"))
        .replace(QLatin1String("%R"), qualified(s, "RASHOD"));
}

} // namespace

int receiptListRight(ReceiptList kind)
{
    switch (kind) {
    case ReceiptList::ControlList: return 100;
    case ReceiptList::BySale: return 101;
    case ReceiptList::AllPoints: return 102;
    case ReceiptList::OnePoint: return 103;
    case ReceiptList::Sales: return 104;
    }
    return 0;
}

bool admitReceiptList(store::rules::RuleContext& ctx, ReceiptList kind)
{
    return ctx.checkModule(receiptListRight(kind));
}

std::optional<PreparedForm> receiptList(store::rules::RuleContext& ctx, qint64 receipt, ReceiptList kind, int point)
{
    if (!admitReceiptList(ctx, kind)) return std::nullopt;
    store::Store& s = ctx.dm.store();
    if (kind == ReceiptList::OnePoint && point <= 0) {
        ctx.prompt.warn(QStringLiteral("Сообщение"), QStringLiteral("Код склада должен быть >0!"));
        return std::nullopt;
    }
    store::RecordByCode document(s, store::keys::Dok::table, receipt);
    if (!document.found()) {
        ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Приходный документ с кодом %1 не найден").arg(receipt));
        return std::nullopt;
    }
    store::View& dok = document.view;
    const ListDef& def = listDef(kind);
    auto st = s.engine().prepare(statement(s, def.sql));
    st->bind(1, receipt);
    if (kind == ReceiptList::OnePoint) st->bind(2, point);
    const QStringList columns = fieldsOf(def.columns);
    // The running number comes first; the sales list computes what is left.
    const int read = int(columns.size()) - (kind == ReceiptList::Sales ? 2 : 1);
    std::vector<QVariantList> rows;
    while (st->step()) {
        QVariantList row{qint64(rows.size() + 1)};
        for (int i = 0; i < read; ++i) row << st->column(i);
        if (kind == ReceiptList::Sales) row << store::toDouble(row[3]) - store::toDouble(row[4]);
        rows.push_back(std::move(row));
    }
    PreparedForm form;
    Report r{.def = &layoutOf(kind)};
    r.source = form.keep(std::make_unique<VectorSource>(columns, std::move(rows)));
    const Party supplier = client(s, dok.asInt(QStringLiteral("Kod_Klienta")));
    r.params = {
        {"Heading", kind == ReceiptList::OnePoint ? QStringLiteral("Приложение %1").arg(point) : QString::fromUtf8(def.heading)},
        {"Subheading", QString::fromUtf8(def.subheading)},
        {"Details", QStringLiteral("Поставщик: %1\nДокумент № %2 от %3 (код прихода %4)")
                        .arg(supplier.typedName, store::toText(dok.value(QStringLiteral("N_nakladnoi"))),
                             dok.value(QStringLiteral("Data")).toDate().toString(QStringLiteral("dd.MM.yyyy")))
                        .arg(receipt)},
    };
    form.reports.push_back(std::move(r));
    return form;
}

std::optional<PreparedForm> receiptJournal(store::rules::RuleContext& ctx)
{
    if (!ctx.checkModule(kReceiptJournalRight)) return std::nullopt;
    static const Column columns[] = {
        {.w = 10, .title = "№", .field = "No", .align = Align::Left, .wrap = true},
        {.x = 10, .w = 62, .title = "Поставщик", .field = "Supplier", .align = Align::Left, .wrap = true},
        {.x = 72, .w = 14, .title = "Код", .field = "Kod", .align = Align::Left, .wrap = true},
        {.x = 86, .w = 20, .title = "№ накладной", .field = "Number", .align = Align::Left, .wrap = true},
        {.x = 106, .w = 20, .title = "Дата", .field = "Date", .align = Align::Left, .wrap = true},
        {.x = 126, .w = 26, .title = "Сумма поставщику", .field = "Paid", .decimals = 2, .summed = true, .blankZero = true},
        {.x = 152, .w = 26, .title = "Сумма продажи", .field = "Sales", .decimals = 2, .summed = true, .blankZero = true},
        {.x = 178, .w = 26, .title = "Доход", .field = "Income", .decimals = 2, .summed = true, .blankZero = true},
        {.x = 204, .w = 24, .title = "Тип оплаты", .field = "Method", .align = Align::Left, .wrap = true},
        {.x = 228, .w = 49, .title = "Примечание", .field = "Note", .align = Align::Left, .wrap = true},
    };
    static const ReportDef layout = listLayout(QStringLiteral("Журнал прихода товара и оплаты"), Orientation::Landscape, columns);
    store::Store& s = ctx.dm.store();
    // Names by code, read once: the journal runs over every receipt.
    auto names = [&s](Db db, const char* table, const char* key, const char* name) {
        QHash<qint64, QString> out;
        auto st = s.engine().prepare(QStringLiteral("SELECT %1, %2 FROM %3")
                                         .arg(QLatin1String(key), QLatin1String(name), s.table(db, QLatin1String(table)).qualified()));
        while (st->step()) out.insert(store::toInt(st->column(0)), store::toText(st->column(1)).trimmed());
        return out;
    };
    const QHash<qint64, QString> suppliers = names(Db::Basa, "KLIENT_", "Kod", "NAME");
    const QHash<qint64, QString> methods = names(Db::Basa, "MET", "Kod", "Name");
    const QHash<qint64, QString> notes = names(Db::RedoRazuSpider, "PSDOK", "kod_shet", "ps");
    auto st = s.engine().prepare(QStringLiteral("SELECT Kod_Klienta, Kod, N_nakladnoi, Data, SUM_Sertifikat, Sum_Prodagi, Met FROM %1 "
                                                "ORDER BY Data, Kod")
                                     .arg(qualified(s, "DOK")));
    std::vector<QVariantList> rows;
    while (st->step()) {
        const double paid = store::toDouble(st->column(4)), sales = store::toDouble(st->column(5));
        const qint64 kod = store::toInt(st->column(1));
        rows.push_back({qint64(rows.size() + 1), suppliers.value(store::toInt(st->column(0))), kod, store::toText(st->column(2)),
                        store::toDate(st->column(3)).toString(QStringLiteral("dd.MM.yyyy")), paid, sales, sales - paid,
                        methods.value(store::toInt(st->column(6))), notes.value(kod)});
    }
    PreparedForm form;
    Report r{.def = &layout};
    r.source = form.keep(std::make_unique<VectorSource>(fieldsOf(columns), std::move(rows)));
    r.params = {{"Heading", QStringLiteral("ЖУРНАЛ ПРИХОДА ТОВАРА И ОПЛАТЫ по всей БД")}};
    form.reports.push_back(std::move(r));
    return form;
}

} // namespace lv::print
