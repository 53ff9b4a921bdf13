// Production tables of a trading point: recipes and batches (one product from
// many components) and templates with their applied runs (many outputs from
// many inputs).

#include "store/schema/TableDef.h"

namespace lv::store {

namespace {

// Which of the template line tables a layout is built for; the tables share
// one layout and differ only in a few captions and in the cost columns that
// the working output table carries.
enum class LineTable { Input, TemplateOutput, AppliedOutput, WorkingOutput };

// Builds the field list shared by the six template line tables; the argument only switches
// captions and whether three Money columns are added. Input and AppliedOutput take the same
// branches everywhere, so they yield identical lists, and TemplateOutput differs from them only in
// the KolNewTovara caption. Every list starts with the same 17 fields in the same order and ends
// with PS, so Input gives 18 fields and WorkingOutput 21.
std::vector<FieldDef> templateLineFields(LineTable t)
{
    // One flag settles five places: the KolNewTovara, KodNewTovara, KolNal and PS captions, and
    // whether the cost columns are added.
    const bool working = t == LineTable::WorkingOutput;
    // Starts at the caption that Input and AppliedOutput keep; only the two other values replace
    // it, and the chain tests TemplateOutput first, so each value ends with exactly one caption.
    std::string_view kolNewLabel = "КолПро";
    if (t == LineTable::TemplateOutput)
        kolNewLabel = "КолТов";
    else if (working)
        kolNewLabel = "НормаКолПро";

    // Each entry is name, type, then a third value that here is 0 except for Alpha fields, where
    // it is the width (255 for Name, 25 for NoNum and Cleng), then an optional caption. Fields
    // such as Kod or Data give only name and type. The captions that depend on the kind come from
    // kolNewLabel and the working flag, so these 17 entries keep the same names, types and
    // positions in all four layouts.
    std::vector<FieldDef> f {
        {"Kod", F::AutoInc},
        {"Kod_Shablon", F::Number},
        {"KodTovara", F::Number, 0, "КодТ"},
        {"KodKategorii", F::Number},
        {"Name", F::Alpha, 255, "Наименование"},
        {"KolComponent", F::Number, 0, "КолКом"},
        {"KolNewTovara", F::Number, 0, kolNewLabel},
        {"Procent", F::Number, 0, "%"},
        {"KodNewTovara", F::Number, 0, working ? "КодКарты" : ""},
        {"Data", F::Date},
        {"Time", F::Time},
        {"KodInstrukz", F::FmtMemo},
        {"Graf", F::Graphic},
        {"NoNum", F::Alpha, 25, "-"},
        {"Cleng", F::Alpha, 25},
        {"KolNal", F::Number, 0, working ? "ВыходКолНал" : "КолНал"},
        {"NormaExit", F::Number, 0, "Норма-0/Выход-1"},
    };
    // Only WorkingOutput gets the purchase price, total and sale price columns; they go after
    // NormaExit and before PS, so in that layout they are fields 18 to 20 and PS moves from 18th
    // to 21st.
    if (working) {
        f.push_back({"Cena_Pokup", F::Money, 0, "Стоимость"});
        f.push_back({"Sum_All", F::Money});
        f.push_back({"Cena_Prodag", F::Money, 0, "Продажа"});
    }
    // PS is appended after the optional cost columns so it stays the last field of every layout;
    // its caption is the long form only for the working table.
    f.push_back({"PS", F::Money, 0, working ? "%себестоимости" : "%себ"});
    return f;
}

} // namespace

// Appends, without clearing out, thirteen production tables in a fixed order, each in
// Db::RedoRazuSpider with Kod as its primary key field. Each entry is the table name, database,
// primary key field, field list, and a list of pairs of index name and field; every index here
// covers one field. The recipe tables index their lines by KodNewTovara, the batch table by
// Nakladnaj, the applied template by Kod_Naklad, and every template line table by Kod_Shablon.
void appendProductionTables(std::vector<TableDef>& out)
{
    // Recipe lines: the components of one product (PRODUKT).
    out.push_back({"ATOM", Db::RedoRazuSpider, "Kod",
        {
            {"KodTovara", F::Number, 0, "Код"},
            {"Name", F::Alpha, 255, "Наименование"},
            {"Procent", F::Number, 0, "Брутто/% к продукту"},
            {"KolComponent", F::Number, 0, "Нетто/кол-во"},
            {"NoNum", F::Alpha, 25, "Номенкл.№"},
            {"Cleng", F::Alpha, 25, "Слэнг"},
            {"Kod", F::AutoInc, 0, "№"},
            {"KodKategorii", F::Number, 0, "Категория"},
            {"KolNewTovara", F::Number, 0, "Кол-во произв. продукта"},
            {"KodNewTovara", F::Number, 0, "Связь"},
            {"Data", F::Date, 0, "Дата"},
            {"Time", F::Time},
            {"KodInstrukz", F::FmtMemo},
            {"Graf", F::Graphic},
            {"NormaExit", F::Number, 0, "Норма-0/Выход-1"},
        },
        {
            {"KodNewTovara_", "KodNewTovara"},
        }});

    // A batch's own copy of the recipe (KodNewTovara = PRODCUST.Kod).
    out.push_back({"ATOMCUST", Db::RedoRazuSpider, "Kod",
        {
            {"KodTovara", F::Number, 0, "Код"},
            {"Name", F::Alpha, 255, "Наименование"},
            {"Procent", F::Number, 0, "% к товару"},
            {"KolComponent", F::Number, 0, "Кол-во"},
            {"NoNum", F::Alpha, 25, "Номенкл.№"},
            {"Cleng", F::Alpha, 25, "Слэнг"},
            {"Kod", F::AutoInc},
            {"KodKategorii", F::Number, 0, "Категория"},
            {"KolNewTovara", F::Number, 0, "Кол-во товара"},
            {"KodNewTovara", F::Number},
            {"Data", F::Date},
            {"Time", F::Time},
            {"KodInstrukz", F::FmtMemo},
            {"Graf", F::Graphic},
            {"NormaExit", F::Number, 0, "Норма-0/Выход-1"},
        },
        {
            {"KodNewTovara_", "KodNewTovara"},
        }});

    // A batch's component requirements and write-off progress.
    out.push_back({"MOLEKULA", Db::RedoRazuSpider, "Kod",
        {
            {"KolComponent", F::Number, 0, "Кол-во комп-а"},
            {"Name", F::Alpha, 255, "Наименование"},
            {"Procent", F::Number, 0, "% к товару"},
            {"KodTovara", F::Number, 0, "Код"},
            {"KolNal", F::Number, 0, "В наличии комп-в"},
            {"KolNewTovara", F::Number, 0, "Кол-во товара"},
            {"KodNewTovara", F::Number},
            {"NoNum", F::Alpha, 25, "Номенкл.№"},
            {"Cleng", F::Alpha, 25, "Слэнг"},
            {"KodKategorii", F::Number, 0, "Категория"},
            {"Data", F::Date},
            {"Time", F::Time},
            {"KodInstrukz", F::FmtMemo},
            {"Graf", F::Graphic},
            {"Kod", F::AutoInc},
            {"NormaExit", F::Number, 0, "Норма-0/Выход-1"},
        },
        {
            {"KodNewTovara_", "KodNewTovara"},
        }});

    // Products that have a recipe; their values seed a new batch.
    out.push_back({"PRODUKT", Db::RedoRazuSpider, "Kod",
        {
            {"Kod_Tovar", F::Number, 0, "Код"},
            {"NAME", F::Alpha, 100, "Наименование"},
            {"Orig_pak", F::Number, 0, "Уп-ка"},
            {"Ci", F::Alpha, 10, "Ед.изм."},
            {"Nds", F::Number, 0, "НДС"},
            {"No", F::Number, 0, "НСП"},
            {"Cena", F::Money, 0, "Цена"},
            {"Kod_Kategorii", F::Number, 0, "Код категории"},
            {"Kod", F::AutoInc, 0, "№"},
            {"Nakladnaj", F::Number, 0, "..."},
            {"Kod_Postavshika", F::Number},
            {"Data", F::Date},
            {"Cena_Pokup", F::Money},
            {"Cena_Prodag", F::Money},
            {"Kol_All", F::Number},
            {"Sum_All", F::Money},
            {"Met_Raznoski", F::Logical},
            {"Key", F::Logical},
            {"Old", F::Logical},
            {"Sklad", F::Number},
            {"KodPrihoda", F::Number},
            {"Sum", F::Money},
            {"N_Zakaz", F::Number},
            {"Time_", F::Time},
            {"Data_Min", F::Date},
            {"Data_Max", F::Date},
            {"Country", F::Number},
            {"KodTD", F::Alpha, 25},
        },
        {}});

    // The production batch of one production invoice, with its stage marks.
    out.push_back({"PRODCUST", Db::RedoRazuSpider, "Kod",
        {
            {"Kod_Tovar", F::Number, 0, "Код"},
            {"NAME", F::Alpha, 40, "Наименование"},
            {"Kol_All", F::Number, 0, "Кол-во"},
            {"Ci", F::Alpha, 10, "Ед.изм."},
            {"Cena_Pokup", F::Money, 0, "Цена себестоимости"},
            {"Sum_All", F::Money, 0, "Сумма себест."},
            {"Key", F::Logical, 0, "Метка 3 - списание компонентов"},
            {"Old", F::Logical, 0, "Метка 2.Наличие состава"},
            {"Met_Raznoski", F::Logical, 0, "Метка 4 - Товар на складе"},
            {"Cena", F::Money, 0, "Цена продажи"},
            {"Sum", F::Money, 0, "Сумма продажи"},
            {"Cena_Prodag", F::Money, 0, "Цена для отчета"},
            {"Nds", F::Number, 0, "НДС"},
            {"No", F::Number, 0, "НСП"},
            {"Nakladnaj", F::Number, 0, "Код накладной комп-ов"},
            {"Kod_Kategorii", F::Number},
            {"Kod", F::AutoInc},
            {"Kod_Postavshika", F::Number},
            {"Data", F::Date},
            {"Orig_pak", F::Number},
            {"Sklad", F::Number},
            {"KodPrihoda", F::Number},
            {"N_Zakaz", F::Number},
            {"Time_", F::Time},
            {"Data_Min", F::Date},
            {"Data_Max", F::Date},
            {"Country", F::Number},
            {"KodTD", F::Alpha, 25},
            {"Artikul", F::Alpha, 50},
        },
        {
            {"Naklad", "Nakladnaj"},
        }});

    // Production templates.
    out.push_back({"SHABLON", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc, 0, "Код"},
            {"Name", F::Alpha, 255},
            {"PS", F::Memo},
        },
        {}});

    // A template applied to one production invoice, with its stage marks.
    out.push_back({"NSHABLON", Db::RedoRazuSpider, "Kod",
        {
            {"Kod", F::AutoInc},
            {"Kod_Naklad", F::Number},
            {"Kod_Shablon", F::Number},
            {"Name", F::Alpha, 255},
            {"PS", F::Memo},
            {"Rashet", F::Logical, 0, "4.Расчет"},
            {"Nalichie", F::Logical, 0, "5.Наличие"},
            {"Spisanie", F::Logical, 0, "6.Списано"},
            {"InSklad", F::Logical, 0, "7.Склад"},
        },
        {
            {"KodNaklad", "Kod_Naklad"},
        }});

    // Template lines: inputs and outputs of a template (owner SHABLON) ...
    out.push_back({"IN_TOVAR", Db::RedoRazuSpider, "Kod",
        templateLineFields(LineTable::Input),
        {{"KodShablon", "Kod_Shablon"}}});
    // OUTTOVAR differs from IN_TOVAR only by the KolNewTovara caption, КолТов instead of КолПро.
    out.push_back({"OUTTOVAR", Db::RedoRazuSpider, "Kod",
        templateLineFields(LineTable::TemplateOutput),
        {{"KodShablon", "Kod_Shablon"}}});

    // ... the template's lines as they were when applied (owner NSHABLON) ...
    out.push_back({"INTOVAR_", Db::RedoRazuSpider, "Kod",
        templateLineFields(LineTable::Input),
        {{"KodShablon", "Kod_Shablon"}}});
    // AppliedOutput takes the same branches as Input, so OUTOVAR_ gets exactly the fields and
    // captions of INTOVAR_ and IN_TOVAR; only the table name and the enum value tell them apart.
    out.push_back({"OUTOVAR_", Db::RedoRazuSpider, "Kod",
        templateLineFields(LineTable::AppliedOutput),
        {{"KodShablon", "Kod_Shablon"}}});

    // ... and the working lines of the applied template (owner NSHABLON).
    out.push_back({"_INTOVAR", Db::RedoRazuSpider, "Kod",
        templateLineFields(LineTable::Input),
        {{"KodShablon", "Kod_Shablon"}}});
    // The working output table is the only line table with cost columns and the only one with two
    // indexes: the usual Kod_Shablon one and KodTovar over KodTovara.
    out.push_back({"_OUTOVAR", Db::RedoRazuSpider, "Kod",
        templateLineFields(LineTable::WorkingOutput),
        {
            {"KodShablon", "Kod_Shablon"},
            {"KodTovar", "KodTovara"},
        }});
}

} // namespace lv::store
