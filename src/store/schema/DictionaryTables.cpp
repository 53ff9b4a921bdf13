// Dictionaries: events, warranty texts, transport, contracts and order lists
// (reference directory); personnel and its address and employment books
// (accounting directory); cash-flow, currency and account-balance books.

#include "store/schema/TableDef.h"

namespace lv::store {

// Appends the dictionary tables to out in the order they are pushed here and keeps whatever out
// already holds, so a second call adds every table again. Each entry is built positionally: table
// name, logical database, key field name, the field list, then the index list. A field is name,
// type, width and label; Alpha fields carry their width, and other types pass 0 as width when a
// label follows. An index is its name and its fields, with several fields joined by ';' as in
// "TipCar;Name".
void appendDictionaryTables(std::vector<TableDef>& out)
{
    // ---- Reference directory -------------------------------------------

    // Events attached to document lines (serial numbers, service history).
    out.push_back({"LOVE", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Sn1", F::Alpha, 25},
            {"Sn2", F::Alpha, 25},
            {"Sn3", F::Alpha, 25},
            {"Tip_History", F::Number},
            {"HistoryPS", F::Alpha, 255},
            {"Date", F::Date},
            {"Time", F::Time},
            {"Operator", F::Short},
            {"KodSklad", F::Number},
            {"KodStroki", F::Number},
            {"KodKlienta", F::Number},
            {"DateHistory", F::Date},
            {"TimeHistory", F::Time},
            {"KodKontrolera", F::Number},
            {"DateKontrol", F::Date},
            {"TimeKontrol", F::Time},
            {"TipKontrol", F::Number},
            {"KodMatLico", F::Number},
            {"KodDokum", F::Number},
            {"KodSOS", F::Number},
            {"NameDok", F::Alpha, 12},
        },
        {{"KodStroki_", "KodStroki"}}});

