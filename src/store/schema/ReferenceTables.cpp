// Reference tables: trading points, goods, categories, clients, own firms,
// counters, pictures, certificates, small lists, users and banks.

#include "store/schema/TableDef.h"

namespace lv::store {

// Appends the reference tables to out in a fixed order without clearing it: BOX to Db::Fixed,
// TOVAR through S_SOSTAV to Db::Basa, SOSTAV and a second KLIENT_ to Db::RedoRazuSpider, and USER
// through RS to Db::Account. The third value names the primary key field in that table's own
// spelling (KOD, System, Kod), which need not be the first field, as BANK and RS show; INFO passes
// "" and declares no AutoInc field. An index may join several fields with ";", as in TOVAR and
// KARTEG, and one field may carry two indexes, as NAME in KLIENT_.
void appendReferenceTables(std::vector<TableDef>& out)
{
    // Trading points; always in the fixed directory.
    out.push_back({"BOX", Db::Fixed, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 50, "Имя"},
            {"Adres", F::Alpha, 100, "Адрес"},
            {"Dir", F::Alpha, 255, "Директория"},
            {"IP", F::Alpha, 255, "IP адрес"},
            {"Account", F::Alpha, 255},
            {"BuhOVR", F::Alpha, 255},
        },
        {}});

    // Goods catalogue.
    out.push_back({"TOVAR", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Kateg_Tovara", F::Number, 0, "Категория"},
            {"Name", F::Alpha, 255, "Наименование"},
            {"Ed_Izm", F::Alpha, 10},
            {"In_Pack", F::Number, 0, "1 Упаковка"},
            {"NDS", F::Number},
            {"Artikul", F::Alpha, 25, "Артикул"},
            {"Min", F::Number, 0, "Минимум"},
            {"Ci", F::Number, 0, "в единице"},
            {"ProcPlus", F::Number, 0, "% наценки"},
            {"Knz", F::Number, 0, "КНЗ"},
            {"Cena1", F::Number, 0, "Цена 1"},
            {"Cena2", F::Number, 0, "Цена 2"},
            {"Cena3", F::Number, 0, "Цена 3"},
            {"Cena4", F::Number, 0, "Цена 4"},
            {"DateReg", F::Date, 0, "Дата регистрации"},
            {"CenaGosReestr", F::Number, 0, "Цена ГР"},
            {"Fab", F::Alpha, 100, "Производитель"},
            {"MinMet", F::Number, 0, "Отметки"},
            {"KolOut", F::Number, 0, "Выбрать"},
            {"KolPut", F::Number, 0, "Остаток"},
            {"Check", F::Logical},
            {"Country", F::Number},
            {"In_Pack2", F::Number, 0, "2 Упаковка"},
            {"Cena5", F::Number, 0, "Цена 5"},
            {"Cena6", F::Number},
            {"Cena7", F::Number},
            {"Cena8", F::Number},
            {"Cena9", F::Number},
            {"Cena10", F::Number},
            {"Cena11", F::Number, 0, "В валюте"},
            {"Artikul1C", F::Alpha, 9, "Код связи"},
            {"Cross", F::Alpha, 20},
        },
        {{"Name_", "Name"}, {"Kateg", "Kateg_Tovara"}, {"", "Kateg_Tovara;Name"}}});

    // Goods categories.
    out.push_back({"KARTEG", Db::Basa, "KOD",
        {
            {"KOD", F::AutoInc, 0, " К"},
            {"NAME", F::Alpha, 40, "Имя"},
            {"Kod_Section", F::Short, 0, "Код отдела"},
            {"NSection", F::Short, 0, "№ отдела"},
            {"ParentID", F::Short},
            {"Artikul1C", F::Alpha, 9},
        },
        {{"kodsect", "Kod_Section"}, {"", "NAME;KOD"}}});

    // Units of measure.
    out.push_back({"CI", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "№"},
            {"Name", F::Alpha, 10, "Наименование"},
        },
        {}});

    // VAT rates.
    out.push_back({"NDS", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "№"},
            {"NDS", F::Number, 0, "%"},
        },
        {}});

    // Clients and suppliers.
    out.push_back({"KLIENT_", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Koд"},
            {"NAME", F::Alpha, 200, "Имя"},
            {"ADRES", F::Alpha, 100},
            {"FHONE", F::Alpha, 20, "Телефон"},
            {"FAKS", F::Alpha, 10},
            {"RS", F::Alpha, 20},
            {"BANK", F::Alpha, 200},
            {"BIK", F::Alpha, 10},
            {"KS", F::Alpha, 20},
            {"INN", F::Alpha, 12, "ИНН"},
            {"INN_BANK", F::Alpha, 10},
            {"OKONX", F::Alpha, 5},
            {"OKPO", F::Alpha, 8},
            {"BOSS", F::Alpha, 30},
            {"BUX", F::Alpha, 30},
            {"PRICE", F::Memo},
            {"OstOpen", F::Number},
            {"Prihod", F::Number},
            {"Rashod", F::Number},
            {"Tip", F::Short},
            {"KPP", F::Alpha, 12},
            {"NCena", F::Short},
            {"EMail", F::Alpha, 50},
            {"Www", F::Alpha, 155},
            {"KodMen", F::Short},
            {"Artikul1C", F::Alpha, 9},
        },
        {{"klient", "NAME"}, {"", "NAME"}}});

    // One view reads clients from the trading point directory: the same file
    // when that directory is also the reference directory.
    out.push_back(out.back());
    // Copies the whole KLIENT_ entry just pushed, with its fields, key and indexes, and moves only
    // the copy to Db::RedoRazuSpider, so out holds two KLIENT_ definitions told apart by database
    // alone. This must directly follow the KLIENT_ push, since out.back() is whatever was appended
    // last.
    out.back().db = Db::RedoRazuSpider;

    // Client types.
    out.push_back({"S_TIP", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name_Smoll", F::Alpha, 10, "Сокращенное"},
            {"Name_Large", F::Alpha, 50, "Наименование полностью"},
        },
        {}});

    // Own firms.
    out.push_back({"REKVIZ", Db::Basa, "KOD",
        {
            {"KOD", F::AutoInc, 0, "Код"},
            {"NAME", F::Alpha, 100, "Наименование"},
            {"ADRES", F::Alpha, 100},
            {"FHONE", F::Alpha, 100},
            {"FAKS", F::Alpha, 100},
            {"RS", F::Alpha, 20},
            {"BANK", F::Alpha, 100},
            {"BIK", F::Alpha, 10},
            {"KS", F::Alpha, 20},
            {"INN", F::Alpha, 12},
            {"INN_BANK", F::Alpha, 10},
            {"OKONX", F::Alpha, 5},
            {"OKPO", F::Alpha, 8},
            {"BOSS", F::Alpha, 100},
            {"BUX", F::Alpha, 100},
            {"PRICE", F::Memo},
            {"KPP", F::Alpha, 12},
            {"Email", F::Alpha, 50},
            {"WWW", F::Alpha, 100},
            {"Kod_GruzOut", F::Number},
        },
        {}});

    // Numbering counters and system values, one record per firm. The
    // supervisor password is kept beside its salted hash.
    out.push_back({"SYSTEM", Db::Basa, "System",
        {
            {"System", F::AutoInc},
            {"N_po", F::Number, 0, "№ Прих.ордера"},
            {"N_po_sertif", F::Number, 0, "№ счёта на оплату"},
            {"N_ScetFact", F::Number, 0, "№ Сертификата"},
            {"Parol", F::Alpha, 10},
            {"ParolHash", F::Alpha, 255},
            {"Sum_Kontrol", F::Money, 0, "Лимит кассы"},
            {"Sum_User", F::Money, 0, "Код клиента умолч."},
            {"N_SHET", F::Number, 0, "№ счёт-фактуры"},
            {"KOdProdavca", F::Number},
            {"Installations", F::Logical},
        },
        {{"prodavec", "KOdProdavca"}}});

    // Firm pictures.
    out.push_back({"PICT", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Pick", F::Graphic},
            {"Ps", F::Alpha, 45},
            {"Kod_Prodavca", F::Number},
        },
        {{"P", "Kod_Prodavca"}}});

    // Goods pictures and dimensions.
    out.push_back({"PICTOVAR", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_Tovara", F::Number},
            {"Pict", F::Graphic},
            {"PS", F::Alpha, 255},
            {"Num_Katalog", F::Alpha, 255},
            {"Num_Parent", F::Number},
            {"X", F::Number},
            {"Y", F::Number},
            {"Z", F::Number},
            {"Massa", F::Number},
            {"Brutto", F::Number},
            {"Num_Pict", F::Number},
            {"Katalog", F::Number},
            {"Tip_Tara", F::Number},
            {"Tip_kompleck", F::Number},
        },
        {{"kodtovar", "Kod_Tovara"}, {"", "Kod_Tovara"}}});

    // Quality certificates, bound to a goods item or to a received lot.
    out.push_back({"SERTIF", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_Tovar", F::Number, 0, "Код"},
            {"Kod_Prihod", F::Number},
            {"Name", F::Alpha, 255, "Кем выдан, наим., адрес организации"},
            {"Date_Open", F::Date, 0, "Начало"},
            {"Date_Close", F::Date, 0, "Конец"},
            {"Num", F::Alpha, 25, "учет.Номер"},
            {"Reg_Num", F::Alpha, 25, "Рег.Номер"},
            {"Fab", F::Alpha, 100, "Изготовитель"},
        },
        {{"KodTovar", "Kod_Tovar"}, {"", "Kod_Prihod"}, {"", "Kod_Tovar"}}});

    // Payment methods.
    out.push_back({"MET", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 20, "Имя"},
            {"M", F::Alpha, 1},
        },
        {}});

    // Departments of the shop.
    out.push_back({"SECTION", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
        },
        {}});

    // Pick list offered for the status of a purchase request.
    out.push_back({"S_STATUS", Db::Basa, "KOD",
        {
            {"KOD", F::AutoInc},
            {"NAME", F::Alpha, 50},
        },
        {}});

    // Stock phrases.
    out.push_back({"S_TEXT", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 255, "Техт"},
        },
        {}});

    // Names with a time of day.
    out.push_back({"S_SYS", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 25},
            {"Time_", F::Time},
        },
        {}});

    // The advertising text printed on documents; a single record.
    out.push_back({"INFO", Db::Basa, "",
        {
            {"Info", F::Memo},
        },
        {}});

    // Operations journal.
    out.push_back({"GURNAL", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"InfoOld", F::Alpha, 255},
            {"DateTimeOpen", F::Date},
            {"InfoNew", F::Alpha, 255},
            {"DateTimeClose", F::Date},
            {"TipOper", F::Number},
            {"KodOperator", F::Number},
            {"NumSklad", F::Number},
            {"KodSystem", F::Number},
            {"TimeOpen", F::Time},
            {"TimeClose", F::Time},
        },
        {}});

    // Serial numbers.
    out.push_back({"SN", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Sn1", F::Number},
            {"Sn2", F::Number},
            {"Sn3", F::Number},
        },
        {}});

    // Types of goods characteristics.
    out.push_back({"TIPSOST", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 25, "Справочник - Типы характеристик"},
        },
        {}});

    // Goods characteristics, per characteristic type.
    out.push_back({"S_SOSTAV", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50, "Справочник - Имя характеристики"},
            {"CI", F::Number},
            {"Tip", F::Number, 0, "Тип"},
        },
        {{"tip_", "Tip"}}});

    // Characteristics of one goods item; lives with the trading point.
    out.push_back({"SOSTAV", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_Tovara", F::Number},
            {"Kod_Sostav", F::Number},
            {"Kol", F::Number},
            {"YN", F::Logical},
        },
        {{"KODTOVARA", "Kod_Tovara"}}});

    // Users. The numeric password is kept beside its salted hash.
    out.push_back({"USER", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50, "Имя пользователя"},
            {"KodModule", F::Number},
            {"KodModuleHash", F::Alpha, 255},
            {"XFile", F::Alpha, 255, "Доступ"},
            {"Tip", F::Short, 0, "Уровень"},
            {"Date_Open", F::Date, 0, "Начало"},
            {"Date_Close", F::Date, 0, "Конец"},
            {"Time_Open", F::Time, 0, "Начало"},
            {"Time_Close", F::Time, 0, "Конец"},
        },
        {}});

    // Refused logins in a row of each user, so every program copy on the
    // data sees and extends the same wait; "Last" is the last refusal,
    // UTC to the millisecond.
    out.push_back({"LOGINS", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc},
            {"User", F::Long},
            {"Failures", F::Long},
            {"Last", F::Alpha, 30},
        },
        {{"User_", "User"}}});

    // Module descriptions for the rights system.
    out.push_back({"PASSMOD", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"PS", F::Memo},
            {"NumMod", F::Number, 0, "№ модуля"},
        },
        {}});

    // Departments (organisational units) per firm.
    out.push_back({"MODULE", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc, 0, "№"},
            {"KodFirm", F::Number, 0, "Код фирмы"},
            {"KodParent", F::Number},
            {"Name", F::Alpha, 50, "Наименование"},
            {"PS", F::FmtMemo},
        },
        {{"KodFirm_", "KodFirm"}}});

    // Cash order types.
    out.push_back({"TIPORDER", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 20, "Наименование"},
        },
        {}});

    // Account types and currencies with their current rate.
    out.push_back({"TIPSHET", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 30, "Наименование"},
            {"Kurs", F::Number, 0, "Текущ. курс"},
            {"Data", F::Date, 0, "Дата курса"},
        },
        {}});

    // Banks.
    out.push_back({"BANK", Db::Account, "Kod",
        {
            {"KS", F::Alpha, 20, "Кор/счёт"},
            {"BIK", F::Alpha, 10, "БИК"},
            {"BANK", F::Alpha, 200, "Наименование"},
            {"INN_BANK", F::Alpha, 20, "ИНН банка"},
            {"ADRES", F::Alpha, 100, "Адрес"},
            {"FHONE", F::Alpha, 20, "Телефон"},
            {"FAKS", F::Alpha, 10, "Факс"},
            {"OKONX", F::Alpha, 5, "ОКОНХ"},
            {"OKPO", F::Alpha, 8, "ОКПО"},
            {"BOSS", F::Alpha, 30, "Директор"},
            {"BUX", F::Alpha, 30, "Бухгалтер"},
            {"Kod", F::AutoInc, 0, "Код"},
        },
        {}});

    // Bank accounts of the firms.
    out.push_back({"RS", Db::Account, "Kod",
        {
            {"RS", F::Alpha, 20, "№ р/счёта"},
            {"Ost_Sum", F::Money, 0, "Сумма на счету"},
            {"Data", F::Date, 0, "Дата"},
            {"Name", F::Alpha, 100, "Наименование"},
            {"Kod_Klienta", F::Number, 0, "Код клиента"},
            {"Kod_Bank", F::Short, 0, "Код банка"},
            {"Tip", F::Short, 0, "Тип счёта"},
            {"Kod", F::AutoInc, 0, "Код"},
            {"Num_Plan_Shet", F::Alpha, 10, "Счёт №"},
            {"Kod_Valuta", F::Short, 0, "Код валюты"},
        },
        {{"KodKlienta", "Kod_Klienta"}}});
}

} // namespace lv::store
