// The views of the shared data module as data, in opening order: reference
// books, stock, receipts, sales, payments, bills and requests, production,
// cash desk, personnel and transport. A master always precedes its details.
//
// An empty order means the table's primary key. A detail's order starts with
// its link fields; the master's fields are matched against them in turn.
// Views whose records are accepted by a record-filter callback carry no
// expression here; the callbacks are attached where the rules are bound.

#include "datamodule/ViewDef.h"

namespace lv::store {

const std::vector<ViewDef>& dataModuleViews()
{
    static const std::vector<ViewDef> views {
        // ---- Trading points -------------------------------------------------
        {.name = "Box", .db = Db::Fixed, .table = "BOX"},
        {.name = "BoxPrihod", .db = Db::Fixed, .table = "BOX"},
        {.name = "BoxSklad", .db = Db::Fixed, .table = "BOX"},
        {.name = "BoxSklad_R", .db = Db::Fixed, .table = "BOX"},

        // ---- Users and rights -----------------------------------------------
        {.name = "User", .db = Db::Account, .table = "USER"},
        {.name = "PassMod", .db = Db::Account, .table = "PASSMOD"},

        // ---- Own firms and their books --------------------------------------
        {.name = "REKVIZ", .db = Db::Basa, .table = "REKVIZ"},
        {.name = "REKVIZ_", .db = Db::Basa, .table = "REKVIZ"},
        // The counters record of the current firm.
        {.name = "system", .db = Db::Basa, .table = "SYSTEM", .indexName = "prodavec",
         .master = "REKVIZ", .masterFields = "KOD"},
        {.name = "TableSys", .db = Db::Basa, .table = "SYSTEM"},
        {.name = "Pict", .db = Db::Basa, .table = "PICT", .indexName = "P",
         .master = "REKVIZ", .masterFields = "KOD"},
        {.name = "garant", .db = Db::Basa, .table = "garant", .indexName = "KodFirm_",
         .master = "REKVIZ", .masterFields = "KOD"},
        {.name = "MODULE", .db = Db::Account, .table = "MODULE", .indexName = "KodFirm_",
         .master = "REKVIZ", .masterFields = "KOD"},
        {.name = "Bank", .db = Db::Account, .table = "BANK"},
        {.name = "TIPSHET", .db = Db::Account, .table = "TIPSHET"},
        {.name = "TipOrder", .db = Db::Account, .table = "TIPORDER"},

        // ---- Goods catalogue ------------------------------------------------
        {.name = "SECT", .db = Db::Basa, .table = "SECTION"},
        // Linked to SECT on Kod_Section ("kodsect") only when categories are
        // shown per department; unlinked by default.
        {.name = "Kateg", .db = Db::Basa, .table = "KARTEG"},
        {.name = "KategTovar", .db = Db::Basa, .table = "KARTEG"},
        {.name = "Kateg_Nakl", .db = Db::Basa, .table = "KARTEG"},
        // callback filter: catalogue name search on Name, article search on Artikul or Artikul1C
        {.name = "Tovar", .db = Db::Basa, .table = "TOVAR", .indexFields = "Kateg_Tovara;Name"},
        {.name = "CI", .db = Db::Basa, .table = "CI"},
        {.name = "TovarCI", .db = Db::Basa, .table = "CI"},
        {.name = "NDS", .db = Db::Basa, .table = "NDS"},
        {.name = "Tovar_NDS", .db = Db::Basa, .table = "NDS"},
        {.name = "pictovar", .db = Db::Basa, .table = "PICTOVAR", .indexName = "kodtovar",
         .master = "Tovar", .masterFields = "Kod"},
        {.name = "Sertif", .db = Db::Basa, .table = "SERTIF", .indexName = "KodTovar",
         .master = "Tovar", .masterFields = "Kod"},
        {.name = "TIPSOST", .db = Db::Basa, .table = "TIPSOST"},
        {.name = "S_SOSTAV", .db = Db::Basa, .table = "S_SOSTAV", .indexName = "tip_",
         .master = "TIPSOST", .masterFields = "Kod"},
        {.name = "SOSTAV", .db = Db::RedoRazuSpider, .table = "SOSTAV", .indexName = "KODTOVARA",
         .master = "Tovar", .masterFields = "Kod"},
        {.name = "SN", .db = Db::Basa, .table = "SN"},

        // ---- Small reference books ------------------------------------------
        {.name = "INFO", .db = Db::Basa, .table = "INFO"},
        {.name = "S_Text", .db = Db::Basa, .table = "S_TEXT"},
        {.name = "S_SYS", .db = Db::Basa, .table = "S_SYS"},
        {.name = "S_STATUS", .db = Db::Basa, .table = "S_STATUS"},
        {.name = "Met", .db = Db::Basa, .table = "MET"},
        {.name = "Met_Rashod", .db = Db::Basa, .table = "MET"},
        {.name = "NakladMet", .db = Db::Basa, .table = "MET"},
        {.name = "DokMet", .db = Db::Basa, .table = "MET"},
        {.name = "S_love", .db = Db::Basa, .table = "S_love"},
        // callback filter: journal window search, InfoOld contains the trimmed search text
        {.name = "Gurnal", .db = Db::Basa, .table = "GURNAL"},

        // ---- Clients --------------------------------------------------------
        // Client types: the editing view and the lookup source of each client view.
        {.name = "_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.name = "PKS_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.name = "KS_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.name = "KN_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.name = "KK_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.name = "APK_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.name = "HK_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.name = "KRO_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.name = "KZ_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        // callback filter: main window client search by name, code text or INN
        {.name = "Klient_", .db = Db::Basa, .table = "KLIENT_", .indexFields = "NAME"},
        {.name = "Klient_S", .db = Db::Basa, .table = "KLIENT_", .indexName = "klient"},
        // The one client view that reads KLIENT_ from the trading point
        // directory (the same file while that directory is the reference one).
        {.name = "Klient_Sklad", .db = Db::RedoRazuSpider, .table = "KLIENT_", .indexFields = "NAME"},

        // ---- Stock lots -----------------------------------------------------
        {.name = "Karta", .db = Db::RedoRazuSpider, .table = "KARTA",
         .indexFields = "Kod_Kategorii;NAME"},
        // callback filter: sales desk stock list, remainder not 0, optional NAME search and Cena_Pokup>=Cena_Prodag
        {.name = "KartaOborot", .db = Db::RedoRazuSpider, .table = "KARTA", .indexName = "karta",
         .filtered = true},
        {.name = "Klient_Karta", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Karta", .masterFields = "Kod_Postavshika"},
        {.name = "S_CountrKarta", .db = Db::BuhOVR, .table = "S_COUNTR", .indexFields = "Kod",
         .master = "Karta", .masterFields = "Country"},
        {.name = "Kplus", .db = Db::RedoRazuSpider, .table = "KPLUS", .indexName = "Kod_",
         .master = "Karta", .masterFields = "Kod"},
        {.name = "KMinus", .db = Db::RedoRazuSpider, .table = "KMINUS", .indexName = "kod_",
         .master = "Karta", .masterFields = "Kod"},
        // callback filter: only today's record (Date = today)
        {.name = "OstatDay", .db = Db::RedoRazuSpider, .table = "OSTATDAY", .filtered = true},
        {.name = "KartaDay", .db = Db::RedoRazuSpider, .table = "KARTADAY", .indexName = "kod_",
         .master = "OstatDay", .masterFields = "Kod"},

        // ---- Receipts -------------------------------------------------------
        {.name = "Dok", .db = Db::RedoRazuSpider, .table = "DOK", .indexName = "KodKlienta",
         .master = "Klient_", .masterFields = "Kod"},
        {.name = "PSDok", .db = Db::RedoRazuSpider, .table = "PSDOK", .indexName = "KodShet",
         .master = "Dok", .masterFields = "Kod"},
        // callback filter: receipt window line search, NAME or Kod_Tovar text contains the search text
        {.name = "Detail", .db = Db::RedoRazuSpider, .table = "DETAIL", .indexName = "KodDok",
         .master = "Dok", .masterFields = "Kod"},
        {.name = "S_CountrDetail", .db = Db::BuhOVR, .table = "S_COUNTR", .indexFields = "Kod",
         .master = "Detail", .masterFields = "Country"},
        {.name = "TableDetail", .db = Db::RedoRazuSpider, .table = "DETAIL", .indexName = "KodDok",
         .master = "Dok", .masterFields = "Kod"},
        {.name = "TableDetailR", .db = Db::RedoRazuSpider, .table = "DETAIL"},
        // Certificates of the goods item of a receipt line. Re-keyed at
        // start-up to Kod_Prihod / master field Kod when certificates belong
        // to received lots.
        {.name = "Sertif_Detail", .db = Db::Basa, .table = "SERTIF", .indexName = "KodTovar",
         .master = "TableDetail", .masterFields = "Kod_Tovar"},
        {.name = "Sklad", .db = Db::RedoRazuSpider, .table = "SKLAD", .indexName = "Kpd_Prihoda",
         .master = "Detail", .masterFields = "Kod", .filter = "Kol>0", .filtered = true},
        {.name = "Box_S", .db = Db::Fixed, .table = "BOX", .indexFields = "Kod",
         .master = "Sklad", .masterFields = "Sklad"},
        // callback filter: events of the current trading point only (KodSklad)
        {.name = "SkladLove", .db = Db::Basa, .table = "LOVE", .indexName = "KodStroki_",
         .master = "Sklad", .masterFields = "Kod", .filter = "NameDok='Sklad.db'", .filtered = true},
        // Commission orders of receipts and the documents in them.
        {.name = "DokFree", .db = Db::RedoRazuSpider, .table = "DOK"},
        {.name = "PorucDok", .db = Db::RedoRazuSpider, .table = "PorucDok", .indexName = "KodProdavca",
         .master = "REKVIZ", .masterFields = "KOD"},
        {.name = "DokPoruc", .db = Db::RedoRazuSpider, .table = "DOK", .indexName = "KPoruch",
         .master = "PorucDok", .masterFields = "Kod"},
        // Tables of another trading point, reached by re-pointing these views
        // at that point's directory during a transfer.
        {.name = "DokSklad", .db = Db::RedoRazuSpider, .table = "DOK", .indexName = "KodKlienta",
         .master = "Klient_Sklad", .masterFields = "Kod"},
        {.name = "Detail_Sklad", .db = Db::RedoRazuSpider, .table = "DETAIL", .indexName = "KodDok",
         .master = "DokSklad", .masterFields = "Kod"},
        {.name = "Sklad_Sklad", .db = Db::RedoRazuSpider, .table = "SKLAD", .indexName = "Kpd_Prihoda",
         .master = "Detail_Sklad", .masterFields = "Kod"},
        {.name = "Karta_Sklad", .db = Db::RedoRazuSpider, .table = "KARTA"},

        // ---- Sales invoices -------------------------------------------------
        // callback filter: sales desk invoice list, Legal / today's Data / current Operator switches
        {.name = "Naklad", .db = Db::RedoRazuSpider, .table = "NAKLAD", .filtered = true},
        {.name = "Naklad_", .db = Db::RedoRazuSpider, .table = "NAKLAD"},
        {.name = "Klient_Nakl", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Naklad", .masterFields = "Kod_Klienta"},
        {.name = "GruzPNakl", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Naklad", .masterFields = "Kod_GruzPol"},
        {.name = "Klient_GruzOut", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Naklad", .masterFields = "Kod_GruzOut"},
        {.name = "All_Plat_Klient", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Naklad", .masterFields = "KodPlatelshika"},
        {.name = "PS", .db = Db::RedoRazuSpider, .table = "PS", .indexName = "KodShet",
         .master = "Naklad", .masterFields = "Kod"},
        // callback filter: production windows, Kod_Tovar1 = goods of the current template input or batch component
        {.name = "Rashod", .db = Db::RedoRazuSpider, .table = "RASHOD", .indexName = "kod_naklad",
         .master = "Naklad", .masterFields = "Kod"},
        // Certificates of the goods item of a sales line; re-keyed at start-up
        // like Sertif_Detail, then linked to TableDetailR.
        {.name = "Sertif_Rashod", .db = Db::Basa, .table = "SERTIF", .indexName = "KodTovar",
         .master = "Rashod", .masterFields = "Kod_Tovar1"},
        {.name = "S_CountrRashod", .db = Db::BuhOVR, .table = "S_COUNTR", .indexFields = "Kod",
         .master = "Rashod", .masterFields = "Country"},
        // callback filter: events of the current trading point only (KodSklad)
        {.name = "RashodLove", .db = Db::Basa, .table = "LOVE", .indexName = "KodStroki_",
         .master = "Rashod", .masterFields = "Kod", .filter = "NameDok='Rashod.db'", .filtered = true},
        {.name = "Sklad_R", .db = Db::RedoRazuSpider, .table = "SKLAD_R", .indexName = "Kpd_Prihoda",
         .master = "Rashod", .masterFields = "Kod", .filter = "Kol>0", .filtered = true},
        {.name = "Box_R", .db = Db::Fixed, .table = "BOX", .indexFields = "Kod",
         .master = "Sklad_R", .masterFields = "Sklad"},
        // Invoices of the current client and their lines.
        {.name = "Naklad_K", .db = Db::RedoRazuSpider, .table = "NAKLAD", .indexName = "kodklient",
         .master = "Klient_", .masterFields = "Kod"},
        {.name = "RASHOD_K", .db = Db::RedoRazuSpider, .table = "RASHOD", .indexName = "kod_naklad",
         .master = "Naklad_K", .masterFields = "Kod"},
        // Agent commissions: invoices of a firm, commissions of a firm and
        // the invoices of the current commission.
        {.name = "Naklad_Rekviz", .db = Db::RedoRazuSpider, .table = "NAKLAD", .indexName = "KodProdavca",
         .master = "REKVIZ", .masterFields = "KOD"},
        // callback filter: when switched on, only commissions dated today
        {.name = "Poruch", .db = Db::RedoRazuSpider, .table = "PORUCH", .indexName = "KodProdavca",
         .master = "REKVIZ_", .masterFields = "KOD"},
        {.name = "Klient_Poruch", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Poruch", .masterFields = "Kod_Klienta"},
        {.name = "Naklad_Poruch", .db = Db::RedoRazuSpider, .table = "NAKLAD", .indexName = "KPoruch",
         .master = "Poruch", .masterFields = "Kod"},
        {.name = "S_Countr_Poruch", .db = Db::BuhOVR, .table = "S_COUNTR"},

        // ---- Payments -------------------------------------------------------
        {.name = "HistoryP", .db = Db::RedoRazuSpider, .table = "HISTORYP", .indexName = "KodSheta",
         .master = "Naklad_K", .masterFields = "Kod"},
        {.name = "HistoryP_Naklad", .db = Db::RedoRazuSpider, .table = "HISTORYP", .indexName = "KodSheta",
         .master = "Naklad", .masterFields = "Kod"},
        {.name = "HistorypKlient_", .db = Db::RedoRazuSpider, .table = "HISTORYP", .indexName = "KodPlat",
         .master = "Klient_", .masterFields = "Kod"},
        {.name = "Plat_Klient", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "HistoryP", .masterFields = "KOD_PLAT"},
        {.name = "SprCivilHistoryP", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "HistoryP", .masterFields = "KodFio"},
        {.name = "History", .db = Db::RedoRazuSpider, .table = "HISTORY", .indexName = "KodSheta",
         .master = "Dok", .masterFields = "Kod"},
        {.name = "HistoryKlient_", .db = Db::RedoRazuSpider, .table = "HISTORY", .indexName = "KodPlat",
         .master = "Klient_", .masterFields = "Kod"},
        {.name = "History_Klient", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "History", .masterFields = "KOD_PLAT"},
        {.name = "SprCivilHistory", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "History", .masterFields = "KodFio"},

        // ---- Bills and requests ---------------------------------------------
        {.name = "Zakaz", .db = Db::RedoRazuSpider, .table = "ZAKAZ", .indexName = "Kodklient",
         .master = "Klient_", .masterFields = "Kod"},
        {.name = "DetZakaz", .db = Db::RedoRazuSpider, .table = "DETZAKAZ", .indexName = "kod_naklad",
         .master = "Zakaz", .masterFields = "Kod"},
        {.name = "ZakazP", .db = Db::RedoRazuSpider, .table = "ZAKAZ"},
        {.name = "DetZakazP", .db = Db::RedoRazuSpider, .table = "DETZAKAZ", .indexName = "kod_naklad",
         .master = "ZakazP", .masterFields = "Kod"},
        {.name = "REKVIZ_ZAKAZ", .db = Db::Basa, .table = "REKVIZ", .indexFields = "KOD",
         .master = "Zakaz", .masterFields = "Kod_Prodavca"},
        {.name = "RS", .db = Db::Account, .table = "RS", .indexName = "KodKlienta",
         .master = "REKVIZ_ZAKAZ", .masterFields = "KOD"},
        {.name = "BankRS", .db = Db::Account, .table = "BANK", .indexFields = "Kod",
         .master = "RS", .masterFields = "Kod_Bank"},
        {.name = "KLient_OutZ", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Zakaz", .masterFields = "KodGruzOut"},
        {.name = "KLIENT_PolZ", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Zakaz", .masterFields = "KodGruzPol"},
        {.name = "SprCivilZakaz", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "Zakaz", .masterFields = "KodPlatelshika"},
        {.name = "MetZakaz", .db = Db::Basa, .table = "MetZakaz"},
        // Requests of the manager chosen in the people list, and their lines.
        {.name = "SprCivil_PokupSh", .db = Db::BuhOVR, .table = "SPRCIVIL"},
        {.name = "PokupSh", .db = Db::RedoRazuSpider, .table = "POKUPSH", .indexName = "Men",
         .master = "SprCivil_PokupSh", .masterFields = "Kod"},
        // callback filter: when the order-line search is on, Name contains the search text
        {.name = "ZDetail", .db = Db::RedoRazuSpider, .table = "ZDETAIL", .indexName = "Kod_Nakladnoi_",
         .master = "PokupSh", .masterFields = "Kod", .filtered = true},

        // ---- Production -----------------------------------------------------
        // callback filter: assembly wizard name search, NAME contains the search text
        {.name = "Produkt", .db = Db::RedoRazuSpider, .table = "PRODUKT"},
        {.name = "Atom", .db = Db::RedoRazuSpider, .table = "ATOM", .indexName = "KodNewTovara_",
         .master = "Produkt", .masterFields = "Kod"},
        {.name = "ProdCust", .db = Db::RedoRazuSpider, .table = "PRODCUST", .indexName = "Naklad",
         .master = "Naklad", .masterFields = "Kod"},
        {.name = "AtomCust", .db = Db::RedoRazuSpider, .table = "ATOMCUST", .indexName = "KodNewTovara_",
         .master = "ProdCust", .masterFields = "Kod"},
        {.name = "Molekula", .db = Db::RedoRazuSpider, .table = "MOLEKULA", .indexName = "KodNewTovara_",
         .master = "ProdCust", .masterFields = "Kod"},
        // callback filter: events of the current trading point only (KodSklad)
        {.name = "Love", .db = Db::Basa, .table = "LOVE", .indexName = "KodStroki_",
         .master = "ProdCust", .masterFields = "Kod", .filter = "Namedok='ProdCust.db'", .filtered = true},
        {.name = "Shablon", .db = Db::RedoRazuSpider, .table = "SHABLON"},
        {.name = "IN_TOVAR", .db = Db::RedoRazuSpider, .table = "IN_TOVAR", .indexName = "KodShablon",
         .master = "Shablon", .masterFields = "Kod"},
        {.name = "OUTTOVAR", .db = Db::RedoRazuSpider, .table = "OUTTOVAR", .indexName = "KodShablon",
         .master = "Shablon", .masterFields = "Kod"},
        {.name = "NShablon", .db = Db::RedoRazuSpider, .table = "NSHABLON", .indexName = "KodNaklad",
         .master = "Naklad", .masterFields = "Kod"},
        {.name = "_INTOVAR", .db = Db::RedoRazuSpider, .table = "_INTOVAR", .indexName = "KodShablon",
         .master = "NShablon", .masterFields = "Kod"},
        {.name = "_OUTOVAR", .db = Db::RedoRazuSpider, .table = "_OUTOVAR", .indexName = "KodShablon",
         .master = "NShablon", .masterFields = "Kod"},
        {.name = "INTOVAR_", .db = Db::RedoRazuSpider, .table = "INTOVAR_", .indexName = "KodShablon",
         .master = "NShablon", .masterFields = "Kod"},
        {.name = "OUTOVAR_", .db = Db::RedoRazuSpider, .table = "OUTOVAR_", .indexName = "KodShablon",
         .master = "NShablon", .masterFields = "Kod"},

        // ---- Cash desk ------------------------------------------------------
        {.name = "DokKassa", .db = Db::BuhOVR, .table = "DOKKASSA"},
        {.name = "Klient_RO", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "DokKassa", .masterFields = "Kod_Klient"},
        {.name = "Dok_Kassa_SprCivil", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "DokKassa", .masterFields = "FromFIO"},
        {.name = "SprCivilDokKassaName", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "DokKassa", .masterFields = "FromFIO"},
        {.name = "FLOW_RO", .db = Db::Account, .table = "FLOW", .indexFields = "Kod",
         .master = "DokKassa", .masterFields = "Kod_Osnovanie"},
        {.name = "FLOW_SPR", .db = Db::Account, .table = "FLOW"},
        {.name = "SSubFlow", .db = Db::Account, .table = "SSubFlow", .indexName = "KodF",
         .master = "FLOW_SPR", .masterFields = "Kod"},
        {.name = "Sdocum", .db = Db::Account, .table = "Sdocum"},
        {.name = "S_TipOp", .db = Db::Account, .table = "S_TipOp"},
        {.name = "CURRENCY", .db = Db::Account, .table = "CURRENCY"},
        {.name = "KURS", .db = Db::Account, .table = "KURS", .indexName = "KodCurrency_",
         .master = "CURRENCY", .masterFields = "Kod"},

        // ---- Personnel and advance reports ----------------------------------
        {.name = "SprCivil", .db = Db::BuhOVR, .table = "SPRCIVIL"},
        {.name = "SprCivil_Klient", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "Klient_", .masterFields = "KodMen"},
        {.name = "S_Sex", .db = Db::BuhOVR, .table = "S_SEX"},
        {.name = "SStatus", .db = Db::BuhOVR, .table = "S_STATUS"},
        {.name = "S_Posit", .db = Db::BuhOVR, .table = "S_POSIT"},
        {.name = "SJob", .db = Db::BuhOVR, .table = "S_JOB"},
        {.name = "S_Job", .db = Db::BuhOVR, .table = "S_JOB"},
        {.name = "S_Docum", .db = Db::BuhOVR, .table = "S_ DOCUM"},
        {.name = "S_Paym", .db = Db::BuhOVR, .table = "S_PAYM"},
        {.name = "S_Profil", .db = Db::BuhOVR, .table = "S_PROFIL"},
        // Address books: country, region, district, city or settlement, street.
        {.name = "S_Countr", .db = Db::BuhOVR, .table = "S_COUNTR"},
        {.name = "SLocale", .db = Db::BuhOVR, .table = "S_LOCALE", .indexName = "KodCountry",
         .master = "S_Countr", .masterFields = "Kod"},
        {.name = "S_Area", .db = Db::BuhOVR, .table = "S_AREA", .indexName = "KodLocale",
         .master = "SLocale", .masterFields = "Kod_Region"},
        {.name = "S_Citi", .db = Db::BuhOVR, .table = "S_CITI", .indexName = "KodArea",
         .master = "S_Area", .masterFields = "Kod_Area"},
        {.name = "S_OPoint", .db = Db::BuhOVR, .table = "S_OPOINT", .indexName = "KodArea",
         .master = "S_Area", .masterFields = "Kod_Area"},
        {.name = "S_Street", .db = Db::BuhOVR, .table = "S_STREET", .indexName = "KodCiti",
         .master = "S_OPoint", .masterFields = "Kod_Citi"},
        // callback filter: FromFIO = Kod of the current person of SprCivil
        {.name = "DokKassaAvansKXO", .db = Db::BuhOVR, .table = "DOKKASSA",
         .filter = "TipFirmPiepl=False and PlusMinus=False and Chistovik=False", .filtered = true},
        {.name = "AvansKXO", .db = Db::Account, .table = "AVANSKXO", .indexName = "kodrab",
         .master = "SprCivil", .masterFields = "Kod"},
        {.name = "AvansKXODocument", .db = Db::Account, .table = "DOCUMENT", .indexName = "KodSource_",
         .master = "AvansKXO", .masterFields = "Kod", .filter = "KodSource>0", .filtered = true},
        {.name = "AvansKXODocumentCalck", .db = Db::Account, .table = "DOCUMENT", .indexName = "KodSource_",
         .master = "AvansKXO", .masterFields = "Kod", .filter = "KodSource>0", .filtered = true},

        // ---- Transport ------------------------------------------------------
        // Linked to the current client in the "<=Связь=>" mode; unlinked in
        // the ">=Фильтр=<" mode.
        // callback filter: "Оплачен заказ" SumPay = Summa, "Оплачена ЗП водителя" SumPayCarMen = SumCarMen
        {.name = "ZAKAZCAR", .db = Db::Basa, .table = "ZAKAZCAR", .indexName = "kodklienta_",
         .master = "Klient_", .masterFields = "Kod"},
        {.name = "UserZakazCar", .db = Db::Account, .table = "USER", .indexFields = "Kod",
         .master = "ZAKAZCAR", .masterFields = "Operator"},
        {.name = "Car", .db = Db::Basa, .table = "CAR", .indexFields = "Kod",
         .master = "ZAKAZCAR", .masterFields = "KodCar"},
        {.name = "SprCivilCarMen", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "Car", .masterFields = "KodCarMan"},
        // callback filter: vehicle search by load capacity MassaGruz and body volume XBox*YBox*ZBox
        {.name = "SprCar", .db = Db::Basa, .table = "CAR", .indexFields = "TipCar;Name"},
        {.name = "DataCar", .db = Db::Basa, .table = "DATACAR", .indexName = "KodTransport",
         .master = "SprCar", .masterFields = "Kod"},
        {.name = "SCarTip", .db = Db::Basa, .table = "S_CARTIP"},
        {.name = "SCARMARK", .db = Db::Basa, .table = "SCARMARK"},
        {.name = "S_GARAG", .db = Db::Basa, .table = "S_GARAG"},
        {.name = "S_GSM", .db = Db::Basa, .table = "S_GSM"},
        {.name = "TIPBOX", .db = Db::Basa, .table = "TIPBOX"},
        {.name = "MetAll", .db = Db::Basa, .table = "MetAll"},
        {.name = "MetDokIn", .db = Db::Basa, .table = "MetDokIn"},
        {.name = "MetDokOut", .db = Db::Basa, .table = "MetDokO"},
        {.name = "NakladFreeZakaz", .db = Db::RedoRazuSpider, .table = "NAKLAD",
         .filter = "N_Zakaz<1", .filtered = true},
        {.name = "NakladZakazCar", .db = Db::RedoRazuSpider, .table = "NAKLAD", .indexName = "NZakaz",
         .master = "ZAKAZCAR", .masterFields = "Kod"},
        {.name = "Dogovor", .db = Db::Basa, .table = "DOGOVOR", .indexName = "kodklienta_",
         .master = "Klient_", .masterFields = "Kod"},
    };
    return views;
}

} // namespace lv::store
