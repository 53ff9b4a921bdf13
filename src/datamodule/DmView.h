#pragma once
// The typed key of every view of the shared data module. The table of
// views (dataModuleViews(), ViewCatalogue.cpp) gives each key its component
// name, its table, its order and its master; code outside that table reaches
// a view by its key (DataModule::view(DmView::Naklad)), never by the name.
// A name starting with an underscore has the key u_ + the rest ("_S_Tip" is
// DmView::u_S_Tip).

namespace lv::store {

enum class DmView : int {
    // Trading points
    Box, BoxPrihod, BoxSklad, BoxSklad_R,
    // Users and rights
    User, PassMod,
    // Own firms and their books
    REKVIZ, REKVIZ_, system, TableSys, Pict, garant, MODULE, Bank, TIPSHET, TipOrder,
    // Goods catalogue
    SECT, Kateg, KategTovar, Kateg_Nakl, Tovar, CI, TovarCI, NDS, Tovar_NDS, pictovar, Sertif, TIPSOST,
    S_SOSTAV, SOSTAV, SN,
    // Small reference books
    INFO, S_Text, S_SYS, S_STATUS, Met, Met_Rashod, NakladMet, DokMet, S_love, Gurnal,
    // Clients
    u_S_Tip, PKS_Tip, KS_S_Tip, KN_S_Tip, KK_S_Tip, APK_S_Tip, HK_S_Tip, KRO_S_Tip, KZ_S_Tip, Klient_,
    Klient_S, Klient_Sklad,
    // Stock lots
    Karta, KartaOborot, Klient_Karta, S_CountrKarta, Kplus, KMinus, OstatDay, KartaDay,
    // Receipts
    Dok, PSDok, Detail, S_CountrDetail, TableDetail, TableDetailR, Sertif_Detail, Sklad, Box_S, SkladLove,
    DokFree, PorucDok, DokPoruc, DokSklad, Detail_Sklad, Sklad_Sklad, Karta_Sklad,
    // Sales invoices
    Naklad, Naklad_, Klient_Nakl, GruzPNakl, Klient_GruzOut, All_Plat_Klient, PS, Rashod, Sertif_Rashod,
    S_CountrRashod, RashodLove, Sklad_R, Box_R, Naklad_K, RASHOD_K, Naklad_Rekviz, Poruch, Klient_Poruch,
    Naklad_Poruch, S_Countr_Poruch,
    // Payments
    HistoryP, HistoryP_Naklad, HistorypKlient_, Plat_Klient, SprCivilHistoryP, History, HistoryKlient_,
    History_Klient, SprCivilHistory,
    // Bills and requests
    Zakaz, DetZakaz, ZakazP, DetZakazP, REKVIZ_ZAKAZ, RS, BankRS, KLient_OutZ, KLIENT_PolZ, SprCivilZakaz,
    MetZakaz, SprCivil_PokupSh, PokupSh, ZDetail,
    // Production
    Produkt, Atom, ProdCust, AtomCust, Molekula, Love, Shablon, IN_TOVAR, OUTTOVAR, NShablon, u_INTOVAR,
    u_OUTOVAR, INTOVAR_, OUTOVAR_,
    // Cash desk
    DokKassa, Klient_RO, Dok_Kassa_SprCivil, SprCivilDokKassaName, FLOW_RO, FLOW_SPR, SSubFlow, Sdocum,
    S_TipOp, CURRENCY, KURS,
    // Personnel and advance reports
    SprCivil, SprCivil_Klient, S_Sex, SStatus, S_Posit, SJob, S_Job, S_Docum, S_Paym, S_Profil, S_Countr,
    SLocale, S_Area, S_Citi, S_OPoint, S_Street, DokKassaAvansKXO, AvansKXO, AvansKXODocument,
    AvansKXODocumentCalck,
    // Transport
    ZAKAZCAR, UserZakazCar, Car, SprCivilCarMen, SprCar, DataCar, SCarTip, SCARMARK, S_GARAG, S_GSM, TIPBOX,
    MetAll, MetDokIn, MetDokOut, NakladFreeZakaz, NakladZakazCar, Dogovor,
    Count   // not a view: the number of keys
};

} // namespace lv::store
