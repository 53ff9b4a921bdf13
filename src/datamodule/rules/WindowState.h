#pragma once
// What windows share with the data module's record filters and rules, as
// typed objects. Each window writes the state it owns (its filter boxes, its
// search texts, its buttons) and the filter or rule bound to its views reads
// that object; the rules write what a window shows (WindowReactions). A
// state is a plain value with the meaning of each member written here, so a
// filter reads a member, never a name, and a missing value is its default.

#include "datamodule/DmView.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <map>

namespace lv::store::rules {

// The sales desk's invoice list (Naklad): "&Да" (external invoices only),
// "&Фильтр на текущую дату" and "Фильтр по &оператору".
struct InvoiceListFilter {
    bool legal = false;
    bool today = false;
    bool byOperator = false;
};

// The sales desk's stock list (KartaOborot): the name filter with its text,
// and "Цена продажи<=цене бухгалтерии".
struct LotListFilter {
    bool nameOn = false;
    QString nameText;
    bool priceNotAbovePurchase = false;
};

// The sales desk's buttons the rules read: the tags of "PS/%&+" (note) and
// "++" (1 while the product list is shown or a product add runs), the tag of
// the category list (1 lets a move in Kateg move the stock list) and "+"
// adding on its own (1 while the product list is shown).
struct DeskButtons {
    int noteTag = 0;
    int plusPlusTag = 0;
    int categoryTag = 0;
    int autoAddTag = 0;
};

// A search of a list by one of the modes kModeName, kModeCode, kModeInn
// (RecordFilters.h); an empty mode searches by name.
struct ModeSearch {
    QString mode;
    QString text;
};

// The goods catalogue: the name filter and its text, the article filter and
// its text, "CheckBox2" (the article filter reads Artikul1C), how goods and
// categories are linked (stock::LinkMode as a number), the category list by
// name and the percents of the first three price levels (SpinEdit_1…3).
struct CatalogueState {
    bool nameOn = false;
    QString nameText;
    bool articleOn = false;
    QString articleText;
    bool useArtikul1C = false;
    int linkMode = 0;
    bool categoriesByName = false;
    std::array<double, 3> levelPercents{100, 101, 102};
};

// A search of a list by its text alone; `on` where the window has a switch.
struct TextSearch {
    bool on = false;
    QString text;
};

// The transport page: "Оплачен заказ", "Оплачена ЗП водителя".
struct TransportFilter {
    bool orderPaid = false;
    bool driverPaid = false;
};

// The vehicle window: "Вес (грузоподъемность)" with tonnes and kilograms of
// the minimum and maximum; "Объём (Max Габариты груза)" with whole units and
// hundredths of the minimum and maximum.
struct VehicleFilter {
    bool byMass = false;
    int massMinT = 0, massMinKg = 0, massMaxT = 0, massMaxKg = 0;
    bool byVolume = false;
    int volumeMin = 0, volumeMinHundredths = 0, volumeMax = 0, volumeMaxHundredths = 0;
};

// The client tab's "Фильтр по дате": the invoices dated from `from` to `to`,
// both days included, while the client invoice list is filtered.
struct DatePeriod {
    QDate from;
    QDate to;
};

// Everything windows set and rules read, one member per window.
struct WindowState {
    InvoiceListFilter invoiceList;
    LotListFilter lotList;
    DeskButtons desk;
    ModeSearch clients;             // Klient_: the client and supplier search
    DatePeriod clientInvoices;      // Naklad_K: the client tab's period
    ModeSearch receiptLines;        // Detail: the receipt window's line search (name or code)
    CatalogueState catalogue;
    TextSearch orderLines;          // ZDetail: the main window's order-line search
    TextSearch products;            // Produkt: the assembly wizard's product search
    TextSearch journal;             // Gurnal: the journal window's search, trimmed
    TransportFilter transport;
    VehicleFilter vehicles;
    bool templateWizardOpen = false;   // the template wizard of many-to-many production
    bool cashDeskOpen = false;         // the cash desk window
    bool purchasePriceFromReceipt = false;   // "Закупка": a bill line takes the last purchase price
    bool certificateForCard = false;         // the certificate window works for a stock card
};

// Current-record reactions of one receipt-line list (Detail, TableDetail,
// TableDetailR): its editing controls and the distribution monitor, whose
// colour is one of "info", "yellow", "black".
struct LineMonitor {
    bool editEnabled = false;
    QString text;
    QString colour;
};

// What the rules compute for the windows when a current record changes.
struct WindowReactions {
    // Sales desk: the invoice whose sorted line list the page "Просмотр"
    // shows (0 when the list is empty), the lock text, the editing controls,
    // the printing buttons and the line editing controls.
    qint64 invoiceLinesShown = 0;
    QString invoiceLockText;
    bool invoiceEditEnabled = false;
    bool invoicePrintEnabled = false;
    bool lineEditEnabled = false;
    // Receipt window.
    QString receiptLockText;
    bool receiptPaymentMethodEnabled = false;
    bool receiptButtonsEnabled = false;
    std::map<DmView, LineMonitor> receiptLines;   // by view: Detail, TableDetail, TableDetailR
    // Stock card window: the purchase price box and the editing page.
    bool lotPriceEnabled = false;
    bool lotEditPageEnabled = false;
    // Sales desk stock list: the mark box and the group button.
    bool lotListMarkEnabled = false;
    // Lists that only enable their buttons, by view.
    std::map<DmView, bool> listButtonsEnabled;

    // Transport orders: the creating user's name and the editing controls.
    QString transportOperatorName;
    bool transportEditEnabled = false;
    // Advance report window.
    bool advanceEditEnabled = false;
    bool advanceDocumentEditEnabled = false;
    // Cash desk: the order panel, "Удалить" with the "Сумма" edit, "В накладные >>".
    bool cashPanelEnabled = false;
    bool cashDeleteEnabled = false;
    bool cashToInvoicesEnabled = false;
    // Production wizard: "3.Списать комп-ты" with its quantity and order fields.
    bool productionWriteOffEnabled = false;
    // Settings window module number, following PassMod.NumMod.
    int settingsModuleNumber = 0;
};

} // namespace lv::store::rules
