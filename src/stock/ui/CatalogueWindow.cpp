/*
 * A modal editor and chooser for the goods catalogue. A category grid and a goods grid share a
 * splitter above a navigator, and a second page shows an item's characteristics. The grids read
 * the goods and category views that m_links keeps; its link mode decides which grid follows the
 * other. Searches and filters go through GoodsSearch, and cell edits through storeCell. Each menu
 * entry, shortcut and several buttons run as named commands from m_commands. Operations report in
 * the status line and reload the goods grid. Control values and grid layouts go to the registry
 * under program path, point code and form name.
 */
#include "stock/ui/CatalogueWindow.h"

#include "widgets/ScreenFit.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/WindowLayouts.h"
#include "stock/ArticleLetters.h"
#include "stock/CatalogueReports.h"
#include "stock/Certificates.h"
#include "stock/GoodsPictures.h"
#include "stock/CatalogueCleanUps.h"
#include "stock/CatalogueIntoLots.h"
#include "stock/GoodsChoice.h"
#include "stock/GoodsRecord.h"
#include "stock/GoodsSearch.h"
#include "stock/GoodsTraits.h"
#include "stock/OwnershipMarks.h"
#include "stock/PriceToStock.h"
#include "stock/RegisterPrice.h"
#include "stock/StockIntoCatalogue.h"
#include "stock/StockKeys.h"
#include "store/RecordByCode.h"
#include "store/RowWindow.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"
#include "stock/ui/CertificateWindow.h"
#include "stock/ui/GoodsEditorWindow.h"
#include "stock/ui/PictureWindow.h"
#include "widgets/PagedViewModel.h"
#include "widgets/ProgressWindow.h"
#include "widgets/ViewTableModel.h"
#include "widgets/WindowMemory.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace lv::app {