    // Kinds of event.
    out.push_back({"S_love", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
        },
        {}});

    // Warranty card texts, one record per own firm.
    out.push_back({"garant", Db::Basa, "",
        {
            {"KodFirm", F::Number},
            {"GarantPict", F::Graphic, 0, "Рисунок"},
            {"StrTitle", F::FmtMemo, 0, "Заголовок №1"},
            {"StrHeader", F::FmtMemo, 0, "Заголовок №2"},
            {"StrItogo", F::FmtMemo, 0, "Текст внизу №3"},
            {"StrFooter", F::FmtMemo, 0, "Текст внизу №4"},
        },
        {{"KodFirm_", "KodFirm"}}});

    // Vehicles.
    out.push_back({"CAR", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"TipCar", F::Number},
            {"KodCarMan", F::Number},
            {"KodBoss", F::Number},
            {"Name", F::Alpha, 50, "Наименование"},
            {"Numer", F::Alpha, 20, "№машиы"},
            {"TipGSM", F::Number},
            {"DateFab", F::Date},
            {"MassaNetto", F::Number},
            {"MassaGruz", F::Number, 0, "Вес груза"},
            {"XCar", F::Number},
            {"YCar", F::Number},
            {"ZCar", F::Number},
            {"XBox", F::Number},
            {"YBox", F::Number},
            {"ZBox", F::Number},
            {"KolMost", F::Number},
            {"KolMestForPiepl", F::Number},
            {"PictCar", F::Graphic},
            {"PS", F::Memo},
            {"KodGarag", F::Number},
            {"MaxSkorost", F::Number},
            {"KodMarka", F::Number},
            {"TipBox", F::Number},
            {"NNCAR", F::Number, 0, "№№"},
        },
        {{"", "TipCar;Name"}}});

    // Booking periods of a vehicle.
    out.push_back({"DATACAR", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"KodTransport", F::Number},
            {"DataBegin", F::Date, 0, "Дата начала"},
            {"DataEnd", F::Date, 0, "Дата конца"},
            {"TimeBegin", F::Time, 0, "Время"},
            {"TimeEnd", F::Time, 0, "Время"},
            {"Date", F::Date, 0, "Дата оформления"},
            {"Time", F::Time, 0, "Время"},
        },
        {{"KodTransport", "KodTransport"}}});

    // Contracts with clients.
    out.push_back({"DOGOVOR", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"KodPostavchika", F::Number},
            {"KodKlienta", F::Number},
            {"Num", F::Alpha, 15, "№"},
            {"Data", F::Date, 0, "Дата"},
            {"DataOpen", F::Date, 0, "Начало"},
            {"DataClose", F::Date, 0, "Конец"},
            {"KodMen", F::Number},
            {"PS", F::Memo},
        },
        {{"kodklienta_", "KodKlienta"}}});

    // Small transport books.
    out.push_back({"S_GARAG", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 50, "Адрес"},
        },
        {}});

    // A two-field book, the AutoInc key Kod and a Name of 20 characters, both labelled. Its index
    // list is empty, so no index is declared for it.
    out.push_back({"S_GSM", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 20, "Наименование"},
        },
        {}});

    // Has the same two-field shape as the neighbouring books, with Name 25 characters wide.
    // SCARMARK below has exactly the same fields, widths and labels and differs only in table
    // name.
    out.push_back({"S_CARTIP", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 25, "Наименование"},
        },
        {}});

    // Identical in layout to S_CARTIP: Kod as AutoInc key, a Name of 25 characters, the same
    // labels and no declared index. Only the table name tells the two apart.
    out.push_back({"SCARMARK", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 25, "Наименование"},
        },
        {}});

    // Unlike the labelled books above it, TIPBOX gives Name a width of 50 and no label, so that
    // label is left at FieldDef's default while Kod keeps its label.
    out.push_back({"TIPBOX", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 50},
        },
        {}});

    // Lists of payment methods and states of transport orders and bills.
    out.push_back({"MetAll", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
        },
        {}});

    // One of four books laid out like MetAll: an AutoInc Kod and a 50-character Name, with no
    // labels and no indexes. The four differ only in table name.
    out.push_back({"MetDokIn", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
        },
        {}});

    // Has the same layout as MetAll and MetDokIn. Each entry lists its own fields, so widening
    // Name here leaves the other three at 50 characters.
    out.push_back({"MetDokO", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
        },
        {}});

    // The last of the four same-shaped books closes the reference directory part. Every table
    // pushed after it belongs to Db::BuhOVR or Db::Account.
    out.push_back({"MetZakaz", Db::Basa, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
        },
        {}});

    // ---- Accounting directory ------------------------------------------

    // Personnel list.
    out.push_back({"SPRCIVIL", Db::BuhOVR, "Kod",
        {
            {"Telephone", F::Alpha, 45, "Телефон"},
            {"Birthday", F::Date, 0, "День рожд."},
            {"Series_Dok", F::Alpha, 10, "Серия док."},
            {"Given_Dok", F::Alpha, 75, "Выдан РОВД"},
            {"Num_Dok", F::Number, 0, "№ док."},
            {"Data_Dok", F::Date, 0, "Дата выдачи"},
            {"Name", F::Alpha, 25, "Имя"},
            {"Patronymic_Otch", F::Alpha, 30, "Отчество"},
            {"Surname_Fam", F::Alpha, 50, "Фамилия"},
            {"PositionDolgnost", F::Number, 0, "Код Должности"},
            {"Kod", F::AutoInc, 0, "Код"},
            {"Kod_Sub_Pred", F::Number},
            {"Kod_Post", F::Number},
            {"Tip_Dok", F::Number},
            {"Sex", F::Alpha, 1},
            {"INN", F::Alpha, 25},
            {"Tip_Job", F::Alpha, 1},
            {"DateBeginJob", F::Date},
            {"DateEndJob", F::Date},
            {"Country", F::Number},
            {"Area", F::Number},
            {"Region", F::Number},
            {"City", F::Number},
            {"Occupied_point", F::Number},
            {"Street", F::Number},
            {"House", F::Number},
            {"House_A", F::Alpha, 5},
            {"Block", F::Number},
            {"Blok_A", F::Alpha, 5},
            {"Flat", F::Number},
            {"Flat_A", F::Alpha, 5},
            {"Kod_", F::Short},
            {"Subscipt_Index", F::Number},
            {"Zip", F::Number},
            {"Status_Resident", F::Alpha, 1},
            {"Profile_of_operation", F::Number},
            {"NPF", F::Alpha, 14},
            {"Otdel", F::Number},
            {"Tip_Payment", F::Number},
        },
        {}});

    // Books of the personnel card. The address books form a chain
    // country -> region -> district -> city or settlement -> street.
    out.push_back({"S_COUNTR", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_", F::Number, 0, "Код"},
            {"Name", F::Alpha, 25, "Наименование"},
        },
        {}});

    // The table name has a space after the underscore and is stored as written, so a lookup that
    // compares names exactly has to give the space too. Kod_ is a labelled Short code beside the
    // AutoInc Kod, and PS is a 100-character text.
    out.push_back({"S_ DOCUM", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 25, "Наименование"},
            {"PS", F::Alpha, 100},
            {"Kod_", F::Short, 0, "Код*"},
        },
        {}});

    // The index is named KodLocale while the field it covers is Kod_Locale. Index and field names
    // are separate strings, so renaming the field means updating the index's field text as well.
    out.push_back({"S_AREA", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_Locale", F::Number, 0, "Код региона"},
            {"Kod_Area", F::Number, 0, "Код"},
            {"Name", F::Alpha, 25},
        },
        {{"KodLocale", "Kod_Locale"}}});

    // Follows the same pattern as S_AREA: an index named KodArea on Kod_Area, plus the table's own
    // Kod_Citi code and a 30-character Name.
    out.push_back({"S_CITI", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_Area", F::Number, 0, "Код района"},
            {"Kod_Citi", F::Number, 0, "Код"},
            {"Name", F::Alpha, 30},
        },
        {{"KodArea", "Kod_Area"}}});

    // Positions with their department, kind of pay and pay amount.
    out.push_back({"S_JOB", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 25},
            {"Otdel", F::Number},
            {"Tip_Payment", F::Number},
            {"Summa_Payment", F::Money},
        },
        {{"", "Name"}}});

    // Only Kod_Country of its two codes is indexed. Kod_Region is stored with the Short type,
    // unlike Kod_Country, which is a Number.
    out.push_back({"S_LOCALE", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 25, "Наименование"},
            {"Kod_Country", F::Number, 0, "страна"},
            {"Kod_Region", F::Short, 0, "регион"},
        },
        {{"KodCountry", "Kod_Country"}}});

    // Laid out field for field like S_CITI except for Kod_Citi's label. It also declares an index
    // named KodArea, so the same index name appears in two Db::BuhOVR tables, each index belonging
    // to its own table.
    out.push_back({"S_OPOINT", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_Area", F::Number, 0, "Код района"},
            {"Kod_Citi", F::Number, 0, "Код города"},
            {"Name", F::Alpha, 30},
        },
        {{"KodArea", "Kod_Area"}}});

    // Kinds of pay with a pay formula text.
    out.push_back({"S_PAYM", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 25, "Наименование  типа сотрудника"},
            {"Formula", F::Alpha, 255, "Формула оплаты"},
        },
        {}});

    // Kinds of employment.
    out.push_back({"S_POSIT", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_", F::Alpha, 1, "Код"},
            {"Name", F::Alpha, 25},
        },
        {}});

    // Working schedules.
    out.push_back({"S_PROFIL", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_Profile_of_Operation", F::Short, 0, "Код"},
            {"Name", F::Alpha, 35, "Наименование графика"},
        },
        {}});

    // Kod_ is a one-character Alpha code kept next to the AutoInc Kod, and Name is only 7
    // characters wide. S_POSIT and S_STATUS use the same one-character Kod_ with a Name of 25.
    out.push_back({"S_SEX", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_", F::Alpha, 1, "Код"},
            {"Name", F::Alpha, 7},
        },
        {}});

    // Residence status; a different table from the reference directory's
    // table of the same name.
    out.push_back({"S_STATUS", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_", F::Alpha, 1, "Код"},
            {"Name", F::Alpha, 25},
        },
        {}});

    // The last table of the accounting directory: streets indexed by Kod_Citi under the index name
    // KodCiti, with Kod_Street as the street's own code and a 35-character Name. The accounts
    // directory tables follow it.
    out.push_back({"S_STREET", Db::BuhOVR, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_Citi", F::Number, 0, "Код города"},
            {"Kod_Street", F::Number, 0, "Код улицы"},
            {"Name", F::Alpha, 35},
        },
        {{"KodCiti", "Kod_Citi"}}});

    // ---- Accounts directory --------------------------------------------

    // Kinds of cash flow.
    out.push_back({"FLOW", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
        },
        {}});

    // Sub-kinds of a cash flow.
    out.push_back({"SSubFlow", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
            {"KodFlow", F::Number},
        },
        {{"KodF", "KodFlow"}}});

    // Kinds of expense document.
    out.push_back({"Sdocum", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
        },
        {}});

    // Kinds of operation.
    out.push_back({"S_TipOp", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
        },
        {}});

    // Currencies.
    out.push_back({"CURRENCY", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Name", F::Alpha, 50},
        },
        {}});

    // Exchange rates per currency.
    out.push_back({"KURS", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc},
            {"KodCurrency", F::Number},
            {"Kurs", F::Number},
            {"Data", F::Date},
        },
        {{"KodCurrency_", "KodCurrency"}}});

    // Balances per account of the chart of accounts; read only.
    out.push_back({"OstShet", Db::Account, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Shet", F::Alpha, 255},
            {"SumOpen", F::Money},
            {"SumDT", F::Money},
            {"SumKT", F::Money},
            {"SumClose", F::Money},
            {"Data", F::Date},
            {"Time", F::Time},
        },
        {{"Shet_", "Shet"}}});
}

} // namespace lv::store
