// Stock and document tables of a trading point: stock cards, receipts,
// distributions, sales invoices, transfers, revaluations, payments and notes.

#include "store/schema/TableDef.h"

namespace lv::store {

// Appends, without clearing `out`, one definition per table of the RedoRazuSpider database, in the
// order written. Every table here has its code field as the key. That field is the AutoInc Kod or
// KOD in every table except PS and PSDOK, whose key kod is a Long, so their codes come from
// whoever writes the row and not from the store. Index entries with an empty name declare orders
// by field list, which the store names itself; KARTA declares Kod_Kategorii;NAME both named and
// unnamed. No index here is unique, so repeated values such as two lines of one document are
// accepted.
void appendStockTables(std::vector<TableDef>& out)
{
    // Stock card: one received lot of one goods item on one trading point.
    out.push_back({"KARTA", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_Kategorii", F::Number},
            {"Kod_Tovar", F::Number, 0, "Код"},
            {"Nakladnaj", F::Number, 0, "Код накладной"},
            {"Kod_Postavshika", F::Number, 0, "Код клиента"},
            {"Data", F::Date, 0, "Реализован"},
            {"NAME", F::Alpha, 255, "Имя"},
            {"Cena_Pokup", F::Money},
            {"Cena_Prodag", F::Money, 0, "Продажа"},
            {"Kol_All", F::Number, 0, "Кол-во"},
            {"Sum_All", F::Money},
            {"Orig_pak", F::Number, 0, "Уп."},
            {"Kol_SkladN1", F::Number},
            {"Sum_SkladN1", F::Money},
            {"Kol_SkladN2", F::Number},
            {"Sum_SkladN2", F::Money},
            {"Rashod_Kol_SkladN1", F::Number},
            {"Rashod_Sum_SkladN1", F::Money},
            {"Ostatok_Kol_SkladN1", F::Number},
            {"Ostatok_Sum_SkladN1", F::Money},
            {"Rashod_Kol_SkladN2", F::Number},
            {"Rashod_Sum_SkladN2", F::Money},
            {"Ostatok_Sum_SkladN2", F::Money},
            {"BeginOstatok_Kol_SkladN1", F::Number},
            {"BeginOstatok_Sum_SkladN1", F::Money},
            {"BeginOstatok_Kol_SkladN2", F::Number},
            {"BeginOstatok_Sum_SkladN2", F::Money},
            {"Met_Raznoski", F::Logical},
            {"Nds", F::Number},
            {"Key", F::Logical},
            {"Prihod_kol", F::Number},
            {"Begin_kol", F::Number},
            {"Rashod_kol", F::Number},
            {"Rashod_sum", F::Money},
            {"Old", F::Logical},
            {"Sklad", F::Number},
            {"KodPrihoda", F::Number, 0, "Код прихода"},
            {"No", F::Number},
            {"Cena", F::Money, 0, "Закупка"},
            {"Sum", F::Money},
            {"N_Zakaz", F::Number},
            {"Time_", F::Time},
            {"Data_Min", F::Date},
            {"Data_Max", F::Date},
            {"Country", F::Number},
            {"KodTD", F::Alpha, 50},
            {"Ostatok_Kol_SkladN2", F::Number},
            {"Ci", F::Alpha, 10},
            {"Artikul", F::Alpha, 25},
            {"Artikul1C", F::Alpha, 9},
            {"Cross", F::Alpha, 20},
        },
        {
            {"kodprihoda_", "KodPrihoda"},
            {"karta", "Kod_Kategorii;NAME"},   // stock list by category
            {"Food", "Nakladnaj"},             // by receipt document
            {"name_", "NAME"},
            {"KodTovar", "Kod_Tovar"},
            {"", "Kod_Kategorii;NAME"},
        }});