namespace {

using Goods = stock::keys::Goods;
using Column = PagedViewModel::Column;

// The window's object name and the form part of every registry key it writes, for control values
// and for grid layouts alike.
const QString kCatalogueForm = QStringLiteral("FTovar");
// The grids' object names, also used as the grid part of their layout keys.
const QString kGoodsGridName = QStringLiteral("DBGrid1");
const QString kCategoryGridName = QStringLiteral("DBGrid3");
const QString kNotPrinted = QStringLiteral("Печать «%1» будет доступна в следующей версии программы.");

// The goods grid, in the order it shows; the first five are read-only.
const std::vector<Column> kGoodsColumns{
    {"Kod", "Код", 50},           {"Kateg_Tovara", "Категория", 64}, {"Name", "Наименование", 280},
    {"Ed_Izm", "Ед.изм.", 54},    {"In_Pack", "1 Упаковка", 70},     {"In_Pack2", "2 Упаковка", 70},
    {"ProcPlus", "% наценки", 66}, {"Cena1", "Цена 1", 70},          {"Cena2", "Цена 2", 70},
    {"Cena3", "Цена 3", 70},       {"Cena4", "Цена 4", 70},          {"Cena5", "Цена 5", 70},
    {"Skid", "Скидки", 50},        {"Artikul", "Артикул", 110},      {"NDS", "НДС", 44},
    {"Knz", "КНЗ", 44},            {"Min", "Минимум", 60},           {"Ci", "в единице", 64},
    {"Cena11", "В валюте", 70},    {"CenaGosReestr", "Цена ГР", 70}, {"DateReg", "Дата регистрации", 90},
    {"MinMet", "Отметки", 120},    {"KolPut", "Остаток", 64},        {"KolOut", "Выбрать", 60},
    {"Fab", "Производитель", 150}, {"Artikul1C", "Код связи", 76},   {"Cross", "Cross", 90},
};
// The fields passed to setEditing with storeCell as the writer. Kod, category, name, unit and both
// pack columns are not among them.
const QStringList kEditedInPlace{"ProcPlus", "Cena1",  "Cena2",  "Cena3",         "Cena4",   "Cena5",  "Artikul",
                                 "NDS",      "Knz",    "Min",    "Ci",            "Cena11",  "CenaGosReestr",
                                 "DateReg",  "MinMet", "KolPut", "KolOut",        "Fab",     "Artikul1C", "Cross"};

// Column 0 is KOD and column 1 NAME; makeCategoryGrid marks the order column by these positions.
const std::vector<Column> kCategoryColumns{{"KOD", "Код", 44}, {"NAME", "Категория", 180}};

// Whatever the operations report goes to a progress window shown only
// once there is something to show, so a refused or cancelled operation
// never flashes one.
class LazyProgress : public platform::Progress {
public:
    explicit LazyProgress(QWidget* parent) : m_parent(parent) {}
    ~LazyProgress() override { delete m_window; }
    void setValue(int value) override { window().setValue(value); }
    // Asking for the value creates no window: it stays 0 until something has been shown.
    int value() const override { return m_window ? m_window->value() : 0; }
    void setLabel(const QString& text) override { window().setLabel(text); }

private:
    // Created on the first setValue or setLabel and window-modal, so only the catalogue behind it
    // is blocked. It is deleted with the LazyProgress, which each command keeps on its stack for
    // one operation.
    ProgressWindow& window()
    {
        if (!m_window) {
            m_window = new ProgressWindow(m_parent);
            m_window->setWindowFlag(Qt::Dialog);
            m_window->setWindowModality(Qt::WindowModal);
            m_window->show();
        }
        return *m_window;
    }
    QWidget* m_parent;
    ProgressWindow* m_window = nullptr;
};

// A typed cell as the field stores it; none when it cannot be.
std::optional<QVariant> cellValue(store::FieldType type, const QVariant& typed)
{
    // The trimmed copy serves dates and numbers; text fields keep the typed text, spaces included.
    const QString text = typed.toString().trimmed();
    switch (type) {
    case store::FieldType::Alpha:
    case store::FieldType::Memo:
        return QVariant(typed.toString());
    case store::FieldType::Date: {
        // A cleared date cell stores a null value instead of failing.
        if (text.isEmpty()) return QVariant();
        // Only day.month.year with a four-digit year converts; anything else gives none, and
        // storeCell warns.
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    case store::FieldType::Logical:
        return QVariant(typed.toBool());
    default:
        break;
    }
    // Every other type is read as a number; an empty cell clears the field.
    if (text.isEmpty()) return QVariant();
    // rateFromText takes either decimal mark, so "12,5" and "12.5" both store 12.5, while "abc"
    // gives none.
    const std::optional<double> n = stock::rateFromText(text);
    return n ? std::optional<QVariant>(QVariant(*n)) : std::nullopt;
}

QPushButton* button(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* b = new QPushButton(text, parent);
    // Without autoDefault no push button takes Enter. Enter on the goods grid is left to
    // eventFilter, which chooses the item.
    b->setAutoDefault(false);
    if (!name.isEmpty()) b->setObjectName(name);
    return b;
}

QLabel* clickableLabel(const QString& text, QWidget* parent, const QString& name)
{
    // eventFilter tells the labels apart by this object name; the white fill and hand cursor mark
    // them as clickable.
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    l->setMargin(2);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

// Widgets come first, then the commands and menus (the popup hangs on m_goodsPage). The link mode
// is applied before the grids are made, because both grids' readers depend on it. The category
// grid is made first so it takes splitter slot 0 and the goods grid slot 1. Saved control values
// are read after the grids exist, with m_loadingValues keeping the handlers quiet. showFilterTexts
// then puts back the text of any filter left on.
CatalogueWindow::CatalogueWindow(CatalogueSetup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)), m_ctx(m_setup.rules), m_links(m_ctx)
{
    setObjectName(kCatalogueForm);
    setWindowTitle(QStringLiteral("Справочник Товара, сертификаты и прайс"));
    setSizeGripEnabled(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 6);
    auto* bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    outer->addWidget(buildSearchRow());
    outer->addWidget(buildRateRow());

    m_pages = new QTabWidget(this);
    m_goodsPage = buildGoodsPage();
    m_pages->addTab(m_goodsPage, QStringLiteral("Товар"));
    m_pages->addTab(buildTraitsPage(), QStringLiteral("Состав товара - характеристики"));
    outer->addWidget(m_pages, 1);

    auto* bottom = new QHBoxLayout;
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("StatusText"));
    bottom->addWidget(status, 1);
    auto* ok = button(QStringLiteral("ВЫБОР ТОВАРА"), this, QStringLiteral("ButtonOk"));
    auto* quit = button(QStringLiteral("[ В Ы Х О Д ]"), this, QStringLiteral("ButtonExit"));
    connect(ok, &QPushButton::clicked, this, &CatalogueWindow::choose);
    connect(quit, &QPushButton::clicked, this, &CatalogueWindow::reject);
    bottom->addWidget(ok);
    bottom->addWidget(quit);
    outer->addLayout(bottom);
    lv::app::fitToScreen(*this, {1180, 760});

    buildGoodsCommands();
    buildMenus(bar);

    m_links.apply(m_links.mode());
    makeCategoryGrid();
    makeGoodsGrid();
    exchangeValues(true);
    showFilterTexts();
    showFilterButtons();
}

CatalogueWindow::~CatalogueWindow() = default;

// ------------------------------------------------------------------ building

QWidget* CatalogueWindow::buildSearchRow()
{
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    m_linkLabel = new QLabel(row);
    m_linkLabel->setObjectName(QStringLiteral("StaticTextSwith"));
    m_linkLabel->setMinimumWidth(28);
    QFont bold = m_linkLabel->font();
    bold.setBold(true);
    m_linkLabel->setFont(bold);
    l->addWidget(m_linkLabel);

    m_nameSearch = new QLineEdit(row);
    m_nameSearch->setObjectName(QStringLiteral("E_Locate"));
    m_nameSearch->setToolTip(QStringLiteral("Поиск по наименованию"));
    m_nameSearch->setPlaceholderText(QStringLiteral("Наименование"));
    m_nameSearch->setMinimumWidth(200);
    connect(m_nameSearch, &QLineEdit::textChanged, this, &CatalogueWindow::onNameTyped);
    l->addWidget(m_nameSearch, 2);
    m_nameFilter = button(QStringLiteral("Выкл."), row, QStringLiteral("ButtonSeek"));
    m_nameFilter->setToolTip(QStringLiteral("Фильтр по наименованию"));
    // Runs the Ctrl+F command by caption, so the button and the shortcut toggle the same filter.
    connect(m_nameFilter, &QPushButton::clicked, this, [this] { runCommand(QStringLiteral("Фильтр")); });
    l->addWidget(m_nameFilter);

    l->addWidget(new QLabel(QStringLiteral("Код"), row));
    m_codeSearch = new QSpinBox(row);
    m_codeSearch->setObjectName(QStringLiteral("SpinEdit2"));
    m_codeSearch->setToolTip(QStringLiteral("Поиск по коду"));
    m_codeSearch->setRange(0, 999999999);
    // Typing a code jumps to it; 0 and changes made while saved values are loaded do nothing.
    connect(m_codeSearch, &QSpinBox::valueChanged, this, [this](int code) {
        if (m_loadingValues || code <= 0) return;
        // GoodsSearch is built anew for each call, so the state it reads later (filters, link-code
        // use) is held behind m_ctx, not in the object.
        stock::GoodsSearch(m_ctx).byCode(code);
        m_goodsGrid->showRecord(m_links.goods().recordId());
    });
    l->addWidget(m_codeSearch);

    l->addWidget(new QLabel(QStringLiteral("Кат."), row));
    m_categorySearch = new QSpinBox(row);
    m_categorySearch->setObjectName(QStringLiteral("SpinEdit1"));
    m_categorySearch->setToolTip(QStringLiteral("Поис по категории"));
    m_categorySearch->setRange(0, 999999999);
    connect(m_categorySearch, &QSpinBox::valueChanged, this, [this](int category) {
        if (m_loadingValues || category <= 0) return;
        stock::GoodsSearch(m_ctx).byCategory(category);
        m_goodsGrid->showRecord(m_links.goods().recordId());
    });
    l->addWidget(m_categorySearch);

    m_articleSearch = new QLineEdit(row);
    m_articleSearch->setObjectName(QStringLiteral("Edit1"));
    m_articleSearch->setToolTip(QStringLiteral("Поиск по артикулу"));
    m_articleSearch->setPlaceholderText(QStringLiteral("Артикул"));
    connect(m_articleSearch, &QLineEdit::textChanged, this, &CatalogueWindow::onArticleTyped);
    l->addWidget(m_articleSearch, 1);
    m_linkCode = new QCheckBox(QStringLiteral("Код связи"), row);
    m_linkCode->setObjectName(QStringLiteral("CheckBox2"));
    connect(m_linkCode, &QCheckBox::toggled, this, [this](bool on) {
        // The setting goes to the search, then the goods grid rereads its rows.
        stock::GoodsSearch(m_ctx).setUseLinkCode(on);
        reloadGoods();
    });
    l->addWidget(m_linkCode);
    auto* exact = button(QStringLiteral(">>"), row, QStringLiteral("ButtonExact"));
    exact->setToolTip(QStringLiteral("Точный поиск по артикулу"));
    connect(exact, &QPushButton::clicked, this, [this] {
        // Exact match on the article box's text; the grid then only moves to where the view
        // landed.
        stock::GoodsSearch(m_ctx).exactArticle(m_articleSearch->text());
        m_goodsGrid->showRecord(m_links.goods().recordId());
    });
    l->addWidget(exact);
    m_articleFilter = button(QStringLiteral("Выкл"), row, QStringLiteral("BitBtnArtikul"));
    m_articleFilter->setToolTip(QStringLiteral("Фильтр по артикулу"));
    connect(m_articleFilter, &QPushButton::clicked, this, [this] {
        // Toggles the article filter with the current text, recolours the filter buttons, then
        // reloads so the reader takes the view's new filtered state.
        stock::GoodsSearch(m_ctx).toggleArticleFilter(m_articleSearch->text());
        showFilterButtons();
        reloadGoods();
    });
    l->addWidget(m_articleFilter);
    return row;
}

QWidget* CatalogueWindow::buildRateRow()
{
    auto* row = new QWidget(this);
    // Two lines, the rate and price percents over the category and link
    // filters, so that the window fits a 1024-pixel screen.
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* l = new QHBoxLayout;
    l->setSpacing(3);
    lines->addLayout(l);
    l->addWidget(new QLabel(QStringLiteral("Курс"), row));
    // 30,50 is only the first-run value; exchangeValues(true) replaces it with the saved rate.
    m_rate = new QLineEdit(QStringLiteral("30,50"), row);
    m_rate->setObjectName(QStringLiteral("EditUE"));
    m_rate->setToolTip(QStringLiteral("Курс пересчета цен"));
    m_rate->setFixedWidth(64);
    // Each edit of the rate is written to the registry at once; while values are being read,
    // nothing is written back.
    connect(m_rate, &QLineEdit::textChanged, this, [this] {
        if (!m_loadingValues) exchangeValues(false);
    });
    l->addWidget(m_rate);
    l->addWidget(new QLabel(QStringLiteral("% от $:"), row));
    // One box per price level 1 … 10; the defaults rise by one per level, 99 + k, from 100 to 109.
    for (int k = 1; k <= 10; ++k) {
        auto* s = new QSpinBox(row);
        s->setObjectName(QStringLiteral("SpinEdit_%1").arg(k));
        s->setToolTip(QStringLiteral("% от $ для цены %1").arg(k));
        s->setRange(0, 10000);
        s->setValue(99 + k);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setFixedWidth(44);
        l->addWidget(s);
        m_percents.push_back(s);
    }
    l->addSpacing(8);
    l->addWidget(new QLabel(QStringLiteral("Цена №"), row));
    m_priceLevel = new QSpinBox(row);
    m_priceLevel->setObjectName(QStringLiteral("SpinEditCenaN"));
    m_priceLevel->setToolTip(QStringLiteral("Выбор цены"));
    m_priceLevel->setRange(1, 10);
    l->addWidget(m_priceLevel);
    // Its state picks the group or single-item balance in the balance command; the caption only
    // mirrors the state.
    m_group = new QCheckBox(QStringLiteral("Одна"), row);
    m_group->setObjectName(QStringLiteral("CheckBox1"));
    connect(m_group, &QCheckBox::toggled, this,
            [this](bool on) { m_group->setText(on ? QStringLiteral("Группа") : QStringLiteral("Одна")); });
    l->addWidget(m_group);
    l->addStretch(1);
    l = new QHBoxLayout;
    l->setSpacing(3);
    lines->addLayout(l);

    auto* category = clickableLabel(QStringLiteral("Категория"), row, QStringLiteral("L5"));
    auto* section = clickableLabel(QStringLiteral("Отдел-секция"), row, QStringLiteral("L4"));
    // Clicks on these two labels reach eventFilter, which opens the category or section book by
    // the label's object name.
    category->installEventFilter(this);
    section->installEventFilter(this);
    l->addWidget(category);
    l->addWidget(section);
    l->addStretch(1);

    m_linkCodeFilter = new QLineEdit(row);
    m_linkCodeFilter->setObjectName(QStringLiteral("EditKodSviz"));
    m_linkCodeFilter->setToolTip(QStringLiteral("Фильтр по коду связи"));
    m_linkCodeFilter->setFixedWidth(80);
    l->addWidget(m_linkCodeFilter);
    m_balanceCondition = new QComboBox(row);
    m_balanceCondition->setObjectName(QStringLiteral("ComboBox4"));
    m_balanceCondition->addItems({QStringLiteral("Все"), QStringLiteral("Ноль"), QStringLiteral("Минус"), QStringLiteral("Плюс")});
    l->addWidget(m_balanceCondition);
    auto* print = button(QStringLiteral("П"), row, QStringLiteral("ButtonPrintLink"));
    print->setToolTip(QStringLiteral("Печать по коду связи"));
    print->setFixedWidth(30);
    connect(print, &QPushButton::clicked, this, [this] { notYetPrinted(QStringLiteral("Печать по коду связи")); });
    l->addWidget(print);
    return row;
}

QWidget* CatalogueWindow::buildGoodsPage()
{
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Horizontal, page);
    // The splitter starts empty; makeCategoryGrid and makeGoodsGrid find it by this object name
    // and put the grids in.
    split->setObjectName(QStringLiteral("GoodsSplitter"));
    l->addWidget(split, 1);
    l->addWidget(buildNavigator());
    return page;
}

