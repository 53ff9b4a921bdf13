/*
 * Holds the reference books as one static table, with two lookups over it. findBook maps an id (a
 * menu handler id, or a label's own name) to its entry. admitBook applies that entry's right
 * before the shared book window opens it. An entry with an empty view names a database and a table
 * instead. Fields an entry leaves out take the defaults of ReferenceBook: no module means no right
 * is checked, no buttons means the full navigator, and no db means Basa.
 */
#include "stock/ReferenceBooks.h"

#include "datamodule/rules/RuleContext.h"

namespace lv::stock {

namespace {

using store::Db;

// Columns shared by the books that are a code and a name.
const std::vector<BookColumn> kCodeName{{"Kod", "Код"}, {"Name", "Наименование"}};

} // namespace

// Books opened from the menu carry its handler id and take the entry's
// caption; the others are opened by labels, which give their own caption.
const std::vector<ReferenceBook>& referenceBooks()
{
    // Built once, on the first call, as a function-local static, and kept for the rest of the
    // program. The references that referenceBooks returns and the pointers that findBook returns
    // therefore stay valid for as long as callers hold them. The designated initializers must
    // follow the member order of ReferenceBook, or the table does not compile. fromMenu has no
    // default, so every entry sets it. The string_views all point at string literals, so they
    // outlive the table. Menu entries take their caption from the menu; label entries carry one
    // for callers that give none.
    static const std::vector<ReferenceBook> books{
        // ---- "Сервис" > "Справочники"
        {.id = "Сервис|Справочники|Категорий товара", .fromMenu = true, .view = "Kateg", .module = 28,
         .columns = {{"KOD", "№"}, {"NAME", "Имя"}, {"Kod_Section", "Код отдела"}, {"NSection", "№ отдела"}}},
        {.id = "Сервис|Справочники|Ед.Изм.", .fromMenu = true, .view = "CI", .module = 26,
         .columns = {{"Kod", "№"}, {"Name", "Наименование"}}},
        {.id = "Сервис|Справочники|НДС", .fromMenu = true, .view = "NDS", .module = 25,
         .columns = {{"Kod", "№"}, {"NDS", "НДС"}}},
        // Goods name their country by its record code; the second code is the one typed.
        {.id = "Сервис|Справочники|Страны", .fromMenu = true, .view = "S_Countr", .module = 27,
         .columns = {{"Kod", "№"}, {"Kod_", "Код"}, {"Name", "Наименование"}}},
        // Payment types are chosen by their codes in the settings and on
        // documents: the book corrects names but adds no types.
        {.id = "Сервис|Справочники|Тип оплат", .fromMenu = true, .view = "Met", .module = 23,
         .columns = {{"Kod", "№"}, {"Name", "Наименование"}}, .buttons = BookButtons::NoInsert},
        {.id = "Сервис|Справочники|Кураторы-Сотрудники-Менеджеры", .fromMenu = true, .view = "SprCivil", .module = 29,
         .columns = {{"Kod", "Код"}, {"Surname_Fam", "Фамилия"}, {"Name", "Имя"}, {"Patronymic_Otch", "Отчество"},
                     {"PositionDolgnost", "Код Должности"}, {"Telephone", "Телефон"}, {"Birthday", "День рожд."},
                     {"Series_Dok", "Серия док."}, {"Num_Dok", "№ док."}, {"Given_Dok", "Выдан РОВД"},
                     {"Data_Dok", "Дата выдачи"}}},
        {.id = "Сервис|Справочники|Банки", .fromMenu = true, .view = "Bank", .module = 30,
         .columns = {{"Kod", "Код"}, {"BANK", "Наименование"}, {"BIK", "БИК"}, {"KS", "Кор/счёт"},
                     {"INN_BANK", "ИНН банка"}, {"ADRES", "Адрес"}, {"FHONE", "Телефон"}, {"FAKS", "Факс"},
                     {"OKONX", "ОКОНХ"}, {"OKPO", "ОКПО"}, {"BOSS", "Директор"}, {"BUX", "Бухгалтер"}}},
        // Every firm's accounts: the data module's account view follows the seller of the current bill.
        {.id = "Сервис|Справочники|Расч. счета", .fromMenu = true, .view = "", .db = Db::Account, .table = "RS",
         .module = 31,
         .columns = {{"Kod", "Код"}, {"RS", "№ р/счёта"}, {"Name", "Наименование"}, {"Kod_Klienta", "Код клиента"},
                     {"Kod_Bank", "Код банка"}, {"Tip", "Тип счёта"}, {"Kod_Valuta", "Код валюты"},
                     {"Num_Plan_Shet", "Счёт №"}, {"Ost_Sum", "Сумма на счету"}, {"Data", "Дата"}}},
        {.id = "Сервис|Справочники|Тип расч.счета", .fromMenu = true, .view = "TipOrder", .module = 32,
         .columns = kCodeName},
        {.id = "Сервис|Справочники|Тип счета (руб,$)", .fromMenu = true, .view = "TIPSHET", .module = 33,
         .columns = {{"Kod", "Код"}, {"Name", "Наименование"}, {"Kurs", "Текущ. курс"}, {"Data", "Дата курса"}}},
        {.id = "Сервис|Справочники|Статус заявки", .fromMenu = true, .view = "S_SYS", .module = 34,
         .columns = {{"Kod", "Код"}, {"Name", "Наименование"}, {"Time_", "Время"}}},
        {.id = "Сервис|Справочники|Состояние заявки", .fromMenu = true, .view = "S_STATUS", .module = 35,
         .columns = {{"KOD", "Код"}, {"NAME", "Наименование"}}},
        {.id = "Сервис|Справочники|Типы оснований", .fromMenu = true, .view = "FLOW_SPR", .module = 36,
         .columns = kCodeName},
        {.id = "Сервис|Справочники|Тип собственности (ЗАО,ЧП...)", .fromMenu = true, .view = "_S_Tip", .module = 37,
         .columns = {{"Kod", "Код"}, {"Name_Smoll", "Сокращенное"}, {"Name_Large", "Наименование полностью"}}},
        {.id = "Сервис|Справочники|Типы событий", .fromMenu = true, .view = "S_love", .module = 38,
         .columns = kCodeName},
        {.id = "Сервис|Справочники|Состояние счет-заказа", .fromMenu = true, .view = "MetZakaz", .module = 40,
         .columns = kCodeName},
        {.id = "Сервис|Справочники|Секции, отделы, подразделения", .fromMenu = true, .view = "SECT", .module = 41,
         .columns = kCodeName},
        {.id = "Сервис|Справочники|Статуз заказа для транспорта", .fromMenu = true, .view = "MetAll",
         .columns = kCodeName},
        {.id = "Сервис|Справочники|Отдал документы", .fromMenu = true, .view = "MetDokOut", .columns = kCodeName},
        {.id = "Сервис|Справочники|Вернул документы", .fromMenu = true, .view = "MetDokIn", .columns = kCodeName},

        // ---- opened by labels of other windows, which give the caption
        {.id = "Positions", .fromMenu = false, .view = "S_Job", .caption = "Должность", .module = 23,
         .columns = {{"Kod", "Код"}, {"Name", "Наименование"}, {"Otdel", "Отдел"}, {"Tip_Payment", "Вид оплаты"},
                     {"Summa_Payment", "Сумма оплаты"}}},
        {.id = "TextTemplates", .fromMenu = false, .view = "S_Text", .caption = "ПРИМЕЧАНИЕ:",
         .columns = {{"Kod", "Код"}, {"Name", "Текст"}}},
        {.id = "VehicleTypes", .fromMenu = false, .view = "SCarTip", .caption = "ТИП",
         .columns = {{"Kod", "Код"}, {"Name", "Тип машины"}}},
        {.id = "VehicleMakes", .fromMenu = false, .view = "SCARMARK", .caption = "МАРКА", .columns = kCodeName},
        {.id = "Garages", .fromMenu = false, .view = "S_GARAG", .caption = "Адрес гаража",
         .columns = {{"Kod", "Код"}, {"Name", "Адрес"}}},
        {.id = "Fuels", .fromMenu = false, .view = "S_GSM", .caption = "Марка топлива", .columns = kCodeName},
        {.id = "BodyTypes", .fromMenu = false, .view = "TIPBOX", .caption = "Тип кузова", .columns = kCodeName},
        {.id = "Currencies", .fromMenu = false, .view = "CURRENCY", .caption = "Валюта", .columns = kCodeName},
        {.id = "ExpenseDocuments", .fromMenu = false, .view = "Sdocum", .caption = "Вид документа",
         .columns = kCodeName},
        {.id = "OperationKinds", .fromMenu = false, .view = "S_TipOp", .caption = "Вид операции",
         .columns = kCodeName},
        // The books of the personnel card.
        {.id = "Sexes", .fromMenu = false, .view = "S_Sex", .caption = "Пол:",
         .columns = {{"Kod_", "Код"}, {"Name", "Наименование"}}},
        {.id = "ResidenceStatuses", .fromMenu = false, .view = "SStatus", .caption = "Cтатус:",
         .columns = {{"Kod_", "Код"}, {"Name", "Наименование"}}},
        {.id = "EmploymentKinds", .fromMenu = false, .view = "S_Posit", .caption = "Место работы:",
         .columns = {{"Kod_", "Код"}, {"Name", "Наименование"}}},
        {.id = "IdentityDocuments", .fromMenu = false, .view = "S_Docum", .caption = "Документ:",
         .columns = {{"Kod_", "Код*"}, {"Name", "Наименование"}, {"PS", "Примечание"}}},
        {.id = "PayKinds", .fromMenu = false, .view = "S_Paym", .caption = "Вид оплаты:",
         .columns = {{"Kod", "Код"}, {"Name", "Наименование  типа сотрудника"}, {"Formula", "Формула оплаты"}}},
        {.id = "WorkSchedules", .fromMenu = false, .view = "S_Profil", .caption = "График работы:",
         .columns = {{"Kod_Profile_of_Operation", "Код"}, {"Name", "Наименование графика"}}},
        {.id = "Regions", .fromMenu = false, .view = "SLocale", .caption = "Регион:",
         .columns = {{"Kod_Region", "регион"}, {"Name", "Наименование"}, {"Kod_Country", "страна"}}},
        {.id = "Districts", .fromMenu = false, .view = "S_Area", .caption = "Район:",
         .columns = {{"Kod_Area", "Код"}, {"Name", "Наименование"}, {"Kod_Locale", "Код региона"}}},
        {.id = "Cities", .fromMenu = false, .view = "S_Citi", .caption = "Город:",
         .columns = {{"Kod_Citi", "Код"}, {"Name", "Наименование"}, {"Kod_Area", "Код района"}}},
        {.id = "Settlements", .fromMenu = false, .view = "S_OPoint", .caption = "Населенный пункт:",
         .columns = {{"Kod_Citi", "Код города"}, {"Name", "Наименование"}, {"Kod_Area", "Код района"}}},
        {.id = "Streets", .fromMenu = false, .view = "S_Street", .caption = "Улица:",
         .columns = {{"Kod_Street", "Код улицы"}, {"Name", "Наименование"}, {"Kod_Citi", "Код города"}}},
    };
    // The same vector on every call; callers may keep pointers to its entries across calls.
    return books;
}

// Searches in table order and returns the first entry whose id is equal. Ids are compared exactly,
// character by character, so a menu path must match with its '|' separators, spaces and case. An
// id such as "Сервис|Справочники|НДС" finds the VAT entry, and "Sexes" finds the personnel-card
// book. The search is linear over the whole table. That is the whole cost: the table holds a few
// dozen entries and is not indexed.
const ReferenceBook* findBook(std::string_view id)
{
    for (const ReferenceBook& b : referenceBooks())
        if (b.id == id) return &b;
    // An unknown id gives nullptr; a caller must check it before reading the book or passing it to
    // admitBook.
    return nullptr;
}

// Answers whether the book may open, whichever way it is opened. The same entry serves a menu
// entry and a label, so both ask the same right.
bool admitBook(store::rules::RuleContext& ctx, const ReferenceBook& book)
{
    // Short-circuit: checkModule is called only for a non-zero module. For example, the categories
    // book asks right 28. An entry with module 0, such as the transport status or the label books
    // without one, opens without asking the context, so no refusal can be shown for it.
    return book.module == 0 || ctx.checkModule(book.module);
}

} // namespace lv::stock
