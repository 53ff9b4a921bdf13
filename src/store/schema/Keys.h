#pragma once
// The table and field names code uses, declared once beside the catalogue
// as typed keys: keys::Naklad::table, keys::Naklad::Kod. Each key's text is
// its own identifier, so name and spelling cannot part; KeysTest resolves
// every key declared here against the catalogue.
//
// A table's line: TABLE(type, database, catalogue name, FIELD(...) ...).
// Tables and fields are added as code comes to name them.

#include "store/schema/FieldKey.h"

#include <vector>

#define LV_STORE_KEYS(TABLE, FIELD)                                                                                   \
    TABLE(AvansKXO, Account, "AVANSKXO", FIELD(Kod) FIELD(Operator) FIELD(Data) FIELD(DataPolucheno1)                 \
          FIELD(SumPolucheno1) FIELD(SumPolucheno2) FIELD(SumPolucheno3) FIELD(SumItogoPolucheno) FIELD(SumRashod)    \
          FIELD(SumOstatokOpen) FIELD(SumOstatokClose)                                                                \
          FIELD(Num) FIELD(Naznachenie) FIELD(Polucheno1) FIELD(DataPolucheno2) FIELD(Polucheno2)                     \
          FIELD(DataPolucheno3) FIELD(Polucheno3) FIELD(KolDok) FIELD(KolPages) FIELD(PS) FIELD(DataOpen)             \
          FIELD(TimeOpen) FIELD(DataEdit) FIELD(TimeEdit) FIELD(OperatorEdit) FIELD(KodRabotnika))                    \
    TABLE(Document, Account, "DOCUMENT", FIELD(KodSource) FIELD(PlusMinus) FIELD(TimeDocument) FIELD(DataControl)     \
          FIELD(DateDocument) FIELD(DateClose) FIELD(Data) FIELD(Valuta) FIELD(Currency) FIELD(KodSubSystem)          \
          FIELD(KodUser) FIELD(KodRabotnik)                                                                           \
          FIELD(Num_Dok) FIELD(SumAvans) FIELD(Sum) FIELD(Contents) FIELD(DT) FIELD(KT) FIELD(TypeFlow)               \
          FIELD(KodSubFlow) FIELD(Kod) FIELD(KodFirm) FIELD(KodModule) FIELD(TypeDocument) FIELD(KodKlienta)          \
          FIELD(MetMark) FIELD(SumCurrency) FIELD(TipOper) FIELD(SumNDS) FIELD(Kol))                                  \
    TABLE(PassMod, Account, "PASSMOD", FIELD(NumMod) FIELD(PS))                                                       \
    TABLE(User, Account, "USER", FIELD(Kod) FIELD(Name) FIELD(XFile) FIELD(KodModule) FIELD(KodModuleHash)            \
          FIELD(Date_Open) FIELD(Date_Close) FIELD(Time_Open) FIELD(Time_Close))                                      \
    TABLE(Logins, Account, "LOGINS", FIELD(User) FIELD(Failures) FIELD(Last))                                          \
    TABLE(Box, Fixed, "BOX", FIELD(Kod) FIELD(Name) FIELD(Dir) FIELD(IP) FIELD(Account) FIELD(BuhOVR))                   \
    TABLE(Ci, Basa, "CI", FIELD(Kod) FIELD(Name))                                                                     \
    TABLE(Car, Basa, "CAR", FIELD(TipCar) FIELD(MassaGruz) FIELD(XBox) FIELD(YBox) FIELD(ZBox))                       \
    TABLE(DataCar, Basa, "DATACAR", FIELD(DataBegin) FIELD(DataEnd) FIELD(Date) FIELD(TimeBegin) FIELD(TimeEnd)       \
          FIELD(Time))                                                                                                \
    TABLE(Dogovor, Basa, "DOGOVOR", FIELD(Data) FIELD(DataOpen) FIELD(DataClose))                                     \
    TABLE(Gurnal, Basa, "GURNAL", FIELD(DateTimeOpen) FIELD(TimeOpen) FIELD(DateTimeClose) FIELD(TimeClose)           \
          FIELD(TipOper) FIELD(KodOperator) FIELD(NumSklad) FIELD(KodSystem) FIELD(InfoOld) FIELD(InfoNew))           \
    TABLE(Karteg, Basa, "KARTEG", FIELD(KOD))                                                                         \
    TABLE(Klient, Basa, "KLIENT_", FIELD(Kod) FIELD(NAME) FIELD(INN) FIELD(OstOpen) FIELD(Rashod) FIELD(ADRES)        \
          FIELD(Prihod) FIELD(Tip))                                                                                   \
    TABLE(Love, Basa, "LOVE", FIELD(KodSklad) FIELD(NameDok) FIELD(Date) FIELD(DateHistory) FIELD(HistoryPS)          \
          FIELD(KodDokum) FIELD(KodKlienta) FIELD(KodStroki) FIELD(Operator) FIELD(Sn1) FIELD(Time)                   \
          FIELD(TimeHistory) FIELD(Tip_History) FIELD(Kod))                                                           \
    TABLE(Met, Basa, "MET", FIELD(M)                                                                                  \
          FIELD(Kod) FIELD(Name))                                                                                     \
    TABLE(Pict, Basa, "PICT", FIELD(Pick))                                                                            \
    TABLE(InfoBoard, Basa, "INFO", FIELD(Info))                                                                         \
    TABLE(Rekviz, Basa, "REKVIZ", FIELD(KOD) FIELD(Kod_GruzOut)                                                       \
          FIELD(NAME))                                                                                                \
    TABLE(SCarTip, Basa, "S_CARTIP", FIELD(Kod))                                                                      \
    TABLE(Sertif, Basa, "SERTIF", FIELD(Kod) FIELD(Kod_Tovar))                                                                   \
    TABLE(STip, Basa, "S_TIP", FIELD(Kod) FIELD(Name_Smoll))                                                          \
    TABLE(System, Basa, "SYSTEM", FIELD(KOdProdavca) FIELD(N_po_sertif) FIELD(Sum_Kontrol) FIELD(N_SHET)              \
          FIELD(N_ScetFact) FIELD(N_po) FIELD(Sum_User))                                                              \
    TABLE(Sostav, RedoRazuSpider, "SOSTAV", FIELD(Kod) FIELD(Kod_Tovara) FIELD(Kod_Sostav) FIELD(Kol) FIELD(YN))     \
    TABLE(SSostav, Basa, "S_SOSTAV", FIELD(Kod) FIELD(Name) FIELD(CI) FIELD(Tip))                                      \
    TABLE(Tovar, Basa, "TOVAR", FIELD(Kod) FIELD(Name) FIELD(Kateg_Tovara) FIELD(NDS) FIELD(Ed_Izm) FIELD(In_Pack)    \
          FIELD(In_Pack2) FIELD(Artikul) FIELD(Artikul1C) FIELD(Min) FIELD(Ci) FIELD(ProcPlus) FIELD(Knz)             \
          FIELD(Check) FIELD(Cena1) FIELD(Cena2) FIELD(Cena3) FIELD(Cena4) FIELD(Cena5) FIELD(Cena6) FIELD(Cena7)     \
          FIELD(Cena8) FIELD(Cena9) FIELD(Cena10) FIELD(Cena11) FIELD(CenaGosReestr) FIELD(Fab) FIELD(MinMet)         \
          FIELD(Country) FIELD(DateReg) FIELD(KolOut) FIELD(KolPut) FIELD(Cross))                                     \
    TABLE(ZakazCar, Basa, "ZAKAZCAR", FIELD(Operator) FIELD(DateCreate) FIELD(DateStart) FIELD(DateStop)              \
          FIELD(TimeCreate) FIELD(TimeStart) FIELD(TimeStop) FIELD(SumPay) FIELD(Summa) FIELD(SumPayCarMen)           \
          FIELD(SumCarMen) FIELD(SumAliend) FIELD(SumOperator) FIELD(SumPayAliend) FIELD(SumPayOperator)              \
          FIELD(SumPayPostawshiku) FIELD(SumPostawshiku))                                                             \
    TABLE(Detail, RedoRazuSpider, "DETAIL", FIELD(CreateDate) FIELD(Operator) FIELD(Kod_Tovar) FIELD(NAME)            \
          FIELD(Old) FIELD(Cena_Prodag) FIELD(Nakladnaj) FIELD(Nds) FIELD(Orig_pak) FIELD(Rashod_Sum_SkladN1)         \
          FIELD(Kod) FIELD(Kod_Kategorii) FIELD(Kod_Postavshika) FIELD(Data) FIELD(Cena_Pokup) FIELD(Kol_All)         \
          FIELD(Sum_All) FIELD(Kol_SkladN1) FIELD(Sum_SkladN1) FIELD(Sum_SkladN2) FIELD(KodTD) FIELD(Artikul)         \
          FIELD(Artikul1C) FIELD(Cross) FIELD(Ci) FIELD(No) FIELD(Data_Max) FIELD(Data_Min) FIELD(Country)            \
          FIELD(Sklad) FIELD(BeginOstatok_Sum_SkladN2) FIELD(Begin_kol))                                              \
    TABLE(DetZakaz, RedoRazuSpider, "DETZAKAZ", FIELD(Kod_Nakladnoi) FIELD(Name) FIELD(Kod_Tovar1) FIELD(Kod_Kateg)   \
          FIELD(Nds) FIELD(Ci) FIELD(Orig_pak) FIELD(Artikul) FIELD(CenaSkid) FIELD(Kol) FIELD(KolInventar)           \
          FIELD(KolOst) FIELD(SumSkid))                                                                               \
    TABLE(Dok, RedoRazuSpider, "DOK", FIELD(Kod) FIELD(Time_) FIELD(CreateDate) FIELD(Operator) FIELD(Payment)        \
          FIELD(N_nakladnoi) FIELD(Data) FIELD(SUM_Sertifikat) FIELD(Sum_Prodagi) FIELD(Kod_Klienta) FIELD(Firm)      \
          FIELD(Met) FIELD(KodPoruch) FIELD(Kod_Prodavca) FIELD(NDS10) FIELD(SUM_Pokupki) FIELD(SUMN10NDS)            \
          FIELD(SUMN20NDS) FIELD(SUM0NDS))                                                                            \
    TABLE(Evriday, RedoRazuSpider, "EVRIDAY", FIELD(Kod) FIELD(Kol) FIELD(CenaSkid) FIELD(Nds) FIELD(No))             \
    TABLE(History, RedoRazuSpider, "HISTORY", FIELD(Operator) FIELD(Firm) FIELD(Otdel) FIELD(TipPlat)                 \
          FIELD(KOD_SHETA) FIELD(KOD_PLAT)                                                                            \
          FIELD(KOD) FIELD(DATA) FIELD(SUM) FIELD(PS) FIELD(KodFio) FIELD(KodOrder))                                  \
    TABLE(HistoryP, RedoRazuSpider, "HISTORYP", FIELD(Operator) FIELD(Firm) FIELD(Otdel) FIELD(TipPlat)               \
          FIELD(KOD_SHETA) FIELD(SUM) FIELD(DATA) FIELD(KOD_PLAT) FIELD(PS)                                           \
          FIELD(KOD) FIELD(KodFio) FIELD(KodOrder))                                                                   \
    TABLE(InTovar, RedoRazuSpider, "_INTOVAR", FIELD(KodTovara))                                                      \
    TABLE(Karta, RedoRazuSpider, "KARTA", FIELD(Kod) FIELD(Kod_Tovar) FIELD(NAME) FIELD(Cena_Prodag)                  \
          FIELD(Ostatok_Kol_SkladN1) FIELD(Ostatok_Kol_SkladN2) FIELD(Kol_SkladN2) FIELD(Cena_Pokup) FIELD(Time_)     \
          FIELD(Old) FIELD(Rashod_Kol_SkladN1) FIELD(Rashod_Kol_SkladN2) FIELD(Kod_Kategorii) FIELD(Artikul)          \
          FIELD(Cena) FIELD(Data_Max) FIELD(Data_Min) FIELD(KodTD) FIELD(N_Zakaz) FIELD(Orig_pak)                     \
          FIELD(BeginOstatok_Kol_SkladN1) FIELD(BeginOstatok_Kol_SkladN2) FIELD(BeginOstatok_Sum_SkladN1)             \
          FIELD(BeginOstatok_Sum_SkladN2) FIELD(Kol_SkladN1) FIELD(Ostatok_Sum_SkladN1) FIELD(Ostatok_Sum_SkladN2)    \
          FIELD(Rashod_Sum_SkladN1) FIELD(Rashod_Sum_SkladN2) FIELD(Sum_SkladN1) FIELD(Sum_SkladN2) FIELD(Artikul1C)  \
          FIELD(Ci) FIELD(Country) FIELD(Cross) FIELD(Data) FIELD(KodPrihoda) FIELD(Nds) FIELD(No) FIELD(Sklad)       \
          FIELD(Nakladnaj) FIELD(Kod_Postavshika) FIELD(Kol_All) FIELD(Sum_All) FIELD(Met_Raznoski)                   \
          FIELD(Begin_kol) FIELD(Prihod_kol) FIELD(Rashod_kol))                                                      \
    TABLE(KMinus, RedoRazuSpider, "KMINUS", FIELD(Data) FIELD(Time) FIELD(KodKarta) FIELD(CenaOld) FIELD(CenaNew)     \
          FIELD(Kol) FIELD(Kod_Tovar) FIELD(Sum) FIELD(Kod))                                                          \
    TABLE(Kplus, RedoRazuSpider, "KPLUS", FIELD(Data) FIELD(Time) FIELD(KodKarta) FIELD(CenaOld) FIELD(CenaNew)       \
          FIELD(Kol) FIELD(Kod_Tovar) FIELD(Sum) FIELD(Kod))                                                          \
    TABLE(Molekula, RedoRazuSpider, "MOLEKULA", FIELD(KodTovara))                                                     \
    TABLE(Naklad, RedoRazuSpider, "NAKLAD", FIELD(Kod) FIELD(Data) FIELD(Operator) FIELD(Kod_Klienta)                 \
          FIELD(Kod_Prodavca) FIELD(Met) FIELD(Oplata) FIELD(Legal) FIELD(Payment) FIELD(N_nakladnoi) FIELD(N_SHET)   \
          FIELD(N_Zakaz) FIELD(DateReal) FIELD(SumSkid) FIELD(SUM_Pokupki) FIELD(Sum_Prodagi) FIELD(KodPoruch)        \
          FIELD(BonusPayment) FIELD(Dohod) FIELD(NDS10) FIELD(NDS20) FIELD(ProcBonus) FIELD(SUMN10NDS)                \
          FIELD(SUMN20NDS) FIELD(NP3BazaSUM) FIELD(NP3SUM) FIELD(NP5BazaSUM) FIELD(NP5SUM) FIELD(SUM0NDS)             \
          FIELD(CreateDate) FIELD(Kod_GruzOut) FIELD(Kod_GruzPol) FIELD(N_ScetFact) FIELD(SUM_Sertifikat))            \
    TABLE(NShablon, RedoRazuSpider, "NSHABLON", FIELD(InSklad) FIELD(Kod_Naklad))                                     \
    TABLE(OstatDay, RedoRazuSpider, "OSTATDAY", FIELD(Date))                                                          \
    TABLE(OutTovar, RedoRazuSpider, "_OUTOVAR", FIELD(KolNal) FIELD(KolNewTovara))                                    \
    TABLE(PokupSh, RedoRazuSpider, "POKUPSH", FIELD(Kod) FIELD(Data) FIELD(Time) FIELD(DateReal))                     \
    TABLE(Poruch, RedoRazuSpider, "PORUCH", FIELD(Data))                                                              \
    TABLE(ProdCust, RedoRazuSpider, "PRODCUST", FIELD(Kol_All) FIELD(N_Zakaz) FIELD(Data) FIELD(Met_Raznoski)         \
          FIELD(Nakladnaj))                                                                                           \
    TABLE(Produkt, RedoRazuSpider, "PRODUKT", FIELD(NAME))                                                            \
    TABLE(Ps, RedoRazuSpider, "PS", FIELD(kod_shet) FIELD(ps))                                                                  \
    TABLE(PsDok, RedoRazuSpider, "PSDOK", FIELD(kod_shet) FIELD(ps))                                                  \
    TABLE(Rashod, RedoRazuSpider, "RASHOD", FIELD(Kod) FIELD(Kod_Nakladnoi) FIELD(Kod_Tovar) FIELD(Kod_Tovar1)        \
          FIELD(KodPrihoda) FIELD(Kol) FIELD(Time_) FIELD(CreateDate) FIELD(Operator) FIELD(Artikul) FIELD(Cena)      \
          FIELD(CenaSkid) FIELD(Data_Max) FIELD(Met) FIELD(Name) FIELD(Nds) FIELD(No) FIELD(SumSkid)                  \
          FIELD(Cena_Prodagi) FIELD(Artikul1C) FIELD(Cena_Pokup) FIELD(Ci) FIELD(Country) FIELD(Cross) FIELD(Data)    \
          FIELD(Data_Min) FIELD(KodTD) FIELD(Kod_Kateg) FIELD(Kod_Prodavca) FIELD(Kod_klienta) FIELD(Legal)           \
          FIELD(N_Nakladnoi) FIELD(N_Zakaz) FIELD(Oplata) FIELD(Orig_pak) FIELD(PAK) FIELD(SUM_Pokup)                 \
          FIELD(SUM_Prodag) FIELD(Sklad) FIELD(Sum) FIELD(SumNo))                                                     \
    TABLE(Intent, RedoRazuSpider, "INTENT", FIELD(Kod) FIELD(Tbl) FIELD(Record) FIELD(Kind) FIELD(Point) FIELD(Dir)    \
          FIELD(Data) FIELD(Time_))                                                                                   \
    TABLE(SkladRow, RedoRazuSpider, "SKLAD", FIELD(Time_) FIELD(Data) FIELD(Move_) FIELD(CenaProdag) FIELD(Kod)          \
          FIELD(KodPrihoda) FIELD(Sklad) FIELD(Kol))                                                                  \
    TABLE(SkladR, RedoRazuSpider, "SKLAD_R", FIELD(Kod) FIELD(Move_) FIELD(KodPrihoda))                              \
    TABLE(Zakaz, RedoRazuSpider, "ZAKAZ", FIELD(Kod) FIELD(Kod_Prodavca) FIELD(Met) FIELD(Kod_Klienta) FIELD(Data)    \
          FIELD(DateReal) FIELD(N_SHET) FIELD(SumSkid) FIELD(Sum_Prodagi))                                            \
    TABLE(ZDetail, RedoRazuSpider, "ZDETAIL", FIELD(Kod_Nakladnoi) FIELD(DateOtvet) FIELD(Time_) FIELD(Name)          \
          FIELD(Kod_Tovar1) FIELD(Kod_Kateg) FIELD(Nds) FIELD(Ci) FIELD(Orig_pak))                                    \
    TABLE(Flow, Account, "FLOW", FIELD(Kod) FIELD(Name))                                                              \
    TABLE(Section, Basa, "SECTION", FIELD(Kod) FIELD(Name))                                                           \
    TABLE(DokKassa, BuhOVR, "DOKKASSA", FIELD(FromFIO) FIELD(Chistovik) FIELD(Data) FIELD(TipFirmPiepl) FIELD(KT)     \
          FIELD(PlusMinus) FIELD(Summa) FIELD(Kod_Klient)                                                             \
          FIELD(Kod) FIELD(Time_) FIELD(Kod_Prodavca) FIELD(N_Dok) FIELD(DT) FIELD(Kod_Analit)                        \
          FIELD(Prilogenie) FIELD(Kod_Osnovanie) FIELD(Osnovanie) FIELD(Shifr_CN) FIELD(Kod_Kassira))                 \
    TABLE(SJob, BuhOVR, "S_JOB", FIELD(Kod) FIELD(Name))                                                              \
    TABLE(SprCivil, BuhOVR, "SPRCIVIL", FIELD(Kod) FIELD(Name) FIELD(Patronymic_Otch) FIELD(Surname_Fam)              \
          FIELD(PositionDolgnost)                                                                                     \
          FIELD(Telephone) FIELD(Birthday) FIELD(INN) FIELD(Series_Dok) FIELD(Num_Dok) FIELD(Given_Dok)               \
          FIELD(Data_Dok) FIELD(Otdel) FIELD(DateBeginJob) FIELD(DateEndJob) FIELD(Sex)                               \
          FIELD(Status_Resident) FIELD(Tip_Job) FIELD(Tip_Dok) FIELD(Country) FIELD(Region) FIELD(Area)               \
          FIELD(City) FIELD(Occupied_point) FIELD(Street) FIELD(Tip_Payment) FIELD(Profile_of_operation))

namespace lv::store::keys {

#define LV_KEY_FIELD(field) static constexpr FieldKey field{u"" #field};
#define LV_KEY_TABLE(type, database, tableName, fields)                                                               \
    struct type {                                                                                                     \
        static constexpr TableKey table{Db::database, u"" tableName};                                                 \
        fields                                                                                                        \
    };
LV_STORE_KEYS(LV_KEY_TABLE, LV_KEY_FIELD)
#undef LV_KEY_TABLE
#undef LV_KEY_FIELD

// Every key above, table by table: what KeysTest resolves.
struct DeclaredTable {
    TableKey table;
    std::vector<FieldKey> fields;
};
std::vector<DeclaredTable> declaredKeys();

} // namespace lv::store::keys