QWidget* CatalogueWindow::buildNavigator()
{
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    // Stores or cancels a pending edit before leaving the record, then moves the grid to where the
    // view landed; at either end the view's own next or prior decides what happens.
    auto step = [this](bool forward) {
        store::View& goods = m_links.goods();
        settleEdit();
        forward ? goods.next() : goods.prior();
        m_goodsGrid->showRecord(goods.recordId());
    };
    const struct {
        const char* name;
        const char* text;
        const char* hint;
        std::function<void()> run;
    } buttons[] = {
        {"NavPrior", "◀", "Предыдущая запись", [step] { step(false); }},
        {"NavNext", "▶", "Следующая запись", [step] { step(true); }},
        // Insert and edit go on in the editor, as the catalogue always did.
        {"NavInsert", "+", "Новая запись", [this] { if (stock::GoodsRecord(m_ctx).startNew()) openEditor(); }},
        {"NavEdit", "✎", "Редактировать запись", [this] { runCommand(QStringLiteral("Редактировать")); }},
        {"NavPost", "✓", "Сохранить", [this] { saveItem(); }},
        {"NavCancel", "✗", "Отменить", [this] {
             // Cancel only leaves an insert or edit; in Browse there is nothing to drop. The grid
             // reloads either way.
             store::View& goods = m_links.goods();
             if (goods.state() != store::ViewState::Browse) goods.cancel();
             reloadGoods();
         }},
        {"NavRefresh", "⟳", "Обновить", [this] {
             // Rereads the goods view from the store, then rebuilds both grids' rows.
             m_links.goods().refresh();
             reloadGoods();
             reloadCategories();
         }},
    };
    for (const auto& b : buttons) {
        auto* w = button(QString::fromUtf8(b.text), row, QString::fromLatin1(b.name));
        w->setToolTip(QString::fromUtf8(b.hint));
        w->setFixedWidth(34);
        // The connection keeps its own copy of run, so the local array may end with this function.
        connect(w, &QPushButton::clicked, this, b.run);
        l->addWidget(w);
    }
    l->addStretch(1);
    return row;
}