    // Receipt document header.
    out.push_back({"DOK", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Nприхода"},
            {"Data", F::Date, 0, "Дата"},
            {"Kod_Klienta", F::Number},
            {"Kod_Prodavca", F::Number},
            {"N_nakladnoi", F::Number, 0, "№ документа"},
            {"SUM_Pokupki", F::Money, 0, "БухУчет"},
            {"Sum_Prodagi", F::Money, 0, "Сумма продажи"},
            {"SUM_Sertifikat", F::Money, 0, "Сумма"},
            {"Legal", F::Logical},
            {"Oplata", F::Logical},
            {"N_ScetFact", F::Number},
            {"NDS10", F::Number},
            {"NDS20", F::Number},
            {"SUMN10NDS", F::Number},
            {"SUMN20NDS", F::Number},
            {"SUM0NDS", F::Number},
            {"Met", F::Number, 0, "Вид оплаты"},
            {"Payment", F::Number, 0, "Оплата"},
            {"N_Zakaz", F::Number},
            {"Time_", F::Time},
            {"Firm", F::Number},
            {"KodPoruch", F::Number, 0, "Код поручения"},
            {"CreateDate", F::Date},
            {"Operator", F::Short},
            {"KodOut", F::Number},
        },
        {
            {"KodKlienta", "Kod_Klienta"},
            {"KPoruch", "KodPoruch"},
            {"data_", "Data"},
            {"", "Data"},
            {"", "Kod_Klienta"},
        }});

    // Receipt lines. Several KARTA field names carry receipt meanings here.
    out.push_back({"DETAIL", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Kod_Tovar", F::Number, 0, "Код"},
            {"NAME", F::Alpha, 255, "Наименование"},
            {"Kod_Kategorii", F::Number, 0, "Катег."},
            {"Nakladnaj", F::Number, 0, "№ документа"},
            {"Kod_Postavshika", F::Number, 0, "Код поставщика"},
            {"Data", F::Date, 0, "Дата"},
            {"Cena_Pokup", F::Money, 0, "БухУчета"},
            {"Cena_Prodag", F::Money, 0, "Продажа"},
            {"Kol_All", F::Number, 0, "Кол-во"},
            {"Sum_All", F::Money, 0, "Сумма БухУчета"},
            {"Orig_pak", F::Number, 0, "Уп-ка"},
            {"Kol_SkladN1", F::Number, 0, "Заказ"},
            {"Sum_SkladN1", F::Money, 0, "Сумма продажи"},
            {"Kol_SkladN2", F::Number},
            {"Sum_SkladN2", F::Money, 0, "Сумма"},
            {"Rashod_Kol_SkladN1", F::Number, 0, "Цена"},
            {"Rashod_Sum_SkladN1", F::Money, 0, "Закупка"},
            {"Ostatok_Kol_SkladN1", F::Number},
            {"Ostatok_Sum_SkladN1", F::Money},
            {"KodTD", F::Alpha, 50},
            {"Rashod_Kol_SkladN2", F::Number},
            {"Rashod_Sum_SkladN2", F::Money},
            {"Ostatok_Kol_SkladN2", F::Number},
            {"Ostatok_Sum_SkladN2", F::Money},
            {"BeginOstatok_Kol_SkladN1", F::Number},
            {"BeginOstatok_Sum_SkladN1", F::Money},
            {"BeginOstatok_Kol_SkladN2", F::Number},
            {"BeginOstatok_Sum_SkladN2", F::Money},
            {"Met_Raznoski", F::Logical},
            {"Nds", F::Number, 0, "НДС"},
            {"Ci", F::Alpha, 10, "Ед.изм."},
            {"Key", F::Logical},
            {"Prihod_kol", F::Number},
            {"Begin_kol", F::Number, 0, "Кол-во уп-вок"},
            {"Rashod_kol", F::Number},
            {"Rashod_sum", F::Money},
            {"Old", F::Logical},
            {"Sklad", F::Number, 0, "Склад"},
            {"Met", F::Number},
            {"No", F::Number, 0, "НСП"},
            {"Data_Max", F::Date},
            {"Data_Min", F::Date},
            {"Country", F::Number},
            {"Artikul", F::Alpha, 25},
            {"CreateDate", F::Date},
            {"Operator", F::Short},
            {"KodOut", F::Number},
            {"Artikul1C", F::Alpha, 9},
            {"Cross", F::Alpha, 20},
        },
        {
            {"KodDok", "Nakladnaj"},
        }});

    // Distribution of a receipt line over trading points.
    out.push_back({"SKLAD", Db::RedoRazuSpider, "Kod",
        {
            {"Kol", F::Number, 0, "Кол-во"},
            {"CenaProdag", F::Money, 0, "Цена"},
            {"Sklad", F::Short, 0, "Код склада"},
            {"Data", F::Date, 0, "Дата"},
            {"Time_", F::Time},
            {"Kod", F::AutoInc, 0, "№"},
            {"KodPrihoda", F::Number, 0, "Код прихода"},
            {"Move_", F::Logical, 0, "Признак"},
            {"KodOut", F::Number},
        },
        {
            {"Kpd_Prihoda", "KodPrihoda"},
            {"", "KodPrihoda"},
        }});

    // Goods sent to another trading point by a sales line.
    out.push_back({"SKLAD_R", Db::RedoRazuSpider, "Kod",
        {
            {"Kol", F::Number, 0, "Кол-во"},
            {"CenaProdag", F::Money, 0, "Цена"},
            {"Move_", F::Logical, 0, "Признак"},
            {"KodPrihoda", F::Number},
            {"Sklad", F::Short},
            {"Data", F::Date},
            {"Time_", F::Time},
            {"Kod", F::AutoInc},
        },
        {
            {"Kpd_Prihoda", "KodPrihoda"},
        }});

    // Sales invoice header.
    out.push_back({"NAKLAD", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Nрасход"},
            {"SumSkid", F::Number, 0, "Со скидкой"},
            {"Data", F::Date, 0, "Дата"},
            {"N_Zakaz", F::Number, 0, "Код путевого листа"},
            {"N_nakladnoi", F::Number, 0, "№ докум."},
            {"N_SHET", F::Number, 0, "№счет/ф"},
            {"SUM_Pokupki", F::Money, 0, "СумПокуп"},
            {"Dohod", F::Money, 0, "Доход"},
            {"Payment", F::Number, 0, "Оплата"},
            {"NDS10", F::Number, 0, "НДС10%"},
            {"NDS20", F::Number, 0, "НДС20%"},
            {"Sum_Prodagi", F::Money, 0, "СумПрайс"},
            {"SUM_Sertifikat", F::Money, 0, "За сертификат"},
            {"Legal", F::Logical, 0, "МетПО"},
            {"Oplata", F::Logical},
            {"DateReal", F::Date, 0, "Дата поставки"},
            {"N_ScetFact", F::Number, 0, "№ПОСерт"},
            {"NP3SUM", F::Money, 0, "НСП3%"},
            {"NP3BazaSUM", F::Money, 0, "НСПБаза3%"},
            {"NP5SUM", F::Money, 0, "НСП5%"},
            {"NP5BazaSUM", F::Money, 0, "НСПБаза5%"},
            {"Kod_Klienta", F::Number, 0, "Клиент"},
            // Holds a client code like the other party fields, so it needs
            // the 32-bit range rather than a 16-bit one.
            {"Kod_GruzPol", F::Long, 0, "код грузополчателя"},
            {"KodPlatelshika", F::Number, 0, "код плательщика"},
            {"Kod_Prodavca", F::Number, 0, "код продавца"},
            {"SUMN10NDS", F::Number, 0, "сумНДС10%"},
            {"SUMN20NDS", F::Number, 0, "сумНДС20%"},
            {"SUM0NDS", F::Number, 0, "сумБезНДС"},
            {"KodPoruch", F::Number, 0, "КодПоруч"},
            {"Met", F::Number, 0, "МетНСП"},
            {"Kod_GruzOut", F::Number, 0, "Код грузополучателя"},
            {"CreateDate", F::Date, 0, "ДатаСоздания"},
            {"Operator", F::Short},
            {"KodOut", F::Number, 0, "КодВыгрузки"},
            {"ProcBonus", F::Money, 0, "%бонус"},
            {"BonusPayment", F::Money, 0, "Оплата бонус"},
        },
        {
            {"kodklient", "Kod_Klienta"},
            {"KodProdavca", "Kod_Prodavca"},
            {"KPoruch", "KodPoruch"},
            {"NZakaz", "N_Zakaz"},
            {"", "Kod_Klienta"},
        }});

    // Sales invoice lines; Kod_Tovar is the stock card written off.
    out.push_back({"RASHOD", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Data", F::Date, 0, "Дата"},
            {"N_Nakladnoi", F::Number, 0, "№наклад"},
            {"Kod_Tovar", F::Number, 0, "Код товара"},
            {"Kod_Kateg", F::Number, 0, "Катег."},
            {"Kod_Nakladnoi", F::Number, 0, "Код накладной"},
            {"Name", F::Alpha, 255, "Имя"},
            {"Kol", F::Number, 0, "К о л-в о"},
            {"SUM_Pokup", F::Money},
            {"SUM_Prodag", F::Money},
            {"Nds", F::Number, 0, "ндс"},
            {"Cena_Pokup", F::Money, 0, "Учетная"},
            {"Cena_Prodagi", F::Money},
            {"Ci", F::Alpha, 10, "Е д."},
            {"Orig_pak", F::Number, 0, "Уп-ка"},
            {"Legal", F::Logical, 0, "ПО"},
            {"Oplata", F::Logical, 0, "Оплата"},
            {"Kod_klienta", F::Number, 0, "Код клиента"},
            {"Kod_Prodavca", F::Number},
            {"Kod_Tovar1", F::Number, 0, "К о д"},
            {"PAK", F::Number, 0, "У п - к"},
            {"Sklad", F::Number},
            {"Met", F::Number},
            {"CenaSkid", F::Money, 0, " Ц е н а"},
            {"SumSkid", F::Money, 0, " С у м м а"},
            {"KodPrihoda", F::Number, 0, "Код прихода"},
            {"Cena", F::Money, 0, "Закупка"},
            {"Sum", F::Money, 0, "Сумма"},
            {"No", F::Number, 0, "нсп"},
            {"SumNo", F::Money},
            {"N_Zakaz", F::Number, 0, "Заказ"},
            {"Time_", F::Time},
            {"Country", F::Number},
            {"KodTD", F::Alpha, 50, "кодтд"},
            {"Artikul", F::Alpha, 25, "sn/артикул"},
            {"CreateDate", F::Date},
            {"KodOut", F::Number},
            {"Data_Min", F::Date},
            {"Data_Max", F::Date, 0, "Гарантия до"},
            {"Operator", F::Short, 0, "оператор"},
            {"Artikul1C", F::Alpha, 9},
            {"Cross", F::Alpha, 20},
        },
        {
            {"kod_naklad", "Kod_Nakladnoi"},
            {"KodPrihoda_", "KodPrihoda"},
        }});

    // Price increases of a stock card.
    out.push_back({"KPLUS", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc, 0, "№"},
            {"KodKarta", F::Number, 0, "Карта №"},
            {"Data", F::Date, 0, "Дата"},
            {"Time", F::Time, 0, "Время"},
            {"CenaOld", F::Money, 0, "Цена старая"},
            {"CenaNew", F::Money, 0, "Цена новая"},
            {"Kol", F::Number, 0, "Кол-во"},
            {"Sum", F::Money, 0, "Сумма"},
            {"Kod_Tovar", F::Number},
        },
        {
            {"Kod_", "KodKarta"},
        }});

    // Price decreases of a stock card; same layout as KPLUS.
    out.push_back({"KMINUS", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc, 0, "№"},
            {"KodKarta", F::Number, 0, "Карта №"},
            {"Data", F::Date, 0, "Дата"},
            {"Time", F::Time, 0, "Время"},
            {"CenaOld", F::Money, 0, "Цена старая"},
            {"CenaNew", F::Money, 0, "Цена новая"},
            {"Kol", F::Number, 0, "Кол-во"},
            {"Sum", F::Money, 0, "Сумма"},
            {"Kod_Tovar", F::Number},
        },
        {
            {"kod_", "KodKarta"},
        }});

    // Payments made for receipt documents.
    out.push_back({"HISTORY", Db::RedoRazuSpider, "KOD",
        {
            {"KOD", F::AutoInc},
            {"KOD_SHETA", F::Number, 0, "Код счета"},
            {"KOD_PLAT", F::Number},
            {"DATA", F::Date, 0, "Дата"},
            {"TIME", F::Time, 0, "Время"},
            {"SUM", F::Money, 0, "Сумма"},
            {"PS", F::Alpha, 255, "Содержание"},
            {"TipPlat", F::Number},
            {"Firm", F::Number},
            {"KodFio", F::Number},
            {"Operator", F::Short},
            {"Otdel", F::Short},
            {"KodOrder", F::Number, 0, "№ РО"},
        },
        {
            {"KodSheta", "KOD_SHETA"},
            {"KodPlat", "KOD_PLAT"},
            {"KodOrder_", "KodOrder"},
        }});

    // Payments received for sales invoices.
    out.push_back({"HISTORYP", Db::RedoRazuSpider, "KOD",
        {
            {"KOD", F::AutoInc},
            {"KOD_SHETA", F::Number, 0, "Код счета"},
            {"KOD_PLAT", F::Number},
            {"DATA", F::Date, 0, "Дата"},
            {"TIME", F::Time, 0, "Время"},
            {"SUM", F::Money, 0, "Сумма"},
            {"PS", F::Alpha, 255, "Содержание"},
            {"TipPlat", F::Number},
            {"Firm", F::Number},
            {"KodFio", F::Number},
            {"Operator", F::Short},
            {"Otdel", F::Short},
            {"KodOrder", F::Number, 0, "№ ПО"},
        },
        {
            {"KodSheta", "KOD_SHETA"},
            {"KodPlat", "KOD_PLAT"},
            {"KodOrder_", "KodOrder"},
        }});

    // Free-text note of a sales invoice.
    out.push_back({"PS", Db::RedoRazuSpider, "kod",
        {
            {"kod", F::Long},
            {"ps", F::Memo},
            {"kod_shet", F::Number},
        },
        {
            {"KodShet", "kod_shet"},
        }});

    // Free-text note of a receipt document.
    out.push_back({"PSDOK", Db::RedoRazuSpider, "kod",
        {
            {"kod", F::Long},
            {"ps", F::Memo},
            {"kod_shet", F::Number},
        },
        {
            {"KodShet", "kod_shet"},
        }});

    // Operations begun here that write another point's file as well (a
    // receipt row sent there or returned from there): each is recorded here
    // before the other file is written and removed once both agree, so a
    // crash between the two files' commits is finished or undone later
    // (store/Intents.h).
    out.push_back({"INTENT", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Tbl", F::Alpha, 20},     // the table of the record it is about
            {"Record", F::Number},     // that record's code
            {"Kind", F::Alpha, 20},    // what is done to it
            {"Point", F::Short},       // the other trading point
            {"Dir", F::Alpha, 255},    // its directory, as the operation found it
            {"Data", F::Date},
            {"Time_", F::Time},
        },
        {
            {"ByRecord", "Tbl;Record"},
        }});
}

} // namespace lv::store
