#include "print/PeriodForms.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "forms/FormText.h"
#include "forms/ListForm.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/engine/Engine.h"

#include <QHash>

namespace lv::print {

namespace {

using namespace report;
using store::Db;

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
    static const ReportDef layout = listLayout(QStringLiteral("Движение товара"), Orientation::Portrait, kMovementColumns);
    return layout;
}

QString table(store::Store& s, Db db, const char* name)
{
    return s.table(db, QLatin1String(name)).qualified();
}

QHash<qint64, QString> clientNames(store::Store& s)
{
    QHash<qint64, QString> out;
    auto st = s.engine().prepare(QStringLiteral("SELECT Kod, NAME FROM %1").arg(table(s, Db::Basa, "KLIENT_")));
    while (st->step()) out.insert(store::toInt(st->column(0)), store::toText(st->column(1)).trimmed());
    return out;
}

// "05 марта 2026 г."
QString longDate(const QDate& d)
{
    return QStringLiteral("%1 %2 %3 г.").arg(d.day(), 2, 10, QLatin1Char('0')).arg(monthGenitive(d.month())).arg(d.year());
}

} // namespace

bool admitGoodsMovements(store::rules::RuleContext& ctx, Movement movement)
{
    return ctx.checkModule(movement == Movement::Received ? kReceivedGoodsRight : kSoldGoodsRight);
}

std::optional<PreparedForm> goodsMovements(store::rules::RuleContext& ctx, qint64 goods, Movement movement, const QDate& from,
                                           const QDate& to)
{
    if (!admitGoodsMovements(ctx, movement)) return std::nullopt;
    store::Store& s = ctx.dm.store();
    auto name = s.engine().prepare(QStringLiteral("SELECT NAME FROM %1 WHERE Kod = ?").arg(table(s, Db::Basa, "TOVAR")));
    name->bind(1, goods);
    if (!name->step()) {
        ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Товар с кодом %1 не найден").arg(goods));
        return std::nullopt;
    }
    const QString goodsName = store::toText(name->column(0)).trimmed();
    const QString sql =
        movement == Movement::Received
            ? QStringLiteral("SELECT K.Data, K.Kod, K.N_nakladnoi, K.Kod_Klienta, D.Kol_All, D.Cena_Prodag, D.Sum_SkladN1 FROM %1 D "
                             "JOIN %2 K ON K.Kod = D.Nakladnaj WHERE D.Kod_Tovar = ? AND K.Data >= ? AND K.Data <= ? ORDER BY K.Data, K.Kod, D.Kod")
                  .arg(table(s, Db::RedoRazuSpider, "DETAIL"), table(s, Db::RedoRazuSpider, "DOK"))
            : QStringLiteral("SELECT N.Data, N.Kod, N.N_nakladnoi, N.Kod_Klienta, R.Kol, R.CenaSkid, R.SumSkid FROM %1 R "
                             "JOIN %2 N ON N.Kod = R.Kod_Nakladnoi WHERE R.Kod_Tovar1 = ? AND N.Data >= ? AND N.Data <= ? ORDER BY N.Data, N.Kod, R.Kod")
                  .arg(table(s, Db::RedoRazuSpider, "RASHOD"), table(s, Db::RedoRazuSpider, "NAKLAD"));
    auto st = s.engine().prepare(sql);
    st->bind(1, goods);
    st->bind(2, from);
    st->bind(3, to);
    const QHash<qint64, QString> parties = clientNames(s);
    std::vector<QVariantList> rows;
    while (st->step())
        rows.push_back({qint64(rows.size() + 1), store::toDate(st->column(0)).toString(QStringLiteral("dd.MM.yyyy")), st->column(1),
                        store::toText(st->column(2)), parties.value(store::toInt(st->column(3))), st->column(4), st->column(5),
                        st->column(6)});
    PreparedForm form;
    Report r{.def = &movementLayout()};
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
    auto st = s.engine().prepare(
        QStringLiteral("SELECT N_nakladnoi, Data, SumSkid FROM %1 WHERE Data >= ? AND Data <= ? ORDER BY Data, Kod")
            .arg(table(s, Db::RedoRazuSpider, "NAKLAD")));
    st->bind(1, from);
    st->bind(2, to);
    std::vector<QVariantList> rows;
    while (st->step())
        rows.push_back({qint64(rows.size() + 1), QStringLiteral("Накладная"), store::toText(st->column(0)),
                        store::toDate(st->column(1)).toString(QStringLiteral("dd.MM.yyyy")), st->column(2), QString()});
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