QWidget* CatalogueWindow::buildTraitsPage()
{
    auto* page = new QWidget(this);
    auto* l = new QHBoxLayout(page);
    // Opens a named data-module view on demand; a view already open is used as it stands.
    auto view = [this](const char* name) -> store::View& {
        store::View& v = m_ctx.dm.viewNamed(QLatin1String(name));
        if (!v.isOpen()) v.open();
        return v;
    };
    auto grid = [page](ViewTableModel* model, const char* name) {
        auto* g = new QTableView(page);
        g->setObjectName(QLatin1String(name));
        g->setModel(model);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setStretchLastSection(true);
        return g;
    };
    // If a view fails to open, the error is shown. Models made before the failure remain, the
    // later ones stay null, and the page is left without grids.
    try {
        m_itemTraitsModel = new ViewTableModel(view("SOSTAV"), this);
        m_typesModel = new ViewTableModel(view("TIPSOST"), this);
        m_traitsModel = new ViewTableModel(view("S_SOSTAV"), this);
    } catch (const lv::platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    if (!m_itemTraitsModel || !m_typesModel || !m_traitsModel) return page;
    m_itemTraits = grid(m_itemTraitsModel, "DBGridSostav");
    m_types = grid(m_typesModel, "DBGridTipSost");
    m_traits = grid(m_traitsModel, "DBGridSSostav");
    // Codes that link the rows stay out of sight; the names they stand for show.
    const struct {
        QTableView* grid;
        ViewTableModel* model;
        const char* view;
        std::vector<std::pair<const char*, const char*>> captions;
        std::vector<const char*> hidden;
    } looks[] = {
        {m_itemTraits, m_itemTraitsModel, "SOSTAV",
         {{"NameSostav", "Характеристика"}, {"Kol", "Кол-во"}, {"YN", "Есть"}}, {"Kod", "Kod_Tovara", "Kod_Sostav"}},
        {m_types, m_typesModel, "TIPSOST", {{"Name", "Тип характеристики"}}, {}},
        {m_traits, m_traitsModel, "S_SOSTAV", {{"Name", "Характеристика"}, {"NameCI", "Ед. изм."}, {"Tip", "Тип"}}, {"CI"}},
    };
    // Captions rename the shown fields. The linking codes are hidden by their field index in the
    // view; a field the view lacks (index below 0) is skipped.
    for (const auto& look : looks) {
        store::View& v = m_ctx.dm.viewNamed(QLatin1String(look.view));
        for (const auto& [field, caption] : look.captions) look.model->setCaption(QLatin1String(field), QString::fromUtf8(caption));
        for (const char* field : look.hidden)
            if (const int c = v.fieldIndex(QLatin1String(field)); c >= 0) look.grid->setColumnHidden(c, true);
    }

    auto* itemColumn = new QVBoxLayout;
    itemColumn->addWidget(new QLabel(QStringLiteral("Характеристики товара"), page));
    itemColumn->addWidget(m_itemTraits);
    l->addLayout(itemColumn, 3);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    auto* add = button(QStringLiteral("<="), page, QStringLiteral("ButtonAddTrait"));
    auto* remove = button(QStringLiteral("=>"), page, QStringLiteral("ButtonRemoveTrait"));
    add->setToolTip(QStringLiteral("Добавить характеристику товару"));
    remove->setToolTip(QStringLiteral("Удалить характеристику товара"));
    // The codes the grids stand on: the item shown, the characteristic and the item's row chosen.
    auto shownCode = [](store::View& v) { return v.isOpen() && !v.isEmpty() ? v.asInt(store::kCodeField) : qint64(0); };
    connect(add, &QPushButton::clicked, this, [this, shownCode] {
        // The item's characteristics are reread only when addTrait reports a change.
        if (stock::addTrait(m_ctx, shownCode(m_links.goods()), shownCode(m_ctx.dm.view(store::DmView::S_SOSTAV)))) reloadTraits();
    });
    connect(remove, &QPushButton::clicked, this, [this, shownCode] {
        // The item-traits grid has no selection handler of its own, so the SOSTAV view is moved to
        // the selected row before its code is read for removal.
        if (m_itemTraits->currentIndex().isValid()) m_itemTraitsModel->moveViewTo(m_itemTraits->currentIndex().row());
        if (stock::removeTrait(m_ctx, shownCode(m_ctx.dm.view(store::DmView::SOSTAV)))) reloadTraits();
    });
    arrows->addWidget(add);
    arrows->addWidget(remove);
    arrows->addStretch(1);
    l->addLayout(arrows);
    auto* bookColumn = new QVBoxLayout;
    bookColumn->addWidget(new QLabel(QStringLiteral("Типы характеристик"), page));
    bookColumn->addWidget(m_types, 1);
    bookColumn->addWidget(new QLabel(QStringLiteral("Характеристики выбранного типа"), page));
    bookColumn->addWidget(m_traits, 2);
    l->addLayout(bookColumn, 3);
    // Choosing a type moves the TIPSOST view and rereads the characteristics grid below it;
    // choosing a characteristic only moves its view, which addTrait reads.
    connect(m_types->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        m_typesModel->moveViewTo(i.row());
        m_traitsModel->reload();
    });
    connect(m_traits->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { m_traitsModel->moveViewTo(i.row()); });
    return page;
}

void CatalogueWindow::addCommand(QMenu* menu, const QString& caption, const QKeySequence& key, std::function<void()> run)
{
    // Each command is kept by caption so runCommand can start it from buttons and actions; with
    // two equal captions the first added runs.
    m_commands.push_back({caption, key, run});
    QAction* a = menu->addAction(caption);
    // Keyed commands are also added to the dialog with WindowShortcut, so the F-keys and Ctrl keys
    // work from any widget of the window without the popup open.
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // The action goes through runCommand as well, the same path as the buttons.
    connect(a, &QAction::triggered, this, [this, caption] { runCommand(caption); });
}

