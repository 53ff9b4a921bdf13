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

// Returns one shared list, and DataModule walks it in order to create, open and index views. So
// the order here is the order of openAll and the reverse of closeAll. Each DmView key must appear
// exactly once, and every master must name a component listed above it, or the DataModule
// constructor throws StoreError. Lookups try a name as written first, then upper-cased. Several
// entries share one table, such as BOX four times and KLIENT_ many times. Each entry becomes its
// own View with its own order, master and filter.
const std::vector<ViewDef>& dataModuleViews()
{
    // A function-local static, built once on first call and kept until exit. DataModule stores
    // pointers to these entries, so the vector must stay unchanged after it is built. Each .db
    // picks the store database the View is made in. The order and master fields give the link. For
    // example, Sertif ordered on KodTovar with master Tovar on Kod lists only the SERTIF rows
    // whose KodTovar equals the current Tovar's Kod. A .filter string goes as written to
    // setFilter, and the .filtered flag goes to setFiltered. relinkCertificates later replaces the
    // order and master of Sertif_Detail and Sertif_Rashod, so those two entries give only their
    // starting link.
    static const std::vector<ViewDef> views {
        // ---- Trading points -------------------------------------------------
        {.key = DmView::Box, .name = "Box", .db = Db::Fixed, .table = "BOX"},
        {.key = DmView::BoxPrihod, .name = "BoxPrihod", .db = Db::Fixed, .table = "BOX"},
        {.key = DmView::BoxSklad, .name = "BoxSklad", .db = Db::Fixed, .table = "BOX"},
        {.key = DmView::BoxSklad_R, .name = "BoxSklad_R", .db = Db::Fixed, .table = "BOX"},

        // ---- Users and rights -----------------------------------------------
        {.key = DmView::User, .name = "User", .db = Db::Account, .table = "USER"},
        {.key = DmView::PassMod, .name = "PassMod", .db = Db::Account, .table = "PASSMOD"},

        // ---- Own firms and their books --------------------------------------
        {.key = DmView::REKVIZ, .name = "REKVIZ", .db = Db::Basa, .table = "REKVIZ"},
        {.key = DmView::REKVIZ_, .name = "REKVIZ_", .db = Db::Basa, .table = "REKVIZ"},
        // The counters record of the current firm.
        {.key = DmView::system, .name = "system", .db = Db::Basa, .table = "SYSTEM", .indexName = "prodavec",
         .master = "REKVIZ", .masterFields = "KOD"},
        {.key = DmView::TableSys, .name = "TableSys", .db = Db::Basa, .table = "SYSTEM"},
        {.key = DmView::Pict, .name = "Pict", .db = Db::Basa, .table = "PICT", .indexName = "P",
         .master = "REKVIZ", .masterFields = "KOD"},
        {.key = DmView::garant, .name = "garant", .db = Db::Basa, .table = "garant", .indexName = "KodFirm_",
         .master = "REKVIZ", .masterFields = "KOD"},
        {.key = DmView::MODULE, .name = "MODULE", .db = Db::Account, .table = "MODULE", .indexName = "KodFirm_",
         .master = "REKVIZ", .masterFields = "KOD"},
        {.key = DmView::Bank, .name = "Bank", .db = Db::Account, .table = "BANK"},
        {.key = DmView::TIPSHET, .name = "TIPSHET", .db = Db::Account, .table = "TIPSHET"},
        {.key = DmView::TipOrder, .name = "TipOrder", .db = Db::Account, .table = "TIPORDER"},

        // ---- Goods catalogue ------------------------------------------------
        {.key = DmView::SECT, .name = "SECT", .db = Db::Basa, .table = "SECTION"},
        // Linked to SECT on Kod_Section ("kodsect") only when categories are
        // shown per department; unlinked by default.
        {.key = DmView::Kateg, .name = "Kateg", .db = Db::Basa, .table = "KARTEG"},
        {.key = DmView::KategTovar, .name = "KategTovar", .db = Db::Basa, .table = "KARTEG"},
        {.key = DmView::Kateg_Nakl, .name = "Kateg_Nakl", .db = Db::Basa, .table = "KARTEG"},
        // callback filter: catalogue name search on Name, article search on Artikul or Artikul1C
        {.key = DmView::Tovar, .name = "Tovar", .db = Db::Basa, .table = "TOVAR", .indexFields = "Kateg_Tovara;Name"},
        {.key = DmView::CI, .name = "CI", .db = Db::Basa, .table = "CI"},
        {.key = DmView::TovarCI, .name = "TovarCI", .db = Db::Basa, .table = "CI"},
        {.key = DmView::NDS, .name = "NDS", .db = Db::Basa, .table = "NDS"},
        {.key = DmView::Tovar_NDS, .name = "Tovar_NDS", .db = Db::Basa, .table = "NDS"},
        {.key = DmView::pictovar, .name = "pictovar", .db = Db::Basa, .table = "PICTOVAR", .indexName = "kodtovar",
         .master = "Tovar", .masterFields = "Kod"},
        {.key = DmView::Sertif, .name = "Sertif", .db = Db::Basa, .table = "SERTIF", .indexName = "KodTovar",
         .master = "Tovar", .masterFields = "Kod"},
        {.key = DmView::TIPSOST, .name = "TIPSOST", .db = Db::Basa, .table = "TIPSOST"},
        {.key = DmView::S_SOSTAV, .name = "S_SOSTAV", .db = Db::Basa, .table = "S_SOSTAV", .indexName = "tip_",
         .master = "TIPSOST", .masterFields = "Kod"},
        {.key = DmView::SOSTAV, .name = "SOSTAV", .db = Db::RedoRazuSpider, .table = "SOSTAV", .indexName = "KODTOVARA",
         .master = "Tovar", .masterFields = "Kod"},
        {.key = DmView::SN, .name = "SN", .db = Db::Basa, .table = "SN"},

        // ---- Small reference books ------------------------------------------
        {.key = DmView::INFO, .name = "INFO", .db = Db::Basa, .table = "INFO"},
        {.key = DmView::S_Text, .name = "S_Text", .db = Db::Basa, .table = "S_TEXT"},
        {.key = DmView::S_SYS, .name = "S_SYS", .db = Db::Basa, .table = "S_SYS"},
        {.key = DmView::S_STATUS, .name = "S_STATUS", .db = Db::Basa, .table = "S_STATUS"},
        {.key = DmView::Met, .name = "Met", .db = Db::Basa, .table = "MET"},
        {.key = DmView::Met_Rashod, .name = "Met_Rashod", .db = Db::Basa, .table = "MET"},
        {.key = DmView::NakladMet, .name = "NakladMet", .db = Db::Basa, .table = "MET"},
        {.key = DmView::DokMet, .name = "DokMet", .db = Db::Basa, .table = "MET"},
        {.key = DmView::S_love, .name = "S_love", .db = Db::Basa, .table = "S_love"},
        // callback filter: journal window search, InfoOld contains the trimmed search text
        {.key = DmView::Gurnal, .name = "Gurnal", .db = Db::Basa, .table = "GURNAL"},

        // ---- Clients --------------------------------------------------------
        // Client types: the editing view and the lookup source of each client view.
        {.key = DmView::u_S_Tip, .name = "_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.key = DmView::PKS_Tip, .name = "PKS_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.key = DmView::KS_S_Tip, .name = "KS_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.key = DmView::KN_S_Tip, .name = "KN_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.key = DmView::KK_S_Tip, .name = "KK_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.key = DmView::APK_S_Tip, .name = "APK_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.key = DmView::HK_S_Tip, .name = "HK_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.key = DmView::KRO_S_Tip, .name = "KRO_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        {.key = DmView::KZ_S_Tip, .name = "KZ_S_Tip", .db = Db::Basa, .table = "S_TIP"},
        // callback filter: main window client search by name, code text or INN
        {.key = DmView::Klient_, .name = "Klient_", .db = Db::Basa, .table = "KLIENT_", .indexFields = "NAME"},
        {.key = DmView::Klient_S, .name = "Klient_S", .db = Db::Basa, .table = "KLIENT_", .indexName = "klient"},
        // The one client view that reads KLIENT_ from the trading point
        // directory (the same file while that directory is the reference one).
        {.key = DmView::Klient_Sklad, .name = "Klient_Sklad", .db = Db::RedoRazuSpider, .table = "KLIENT_", .indexFields = "NAME"},

        // ---- Stock lots -----------------------------------------------------
        {.key = DmView::Karta, .name = "Karta", .db = Db::RedoRazuSpider, .table = "KARTA",
         .indexFields = "Kod_Kategorii;NAME"},
        // callback filter: sales desk stock list, remainder not 0, optional NAME search and Cena_Pokup>=Cena_Prodag
        {.key = DmView::KartaOborot, .name = "KartaOborot", .db = Db::RedoRazuSpider, .table = "KARTA", .indexName = "karta",
         .filtered = true},
        {.key = DmView::Klient_Karta, .name = "Klient_Karta", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Karta", .masterFields = "Kod_Postavshika"},
        {.key = DmView::S_CountrKarta, .name = "S_CountrKarta", .db = Db::BuhOVR, .table = "S_COUNTR", .indexFields = "Kod",
         .master = "Karta", .masterFields = "Country"},
        {.key = DmView::Kplus, .name = "Kplus", .db = Db::RedoRazuSpider, .table = "KPLUS", .indexName = "Kod_",
         .master = "Karta", .masterFields = "Kod"},
        {.key = DmView::KMinus, .name = "KMinus", .db = Db::RedoRazuSpider, .table = "KMINUS", .indexName = "kod_",
         .master = "Karta", .masterFields = "Kod"},
        // callback filter: only today's record (Date = today)
        {.key = DmView::OstatDay, .name = "OstatDay", .db = Db::RedoRazuSpider, .table = "OSTATDAY", .filtered = true},
        {.key = DmView::KartaDay, .name = "KartaDay", .db = Db::RedoRazuSpider, .table = "KARTADAY", .indexName = "kod_",
         .master = "OstatDay", .masterFields = "Kod"},

        // ---- Receipts -------------------------------------------------------
        {.key = DmView::Dok, .name = "Dok", .db = Db::RedoRazuSpider, .table = "DOK", .indexName = "KodKlienta",
         .master = "Klient_", .masterFields = "Kod"},
        {.key = DmView::PSDok, .name = "PSDok", .db = Db::RedoRazuSpider, .table = "PSDOK", .indexName = "KodShet",
         .master = "Dok", .masterFields = "Kod"},
        // callback filter: receipt window line search, NAME or Kod_Tovar text contains the search text
        {.key = DmView::Detail, .name = "Detail", .db = Db::RedoRazuSpider, .table = "DETAIL", .indexName = "KodDok",
         .master = "Dok", .masterFields = "Kod"},
        {.key = DmView::S_CountrDetail, .name = "S_CountrDetail", .db = Db::BuhOVR, .table = "S_COUNTR", .indexFields = "Kod",
         .master = "Detail", .masterFields = "Country"},
        {.key = DmView::TableDetail, .name = "TableDetail", .db = Db::RedoRazuSpider, .table = "DETAIL", .indexName = "KodDok",
         .master = "Dok", .masterFields = "Kod"},
        {.key = DmView::TableDetailR, .name = "TableDetailR", .db = Db::RedoRazuSpider, .table = "DETAIL"},
        // Certificates of the goods item of a receipt line. Re-keyed at
        // start-up to Kod_Prihod / master field Kod when certificates belong
        // to received lots.
        {.key = DmView::Sertif_Detail, .name = "Sertif_Detail", .db = Db::Basa, .table = "SERTIF", .indexName = "KodTovar",
         .master = "TableDetail", .masterFields = "Kod_Tovar"},
        {.key = DmView::Sklad, .name = "Sklad", .db = Db::RedoRazuSpider, .table = "SKLAD", .indexName = "Kpd_Prihoda",
         .master = "Detail", .masterFields = "Kod", .filter = "Kol>0", .filtered = true},
        {.key = DmView::Box_S, .name = "Box_S", .db = Db::Fixed, .table = "BOX", .indexFields = "Kod",
         .master = "Sklad", .masterFields = "Sklad"},
        // callback filter: events of the current trading point only (KodSklad)
        {.key = DmView::SkladLove, .name = "SkladLove", .db = Db::Basa, .table = "LOVE", .indexName = "KodStroki_",
         .master = "Sklad", .masterFields = "Kod", .filter = "NameDok='Sklad.db'", .filtered = true},
        // Commission orders of receipts and the documents in them.
        {.key = DmView::DokFree, .name = "DokFree", .db = Db::RedoRazuSpider, .table = "DOK"},
        {.key = DmView::PorucDok, .name = "PorucDok", .db = Db::RedoRazuSpider, .table = "PorucDok", .indexName = "KodProdavca",
         .master = "REKVIZ", .masterFields = "KOD"},
        {.key = DmView::DokPoruc, .name = "DokPoruc", .db = Db::RedoRazuSpider, .table = "DOK", .indexName = "KPoruch",
         .master = "PorucDok", .masterFields = "Kod"},
        // Tables of another trading point, reached by re-pointing these views
        // at that point's directory during a transfer.
        {.key = DmView::DokSklad, .name = "DokSklad", .db = Db::RedoRazuSpider, .table = "DOK", .indexName = "KodKlienta",
         .master = "Klient_Sklad", .masterFields = "Kod"},
        {.key = DmView::Detail_Sklad, .name = "Detail_Sklad", .db = Db::RedoRazuSpider, .table = "DETAIL", .indexName = "KodDok",
         .master = "DokSklad", .masterFields = "Kod"},
        {.key = DmView::Sklad_Sklad, .name = "Sklad_Sklad", .db = Db::RedoRazuSpider, .table = "SKLAD", .indexName = "Kpd_Prihoda",
         .master = "Detail_Sklad", .masterFields = "Kod"},
        {.key = DmView::Karta_Sklad, .name = "Karta_Sklad", .db = Db::RedoRazuSpider, .table = "KARTA"},

        // ---- Sales invoices -------------------------------------------------
        // callback filter: sales desk invoice list, Legal / today's Data / current Operator switches
        {.key = DmView::Naklad, .name = "Naklad", .db = Db::RedoRazuSpider, .table = "NAKLAD", .filtered = true},
        {.key = DmView::Naklad_, .name = "Naklad_", .db = Db::RedoRazuSpider, .table = "NAKLAD"},
        {.key = DmView::Klient_Nakl, .name = "Klient_Nakl", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Naklad", .masterFields = "Kod_Klienta"},
        {.key = DmView::GruzPNakl, .name = "GruzPNakl", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Naklad", .masterFields = "Kod_GruzPol"},
        {.key = DmView::Klient_GruzOut, .name = "Klient_GruzOut", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Naklad", .masterFields = "Kod_GruzOut"},
        {.key = DmView::All_Plat_Klient, .name = "All_Plat_Klient", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Naklad", .masterFields = "KodPlatelshika"},
        {.key = DmView::PS, .name = "PS", .db = Db::RedoRazuSpider, .table = "PS", .indexName = "KodShet",
         .master = "Naklad", .masterFields = "Kod"},
        // callback filter: production windows, Kod_Tovar1 = goods of the current template input or batch component
        {.key = DmView::Rashod, .name = "Rashod", .db = Db::RedoRazuSpider, .table = "RASHOD", .indexName = "kod_naklad",
         .master = "Naklad", .masterFields = "Kod"},
        // Certificates of the goods item of a sales line; re-keyed at start-up
        // like Sertif_Detail, then linked to TableDetailR.
        {.key = DmView::Sertif_Rashod, .name = "Sertif_Rashod", .db = Db::Basa, .table = "SERTIF", .indexName = "KodTovar",
         .master = "Rashod", .masterFields = "Kod_Tovar1"},
        {.key = DmView::S_CountrRashod, .name = "S_CountrRashod", .db = Db::BuhOVR, .table = "S_COUNTR", .indexFields = "Kod",
         .master = "Rashod", .masterFields = "Country"},
        // callback filter: events of the current trading point only (KodSklad)
        {.key = DmView::RashodLove, .name = "RashodLove", .db = Db::Basa, .table = "LOVE", .indexName = "KodStroki_",
         .master = "Rashod", .masterFields = "Kod", .filter = "NameDok='Rashod.db'", .filtered = true},
        {.key = DmView::Sklad_R, .name = "Sklad_R", .db = Db::RedoRazuSpider, .table = "SKLAD_R", .indexName = "Kpd_Prihoda",
         .master = "Rashod", .masterFields = "Kod", .filter = "Kol>0", .filtered = true},
        {.key = DmView::Box_R, .name = "Box_R", .db = Db::Fixed, .table = "BOX", .indexFields = "Kod",
         .master = "Sklad_R", .masterFields = "Sklad"},
        // Invoices of the current client and their lines.
        {.key = DmView::Naklad_K, .name = "Naklad_K", .db = Db::RedoRazuSpider, .table = "NAKLAD", .indexName = "kodklient",
         .master = "Klient_", .masterFields = "Kod"},
        {.key = DmView::RASHOD_K, .name = "RASHOD_K", .db = Db::RedoRazuSpider, .table = "RASHOD", .indexName = "kod_naklad",
         .master = "Naklad_K", .masterFields = "Kod"},
        // Agent commissions: invoices of a firm, commissions of a firm and
        // the invoices of the current commission.
        {.key = DmView::Naklad_Rekviz, .name = "Naklad_Rekviz", .db = Db::RedoRazuSpider, .table = "NAKLAD", .indexName = "KodProdavca",
         .master = "REKVIZ", .masterFields = "KOD"},
        // callback filter: when switched on, only commissions dated today
        {.key = DmView::Poruch, .name = "Poruch", .db = Db::RedoRazuSpider, .table = "PORUCH", .indexName = "KodProdavca",
         .master = "REKVIZ_", .masterFields = "KOD"},
        {.key = DmView::Klient_Poruch, .name = "Klient_Poruch", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Poruch", .masterFields = "Kod_Klienta"},
        {.key = DmView::Naklad_Poruch, .name = "Naklad_Poruch", .db = Db::RedoRazuSpider, .table = "NAKLAD", .indexName = "KPoruch",
         .master = "Poruch", .masterFields = "Kod"},
        {.key = DmView::S_Countr_Poruch, .name = "S_Countr_Poruch", .db = Db::BuhOVR, .table = "S_COUNTR"},

        // ---- Payments -------------------------------------------------------
        {.key = DmView::HistoryP, .name = "HistoryP", .db = Db::RedoRazuSpider, .table = "HISTORYP", .indexName = "KodSheta",
         .master = "Naklad_K", .masterFields = "Kod"},
        {.key = DmView::HistoryP_Naklad, .name = "HistoryP_Naklad", .db = Db::RedoRazuSpider, .table = "HISTORYP", .indexName = "KodSheta",
         .master = "Naklad", .masterFields = "Kod"},
        {.key = DmView::HistorypKlient_, .name = "HistorypKlient_", .db = Db::RedoRazuSpider, .table = "HISTORYP", .indexName = "KodPlat",
         .master = "Klient_", .masterFields = "Kod"},
        {.key = DmView::Plat_Klient, .name = "Plat_Klient", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "HistoryP", .masterFields = "KOD_PLAT"},
        {.key = DmView::SprCivilHistoryP, .name = "SprCivilHistoryP", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "HistoryP", .masterFields = "KodFio"},
        {.key = DmView::History, .name = "History", .db = Db::RedoRazuSpider, .table = "HISTORY", .indexName = "KodSheta",
         .master = "Dok", .masterFields = "Kod"},
        {.key = DmView::HistoryKlient_, .name = "HistoryKlient_", .db = Db::RedoRazuSpider, .table = "HISTORY", .indexName = "KodPlat",
         .master = "Klient_", .masterFields = "Kod"},
        {.key = DmView::History_Klient, .name = "History_Klient", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "History", .masterFields = "KOD_PLAT"},
        {.key = DmView::SprCivilHistory, .name = "SprCivilHistory", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "History", .masterFields = "KodFio"},

        // ---- Bills and requests ---------------------------------------------
        {.key = DmView::Zakaz, .name = "Zakaz", .db = Db::RedoRazuSpider, .table = "ZAKAZ", .indexName = "Kodklient",
         .master = "Klient_", .masterFields = "Kod"},
        {.key = DmView::DetZakaz, .name = "DetZakaz", .db = Db::RedoRazuSpider, .table = "DETZAKAZ", .indexName = "kod_naklad",
         .master = "Zakaz", .masterFields = "Kod"},
        {.key = DmView::ZakazP, .name = "ZakazP", .db = Db::RedoRazuSpider, .table = "ZAKAZ"},
        {.key = DmView::DetZakazP, .name = "DetZakazP", .db = Db::RedoRazuSpider, .table = "DETZAKAZ", .indexName = "kod_naklad",
         .master = "ZakazP", .masterFields = "Kod"},
        {.key = DmView::REKVIZ_ZAKAZ, .name = "REKVIZ_ZAKAZ", .db = Db::Basa, .table = "REKVIZ", .indexFields = "KOD",
         .master = "Zakaz", .masterFields = "Kod_Prodavca"},
        {.key = DmView::RS, .name = "RS", .db = Db::Account, .table = "RS", .indexName = "KodKlienta",
         .master = "REKVIZ_ZAKAZ", .masterFields = "KOD"},
        {.key = DmView::BankRS, .name = "BankRS", .db = Db::Account, .table = "BANK", .indexFields = "Kod",
         .master = "RS", .masterFields = "Kod_Bank"},
        {.key = DmView::KLient_OutZ, .name = "KLient_OutZ", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Zakaz", .masterFields = "KodGruzOut"},
        {.key = DmView::KLIENT_PolZ, .name = "KLIENT_PolZ", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "Zakaz", .masterFields = "KodGruzPol"},
        {.key = DmView::SprCivilZakaz, .name = "SprCivilZakaz", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "Zakaz", .masterFields = "KodPlatelshika"},
        {.key = DmView::MetZakaz, .name = "MetZakaz", .db = Db::Basa, .table = "MetZakaz"},
        // Requests of the manager chosen in the people list, and their lines.
        {.key = DmView::SprCivil_PokupSh, .name = "SprCivil_PokupSh", .db = Db::BuhOVR, .table = "SPRCIVIL"},
        {.key = DmView::PokupSh, .name = "PokupSh", .db = Db::RedoRazuSpider, .table = "POKUPSH", .indexName = "Men",
         .master = "SprCivil_PokupSh", .masterFields = "Kod"},
        // callback filter: when the order-line search is on, Name contains the search text
        {.key = DmView::ZDetail, .name = "ZDetail", .db = Db::RedoRazuSpider, .table = "ZDETAIL", .indexName = "Kod_Nakladnoi_",
         .master = "PokupSh", .masterFields = "Kod", .filtered = true},

        // ---- Production -----------------------------------------------------
        // callback filter: assembly wizard name search, NAME contains the search text
        {.key = DmView::Produkt, .name = "Produkt", .db = Db::RedoRazuSpider, .table = "PRODUKT"},
        {.key = DmView::Atom, .name = "Atom", .db = Db::RedoRazuSpider, .table = "ATOM", .indexName = "KodNewTovara_",
         .master = "Produkt", .masterFields = "Kod"},
        {.key = DmView::ProdCust, .name = "ProdCust", .db = Db::RedoRazuSpider, .table = "PRODCUST", .indexName = "Naklad",
         .master = "Naklad", .masterFields = "Kod"},
        {.key = DmView::AtomCust, .name = "AtomCust", .db = Db::RedoRazuSpider, .table = "ATOMCUST", .indexName = "KodNewTovara_",
         .master = "ProdCust", .masterFields = "Kod"},
        {.key = DmView::Molekula, .name = "Molekula", .db = Db::RedoRazuSpider, .table = "MOLEKULA", .indexName = "KodNewTovara_",
         .master = "ProdCust", .masterFields = "Kod"},
        // callback filter: events of the current trading point only (KodSklad)
        {.key = DmView::Love, .name = "Love", .db = Db::Basa, .table = "LOVE", .indexName = "KodStroki_",
         .master = "ProdCust", .masterFields = "Kod", .filter = "Namedok='ProdCust.db'", .filtered = true},
        {.key = DmView::Shablon, .name = "Shablon", .db = Db::RedoRazuSpider, .table = "SHABLON"},
        {.key = DmView::IN_TOVAR, .name = "IN_TOVAR", .db = Db::RedoRazuSpider, .table = "IN_TOVAR", .indexName = "KodShablon",
         .master = "Shablon", .masterFields = "Kod"},
        {.key = DmView::OUTTOVAR, .name = "OUTTOVAR", .db = Db::RedoRazuSpider, .table = "OUTTOVAR", .indexName = "KodShablon",
         .master = "Shablon", .masterFields = "Kod"},
        {.key = DmView::NShablon, .name = "NShablon", .db = Db::RedoRazuSpider, .table = "NSHABLON", .indexName = "KodNaklad",
         .master = "Naklad", .masterFields = "Kod"},
        {.key = DmView::u_INTOVAR, .name = "_INTOVAR", .db = Db::RedoRazuSpider, .table = "_INTOVAR", .indexName = "KodShablon",
         .master = "NShablon", .masterFields = "Kod"},
        {.key = DmView::u_OUTOVAR, .name = "_OUTOVAR", .db = Db::RedoRazuSpider, .table = "_OUTOVAR", .indexName = "KodShablon",
         .master = "NShablon", .masterFields = "Kod"},
        {.key = DmView::INTOVAR_, .name = "INTOVAR_", .db = Db::RedoRazuSpider, .table = "INTOVAR_", .indexName = "KodShablon",
         .master = "NShablon", .masterFields = "Kod"},
        {.key = DmView::OUTOVAR_, .name = "OUTOVAR_", .db = Db::RedoRazuSpider, .table = "OUTOVAR_", .indexName = "KodShablon",
         .master = "NShablon", .masterFields = "Kod"},

        // ---- Cash desk ------------------------------------------------------
        {.key = DmView::DokKassa, .name = "DokKassa", .db = Db::BuhOVR, .table = "DOKKASSA"},
        {.key = DmView::Klient_RO, .name = "Klient_RO", .db = Db::Basa, .table = "KLIENT_", .indexFields = "Kod",
         .master = "DokKassa", .masterFields = "Kod_Klient"},
        {.key = DmView::Dok_Kassa_SprCivil, .name = "Dok_Kassa_SprCivil", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "DokKassa", .masterFields = "FromFIO"},
        {.key = DmView::SprCivilDokKassaName, .name = "SprCivilDokKassaName", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "DokKassa", .masterFields = "FromFIO"},
        {.key = DmView::FLOW_RO, .name = "FLOW_RO", .db = Db::Account, .table = "FLOW", .indexFields = "Kod",
         .master = "DokKassa", .masterFields = "Kod_Osnovanie"},
        {.key = DmView::FLOW_SPR, .name = "FLOW_SPR", .db = Db::Account, .table = "FLOW"},
        {.key = DmView::SSubFlow, .name = "SSubFlow", .db = Db::Account, .table = "SSubFlow", .indexName = "KodF",
         .master = "FLOW_SPR", .masterFields = "Kod"},
        {.key = DmView::Sdocum, .name = "Sdocum", .db = Db::Account, .table = "Sdocum"},
        {.key = DmView::S_TipOp, .name = "S_TipOp", .db = Db::Account, .table = "S_TipOp"},
        {.key = DmView::CURRENCY, .name = "CURRENCY", .db = Db::Account, .table = "CURRENCY"},
        {.key = DmView::KURS, .name = "KURS", .db = Db::Account, .table = "KURS", .indexName = "KodCurrency_",
         .master = "CURRENCY", .masterFields = "Kod"},

        // ---- Personnel and advance reports ----------------------------------
        {.key = DmView::SprCivil, .name = "SprCivil", .db = Db::BuhOVR, .table = "SPRCIVIL"},
        {.key = DmView::SprCivil_Klient, .name = "SprCivil_Klient", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "Klient_", .masterFields = "KodMen"},
        {.key = DmView::S_Sex, .name = "S_Sex", .db = Db::BuhOVR, .table = "S_SEX"},
        {.key = DmView::SStatus, .name = "SStatus", .db = Db::BuhOVR, .table = "S_STATUS"},
        {.key = DmView::S_Posit, .name = "S_Posit", .db = Db::BuhOVR, .table = "S_POSIT"},
        {.key = DmView::SJob, .name = "SJob", .db = Db::BuhOVR, .table = "S_JOB"},
        {.key = DmView::S_Job, .name = "S_Job", .db = Db::BuhOVR, .table = "S_JOB"},
        {.key = DmView::S_Docum, .name = "S_Docum", .db = Db::BuhOVR, .table = "S_ DOCUM"},
        {.key = DmView::S_Paym, .name = "S_Paym", .db = Db::BuhOVR, .table = "S_PAYM"},
        {.key = DmView::S_Profil, .name = "S_Profil", .db = Db::BuhOVR, .table = "S_PROFIL"},
        // Address books: country, region, district, city or settlement, street.
        {.key = DmView::S_Countr, .name = "S_Countr", .db = Db::BuhOVR, .table = "S_COUNTR"},
        {.key = DmView::SLocale, .name = "SLocale", .db = Db::BuhOVR, .table = "S_LOCALE", .indexName = "KodCountry",
         .master = "S_Countr", .masterFields = "Kod"},
        {.key = DmView::S_Area, .name = "S_Area", .db = Db::BuhOVR, .table = "S_AREA", .indexName = "KodLocale",
         .master = "SLocale", .masterFields = "Kod_Region"},
        {.key = DmView::S_Citi, .name = "S_Citi", .db = Db::BuhOVR, .table = "S_CITI", .indexName = "KodArea",
         .master = "S_Area", .masterFields = "Kod_Area"},
        {.key = DmView::S_OPoint, .name = "S_OPoint", .db = Db::BuhOVR, .table = "S_OPOINT", .indexName = "KodArea",
         .master = "S_Area", .masterFields = "Kod_Area"},
        {.key = DmView::S_Street, .name = "S_Street", .db = Db::BuhOVR, .table = "S_STREET", .indexName = "KodCiti",
         .master = "S_OPoint", .masterFields = "Kod_Citi"},
        // callback filter: FromFIO = Kod of the current person of SprCivil
        {.key = DmView::DokKassaAvansKXO, .name = "DokKassaAvansKXO", .db = Db::BuhOVR, .table = "DOKKASSA",
         .filter = "TipFirmPiepl=False and PlusMinus=False and Chistovik=False", .filtered = true},
        {.key = DmView::AvansKXO, .name = "AvansKXO", .db = Db::Account, .table = "AVANSKXO", .indexName = "kodrab",
         .master = "SprCivil", .masterFields = "Kod"},
        {.key = DmView::AvansKXODocument, .name = "AvansKXODocument", .db = Db::Account, .table = "DOCUMENT", .indexName = "KodSource_",
         .master = "AvansKXO", .masterFields = "Kod", .filter = "KodSource>0", .filtered = true},
        {.key = DmView::AvansKXODocumentCalck, .name = "AvansKXODocumentCalck", .db = Db::Account, .table = "DOCUMENT", .indexName = "KodSource_",
         .master = "AvansKXO", .masterFields = "Kod", .filter = "KodSource>0", .filtered = true},

        // ---- Transport ------------------------------------------------------
        // Linked to the current client in the "<=Связь=>" mode; unlinked in
        // the ">=Фильтр=<" mode.
        // callback filter: "Оплачен заказ" SumPay = Summa, "Оплачена ЗП водителя" SumPayCarMen = SumCarMen
        {.key = DmView::ZAKAZCAR, .name = "ZAKAZCAR", .db = Db::Basa, .table = "ZAKAZCAR", .indexName = "kodklienta_",
         .master = "Klient_", .masterFields = "Kod"},
        {.key = DmView::UserZakazCar, .name = "UserZakazCar", .db = Db::Account, .table = "USER", .indexFields = "Kod",
         .master = "ZAKAZCAR", .masterFields = "Operator"},
        {.key = DmView::Car, .name = "Car", .db = Db::Basa, .table = "CAR", .indexFields = "Kod",
         .master = "ZAKAZCAR", .masterFields = "KodCar"},
        {.key = DmView::SprCivilCarMen, .name = "SprCivilCarMen", .db = Db::BuhOVR, .table = "SPRCIVIL", .indexFields = "Kod",
         .master = "Car", .masterFields = "KodCarMan"},
        // callback filter: vehicle search by load capacity MassaGruz and body volume XBox*YBox*ZBox
        {.key = DmView::SprCar, .name = "SprCar", .db = Db::Basa, .table = "CAR", .indexFields = "TipCar;Name"},
        {.key = DmView::DataCar, .name = "DataCar", .db = Db::Basa, .table = "DATACAR", .indexName = "KodTransport",
         .master = "SprCar", .masterFields = "Kod"},
        {.key = DmView::SCarTip, .name = "SCarTip", .db = Db::Basa, .table = "S_CARTIP"},
        {.key = DmView::SCARMARK, .name = "SCARMARK", .db = Db::Basa, .table = "SCARMARK"},
        {.key = DmView::S_GARAG, .name = "S_GARAG", .db = Db::Basa, .table = "S_GARAG"},
        {.key = DmView::S_GSM, .name = "S_GSM", .db = Db::Basa, .table = "S_GSM"},
        {.key = DmView::TIPBOX, .name = "TIPBOX", .db = Db::Basa, .table = "TIPBOX"},
        {.key = DmView::MetAll, .name = "MetAll", .db = Db::Basa, .table = "MetAll"},
        {.key = DmView::MetDokIn, .name = "MetDokIn", .db = Db::Basa, .table = "MetDokIn"},
        {.key = DmView::MetDokOut, .name = "MetDokOut", .db = Db::Basa, .table = "MetDokO"},
        {.key = DmView::NakladFreeZakaz, .name = "NakladFreeZakaz", .db = Db::RedoRazuSpider, .table = "NAKLAD",
         .filter = "N_Zakaz<1", .filtered = true},
        {.key = DmView::NakladZakazCar, .name = "NakladZakazCar", .db = Db::RedoRazuSpider, .table = "NAKLAD", .indexName = "NZakaz",
         .master = "ZAKAZCAR", .masterFields = "Kod"},
        {.key = DmView::Dogovor, .name = "Dogovor", .db = Db::Basa, .table = "DOGOVOR", .indexName = "kodklienta_",
         .master = "Klient_", .masterFields = "Kod"},
    };
    // Returns a reference to the static, not a copy, so the entry addresses DataModule keeps stay
    // valid for the whole run. DataModule::fileName of an entry upper-cases its table and adds
    // .DB, so MetZakaz maps to METZAKAZ.DB and S_love to S_LOVE.DB.
    return views;
}

} // namespace lv::store