void CatalogueWindow::buildGoodsCommands()
{
    auto* popup = new QMenu(QStringLiteral("PopupMenuTovar"), this);
    popup->setObjectName(QStringLiteral("PopupMenuTovar"));
    using K = QKeySequence;
    // Builds a marking command. For all items it runs markAll with progress and a status line; for
    // one item it calls markItem without one. The grid reloads in both cases.
    auto mark = [this](bool owns, bool all) {
        return [this, owns, all] {
            if (all) {
                LazyProgress progress(this);
                const stock::OperationResult r = stock::markAll(m_ctx, owns, &progress);
                showResult(QStringLiteral("Отметки"), r.changed, r.skipped, r.done);
            } else {
                stock::markItem(m_ctx, owns);
            }
            reloadGoods();
        };
    };
    addCommand(popup, QStringLiteral("В ы б о р  Т о в а р а"), K(Qt::Key_F6), [this] { choose(); });
    addCommand(popup, QStringLiteral("Копировать"), K(Qt::Key_F3), [this] { copyItem(); });
    addCommand(popup, QStringLiteral("Редактировать"), K(Qt::Key_F4), [this] {
        if (stock::GoodsRecord(m_ctx).startEdit()) openEditor();
    });
    addCommand(popup, QStringLiteral("Новая"), K(Qt::Key_F2), [this] { newItem(); });
    addCommand(popup, QStringLiteral("Сохранить"), K(Qt::Key_F5), [this] { saveItem(); });
    addCommand(popup, QStringLiteral("Сертификат"), K(Qt::CTRL | Qt::Key_S), [this] { openCertificates(); });
    addCommand(popup, QStringLiteral("Фильтр"), K(Qt::CTRL | Qt::Key_F), [this] {
        stock::GoodsSearch(m_ctx).toggleNameFilter(m_nameSearch->text());
        showFilterButtons();
        reloadGoods();
    });
    addCommand(popup, QStringLiteral("Поиск по имени"), K(Qt::CTRL | Qt::Key_N), [this] { m_nameSearch->setFocus(); });
    addCommand(popup, QStringLiteral("Поиск по коду"), K(Qt::CTRL | Qt::Key_K), [this] { m_codeSearch->setFocus(); });
    addCommand(popup, QStringLiteral("Поиск по категории"), K(Qt::CTRL | Qt::Key_G), [this] { m_categorySearch->setFocus(); });
    popup->addSeparator();
    addCommand(popup, QStringLiteral("Товар принадлежит складу"), K(Qt::Key_F7), mark(true, false));
    addCommand(popup, QStringLiteral("Товар не принадлежит складу"), K(Qt::Key_F8), mark(false, false));
    addCommand(popup, QStringLiteral("Товары принадлежат складу "), K(Qt::Key_F9), mark(true, true));
    addCommand(popup, QStringLiteral("Товары не принадлежат складу "), K(Qt::Key_F10), mark(false, true));
    popup->addSeparator();
    addCommand(popup, QStringLiteral("В Ы Х О Д"), K(Qt::CTRL | Qt::Key_Q), [this] { reject(); });
    // A right-click anywhere on the goods page, the grid included, opens this popup at the click
    // point.
    m_goodsPage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_goodsPage, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->exec(m_goodsPage->mapToGlobal(at)); });
}

void CatalogueWindow::buildMenus(QMenuBar* bar)
{
    QMenu* reports = bar->addMenu(QStringLiteral("[Отчёты]"));
    // Each report becomes a command. With printMovements set, "Приход" and "Расход" print movement
    // 0 and 1 of the shown item. Every other report, and these two without printMovements, goes to
    // printCatalogueReport.
    for (const stock::CatalogueReport& r : stock::catalogueReports())
        addCommand(reports, QString::fromUtf8(r.caption), {}, [this, &r] {
            // The movements of the item shown are printed by the program's lists.
            const QString caption = QString::fromUtf8(r.caption);
            const int movement = caption == QStringLiteral("Приход") ? 0 : caption == QStringLiteral("Расход") ? 1 : -1;
            if (movement >= 0 && m_setup.printMovements) {
                settleEdit();
                store::View& goods = m_links.goods();
                // An empty or closed goods view prints nothing, and the report is not passed on to
                // printCatalogueReport.
                if (goods.isOpen() && !goods.isEmpty()) m_setup.printMovements(goods.asInt(store::kCodeField), movement);
                return;
            }
            stock::printCatalogueReport(m_ctx, r);
        });

    QMenu* ops = bar->addMenu(QStringLiteral("[Операции]"));
    // Wraps an operation. A pending edit is settled first, so the operation sees the stored
    // record. The result goes to the status line, and the goods grid reloads even when the
    // operation was refused.
    auto operation = [this](const QString& what, std::function<stock::OperationResult(platform::Progress*)> run) {
        return [this, what, run] {
            settleEdit();
            LazyProgress progress(this);
            const stock::OperationResult r = run(&progress);
            showResult(what, r.changed, r.skipped, r.done);
            reloadGoods();
        };
    };
    addCommand(ops, QStringLiteral("Обновить остаток"), {}, operation(QStringLiteral("Остаток"), [this](platform::Progress* p) {
                   return m_group->isChecked() ? stock::balanceOfGroup(m_ctx, p) : stock::balanceOfItem(m_ctx);
               }));
    addCommand(ops, QStringLiteral("Пересчет по курсу и % если Цена ГР>0"), {},
               operation(QStringLiteral("Пересчет по курсу"), [this](platform::Progress* p) {
                   // A rate that is not a number is refused before recalculating; the empty result
                   // has done false, so the status line is cleared.
                   if (!stock::rateFromText(m_rate->text())) {
                       m_ctx.prompt.warn(QStringLiteral("Предупреждение"),
                                            QStringLiteral("Курс должен быть числом, например 30,50."));
                       return stock::OperationResult{};
                   }
                   return stock::recalculateByRate(m_ctx, rateAndPercents(), p);
               }));
    ops->addSeparator();
    addCommand(ops, QStringLiteral("Закачать цену из остатков (по коду товара)<<="), {},
               operation(QStringLiteral("Цена из остатков"), [this](platform::Progress*) { return stock::priceFromStock(m_ctx); }));
    addCommand(ops, QStringLiteral("Закачать все цены из остатков<<="), {},
               operation(QStringLiteral("Цены из остатков"), [this](platform::Progress* p) { return stock::allPricesFromStock(m_ctx, p); }));
    addCommand(ops, QStringLiteral("Отправить цену в остаток (преоценка товара)=>>"), {},
               operation(QStringLiteral("Цена в остатки"), [this](platform::Progress*) { return stock::priceToStock(m_ctx); }));
    addCommand(ops, QStringLiteral("Отправить все цены в остатки=>>"), {},
               operation(QStringLiteral("Цены в остатки"), [this](platform::Progress* p) { return stock::allPricesToStock(m_ctx, p); }));
    ops->addSeparator();
    addCommand(ops, QStringLiteral("Синхронизировать категорию =>остатки"), {},
               operation(QStringLiteral("Категория в остатки"), [this](platform::Progress*) { return stock::categoryIntoLot(m_ctx); }));
    addCommand(ops, QStringLiteral("Синхронизировать все категории =>остатки"), {},
               operation(QStringLiteral("Категории в остатки"), [this](platform::Progress* p) { return stock::categoriesIntoLots(m_ctx, p); }));
    ops->addSeparator();
    addCommand(ops, QStringLiteral("Удалить сертификаты в товаре, кроме последнего"), {},
               operation(QStringLiteral("Сертификаты"), [this](platform::Progress* p) { return stock::keepLastCertificates(m_ctx, p); }));
    addCommand(ops, QStringLiteral("Удалить строки без наименования"), {},
               operation(QStringLiteral("Товары без наименования"), [this](platform::Progress* p) { return stock::removeNamelessGoods(m_ctx, p); }));
    ops->addSeparator();
    addCommand(ops, QStringLiteral("Преобразовать в поле Artikul русские буквы в английские (АВСТРКЕНХМО)"), {},
               operation(QStringLiteral("Артикул"), [this](platform::Progress*) { return stock::latinArticle(m_ctx); }));
    addCommand(ops, QStringLiteral("Все записи преобразовать в поле Artikul русские буквы в английские"), {},
               operation(QStringLiteral("Артикулы"), [this](platform::Progress* p) { return stock::latinArticles(m_ctx, p); }));
    addCommand(ops, QStringLiteral("Синхронизировать преобразование русских букв в английские в поле Artikul с остатками"), {},
               operation(QStringLiteral("Артикулы в остатки"), [this](platform::Progress* p) { return stock::articlesIntoLots(m_ctx, p); }));

    QMenu* links = bar->addMenu(QStringLiteral("[Связь между категорией и товаром]"));
    // One command per link mode, captioned by modeCaption.
    for (stock::LinkMode mode : {stock::LinkMode::Both, stock::LinkMode::CategoryToGoods, stock::LinkMode::GoodsToCategory})
        addCommand(links, stock::modeCaption(mode), {}, [this, mode] { setLinkMode(mode); });

    QMenu* certificates = bar->addMenu(QStringLiteral("[Сертификаты]"));
    addCommand(certificates, QStringLiteral("Сертификаты товара"), {}, [this] { openCertificates(); });
    QMenu* pictures = bar->addMenu(QStringLiteral("[Изображение]"));
    addCommand(pictures, QStringLiteral("Изображение товара"), {}, [this] { openPictures(); });
}

// ------------------------------------------------------------------ grids

void CatalogueWindow::makeGoodsGrid()
{
    store::View& goods = m_links.goods();
    const bool linked = m_links.mode() == stock::LinkMode::CategoryToGoods;
    // In CategoryToGoods the reader is given KOD as its link field; in the other modes it reads
    // the goods view without one.
    auto* model = new PagedViewModel(store::makeReader(goods, linked ? QStringLiteral("KOD") : QString()), kGoodsColumns, this);
    model->follow(goods);
    // Field indexes are looked up once; -1 for a missing register price or level turns the
    // colouring off for it.
    const int registerPrice = model->reader().fieldIndex(Goods::CenaGosReestr);
    std::vector<int> priceIndex;
    for (const char* f : {"Cena1", "Cena2", "Cena3"}) priceIndex.push_back(model->reader().fieldIndex(QLatin1String(f)));
    // Only the text colour of Cena columns is set. The level is the digits after "Cena": Cena2
    // gives 2, while Cena11 and Cena4 give 11 and 4 and stay uncoloured. With Cena2 120 and a
    // register price of 100 the cell is red; a register price of 0 never colours.
    model->setDisplay([registerPrice, priceIndex](const store::WindowRow& row, const QString& field, int role) -> QVariant {
        if (role != Qt::ForegroundRole || registerPrice < 0 || !field.startsWith(QLatin1String("Cena"))) return {};
        const int level = field.mid(4).toInt();
        if (level < 1 || level > 3 || priceIndex[size_t(level - 1)] < 0) return {};
        const double price = store::toDouble(row.values[size_t(priceIndex[size_t(level - 1)])]);
        const double limit = store::toDouble(row.values[size_t(registerPrice)]);
        return stock::aboveRegisterPrice(level, price, limit) ? QVariant(QColor(Qt::red)) : QVariant();
    });
    model->setEditing(kEditedInPlace, [this](qint64 id, const QString& field, const QVariant& value) { return storeCell(id, field, value); });

    auto* split = m_goodsPage->findChild<QSplitter*>(QStringLiteral("GoodsSplitter"));
    PagedGrid* old = m_goodsGrid;
    // A replacement is made without a parent: a splitter takes a new child at its end.
    m_goodsGrid = new PagedGrid(model, old ? nullptr : split);
    m_goodsGrid->setObjectName(kGoodsGridName);
    m_goodsGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    m_goodsGrid->installEventFilter(this);
    m_goodsGrid->setContextMenuPolicy(Qt::NoContextMenu);   // the page's popup serves the grid
    // A rebuilt grid takes the old one's slot, and the old one is deleted once control is back in
    // the event loop. The first grid goes after the category grid; stretch 4 against the
    // category's 1 gives it most of the width.
    if (old) {
        split->replaceWidget(split->indexOf(old), m_goodsGrid);
        old->deleteLater();
    } else {
        split->addWidget(m_goodsGrid);
        split->setStretchFactor(1, 4);
    }
    connect(m_goodsGrid, &PagedGrid::recordChosen, this, &CatalogueWindow::onGoodsChosen);
    // A moved column saves both grids' layouts, except while a restore is moving the columns
    // itself.
    connect(m_goodsGrid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!m_restoringLayouts) exchangeLayouts(false);
    });
    // Opens on the record the goods view stands on.
    m_goodsGrid->reload(goods.recordId());
}

void CatalogueWindow::makeCategoryGrid()
{
    store::View& categories = m_links.categories();
    // In GoodsToCategory the categories are read linked by the goods' Kateg_Tovara; the order by
    // name applies only outside that mode.
    const bool linked = m_links.mode() == stock::LinkMode::GoodsToCategory;
    const bool byName = m_links.categoriesByName() && !linked;
    auto* model = new PagedViewModel(
        store::makeReader(categories, linked ? QString(Goods::Kateg_Tovara) : QString(), byName ? QStringLiteral("NAME;KOD") : QString()),
        kCategoryColumns, this);
    model->follow(categories);
    model->setOrderColumn(byName ? 1 : 0);
    auto* split = m_goodsPage->findChild<QSplitter*>(QStringLiteral("GoodsSplitter"));
    PagedGrid* old = m_categoryGrid;
    m_categoryGrid = new PagedGrid(model, old ? nullptr : split);
    m_categoryGrid->setObjectName(kCategoryGridName);
    m_categoryGrid->horizontalHeader()->setStretchLastSection(true);
    m_categoryGrid->horizontalHeader()->setSectionsClickable(true);
    if (old) {
        split->replaceWidget(split->indexOf(old), m_categoryGrid);
        old->deleteLater();
    } else {
        split->insertWidget(0, m_categoryGrid);
        split->setStretchFactor(0, 1);
        // First widths of the category and goods panes.
        split->setSizes({240, 900});
    }
    connect(m_categoryGrid, &PagedGrid::recordChosen, this, &CatalogueWindow::onCategoryChosen);
    // A click on any header toggles name or code order and rebuilds this grid. The grid whose
    // header was clicked is only deleted later, after this handler returns.
    connect(m_categoryGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        m_links.toggleCategoryOrder();
        makeCategoryGrid();
    });
    connect(m_categoryGrid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!m_restoringLayouts) exchangeLayouts(false);
    });
    m_categoryGrid->reload(categories.recordId());
}

void CatalogueWindow::reloadGoods()
{
    store::View& goods = m_links.goods();
    store::View& reader = m_goodsGrid->pagedModel()->reader();
    // Filters are switched on the goods view, so the grid's reader takes the same filtered state
    // before rereading its rows.
    if (reader.filtered() != goods.filtered()) reader.setFiltered(goods.filtered());
    m_goodsGrid->reload(goods.recordId());
    reloadTraits();
}

void CatalogueWindow::reloadCategories()
{
    m_categoryGrid->reload(m_links.categories().recordId());
}

void CatalogueWindow::reloadTraits()
{
    if (m_itemTraitsModel) m_itemTraitsModel->reload();
}

void CatalogueWindow::onGoodsChosen(qint64 id)
{
    store::View& goods = m_links.goods();
    // Id 0, or the record already current, needs no move; the grid's ids are goods codes, located
    // by Kod.
    if (id == 0 || id == goods.recordId()) return;
    settleEdit();
    goods.locate(Goods::Kod, id);
    reloadTraits();
    // When the categories moved along, the category grid shows the new one; in GoodsToCategory its
    // rows depend on the goods item, so they are reread.
    if (m_links.goodsMoved()) m_categoryGrid->showRecord(m_links.categories().recordId());
    if (m_links.mode() == stock::LinkMode::GoodsToCategory) reloadCategories();
}

void CatalogueWindow::onCategoryChosen(qint64 id)
{
    store::View& categories = m_links.categories();
    if (id == 0) return;
    settleEdit();
    // Located by KOD. Then the mode decides: Both only repositions the goods grid, CategoryToGoods
    // rereads the goods of the category, and GoodsToCategory leaves the goods alone.
    if (id != categories.recordId()) categories.locate(QStringLiteral("KOD"), id);
    switch (m_links.mode()) {
    case stock::LinkMode::Both:
        if (m_links.categoryMoved()) m_goodsGrid->showRecord(m_links.goods().recordId());
        break;
    case stock::LinkMode::CategoryToGoods:
        m_links.goods().refresh();
        m_goodsGrid->reload(m_links.goods().recordId());
        reloadTraits();
        break;
    case stock::LinkMode::GoodsToCategory:
        break;
    }
}

void CatalogueWindow::onNameTyped(const QString& text)
{
    if (m_loadingValues) return;
    stock::GoodsSearch search(m_ctx);
    // retype tells whether a filter's text changed with the typing: the rows are then reread,
    // otherwise the grid only moves to the found item. Both boxes' texts are passed, so the other
    // filter keeps its text.
    const bool refiltered = search.retype(text, m_articleSearch->text());
    search.byName(text);
    if (refiltered) reloadGoods();
    else m_goodsGrid->showRecord(m_links.goods().recordId());
}

void CatalogueWindow::onArticleTyped(const QString& text)
{
    if (m_loadingValues) return;
    stock::GoodsSearch search(m_ctx);
    const bool refiltered = search.retype(m_nameSearch->text(), text);
    search.byArticle(text);
    if (refiltered) reloadGoods();
    else m_goodsGrid->showRecord(m_links.goods().recordId());
}

void CatalogueWindow::showFilterTexts()
{
    // A filter left on comes back with the text it filters by: the boxes
    // read from the window's values may hold another text, or none.
    const stock::GoodsSearch search(m_ctx);
    // Keeps the text handlers from searching while the boxes are set.
    m_loadingValues = true;
    if (search.nameFilterOn()) m_nameSearch->setText(search.nameFilterText());
    if (search.articleFilterOn()) m_articleSearch->setText(search.articleFilterText());
    m_loadingValues = false;
}

void CatalogueWindow::showFilterButtons()
{
    stock::GoodsSearch search(m_ctx);
    m_nameFilter->setText(search.nameFilterCaption());
    m_articleFilter->setText(search.articleFilterCaption());
    // A filter that is on shows in red bold; an off one takes the default look.
    for (auto [b, on] : {std::pair{m_nameFilter, search.nameFilterOn()}, std::pair{m_articleFilter, search.articleFilterOn()}})
        b->setStyleSheet(on ? QStringLiteral("color: red; font-weight: bold;") : QString());
    // Set only when it differs: its toggled handler writes the setting to the search and reloads
    // the grid.
    if (m_linkCode->isChecked() != search.useLinkCode()) m_linkCode->setChecked(search.useLinkCode());
}

bool CatalogueWindow::storeCell(qint64 id, const QString& field, const QVariant& typed)
{
    store::View& goods = m_links.goods();
    // The edited row may not be the view's current record; a row whose code cannot be located
    // stores nothing.
    if (goods.recordId() != id && !goods.locate(Goods::Kod, id)) return false;
    // The typed value is converted for the field's type; one that does not convert is refused with
    // a warning and false.
    const std::optional<QVariant> value = cellValue(goods.fieldType(goods.fieldIndex(field)), typed);
    if (!value) {
        m_ctx.prompt.warn(QStringLiteral("Предупреждение"),
                             QStringLiteral("Неправильное значение: «%1».").arg(typed.toString()));
        return false;
    }
    // Store errors are shown and answered with false, so the edit is not taken as stored.
    try {
        stock::storeRecord(goods, [&](store::View& v) { v.setValue(field, *value); });
    } catch (const lv::platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ commands

bool CatalogueWindow::runCommand(const QString& caption)
{
    // Linear search by exact caption; false when no command has it, so a button whose caption no
    // command uses does nothing.
    for (const Command& c : m_commands) {
        if (c.caption != caption) continue;
        c.run();
        return true;
    }
    return false;
}

void CatalogueWindow::choose()
{
    settleEdit();
    // The grid's current row may differ from the view's record; the view is moved to it, so the
    // item chosen is the one highlighted.
    if (m_goodsGrid->currentId() != 0 && m_goodsGrid->currentId() != m_links.goods().recordId())
        m_links.goods().locate(Goods::Kod, m_goodsGrid->currentId());
    // chooseCurrentGoods may refuse; the window then stays open and the tag unchanged.
    if (!stock::chooseCurrentGoods(m_ctx)) return;
    // Tag 1 tells CatalogueCommands::choose that an item was chosen; showEvent sets it back to 0
    // on the first show.
    m_tag = 1;
    accept();
}

void CatalogueWindow::newItem()
{
    if (!stock::GoodsRecord(m_ctx).startNew()) return;
    // The new item stands in the grid once stored; until then the editor holds it.
    openEditor();
}

void CatalogueWindow::copyItem()
{
    if (stock::GoodsRecord(m_ctx).copy(stock::CopyKind::Catalogue)) openEditor();
}

void CatalogueWindow::saveItem()
{
    stock::GoodsRecord(m_ctx).save();
    reloadGoods();
}

void CatalogueWindow::openEditor()
{
    // The editor works on the record the goods view now holds, new or not.
    GoodsEditorWindow editor(m_ctx, rateAndPercents(), this);
    editor.exec();
    // Anything the editor left unsaved is stored or cancelled before the grid rereads.
    settleEdit();
    reloadGoods();
}

void CatalogueWindow::openCertificates()
{
    // The right is asked first; an empty catalogue opens no window after that.
    if (!stock::admitCertificates(m_ctx)) return;
    settleEdit();
    if (m_links.goods().isEmpty()) return;
    CertificateWindow window(m_ctx, this);
    window.exec();
}

void CatalogueWindow::openPictures()
{
    if (!stock::admitPictures(m_ctx)) return;
    settleEdit();
    if (m_links.goods().isEmpty()) return;
    PictureWindow window(m_ctx, this);
    window.exec();
    reloadGoods();
}

void CatalogueWindow::notYetPrinted(const QString& caption)
{
    m_ctx.prompt.inform(QStringLiteral("Сообщение"), kNotPrinted.arg(caption));
}

void CatalogueWindow::showResult(const QString& what, int changed, int skipped, bool done)
{
    auto* status = findChild<QLabel*>(QStringLiteral("StatusText"));
    if (!status) return;
    // A refused or failed operation clears the line instead of reporting zeros.
    if (!done) {
        status->clear();
        return;
    }
    // Changed 3 and skipped 2 for "Остаток" read "Остаток: изменено записей 3, пропущено 2."; with
    // no skips the second part is left out.
    QString text = QStringLiteral("%1: изменено записей %2").arg(what).arg(changed);
    if (skipped > 0) text += QStringLiteral(", пропущено %1").arg(skipped);
    status->setText(text + QLatin1Char('.'));
}

void CatalogueWindow::settleEdit()
{
    store::View& goods = m_links.goods();
    if (goods.state() == store::ViewState::Browse) return;
    // A failed save drops the edit, so afterwards the view is back in Browse. Callers settle
    // before moving, reading or closing the view.
    if (!stock::GoodsRecord(m_ctx).save() && goods.state() != store::ViewState::Browse) goods.cancel();
}

stock::RateAndPercents CatalogueWindow::rateAndPercents() const
{
    stock::RateAndPercents r;
    // A rate that is not a number becomes 0; the operations menu checks the text first, the editor
    // gets the 0.
    r.rate = stock::rateFromText(m_rate->text()).value_or(0);
    // Percents are taken up to the shorter of the spin boxes and the ten levels.
    for (size_t k = 0; k < m_percents.size() && k < r.percents.size(); ++k) r.percents[k] = m_percents[k]->value();
    return r;
}

void CatalogueWindow::setLinkMode(stock::LinkMode mode)
{
    settleEdit();
    m_links.apply(mode);
    m_linkLabel->setText(stock::modeMark(mode));
    // Both grids are rebuilt because their readers depend on the mode. New grids lose their column
    // order, so layouts are restored once the window has been shown.
    makeCategoryGrid();
    makeGoodsGrid();
    if (m_shown) exchangeLayouts(true);
}

// ------------------------------------------------------------------ keeping

QString CatalogueWindow::windowKey() const
{
    // Values are kept per program path and trading point, so each point keeps its own rate,
    // percents and search texts.
    return platform::windowValuesKey(m_setup.programPath, m_ctx.pointCode(), kCatalogueForm);
}

void CatalogueWindow::exchangeValues(bool read)
{
    if (!m_setup.registry) return;
    std::vector<QWidget*> controls{m_rate, m_linkCodeFilter, m_articleSearch, m_nameSearch, m_codeSearch, m_categorySearch};
    for (QSpinBox* s : m_percents) controls.push_back(s);
    controls.push_back(m_priceLevel);
    // Only reading sets the guard: controls set from the registry must not start searches or write
    // the rate back while loading.
    m_loadingValues = read;
    exchangeControls(controls, *m_setup.registry, platform::Hive::CurrentUser, windowKey(), read,
                     [this](const QString& text) { m_ctx.prompt.error(QStringLiteral("Ошибка"), text); });
    m_loadingValues = false;
}

void CatalogueWindow::exchangeLayouts(bool restore)
{
    if (!m_setup.registry) return;
    // A restore moves columns, which fires sectionMoved; the flag keeps those moves from being
    // saved halfway.
    m_restoringLayouts = restore;
    auto onError = [this](const QString& text) { m_ctx.prompt.error(QStringLiteral("Ошибка"), text); };
    for (auto [grid, name] : {std::pair{static_cast<QTableView*>(m_goodsGrid), kGoodsGridName},
                              std::pair{static_cast<QTableView*>(m_categoryGrid), kCategoryGridName}})
        exchangeGridLayout(*grid, name, *m_setup.registry,
                           platform::gridLayoutKey(m_setup.programPath, m_ctx.pointCode(), kCatalogueForm, name), restore, onError);
    m_restoringLayouts = false;
}

// ------------------------------------------------------------------ window

void CatalogueWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on the first show only: layouts are restored once the grids' headers exist, and focus
    // starts in the name search.
    if (m_shown) return;
    m_shown = true;
    m_tag = 0;
    m_linkLabel->setText(stock::modeMark(m_links.mode()));
    exchangeLayouts(true);
    m_nameSearch->setFocus();
}

bool CatalogueWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_goodsGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the grid chooses. Enter in a cell being edited reaches the
        // grid after the editor has taken it (the cell is stored): it stays.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter while a cell editor holds focus is swallowed, so the edit just stores; Enter
            // on the grid itself chooses the item.
            if (!m_goodsGrid->hasFocus()) return true;
            choose();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The category label opens the categories book and rereads the category grid afterwards.
        // The section label opens the sections book, which no grid here shows. Without openBook
        // the click passes on.
        if (watched->objectName() == QLatin1String("L5") && m_setup.openBook) {
            m_setup.openBook("Сервис|Справочники|Категорий товара", QStringLiteral("Категория"));
            reloadCategories();
            return true;
        }
        if (watched->objectName() == QLatin1String("L4") && m_setup.openBook) {
            m_setup.openBook("Сервис|Справочники|Секции, отделы, подразделения", QStringLiteral("Отдел-секция"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CatalogueWindow::done(int result)
{
    // Every close (choose, exit, Escape) passes here: a pending edit is settled and the links
    // released before the dialog ends.
    settleEdit();
    m_links.release();
    QDialog::done(result);
}

} // namespace lv::app
