/*
 * Builds and runs the sales desk widget: an invoice header with lookup boxes and command buttons,
 * the invoice, section and category lists, the stock list shown either as paged lots or as a
 * product table, six option tabs, and the invoice's lines with price controls. Most grids are
 * PagedViewModel readers that follow a data-module view. The desk moves the view with locate, then
 * reloads or scrolls the grid to the view's record id. Command buttons only pass a handler name to
 * the run callback given to the constructor. followViews callbacks and refreshAll keep the header,
 * grids and the lines view in step with the views.
 */
#include "sales/ui/SalesDesk.h"
#include "platform/Clock.h"
#include "platform/Money.h"

#include "widgets/ChangeFeed.h"
#include "widgets/PagedViewModel.h"
#include "config/Settings.h"
#include "sales/DeskHelpers.h"
#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "sales/LotList.h"
#include "sales/ui/DeskEdits.h"
#include "store/RowWindow.h"
#include "store/StoreError.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "store/query/Query.h"
#include "datamodule/rules/Reactions.h"
#include "datamodule/rules/RuleContext.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using lv::store::DmView;

namespace lv::app {

using store::View;

// The product list: every row of the query, one goods item each.
class QueryTableModel : public QAbstractTableModel {
public:
    // Field is the query field read for the column and title is its header text. Both are raw
    // pointers kept for the model's whole life, so callers pass string literals.
    struct Column {
        const char* field;
        const char* title;
    };
    QueryTableModel(std::vector<Column> columns, QObject* parent) : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

    // Copies every row of the query into memory between beginResetModel and endResetModel, so
    // attached views drop their old indexes. A null or closed query leaves the model empty, and a
    // loaded query is left positioned at its end.
    void load(store::Query* q)
    {
        beginResetModel();
        m_rows.clear();
        if (q && q->isOpen()) {
            for (q->first(); !q->eof(); q->next()) {
                std::vector<QVariant> row;
                // Values are read by field name, so the order of m_columns, not the query's order,
                // decides the display order.
                for (const Column& c : m_columns) row.push_back(q->value(QString::fromLatin1(c.field)));
                m_rows.push_back(std::move(row));
            }
        }
        endResetModel();
    }
    // Flat table: only the invalid root has rows and columns, so any child index reports none.
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_columns.size()); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        // Only the display role is answered, and values go through store::toText. Colours, fonts
        // and alignment stay the view's defaults.
        if (!i.isValid() || role != Qt::DisplayRole) return {};
        return store::toText(m_rows[size_t(i.row())][size_t(i.column())]);
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override
    {
        // Titles come from the column list for horizontal headers only.
        if (role != Qt::DisplayRole || o != Qt::Horizontal) return {};
        return QString::fromUtf8(m_columns[size_t(s)].title);
    }

private:
    // Fixed when the model is built; load never changes the column set.
    std::vector<Column> m_columns;
    // One inner vector per query row, holding one value per column in m_columns order.
    std::vector<std::vector<QVariant>> m_rows;
};

namespace {

// One value of another table by key, through the program's query dialect.
QString lookupText(store::Store& store, store::Db db, const char* sql, qint64 key)
{
    // Key 0 returns empty without running a query. Otherwise :K is bound to the key and the first
    // column of the first row is returned. An empty result or a platform::Error also gives an
    // empty string.
    if (key == 0) return {};
    try {
        store::Query q(store, db, QString::fromUtf8(sql));
        q.setParam(QStringLiteral("K"), key);
        q.open();
        return q.isEmpty() ? QString() : store::toText(q.value(0));
    } catch (const lv::platform::Error&) {
        return {};
    }
}

QLabel* valueLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::StyledPanel);
    // Wide enough for an eight-digit date text plus 8 pixels of frame padding. The text stays
    // selectable so a value can be copied from the header.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 8);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// What a clerk sells by — name, remainder, price — comes first, so it shows
// without scrolling on a small screen; a layout the user stored keeps its
// own order (columns are restored by field).
const std::vector<PagedViewModel::Column> kLotColumns{
    {QStringLiteral("Ci"), QStringLiteral("Ед."), 34},
    {QStringLiteral("NAME"), QStringLiteral("Наименование товара"), 200},
    {QStringLiteral("Kol"), QStringLiteral("Остаток"), 64},
    {QStringLiteral("Cena_Prodag"), QStringLiteral("Цена"), 70},
    {QStringLiteral("SosCena"), QStringLiteral("З>=П"), 44},
    {QStringLiteral("Sos"), QStringLiteral("Резерв"), 56},
    {QStringLiteral("Data"), QStringLiteral("Приход"), 84},
    {QStringLiteral("MetColor"), QStringLiteral("Срок"), 44},
    {QStringLiteral("Orig_pak"), QStringLiteral("Уп."), 36},
    {QStringLiteral("DDMMYYYY"), QStringLiteral("Годен до"), 80},
    {QStringLiteral("Nakladnaj"), QStringLiteral("№ док."), 56},
    {QStringLiteral("Artikul"), QStringLiteral("Артикул"), 72},
    {QStringLiteral("Kod_Postavshika"), QStringLiteral("Пост."), 48},
    {QStringLiteral("KolPak"), QStringLiteral("Упаковок"), 72},
    {QStringLiteral("Kod_Tovar"), QStringLiteral("Код"), 44},
    {QStringLiteral("Key"), QStringLiteral("Ц"), 22},
};

// Linear search by field name. A missing field trips the assert in debug builds and returns -1
// otherwise.
int columnOf(const std::vector<PagedViewModel::Column>& columns, QLatin1String field)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field == field) return int(i);
    Q_ASSERT(false);
    return -1;
}

// These initialisers run after kLotColumns because it is defined earlier in this file, so the
// search sees the filled table.
const int kLotNameColumn = columnOf(kLotColumns, QLatin1String("NAME"));
const int kLotDocColumn = columnOf(kLotColumns, QLatin1String("Nakladnaj"));

// PaidSum and OwedSum are not Naklad fields. setFigures fills them for each page of invoices.
const std::vector<PagedViewModel::Column> kInvoiceColumns{
    {QStringLiteral("Kod"), QStringLiteral("Код"), 50},
    {QStringLiteral("Data"), QStringLiteral("Дата"), 78},
    {QStringLiteral("N_nakladnoi"), QStringLiteral("№наклад."), 70},
    {QStringLiteral("Kod_Klienta"), QStringLiteral("Клиент"), 52},
    {QStringLiteral("SumSkid"), QStringLiteral("К оплате"), 76},
    {QStringLiteral("Sum_Prodagi"), QStringLiteral("По прайсу"), 76},
    {QStringLiteral("Legal"), QStringLiteral("ПО"), 28},
    // Read beside the rows from the invoices' payments (paidSums), a page at a time.
    {QStringLiteral("PaidSum"), QStringLiteral("Оплачено"), 76},
    {QStringLiteral("OwedSum"), QStringLiteral("Долг"), 76},
};

const std::vector<PagedViewModel::Column> kLineColumns{
    {QStringLiteral("Kod_Tovar1"), QStringLiteral("Код"), 52},
    {QStringLiteral("Name"), QStringLiteral("Наименование"), 250},
    {QStringLiteral("Ci"), QStringLiteral("Ед."), 36},
    {QStringLiteral("Kol"), QStringLiteral("Кол-во"), 60},
    {QStringLiteral("PAK"), QStringLiteral("Уп-к"), 44},
    {QStringLiteral("CenaSkid"), QStringLiteral("Цена"), 70},
    {QStringLiteral("SumSkid"), QStringLiteral("Сумма"), 76},
    {QStringLiteral("Cena"), QStringLiteral("Закупка"), 64},
    {QStringLiteral("Artikul"), QStringLiteral("sn/артикул"), 90},
    {QStringLiteral("Data_Max"), QStringLiteral("Гарантия до"), 88},
};
// Index of the purchase price column, which applySettings narrows or widens.
const int kLinePurchaseColumn = columnOf(kLineColumns, QLatin1String("Cena"));
// The desk gives the invoice's lines room for this many rows when the
// screen allows, until the person moves the divider.
constexpr int kLinesShown = 8;

// Row and column place the caption in the header grid; its value label goes in column + 1.
struct HeaderField {
    const char* field;
    const char* caption;
    int row;
    int column;
};

} // namespace

// Header and stock are built before the lines, and applySetupLook runs only after all three, so it
// can collect every button. The vertical splitter divides spare height 3:2 between the top and the
// lines until fitLines sets exact sizes.
SalesDesk::SalesDesk(store::rules::RuleContext& ctx, sales::LotList& lots, std::function<void(const QString&)> run,
                     QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_lots(lots), m_run(std::move(run))
{
    setObjectName(QStringLiteral("TabSheetShop"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* split = new QSplitter(Qt::Vertical, this);
    m_split = split;
    auto* top = new QSplitter(Qt::Horizontal, split);
    top->addWidget(buildHeader());
    top->addWidget(buildStock());
    top->setStretchFactor(0, 0);
    top->setStretchFactor(1, 1);
    split->addWidget(top);
    split->addWidget(buildLines());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    outer->addWidget(split);
    // Once the divider is dragged, resizes stop calling fitLines and the user's split stays.
    connect(split, &QSplitter::splitterMoved, this, [this] { m_dividerMoved = true; });
    applySetupLook();
    // Any change of Naklad, Rashod or Klient_Nakl redraws the header. The read-only lines table
    // (page index 1) is rebuilt only while it is shown.
    m_headerShown = followViews(this, {&view("Naklad"), &view("Rashod"), &m_ctx.dm.view(DmView::Klient_Nakl)}, [this] {
        showHeader();
        if (m_linePages->currentIndex() == 1) showLinesView();
    });
    // Lot-view changes matter here only in Products mode. The list is refreshed before the product
    // table reloads, so products() reflects the change.
    m_productsShown = followViews(this, {&m_lots.view()}, [this] {
        if (m_lots.mode() != sales::StockMode::Products) return;
        m_lots.refresh();
        reloadProducts();
    });
}

SalesDesk::~SalesDesk() = default;

// Views are found by name through the data module, for views the desk reaches by their string
// name.
View& SalesDesk::view(const char* name)
{
    return m_ctx.dm.viewNamed(QString::fromLatin1(name));
}

// Same test as the command code's current invoice: 0 when Naklad is closed or has no record id.
qint64 SalesDesk::shownInvoice()
{
    View& n = m_ctx.dm.view(DmView::Naklad);
    return n.isOpen() && n.recordId() != 0 ? n.asInt(QStringLiteral("Kod")) : 0;
}

// The object name is the handler without "Click", e.g. "Button2Click" gives "Button2".
// cycleListLayout finds "SpeedButton41" by this name. The handler pointer is kept in the lambda,
// so it must be a string that lives as long as the button.
QPushButton* SalesDesk::commandButton(const QString& caption, const char* handler, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(handler).remove(QStringLiteral("Click")));
    // Keeps the button from becoming a default button that Enter would press.
    b->setAutoDefault(false);
    b->setToolTip(caption);
    connect(b, &QPushButton::clicked, this, [this, handler] { runCommand(handler); });
    return b;
}

// Without a run callback a click does nothing.
void SalesDesk::runCommand(const char* handler)
{
    if (m_run) m_run(QString::fromLatin1(handler));
}

// ------------------------------------------------------------------ header and lists

QWidget* SalesDesk::buildHeader()
{
    // Left column of the desk: the invoice header box, the filter link, the invoice list, the
    // optional section list and the category list, top to bottom.
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto* box = new QGroupBox(QStringLiteral("Накладная"), panel);
    auto* g = new QGridLayout(box);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // Each value label is named "DBText" plus its field and stored in m_headerFields, which
    // showHeader walks to fill it.
    static const HeaderField fields[] = {
        {"Data", "Дата", 0, 0},          {"Kod", "Код", 0, 2},
        {"Kod_Klienta", "Клиент", 1, 0}, {"N_nakladnoi", "№наклад.", 2, 0},
        {"N_SHET", "№с/факт.", 2, 2},    {"SumSkid", "К оплате", 4, 0},
        {"Sum_Prodagi", "По прайсу", 4, 2}, {"Skid", "Скидка", 5, 0},
        {"CreateDate", "Создан", 5, 2},  {"DateReal", "Реализация до", 7, 2},
    };
    for (const HeaderField& f : fields) {
        auto* caption = new QLabel(QString::fromUtf8(f.caption), box);
        QLabel* value = valueLabel(box);
        value->setObjectName(QStringLiteral("DBText") + QString::fromLatin1(f.field));
        g->addWidget(caption, f.row, f.column);
        g->addWidget(value, f.row, f.column + 1);
        m_headerFields.emplace_back(QString::fromLatin1(f.field), value);
    }
    // The client's name sits in columns 2–3 of row 1, beside the client code field.
    m_client = valueLabel(box);
    m_client->setObjectName(QStringLiteral("DBTextClient"));
    g->addWidget(m_client, 1, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Продавец"), box), 3, 0);
    m_seller = new QComboBox(box);
    m_seller->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // activated fires only on a user's choice, so the setCurrentIndex calls in fillChoices never
    // start a seller change.
    connect(m_seller, &QComboBox::activated, this, &SalesDesk::onSellerPicked);
    // Every control in m_lockedControls is enabled by showHeader only while an invoice is shown
    // and editable.
    m_lockedControls.push_back(m_seller);
    g->addWidget(m_seller, 3, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Оператор"), box), 6, 0);
    m_operatorName = valueLabel(box);
    g->addWidget(m_operatorName, 6, 1);
    g->addWidget(new QLabel(QStringLiteral("№ цены"), box), 6, 2);
    m_clientPrice = valueLabel(box);
    g->addWidget(m_clientPrice, 6, 3);
    m_legal = new QCheckBox(QStringLiteral("Отметка о приходнике"), box);
    m_legal->setObjectName(QStringLiteral("DBCheckBox1"));
    m_oplata = new QCheckBox(QStringLiteral("Образование НП "), box);
    // These two boxes only display the stored flags; mouse clicks pass through and cannot change
    // them.
    for (QCheckBox* c : {m_legal, m_oplata}) c->setAttribute(Qt::WA_TransparentForMouseEvents);
    g->addWidget(m_legal, 8, 0, 1, 2);
    g->addWidget(m_oplata, 8, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Оплата"), box), 7, 0);
    m_payment = new QComboBox(box);
    m_payment->setObjectName(QStringLiteral("DBLookupComboBox2"));
    connect(m_payment, &QComboBox::activated, this, &SalesDesk::onPaymentTypePicked);
    m_lockedControls.push_back(m_payment);
    g->addWidget(m_payment, 7, 1);
    m_lockText = new QLabel(box);
    m_lockText->setObjectName(QStringLiteral("LabelLock"));
    m_lockText->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    g->addWidget(m_lockText, 9, 0, 1, 4);

    // The header's buttons, two columns at the right.
    auto* buttons = new QGridLayout;
    buttons->setSpacing(2);
    // One header button: its caption, the command it runs, and whether it joins the locked
    // controls.
    struct Btn {
        const char* caption;
        const char* handler;
        bool locked;   // disabled while the invoice is locked or missing
    };
    static const Btn btns[] = {
        {"+", "ButAddClick", false},         {"-", "ButDelClick", true},
        {"Кл&иент", "Button2Click", true},    {"Да&та", "Button1Click", true},
        {"ПО", "Button25Click", true},       {"в/+", "Button26Click", true},
        {"&№/[...]", "Button4Click", false}, {"Н/[Р]", "SpeedButton41Click", false},
        {"PS/%&&+", "Button23Click", true},  {"Б Д", "ButtonBDClick", false},
        {"Р&еализация до", "Button11Click", true},  {"Новая оплата", "Button22Click", false},
        {"Список оплат", "Button24Click", false},
    };
    // Buttons fill two columns row by row: row i/2, column i%2. The 13 buttons take rows 0–6, and
    // the last one is alone in column 0 of row 6.
    int i = 0;
    for (const Btn& b : btns) {
        QPushButton* button = commandButton(QString::fromUtf8(b.caption), b.handler, box);
        buttons->addWidget(button, i / 2, i % 2);
        if (b.locked) m_lockedControls.push_back(button);
        ++i;
    }
    // The button grid takes column 4 across all ten header rows.
    g->addLayout(buttons, 0, 4, 10, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    column->addWidget(box);

    auto* filter = commandButton(QStringLiteral("[супер фильтр по накладным]"), "LabelFilterClick", panel);
    filter->setFlat(true);
    filter->setStyleSheet(QStringLiteral("color: blue;"));
    column->addWidget(filter);

    // The invoice list.
    auto& naklad = view("Naklad");
    // The invoice list reads Naklad through its own reader and follows the view's record.
    auto* invoices = new PagedViewModel(store::makeReader(naklad), kInvoiceColumns, this);
    invoices->follow(naklad);
    // What is paid and what is still owed: one read of the payments per page of invoices.
    const int codeField = invoices->reader().fieldIndex(store::keys::Naklad::Kod);
    const int dueField = invoices->reader().fieldIndex(store::keys::Naklad::SumSkid);
    // For each page, the codes of its rows go to a single paidSums call. Each row gets its rounded
    // paid sum and SumSkid minus that sum, also rounded. For example, due 1000 with payments of
    // 750 shows 750 and 250; an invoice with no payments shows 0 and its whole due.
    invoices->setFigures({QStringLiteral("PaidSum"), QStringLiteral("OwedSum")},
                         {ShownTable(m_ctx.dm.store(), store::keys::HistoryP::table.db, store::keys::HistoryP::table)},
                         [this, codeField, dueField](const std::vector<const store::WindowRow*>& rows) {
                             QVariantList codes;
                             for (const store::WindowRow* r : rows) codes << r->values[size_t(codeField)];
                             const std::unordered_map<qint64, double> paid = sales::paidSums(m_ctx, codes);
                             std::vector<std::vector<QVariant>> out;
                             out.reserve(rows.size());
                             for (const store::WindowRow* r : rows) {
                                 const auto it = paid.find(store::toInt(r->values[size_t(codeField)]));
                                 const double sum = it == paid.end() ? 0.0 : platform::roundMoney(it->second);
                                 const double due = store::toDouble(r->values[size_t(dueField)]);
                                 out.push_back({sum, platform::roundMoney(due - sum)});
                             }
                             return out;
                         });
    // Taken from the shown widget's size hints: the header, two rows, both frames and the
    // horizontal scroll bar.
    m_invoiceGrid = new PagedGrid(invoices, panel);
    m_invoiceGrid->setObjectName(QStringLiteral("DBGridNaklad"));
    // Two rows stay in sight below the scroll bar its many columns bring.
    m_invoiceGrid->setMinimumHeight(m_invoiceGrid->horizontalHeader()->sizeHint().height() +
                                    2 * m_invoiceGrid->verticalHeader()->defaultSectionSize() + 2 * m_invoiceGrid->frameWidth() +
                                    m_invoiceGrid->horizontalScrollBar()->sizeHint().height());
    connect(m_invoiceGrid, &PagedGrid::recordChosen, this, &SalesDesk::onInvoiceChosen);
    m_headerColumn = column;
    // Remembers the grid's place in the column, so cycleListLayout can put it back exactly there.
    m_invoiceGridPlace = column->count();
    column->addWidget(m_invoiceGrid, 3);

    // Sections above categories when categories are grouped by section.
    m_categoriesBySection = m_ctx.settings.number(QStringLiteral("SpinEditUrovenKategForm")) == 2;
    // When the SpinEditUrovenKategForm setting is 2, Kateg is indexed by kodsect and made a detail
    // of SECT on Kod, so the category list holds only the chosen section's categories.
    View& kateg = view("Kateg");
    if (m_categoriesBySection) {
        kateg.setIndexName(QStringLiteral("kodsect"));
        kateg.setMaster(&view("SECT"), QStringLiteral("Kod"));
    }
    // The section list exists in every case but is shown only when categories are grouped by
    // section.
    auto* sections = new PagedViewModel(store::makeReader(view("SECT")),
                                        {{QStringLiteral("Name"), QStringLiteral("Отдел"), 220}}, this);
    sections->follow(view("SECT"));
    m_sectionGrid = new PagedGrid(sections, panel);
    m_sectionGrid->setObjectName(QStringLiteral("DBGrid20"));
    m_sectionGrid->setVisible(m_categoriesBySection);
    m_sectionGrid->setMaximumHeight(110);
    connect(m_sectionGrid, &PagedGrid::recordChosen, this, &SalesDesk::onSectionChosen);
    column->addWidget(m_sectionGrid, 1);

    auto* categories = new PagedViewModel(store::makeReader(kateg, m_categoriesBySection ? QStringLiteral("Kod") : QString()),
                                          {{QStringLiteral("NAME"), QStringLiteral("Категория"), 220},
                                           {QStringLiteral("KOD"), QStringLiteral("Код"), 50}},
                                          this);
    categories->follow(kateg);
    m_categoryGrid = new PagedGrid(categories, panel);
    m_categoryGrid->setObjectName(QStringLiteral("DBGrid3"));
    // The filter marks the category grid on focus changes and turns Enter into a jump to the
    // lines.
    m_categoryGrid->installEventFilter(this);
    m_categoryGrid->horizontalHeader()->setSectionsMovable(false);
    connect(m_categoryGrid, &PagedGrid::recordChosen, this, &SalesDesk::onCategoryChosen);
    // A header click switches the category order between name and code; see toggleCategoryOrder.
    connect(m_categoryGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &SalesDesk::toggleCategoryOrder);
    column->addWidget(m_categoryGrid, 2);
    return panel;
}

// ------------------------------------------------------------------ stock list

QWidget* SalesDesk::buildStock()
{
    // Right-hand stock box: a bar of mode, filter and search controls, a miss message, the lot or
    // product list, and the option tabs.
    auto* box = new QGroupBox(QStringLiteral("Остатки"), this);
    auto* column = new QVBoxLayout(box);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);

    m_modeBox = new QCheckBox(m_lots.modeCaption(), box);
    m_modeBox->setObjectName(QStringLiteral("CheckBoxPrais"));
    // Toggling the box switches between lots and products through setStockMode.
    connect(m_modeBox, &QCheckBox::toggled, this, &SalesDesk::setStockMode);
    bar->addWidget(m_modeBox);

    m_filterButton = new QPushButton(m_lots.nameFilterCaption(), box);
    m_filterButton->setObjectName(QStringLiteral("Button29"));
    m_filterButton->setToolTip(QStringLiteral("Фильтр по наименованию"));
    m_filterButton->setAutoDefault(false);
    m_filterButton->setFixedWidth(52);
    connect(m_filterButton, &QPushButton::clicked, this, &SalesDesk::toggleNameFilter);
    bar->addWidget(m_filterButton);

    m_nameSearch = new QLineEdit(box);
    m_nameSearch->setObjectName(QStringLiteral("E_Locate"));
    m_nameSearch->setPlaceholderText(QStringLiteral("Поиск по наименованию"));
    m_nameSearch->installEventFilter(this);
    connect(m_nameSearch, &QLineEdit::textChanged, this, &SalesDesk::onNameTyped);
    bar->addWidget(m_nameSearch, 3);

    bar->addWidget(new QLabel(QStringLiteral("Код"), box));
    m_codeSearch = new QSpinBox(box);
    m_codeSearch->setObjectName(QStringLiteral("SpinEdit2"));
    // The code box starts at 0 and has no arrows; onCodeTyped ignores 0, so an untouched box
    // searches nothing.
    m_codeSearch->setRange(0, 999999999);
    m_codeSearch->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_codeSearch->setMinimumWidth(80);
    m_codeSearch->installEventFilter(this);
    connect(m_codeSearch, &QSpinBox::valueChanged, this, &SalesDesk::onCodeTyped);
    bar->addWidget(m_codeSearch, 1);

    bar->addWidget(new QLabel(QStringLiteral("№ цены"), box));
    m_priceNumber = new QSpinBox(box);
    m_priceNumber->setObjectName(QStringLiteral("SpinEditCena"));
    // Price numbers run 1 to 10. A change goes to the lot list and the stock list is refreshed at
    // once.
    m_priceNumber->setRange(1, 10);
    m_priceNumber->setValue(m_lots.priceNumber());
    connect(m_priceNumber, &QSpinBox::valueChanged, this, [this](int n) {
        m_lots.setPriceNumber(n);
        refreshLots();
    });
    bar->addWidget(m_priceNumber);
    column->addLayout(bar);
    // Said under the search while what is typed begins no name; the list stays put.
    m_searchMiss = new QLabel(box);
    // Hidden while the message from nameSearchMessage is empty.
    m_searchMiss->setObjectName(QStringLiteral("LabelNotFound"));
    m_searchMiss->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_searchMiss->hide();
    column->addWidget(m_searchMiss);

    m_stockStack = new QStackedWidget(box);
    View& oborot = m_lots.view();
    auto* lots = new PagedViewModel(store::makeReader(oborot), kLotColumns, this);
    lots->follow(oborot);
    // Overrides what the lot grid shows for a few fields: price, article, the term column, the
    // remainder, the package colour and the bold name.
    lots->setDisplay([this, lots](const store::WindowRow& row, const QString& field, int role) -> QVariant {
        // Reads a field of the painted row by name. A field the reader lacks, or a row shorter
        // than the index, gives an empty value.
        auto value = [&](const QString& name) {
            const int i = lots->reader().fieldIndex(name);
            return i >= 0 && i < int(row.values.size()) ? row.values[size_t(i)] : QVariant();
        };
        if (role == Qt::DisplayRole) {
            // The shown price comes from the lot list's shownPrice, given the goods code and the
            // stored Cena_Prodag.
            if (field == QLatin1String("Cena_Prodag"))
                return QVariant(platform::moneyText(m_lots.shownPrice(store::toInt(value(QStringLiteral("Kod_Tovar"))),
                                                        store::toDouble(value(field)))));
            // The article is replaced only when the SpinEditFabArtikul setting is 1 (m_showFab,
            // set in applySettings).
            if (field == QLatin1String("Artikul") && m_showFab)
                return QVariant(m_lots.shownArticle(store::toInt(value(QStringLiteral("Kod_Tovar"))), store::toText(value(field))));
            // While the purchase-price box is checked, this column shows Cena_Pokup as money.
            // Otherwise it shows whole days, blank when the field is empty.
            if (field == QLatin1String("MetColor")) {
                if (m_showPurchasePrice->isChecked()) return QVariant(platform::moneyText(store::toDouble(value(QStringLiteral("Cena_Pokup")))));
                const QVariant days = value(field);
                return store::isEmptyValue(days) ? QVariant(QString()) : QVariant(QString::number(store::toInt(days)));
            }
            // With the setup box checked the remainder has three decimals; otherwise up to 10
            // significant digits, so 2.5 shows "2.5" and 3 shows "3".
            if (field == QLatin1String("Kol")) {
                const double kol = store::toDouble(value(field));
                return QVariant(setupBox() ? sales::formatThreeDecimals(kol) : QString::number(kol, 'g', 10));
            }
            return {};
        }
        // Unless package counts are asked for, the text takes the base colour and disappears into
        // the cell background.
        if (role == Qt::ForegroundRole && field == QLatin1String("KolPak"))
            return QVariant(m_showPackages->isChecked() ? QColor(Qt::blue) : palette().color(QPalette::Base));
        // Names are bold only in tall rows.
        if (role == Qt::FontRole && field == QLatin1String("NAME") && m_tallRows) {
            QFont f = font();
            f.setBold(true);
            return QVariant(f);
        }
        return {};
    });
    m_lotGrid = new PagedGrid(lots, m_stockStack);
    m_lotGrid->setObjectName(QStringLiteral("DBCtrlGrid1"));
    m_lotGrid->installEventFilter(this);
    connect(m_lotGrid, &PagedGrid::recordChosen, this, &SalesDesk::onLotChosen);
    // A double-click on a lot's remainder writes the whole lot off.
    connect(m_lotGrid, &QAbstractItemView::doubleClicked, this, [this, lots](const QModelIndex& index) {
        // Only a double-click in the Kol column writes off the whole lot; other columns ignore it.
        if (index.column() < int(lots->columns().size()) && lots->columns()[size_t(index.column())].field == QLatin1String("Kol"))
            runCommand("DBTextKolClick");
    });
    m_stockStack->addWidget(m_lotGrid);

    // Three fixed columns read by name from the products query on each load.
    m_productModel = new QueryTableModel({{"Kod_Tovar", "Код"}, {"NAME", "Наименование товара"}, {"Kol", "Остаток"}}, this);
    m_productGrid = new QTableView(m_stockStack);
    m_productGrid->setObjectName(QStringLiteral("DBGridOst"));
    m_productGrid->setModel(m_productModel);
    m_productGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_productGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_productGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_productGrid->verticalHeader()->hide();
    // Row height follows the font, with 6 pixels of spacing.
    m_productGrid->verticalHeader()->setDefaultSectionSize(m_productGrid->fontMetrics().height() + 6);
    m_productGrid->setAlternatingRowColors(true);
    m_productGrid->setColumnWidth(1, 300);
    m_productGrid->installEventFilter(this);
    // The product under the cursor becomes the lot list's product row, which the add commands
    // read.
    connect(m_productGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { m_lots.setProductRow(current.row()); });
    // Double-clicking a product adds it, the same as "++".
    connect(m_productGrid, &QAbstractItemView::doubleClicked, this, [this] { runCommand("ButtonAddPraisClick"); });
    m_stockStack->addWidget(m_productGrid);
    column->addWidget(m_stockStack, 1);
    column->addWidget(buildTabs());
    // Sets the lot grid's row height for the current tall-rows state.
    updateLotColumns();
    return box;
}

QWidget* SalesDesk::buildTabs()
{
    // Six tabs titled "1" to "6": printing, the receipt filter, display options, bonus, invoice
    // search with locks, and article search.
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TabSet1"));
    tabs->setDocumentMode(true);
    // Each page is one row of controls; on a narrow screen the row scrolls
    // rather than widening the whole window.
    auto row = [tabs](const QString& title) {
        // Horizontal scrolling only: the vertical bar is always off and the page's height is fixed
        // later from its size hint.
        auto* scroll = new QScrollArea(tabs);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* page = new QWidget(scroll);
        auto* l = new QHBoxLayout(page);
        l->setContentsMargins(4, 2, 4, 2);
        scroll->setWidget(page);
        tabs->addTab(scroll, title);
        return std::make_pair(page, l);
    };

    // 1: printing
    {
        auto [page, row1] = row(QStringLiteral("1"));
        // Two lines: the print buttons, and under them how they print.
        auto* lines = new QVBoxLayout;
        // Vertical layout of two rows: the print button grid above, the print options below.
        lines->setSpacing(2);
        // The print buttons in rows of three, whole on a 1024-pixel screen.
        auto* l = new QGridLayout;
        // The print button grid, filled three buttons to a row.
        l->setHorizontalSpacing(3);
        l->setVerticalSpacing(2);
        auto* controls = new QHBoxLayout;
        lines->addLayout(l);
        lines->addLayout(controls);
        row1->addLayout(lines);
        // Each pair is a caption and the command name passed to the run callback.
        static const std::pair<const char*, const char*> prints[] = {
            {"Нак&ладная", "PrintInvoice"},   {"С&/фактура", "PrintTaxInvoice"}, {"Товарный чек", "PrintSalesReceipt"},
            {"Серти&фикаты", "N68Click"},     {"При&ходный ордер", "PrintCashOrder"}, {"С &закупкой", "Button8Click"},
            {"Отчёт DOS", "Reporttxt1Click"}, {"2-ой Т.Ч.", "N233Click"},
        };
        int placed = 0;
        for (const auto& [caption, handler] : prints) {
            QPushButton* b = commandButton(QString::fromUtf8(caption), handler, page);
            // Three to a row: the 8 buttons fill rows 0 and 1 and put two in row 2.
            l->addWidget(b, placed / 3, placed % 3);
            ++placed;
            // Only the sales receipt prints without an editable invoice; every other print button
            // follows the lock.
            if (QString::fromLatin1(handler) != QLatin1String("PrintSalesReceipt")) m_lockedControls.push_back(b);
        }
        m_setup = new QCheckBox(QStringLiteral("Настройка"), page);
        m_setup->setObjectName(QStringLiteral("CheckBox5"));
        // The box starts from the system record's Installations flag. This happens before the
        // toggled handler is connected, so it stores nothing.
        if (View& system = m_ctx.dm.view(DmView::system); system.isOpen() && !system.isEmpty())
            m_setup->setChecked(system.asBool(QStringLiteral("Installations")));
        connect(m_setup, &QCheckBox::toggled, this, [this](bool on) {
            // The box is the firm's record field: stored at once, for every desk.
            View& system = m_ctx.dm.view(DmView::system);
            // Stores only when the box differs from the record, so a box that already matches
            // causes no write.
            if (system.isOpen() && !system.isEmpty() && system.asBool(QStringLiteral("Installations")) != on) {
                try {
                    system.edit();
                    system.setValue(QStringLiteral("Installations"), on);
                    system.post();
                } catch (const lv::platform::Error& e) {
                    // A failed post leaves the view in edit; cancelling returns it to browse
                    // before the error is shown.
                    if (system.state() != store::ViewState::Browse) system.cancel();
                    m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
                }
            }
            applySetupLook();
        });
        controls->addWidget(m_setup);
        // How the forms print; the print commands read these by name.
        auto* screen = new QCheckBox(QStringLiteral("Э к р а н"), page);
        // Preview on the screen is on by default.
        screen->setObjectName(QStringLiteral("CheckBox1"));
        screen->setToolTip(QStringLiteral("Просмотр печати"));
        screen->setChecked(true);
        auto* copies = new QSpinBox(page);
        copies->setObjectName(QStringLiteral("SpinEdit1"));
        copies->setToolTip(QStringLiteral("кол-во накладных"));
        // One to ten copies.
        copies->setRange(1, 10);
        auto* margins = new QCheckBox(QStringLiteral("По умолчанию"), page);
        margins->setObjectName(QStringLiteral("CheckBox2"));
        margins->setToolTip(QStringLiteral("Особенности принтера"));
        auto* listPrice = new QCheckBox(QStringLiteral("Печать прайсовой цены "), page);
        listPrice->setObjectName(QStringLiteral("CheckBoxPraisCena"));
        auto* noVat = new QCheckBox(QStringLiteral("Без НДС"), page);
        noVat->setObjectName(QStringLiteral("CheckBoxNoNDS"));
        noVat->setToolTip(QStringLiteral("«Без НДС» в пустой ставке НДС сводной счет-фактуры"));
        controls->addWidget(screen);
        controls->addWidget(new QLabel(QStringLiteral("Копий:"), page));
        controls->addWidget(copies);
        for (QCheckBox* c : {margins, listPrice, noVat}) controls->addWidget(c);
        controls->addStretch();
        // The empty fourth column takes the spare width, keeping the three button columns at their
        // natural size.
        l->setColumnStretch(3, 1);
    }
    // 2: the receipt-document filter
    {
        auto [page, l] = row(QStringLiteral("2"));
        // Checking applies the receipt filter from the number and date beside it; see
        // onReceiptFilter.
        m_receiptFilter = new QCheckBox(QStringLiteral("ФИЛЬТР    №"), page);
        m_receiptFilter->setObjectName(QStringLiteral("CheckBoxPrihodDok"));
        m_receiptNumber = new QSpinBox(page);
        m_receiptNumber->setObjectName(QStringLiteral("SpinEditNPrihodDok"));
        m_receiptNumber->setRange(0, 999999999);
        m_receiptDate = new QDateEdit(platform::Clock::today(), page);
        m_receiptDate->setObjectName(QStringLiteral("DateTimePickerPrihodDok"));
        m_receiptDate->setCalendarPopup(true);
        // The number and date are read only when the box is checked, so changing them later has no
        // effect until it is checked again.
        connect(m_receiptFilter, &QCheckBox::toggled, this, &SalesDesk::onReceiptFilter);
        l->addWidget(m_receiptFilter);
        l->addWidget(m_receiptNumber);
        l->addWidget(new QLabel(QStringLiteral("от"), page));
        l->addWidget(m_receiptDate);
        l->addStretch();
    }
    // 3: display options
    {
        // Options of the stock list and the balance. setStockMode clears and disables all four
        // boxes in Products mode.
        auto [page, l] = row(QStringLiteral("3"));
        m_balanceBox = new QCheckBox(QStringLiteral("См. Баланс по клиенту "), page);
        m_balanceBox->setObjectName(QStringLiteral("CheckBoxDTKT"));
        connect(m_balanceBox, &QCheckBox::toggled, this, &SalesDesk::updateBalance);
        m_priceCheck = new QCheckBox(QStringLiteral("Цена продажи<=цене бухгалтерии"), page);
        m_priceCheck->setObjectName(QStringLiteral("CheckBoxZ"));
        connect(m_priceCheck, &QCheckBox::toggled, this, [this](bool on) {
            m_lots.setPriceCheck(on);
            refreshLots();
        });
        m_showPurchasePrice = new QCheckBox(QStringLiteral("См. Цену бухгалтерии"), page);
        m_showPurchasePrice->setObjectName(QStringLiteral("CheckBoxCenaBuh"));
        m_showPackages = new QCheckBox(QStringLiteral("См.Кол-во уп-вок в остатках"), page);
        m_showPackages->setObjectName(QStringLiteral("CheckBoxPak"));
        // Both redraw the lot grid, whose display callback reads these boxes on each paint.
        for (QCheckBox* c : {m_showPurchasePrice, m_showPackages})
            connect(c, &QCheckBox::toggled, this, [this] { updateLotColumns(); });
        m_rowsButton = new QPushButton(QStringLiteral("[-]"), page);
        m_rowsButton->setObjectName(QStringLiteral("Button32"));
        m_rowsButton->setAutoDefault(false);
        // Switches between normal and 35-pixel rows with bold names. "&&" shows a single "&" on
        // the button.
        connect(m_rowsButton, &QPushButton::clicked, this, [this] {
            m_tallRows = !m_tallRows;
            // The caption shows which row mode is active.
            m_rowsButton->setText(m_tallRows ? QStringLiteral("[&&=]") : QStringLiteral("[-]"));
            updateLotColumns();
        });
        // Two columns of options, so the page stays narrow.
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(0);
        grid->addWidget(m_balanceBox, 0, 0);
        grid->addWidget(m_priceCheck, 1, 0);
        grid->addWidget(m_showPurchasePrice, 0, 1);
        grid->addWidget(m_showPackages, 1, 1);
        grid->addWidget(m_rowsButton, 0, 2);
        l->addLayout(grid);
        l->addStretch();
    }
    // 4: bonus of the invoice
    {
        auto [page, l] = row(QStringLiteral("4"));
        // Each bonus value label joins m_headerFields, so showHeader fills it from Naklad like the
        // header fields. Money formatting follows the field type, or a "Sum" prefix.
        static const std::pair<const char*, const char*> bonus[] = {
            {"ProcBonus", "% бонуса"}, {"BonusPayment", "Оплата бонусом"}, {"SummaBonus", "Сумма бонуса"}, {"DolgBonus", "Долг бонуса"}};
        for (const auto& [field, caption] : bonus) {
            l->addWidget(new QLabel(QString::fromUtf8(caption), page));
            QLabel* v = valueLabel(page);
            l->addWidget(v);
            m_headerFields.emplace_back(QString::fromLatin1(field), v);
        }
        l->addStretch();
    }
    // 5: invoice searches and the lock
    {
        auto [page, l] = row(QStringLiteral("5"));
        // One box for the six searches; the kind box names the field searched.
        m_invoiceSearchKind = new QComboBox(page);
        // Each item keeps its InvoiceSearch as int data; onInvoiceSearch casts it back.
        m_invoiceSearchKind->setObjectName(QStringLiteral("ComboBoxNakladSearch"));
        static const std::pair<sales::InvoiceSearch, const char*> searches[] = {
            {sales::InvoiceSearch::Code, "Поиск по коду документа"},
            {sales::InvoiceSearch::Number, "Поиск по № ПО"},
            {sales::InvoiceSearch::Total, "Поиск по общей сумме документа"},
            {sales::InvoiceSearch::CertificateOrder, "Поиск по № ПО за сертификат"},
            {sales::InvoiceSearch::CertificateSum, "Поиск по сумме за серификат"},
            {sales::InvoiceSearch::Date, "Поиск по дате документа"},
        };
        // Captions are listed in the same order the searches are declared above.
        for (const auto& [search, caption] : searches) m_invoiceSearchKind->addItem(QString::fromUtf8(caption), int(search));
        m_invoiceSearch = new QLineEdit(page);
        m_invoiceSearch->setObjectName(QStringLiteral("EditNakladSearch"));
        m_invoiceSearch->setMaximumWidth(110);
        // Only Enter runs the search; typing alone does nothing.
        connect(m_invoiceSearch, &QLineEdit::returnPressed, this, &SalesDesk::onInvoiceSearch);
        l->addWidget(m_invoiceSearchKind);
        l->addWidget(m_invoiceSearch);
        l->addSpacing(16);
        // Each "X" stays disabled until its "x" enables it with the supervisor password.
        auto lockButtons = [this, page](const char* lockName, const char* switchName, bool period) {
            // Each pair is a lock button and its enabling button. The enabling button calls
            // switchLock, then updateLockButtons enables or disables the lock from the Invoices
            // state.
            auto* lock = new QPushButton(QStringLiteral("X"), page);
            lock->setObjectName(QString::fromLatin1(lockName));
            lock->setAutoDefault(false);
            // Starts disabled, also before setInvoices gives the desk its Invoices.
            lock->setEnabled(false);
            connect(lock, &QPushButton::clicked, this, [this, period] { runLock(period); });
            auto* enable = new QPushButton(QStringLiteral("x"), page);
            enable->setObjectName(QString::fromLatin1(switchName));
            enable->setAutoDefault(false);
            connect(enable, &QPushButton::clicked, this, [this, period] { switchLock(period); });
            return std::make_pair(lock, enable);
        };
        // Single lock: the shown invoice's manual lock.
        auto [single, singleSwitch] = lockButtons("Button49", "Button50", false);
        m_singleLock = single;
        l->addWidget(new QLabel(QStringLiteral("БЛОКИРОВКА НАКЛАДНОЙ"), page));
        l->addWidget(m_singleLock);
        l->addWidget(singleSwitch);
        l->addSpacing(16);
        // Period lock: every invoice between the two dates.
        auto [period, periodSwitch] = lockButtons("Button52", "Button51", true);
        m_periodLock = period;
        m_periodLock->setToolTip(QStringLiteral("Блокировка за период"));
        m_lockFrom = new QDateEdit(platform::Clock::today(), page);
        m_lockTo = new QDateEdit(platform::Clock::today(), page);
        m_lockFrom->setObjectName(QStringLiteral("DateTimePickerLockFrom"));
        m_lockTo->setObjectName(QStringLiteral("DateTimePickerLockTo"));
        for (QDateEdit* d : {m_lockFrom, m_lockTo}) d->setCalendarPopup(true);
        l->addWidget(new QLabel(QStringLiteral("БЛОКИРОВКА НАКЛАДНЫХ"), page));
        l->addWidget(m_lockFrom);
        l->addWidget(new QLabel(QStringLiteral("-"), page));
        l->addWidget(m_lockTo);
        l->addWidget(m_periodLock);
        l->addWidget(periodSwitch);
        l->addStretch();
    }
    // 6: article search
    {
        auto [page, l] = row(QStringLiteral("6"));
        l->addWidget(new QLabel(QStringLiteral("П о и с к  п о &а р т и к у л у (SN)"), page));
        m_article = new QLineEdit(page);
        m_article->setObjectName(QStringLiteral("Edit7"));
        connect(m_article, &QLineEdit::textChanged, this, &SalesDesk::onArticleTyped);
        l->addWidget(m_article, 1);
        auto* find = new QPushButton(QStringLiteral(">>"), page);
        find->setAutoDefault(false);
        connect(find, &QPushButton::clicked, this, &SalesDesk::onArticleFind);
        l->addWidget(find);
    }
    // Each page as high as its rows, and room for the scroll bar under them.
    for (int i = 0; i < tabs->count(); ++i)
        if (auto* scroll = qobject_cast<QScrollArea*>(tabs->widget(i)))
            scroll->setMinimumHeight(scroll->widget()->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
    // Caps the tabs at their own hint, so extra window height goes to the stock list and never to
    // the tab pages.
    tabs->setMaximumHeight(tabs->sizeHint().height());
    return tabs;
}

// ------------------------------------------------------------------ lines

QWidget* SalesDesk::buildLines()
{
    // Bottom part: the line command bar, the price bar, and the pages holding the editable lines
    // and the read-only lines table.
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(3);
    // "+" and "++" are never shown together; setStockMode shows "+" for lots and "++" for
    // products.
    m_addButton = commandButton(QStringLiteral("+"), "ButtonAddClick", box);
    m_addProductButton = commandButton(QStringLiteral("++"), "ButtonAddPraisClick", box);
    m_addProductButton->hide();
    bar->addWidget(m_addButton);
    bar->addWidget(m_addProductButton);
    bar->addWidget(commandButton(QStringLiteral("-"), "ButtonDelClick", box));
    bar->addWidget(commandButton(QStringLiteral("$"), "SpeedButton1Click", box));
    bar->addWidget(commandButton(QStringLiteral("ЗАВОД"), "N167Click", box));
    bar->addWidget(commandButton(QStringLiteral("Группа"), "N168Click", box));
    m_writeOff = commandButton(QStringLiteral("Списать остаток"), "WriteOffMenu", box);
    bar->addWidget(m_writeOff);
    // Applies to the buttons created so far in this box: the bar's buttons get at least 36 pixels
    // or their hint. Buttons made later keep their own size.
    for (QPushButton* b : box->findChildren<QPushButton*>()) b->setMinimumWidth(std::max(36, b->sizeHint().width()));
    bar->addStretch();
    // The line price controls on a row of their own, so the desk fits a
    // 1024-pixel screen without squeezing the buttons.
    auto* priceBar = new QHBoxLayout;
    priceBar->setSpacing(3);
    priceBar->addWidget(new QLabel(QStringLiteral("Цена строки"), box));
    m_linePrice = new QLineEdit(box);
    m_linePrice->setObjectName(QStringLiteral("DBEdit4"));
    m_linePrice->setMaximumWidth(90);
    // Only Enter applies the typed price; see onLinePriceEntered.
    connect(m_linePrice, &QLineEdit::returnPressed, this, &SalesDesk::onLinePriceEntered);
    m_lockedControls.push_back(m_linePrice);
    priceBar->addWidget(m_linePrice);
    priceBar->addWidget(new QLabel(QStringLiteral("Изменение цены в %"), box));
    m_percent = new QSpinBox(box);
    m_percent->setObjectName(QStringLiteral("SpinEdit4"));
    m_percent->setRange(0, 999);
    // Every change of the value re-prices the current line at once.
    connect(m_percent, &QSpinBox::valueChanged, this, &SalesDesk::onPercentChange);
    priceBar->addWidget(m_percent);
    m_percentUp = new QCheckBox(QStringLiteral("+ увеличение, - уменьшение цены"), box);
    m_percentUp->setObjectName(QStringLiteral("CheckBox7"));
    priceBar->addWidget(m_percentUp);
    auto* repeat = new QPushButton(QStringLiteral("[Переоценка]"), box);
    repeat->setObjectName(QStringLiteral("StaticText2"));
    repeat->setFlat(true);
    repeat->setAutoDefault(false);
    connect(repeat, &QPushButton::clicked, this, [this] {
        // Re-applies the current percentage; it does nothing while the line controls are locked.
        if (m_percent->isEnabled()) onPercentChange();
    });
    priceBar->addWidget(repeat);
    // The price controls follow the invoice lock with the other line controls.
    for (QWidget* w : std::initializer_list<QWidget*>{m_percent, m_percentUp, repeat}) m_lockedControls.push_back(w);
    priceBar->addStretch();
    m_balance = new QLabel(QStringLiteral("[баланс клиента]"), box);
    m_balance->setObjectName(QStringLiteral("LabelBalance"));
    bar->addWidget(m_balance);
    column->addLayout(bar);
    column->addLayout(priceBar);

    m_linePages = new QTabWidget(box);
    m_linePages->setObjectName(QStringLiteral("PageControl10"));
    View& rashod = view("Rashod");
    // Lines are read from Rashod and follow its record.
    auto* lines = new PagedViewModel(store::makeReader(rashod, QStringLiteral("Kod")), kLineColumns, this);
    lines->follow(rashod);
    m_lineGrid = new PagedGrid(lines, m_linePages);
    m_lineGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_lineGrid->installEventFilter(this);
    connect(m_lineGrid, &PagedGrid::recordChosen, this, &SalesDesk::onLineChosen);
    m_linePages->addTab(m_lineGrid, QStringLiteral("Редактирование"));

    // Plain item model filled by showLinesView from a query; it is not tied to any view.
    m_linesViewModel = new QStandardItemModel(this);
    m_linesView = new QTableView(m_linePages);
    m_linesView->setObjectName(QStringLiteral("DBGrid21"));
    m_linesView->setModel(m_linesViewModel);
    m_linesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_linesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_linesView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_linesView->verticalHeader()->hide();
    m_linePages->addTab(m_linesView, QStringLiteral("Просмотр"));
    // Switching pages rebuilds or clears the lines table; see onLinesPage.
    connect(m_linePages, &QTabWidget::currentChanged, this, &SalesDesk::onLinesPage);
    // "Н/[Р]" brings the invoice list here, alone or beside the lines.
    m_lineSplit = new QSplitter(Qt::Horizontal, box);
    // The invoice list is moved into this splitter by cycleListLayout.
    m_lineSplit->addWidget(m_linePages);
    column->addWidget(m_lineSplit, 1);
    return box;
}

void SalesDesk::resizeEvent(QResizeEvent* event)
{
    // Base handling first, then the lines' height is refit unless the user has set the divider.
    QWidget::resizeEvent(event);
    // Queued with a zero timeout so fitLines runs after the layout has given the widgets their new
    // sizes.
    if (!m_dividerMoved) QTimer::singleShot(0, this, &SalesDesk::fitLines);
}

// Sets the splitter so the lines show kLinesShown rows, at most two fifths of its height.
void SalesDesk::fitLines()
{
    // Nothing to do once the user dragged the divider, or before both parts exist.
    if (m_dividerMoved || !m_split || m_split->count() < 2) return;
    QWidget* bottom = m_split->widget(1);
    // Height of eight rows plus header, frames and scroll bar. With a 20-pixel header and rows,
    // 1-pixel frames and a 16-pixel bar: 20 + 160 + 2 + 16 = 198.
    const int rows = m_lineGrid->horizontalHeader()->height() + kLinesShown * m_lineGrid->verticalHeader()->defaultSectionSize() +
                     2 * m_lineGrid->frameWidth() + m_lineGrid->horizontalScrollBar()->sizeHint().height();
    // Adds what the bottom part needs besides the grid (its bars). A 300-pixel bottom with a
    // 250-pixel grid gives 50 + 198 = 248 wanted.
    const int wanted = bottom->height() - m_lineGrid->height() + rows;
    // With a total of 700 the cap is 280, so the lines get 248 and the top 452. With 500 the cap
    // of 200 wins. A zero or negative total (not laid out yet) changes nothing.
    const int total = m_split->height() - m_split->handleWidth();
    if (total <= 0) return;
    // Never more than two fifths: the stock list is what the clerk searches.
    const int share = std::min(wanted, total * 2 / 5);
    // The splitter keeps the top at its minimum: on a small screen the lines get what is left.
    m_split->setSizes({total - share, share});
}

// ------------------------------------------------------------------ settings and refresh

void SalesDesk::applySettings()
{
    // Applies the stored settings to the grids and the article display, then refreshes everything.
    config::Settings& s = m_ctx.settings;
    // A column's full width is the larger of its table width and its header's size hint, so the
    // title fits.
    auto fullWidth = [](PagedGrid* grid, const std::vector<PagedViewModel::Column>& columns, int c) {
        return std::max(columns[size_t(c)].width, grid->horizontalHeader()->sectionSizeHint(c));
    };
    m_lotGrid->setColumnWidth(kLotDocColumn, fullWidth(m_lotGrid, kLotColumns, kLotDocColumn));
    // The receipt-document column shows only when CheckBoxNumPrihodDokInOstatGrid is set.
    m_lotGrid->setColumnHidden(kLotDocColumn, !s.checked(QStringLiteral("CheckBoxNumPrihodDokInOstatGrid")));
    // A hidden purchase price keeps a sliver of a column, as the setting asks.
    m_lineGrid->setColumnWidth(kLinePurchaseColumn, s.checked(QStringLiteral("CheckBoxCena"))
                                                        ? 5
                                                        : fullWidth(m_lineGrid, kLineColumns, kLinePurchaseColumn));
    // Read by the lot display callback; it takes effect on the refresh below.
    m_showFab = s.number(QStringLiteral("SpinEditFabArtikul")) == 1;
    refreshAll();
}

// Re-synchronises every part of the desk with the views.
void SalesDesk::refreshAll()
{
    // Makes the next fillChoices re-read both directories. showHeader, reached through
    // refreshLines, clears the flag again.
    m_reloadChoices = true;
    // The invoice list's filter must be copied first, so the reload below reads the filtered rows.
    followListFilter();
    m_invoiceGrid->reload(view("Naklad").recordId());
    m_sectionGrid->reload(view("SECT").recordId());
    m_categoryGrid->reload(view("Kateg").recordId());
    refreshLots();
    refreshLines();
}

void SalesDesk::refreshLots()
{
    if (m_lots.mode() == sales::StockMode::Products) {
        // In Products mode the list is refreshed and the product table reloaded; the lot grid is
        // left untouched.
        m_lots.refresh();
        reloadProducts();
        return;
    }
    // The reader follows the list's order and receipt filter.
    View& r = m_lotGrid->pagedModel()->reader();
    // The grid's reader copies the view's index and filter only when they differ, so an unchanged
    // list keeps its reader as it is.
    View& v = m_lots.view();
    if (r.indexName() != v.indexName()) r.setIndexName(v.indexName());
    if (r.filter() != v.filter()) r.setFilter(v.filter());
    m_lotGrid->reload(v.recordId());
    // The name column title follows the lot list, for example after a mode or filter change.
    m_lotGrid->pagedModel()->setColumnTitle(kLotNameColumn, m_lots.nameColumnTitle());
}

void SalesDesk::reloadProducts()
{
    // The table holds a copy of the product rows, so it is reloaded whenever the list changes.
    m_productModel->load(m_lots.products());
    const int row = m_lots.productRow();
    // A negative row means no product is current, and the table keeps no cursor.
    if (row >= 0) {
        m_productGrid->setCurrentIndex(m_productModel->index(row, 0));
        m_productGrid->scrollTo(m_productModel->index(row, 0), QAbstractItemView::PositionAtCenter);
    }
}

void SalesDesk::refreshLines()
{
    // The lines grid is reloaded at Rashod's record, then the header is redrawn.
    m_lineGrid->reload(view("Rashod").recordId());
    showHeader();
    if (m_linePages->currentIndex() == 1) showLinesView();
}

// Fills every header label, both lookup boxes, the flags, the lock text, the enabled state of the
// locked controls, the line price and the balance.
void SalesDesk::showHeader()
{
    View& naklad = view("Naklad");
    // With no invoice every value label is cleared and the boxes are emptied.
    const bool has = naklad.isOpen() && !naklad.isEmpty();
    for (auto& [field, label] : m_headerFields) {
        if (!has) {
            label->clear();
            continue;
        }
        const QVariant v = naklad.value(field);
        // Money formatting for Money fields, fields starting with "Sum", and Skid. SumSkid and
        // Sum_Prodagi thus show as money, the others as plain text.
        const bool amount = naklad.fieldType(naklad.fieldIndex(field)) == store::FieldType::Money ||
                            field.startsWith(QLatin1String("Sum")) || field == QLatin1String("Skid");
        label->setText(amount ? platform::moneyText(store::toDouble(v)) : store::toText(v));
    }
    store::Store& st = m_ctx.dm.store();
    m_client->setText(clientName());
    // The seller box lists Rekviz entries by KOD and selects Kod_Prodavca.
    fillChoices(m_seller, "SELECT KOD, NAME FROM \"Rekviz.DB\" R ORDER BY KOD",
                has ? naklad.asInt(QStringLiteral("Kod_Prodavca")) : 0, has);
    m_operatorName->setText(has ? lookupText(st, store::Db::Account, "SELECT Name FROM \"User.DB\" U WHERE Kod=:K",
                                             naklad.asInt(QStringLiteral("Operator")))
                                : QString());
    fillChoices(m_payment, "SELECT Kod, Name FROM \"Met.DB\" M ORDER BY Kod", has ? naklad.asInt(QStringLiteral("Met")) : 0,
                has);
    // Reset only after both boxes are filled, so after refreshAll both directories are read fresh
    // once.
    m_reloadChoices = false;
    View& client = m_ctx.dm.view(DmView::Klient_Nakl);
    m_clientPrice->setText(client.isOpen() && !client.isEmpty() ? client.asString(QStringLiteral("NCena")) : QString());
    m_legal->setChecked(has && naklad.asBool(QStringLiteral("Legal")));
    m_oplata->setChecked(has && naklad.asBool(QStringLiteral("Oplata")));
    m_lockText->setText(m_ctx.reactions.invoiceLockText);
    // Controls are editable only with an invoice shown and the rules' edit flag on; the lock text
    // beside them comes from the same rules.
    const bool editable = has && m_ctx.reactions.invoiceEditEnabled;
    for (QWidget* w : m_lockedControls) w->setEnabled(editable);
    View& rashod = view("Rashod");
    // The line price box shows the current line's CenaSkid, or nothing without lines.
    m_linePrice->setText(rashod.isOpen() && !rashod.isEmpty() ? platform::moneyText(rashod.asDouble(QStringLiteral("CenaSkid"))) : QString());
    updateBalance();
}

// A lookup box over a directory: every entry with its key as item data, the
// current one chosen; a key missing from the directory shows as an empty choice.
// The directory is read again after refreshAll() or when the key is not listed.
void SalesDesk::fillChoices(QComboBox* box, const char* sql, qint64 current, bool has)
{
    // When the directory is already loaded and holds the key, only the selection moves and no
    // query runs.
    if (has && !m_reloadChoices && box->findData(current) >= 0) {
        box->setCurrentIndex(box->findData(current));
        return;
    }
    box->clear();
    // With no invoice the box stays empty.
    if (!has) return;
    try {
        store::Query q(m_ctx.dm.store(), store::Db::Basa, QString::fromUtf8(sql));
        q.open();
        for (q.first(); !q.eof(); q.next()) box->addItem(store::toText(q.value(1)), store::toInt(q.value(0)));
    } catch (const lv::platform::Error&) {
        // A failed query leaves an empty box rather than a partial list.
        box->clear();
    }
    // A key missing from the directory gives index -1, so the box shows no choice.
    box->setCurrentIndex(box->findData(current));
}

// The Invoices service is given after construction. While it is null, seller, payment and lock
// actions do nothing.
void SalesDesk::setInvoices(sales::Invoices* invoices)
{
    m_invoices = invoices;
    updateLockButtons();
}

void SalesDesk::onSellerPicked(int index)
{
    const qint64 seller = m_seller->itemData(index).toLongLong();
    // Only a choice different from the stored seller goes to the service.
    if (m_invoices && seller != view("Naklad").asInt(QStringLiteral("Kod_Prodavca")))
        m_invoices->changeSeller(shownInvoice(), seller);
    // Called in every case, so the box always ends up showing the stored seller.
    refreshAll();   // a refused change shows the invoice's own seller again
}

// Same flow as onSellerPicked, for the payment type stored in Met.
void SalesDesk::onPaymentTypePicked(int index)
{
    const qint64 met = m_payment->itemData(index).toLongLong();
    if (m_invoices && met != view("Naklad").asInt(QStringLiteral("Met"))) m_invoices->changePaymentType(shownInvoice(), met);
    refreshAll();
}

// Switches whether the single or period lock button may be used, then updates both buttons.
void SalesDesk::switchLock(bool period)
{
    if (!m_invoices) return;
    if (period)
        m_invoices->switchPeriodLock();
    else
        m_invoices->switchSingleLock();
    updateLockButtons();
}

// The period lock covers the two dates from tab 5; the single lock toggles the shown invoice's
// manual lock. refreshAll then shows the new lock state.
void SalesDesk::runLock(bool period)
{
    if (!m_invoices) return;
    if (period)
        m_invoices->lockPeriod(m_lockFrom->date(), m_lockTo->date());
    else
        m_invoices->toggleManualLock(shownInvoice());
    refreshAll();
}

void SalesDesk::updateLockButtons()
{
    // Both lock buttons stay disabled without an Invoices service.
    m_singleLock->setEnabled(m_invoices && m_invoices->singleLockEnabled());
    m_periodLock->setEnabled(m_invoices && m_invoices->periodLockEnabled());
}

// Name from Klient_Nakl, or empty when that view is closed or empty.
QString SalesDesk::clientName()
{
    View& client = m_ctx.dm.view(DmView::Klient_Nakl);
    return client.isOpen() && !client.isEmpty() ? client.asString(QStringLiteral("NAME")) : QString();
}

void SalesDesk::updateBalance()
{
    View& naklad = view("Naklad");
    // Client code 0 when there is no invoice; no balance is read for it.
    const qint64 client = naklad.isOpen() && !naklad.isEmpty() ? naklad.asInt(QStringLiteral("Kod_Klienta")) : 0;
    std::optional<double> b;
    // The balance is read only while the balance box is checked. A platform::Error leaves it
    // unknown.
    if (m_balanceBox && m_balanceBox->isChecked() && client != 0) {
        try {
            b = sales::clientBalance(m_ctx.dm.store(), client, platform::Clock::today());
        } catch (const lv::platform::Error&) {
        }
    }
    // The text for an unknown balance comes from balanceText.
    m_balance->setText(sales::balanceText(b));
}

void SalesDesk::updateLotColumns()
{
    // 35 pixels in tall mode, otherwise 21.
    m_lotGrid->verticalHeader()->setDefaultSectionSize(m_tallRows ? 35 : 17 + 4);
    m_lotGrid->viewport()->update();
}

// ------------------------------------------------------------------ moves

void SalesDesk::onInvoiceChosen(qint64 id)
{
    View& naklad = view("Naklad");
    // A Naklad record being edited keeps its place; a click on the list does not move it.
    if (naklad.state() != store::ViewState::Browse) return;
    naklad.locate(QStringLiteral("Kod"), id);
    refreshLines();
}

// Moves the lot view to the chosen lot and brings its category into view.
void SalesDesk::onLotChosen(qint64 id)
{
    View& v = m_lots.view();
    if (v.state() != store::ViewState::Browse) return;
    v.locate(QStringLiteral("Kod"), id);   // the category list follows the lot
    // The category view has moved with the lot; the grid only scrolls to its record.
    m_categoryGrid->showRecord(view("Kateg").recordId());
}

void SalesDesk::onCategoryChosen(qint64 id)
{
    View& kateg = view("Kateg");
    if (kateg.state() != store::ViewState::Browse) return;
    // The category grid is only marked while it has focus (see eventFilter).
    kateg.locate(QStringLiteral("KOD"), id);   // while the grid is marked, the lot list follows
    // In Products mode the lot grid is hidden and is not scrolled.
    if (m_lots.mode() == sales::StockMode::Lots) m_lotGrid->showRecord(m_lots.view().recordId());
}

// A new section changes which categories the detail view holds, so the category grid is reloaded,
// not just scrolled.
void SalesDesk::onSectionChosen(qint64 id)
{
    View& sect = view("SECT");
    sect.locate(QStringLiteral("Kod"), id);
    View& kateg = view("Kateg");
    m_categoryGrid->reload(kateg.recordId());
    // In lot mode the lot view then moves to the first lot of the section's current category. An
    // empty category list leaves the lots where they were.
    if (m_lots.mode() == sales::StockMode::Lots && !kateg.isEmpty()) {
        m_lots.view().locate(QStringLiteral("Kod_Kategorii"), kateg.asInt(QStringLiteral("KOD")));
        m_lotGrid->showRecord(m_lots.view().recordId());
    }
}

void SalesDesk::onLineChosen(qint64 id)
{
    View& rashod = view("Rashod");
    // Edits in progress keep their line.
    if (rashod.state() != store::ViewState::Browse) return;
    rashod.locate(QStringLiteral("Kod"), id);
    // The price box follows the newly chosen line.
    m_linePrice->setText(rashod.isEmpty() ? QString() : platform::moneyText(rashod.asDouble(QStringLiteral("CenaSkid"))));
}

// Switches the category order between "NAME;KOD" and "KOD" on both the view and the grid's reader,
// so the grid matches the view.
void SalesDesk::toggleCategoryOrder(int)
{
    // Grouped categories keep the kodsect index the section link needs.
    if (m_categoriesBySection) return;
    m_categoryByName = !m_categoryByName;
    const QString order = m_categoryByName ? QStringLiteral("NAME;KOD") : QStringLiteral("KOD");
    view("Kateg").setIndexFieldNames(order);
    m_categoryGrid->pagedModel()->reader().setIndexFieldNames(order);
    QFont f = m_categoryGrid->horizontalHeader()->font();
    m_categoryGrid->reload(view("Kateg").recordId());
    for (int c = 0; c < 2; ++c) {
        const bool active = (c == 0) == m_categoryByName;
        m_categoryGrid->pagedModel()->setColumnTitle(c, c == 0 ? QStringLiteral("Категория") : QStringLiteral("Код"));
        if (active) m_categoryGrid->horizontalHeader()->setToolTip(c == 0 ? QStringLiteral("По имени") : QStringLiteral("По коду"));
    }
    f.setUnderline(true);
    m_categoryGrid->horizontalHeader()->setFont(f);
}

void SalesDesk::markCategoryGrid(bool marked)
{
    // Tag 1 while the grid has focus, 0 otherwise, and the header is drawn red while it is set.
    m_ctx.windows.desk.categoryTag = marked ? 1 : 0;
    m_categoryGrid->horizontalHeader()->setStyleSheet(marked ? QStringLiteral("QHeaderView::section { color: red; }") : QString());
}

// ------------------------------------------------------------------ searches and modes

void SalesDesk::onNameTyped(const QString& text)
{
    // With the name filter on, typing changes which lots the list holds, so the grid reloads.
    // Without it the grid only scrolls to the found lot.
    m_lots.searchName(text);
    if (m_lots.nameFilter()) m_lotGrid->reload(m_lots.view().recordId());
    else m_lotGrid->showRecord(m_lots.view().recordId());
    // The miss message shows only while it is not empty.
    const QString miss = m_lots.nameSearchMessage();
    m_searchMiss->setText(miss);
    m_searchMiss->setVisible(!miss.isEmpty());
}

void SalesDesk::onCodeTyped(int code)
{
    // 0 is the empty box and never searches.
    if (code <= 0) return;
    m_lots.locateGoods(code);
    // In Products mode the found product becomes the table's current row; in lot mode the lot grid
    // scrolls to the found lot.
    if (m_lots.mode() == sales::StockMode::Products) {
        const int row = m_lots.productRow();
        if (row >= 0) m_productGrid->setCurrentIndex(m_productModel->index(row, 0));
    } else {
        m_lotGrid->showRecord(m_lots.view().recordId());
    }
}

void SalesDesk::onCodeEnter()
{
    // Enter in the code box adds the goods only when confirmGoods accepts the typed code.
    if (m_lots.confirmGoods(m_codeSearch->value())) runCommand("AddGoods");
}

void SalesDesk::toggleNameFilter()
{
    // Products mode has no name filter.
    if (m_lots.mode() == sales::StockMode::Products) return;
    m_lots.setNameFilter(!m_lots.nameFilter());
    m_filterButton->setText(m_lots.nameFilterCaption());
    m_filterButton->setStyleSheet(m_lots.nameFilter() ? QStringLiteral("color: red; font-weight: bold;") : QString());
    refreshLots();
    m_nameSearch->setFocus();
}

void SalesDesk::setSortOrder(int index)
{
    m_lots.setSortOrder(index);
    refreshLots();
}

// Switches the lot list's mode and sets every dependent control to match.
void SalesDesk::setStockMode(bool products)
{
    m_lots.setMode(products ? sales::StockMode::Products : sales::StockMode::Lots);
    const bool lotsMode = !products;
    // Signals are blocked so setting the box does not call setStockMode again.
    m_modeBox->blockSignals(true);
    m_modeBox->setChecked(products);
    m_modeBox->setText(m_lots.modeCaption());
    m_modeBox->blockSignals(false);
    // Entering Products mode unchecks the four option boxes without running their handlers and
    // disables them; back in lot mode they are enabled again and stay unchecked.
    for (QCheckBox* c : {m_balanceBox, m_priceCheck, m_showPurchasePrice, m_showPackages}) {
        if (products) {
            c->blockSignals(true);
            c->setChecked(false);
            c->blockSignals(false);
        }
        c->setEnabled(lotsMode);
    }
    // The name filter, name search and write-off only make sense for lots.
    for (QWidget* w : std::initializer_list<QWidget*>{m_filterButton, m_nameSearch, m_writeOff}) w->setEnabled(lotsMode);
    m_filterButton->setText(m_lots.nameFilterCaption());
    m_filterButton->setStyleSheet(QString());
    m_addButton->setVisible(lotsMode);
    m_addProductButton->setVisible(products);
    // The stack shows the product table or the lot grid; refreshLots then fills the one shown.
    m_stockStack->setCurrentWidget(products ? static_cast<QWidget*>(m_productGrid) : m_lotGrid);
    refreshLots();
    updateBalance();
    updateLotColumns();
}

void SalesDesk::onReceiptFilter(bool on)
{
    if (on) {
        // If the list refuses the filter, the box is unchecked silently and the list is not
        // refreshed.
        if (!m_lots.applyReceiptFilter(m_receiptNumber->value(), m_receiptDate->date())) {
            m_receiptFilter->blockSignals(true);
            m_receiptFilter->setChecked(false);
            m_receiptFilter->blockSignals(false);
            return;
        }
    } else {
        m_lots.clearReceiptFilter();
    }
    refreshLots();
}

// Each typed character moves the list to a matching article; without a match the list stays put.
void SalesDesk::onArticleTyped(const QString& text)
{
    if (m_lots.locateArticle(text)) m_lotGrid->showRecord(m_lots.view().recordId());
}

// Like typing, but uses findArticle and moves focus to the lots when it finds one.
void SalesDesk::onArticleFind()
{
    if (m_lots.findArticle(m_article->text())) {
        m_lotGrid->showRecord(m_lots.view().recordId());
        m_lotGrid->setFocus();
    }
}

// Opens the invoice through the code search, then selects the line on the editing page.
void SalesDesk::showInvoice(qint64 invoice, qint64 line)
{
    // Switches the search kind to Code, so the number typed below is taken as an invoice code.
    const int code = m_invoiceSearchKind->findData(int(sales::InvoiceSearch::Code));
    if (code >= 0) m_invoiceSearchKind->setCurrentIndex(code);
    m_invoiceSearch->setText(QString::number(invoice));
    onInvoiceSearch();
    View& rashod = view("Rashod");
    // The line is looked for only when one is given and the found invoice is the one asked for.
    if (line == 0 || view("Naklad").recordId() == 0 || view("Naklad").asInt(QStringLiteral("Kod")) != invoice) return;
    // A line being edited, or a code not in Rashod, leaves the lines as they are.
    if (rashod.state() != store::ViewState::Browse || !rashod.locate(QStringLiteral("Kod"), line)) return;
    // The line moves to the editing page, the grid scrolls to it and the price box shows its
    // price.
    showLinesEditing();
    m_lineGrid->showRecord(rashod.recordId());
    onLineChosen(rashod.recordId());
}

// Copies the Naklad view's filter text and filtered flag to the list's reader and reports whether
// either changed.
bool SalesDesk::followListFilter()
{
    View& naklad = view("Naklad");
    View& reader = m_invoiceGrid->pagedModel()->reader();
    bool changed = false;
    if (reader.filter() != naklad.filter()) {
        reader.setFilter(naklad.filter());
        changed = true;
    }
    if (reader.filtered() != naklad.filtered()) {
        reader.setFiltered(naklad.filtered());
        changed = true;
    }
    // True means the list's rows changed, so callers reload it instead of only scrolling.
    return changed;
}

void SalesDesk::onInvoiceSearch()
{
    // The kind box's item data is the InvoiceSearch value put there in buildTabs.
    const auto search = sales::InvoiceSearch(m_invoiceSearchKind->currentData().toInt());
    if (!sales::findInvoice(m_ctx, search, m_invoiceSearch->text())) return;
    // When the search changed the filter the list is reloaded; otherwise it only scrolls to the
    // found invoice.
    if (followListFilter()) m_invoiceGrid->reload(view("Naklad").recordId());
    else m_invoiceGrid->showRecord(view("Naklad").recordId());
    refreshLines();
    // A date search also tells onInvoiceDateFound, when set, the found invoice's Data.
    if (search == sales::InvoiceSearch::Date && onInvoiceDateFound) onInvoiceDateFound(view("Naklad").asDate(QStringLiteral("Data")));
}

// ------------------------------------------------------------------ line price

// Enter in the line price box: the typed price becomes the current line's
// price with its sums and the invoice totals re-derived. A text that is no
// number shows the line's price again.
void SalesDesk::onLinePriceEntered()
{
    View& rashod = view("Rashod");
    // Works only on an existing line in browse state.
    if (!rashod.isOpen() || rashod.isEmpty() || rashod.state() != store::ViewState::Browse) return;
    bool ok = false;
    // A comma is taken as the decimal point: "12,50" gives 12.5. Text that is not a number leaves
    // ok false.
    const double price = m_linePrice->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (ok) {
        // Open edits are stored first, so the re-pricing reads the stored line.
        app::postDeskEdits(m_ctx.dm);
        sales::repriceLine(m_ctx, rashod.asInt(QStringLiteral("Kod")), price);
    }
    // Always called, so a rejected text is replaced by the line's stored price.
    refreshAll();
}

// The percentage price change of the current line, from its price-list price.
void SalesDesk::onPercentChange()
{
    View& rashod = view("Rashod");
    if (!rashod.isOpen() || rashod.isEmpty() || rashod.state() != store::ViewState::Browse) return;
    // The percentage goes up or down by the check box; open edits are stored before the change.
    app::postDeskEdits(m_ctx.dm);
    sales::changePriceByPercent(m_ctx, rashod.asInt(QStringLiteral("Kod")), m_percent->value(), m_percentUp->isChecked());
    refreshAll();
}

// ------------------------------------------------------------------ lines view

void SalesDesk::onLinesPage(int page)
{
    // Page 1 is the read-only table and is rebuilt each time it is opened.
    if (page == 1) {
        showLinesView();
        return;
    }
    // Leaving the view selects its line in the lines and closes it.
    const QModelIndex i = m_linesView->currentIndex();
    // The table's current row picks the same line in Rashod before the table is cleared and the
    // editable grid reloaded.
    if (i.isValid()) onLinesViewChosen(i.row());
    m_linesViewModel->clear();
    m_lineGrid->reload(view("Rashod").recordId());
}

void SalesDesk::showLinesView()
{
    m_linesViewModel->clear();
    // The invoice comes from the rules' invoiceLinesShown, not from the Naklad cursor.
    const qint64 invoice = m_ctx.reactions.invoiceLinesShown;
    QStringList titles{QStringLiteral("№")};
    try {
        store::Query q(m_ctx.dm.store(), store::Db::RedoRazuSpider, QString::fromUtf8(store::rules::kNakladLinesQuery));
        q.setParam(QStringLiteral("Kod_"), invoice);
        q.open();
        // Columns are "№", then every query field, then Proc.
        for (int c = 0; c < q.fieldCount(); ++c) titles << q.fieldName(c);
        titles << QStringLiteral("Proc");
        m_linesViewModel->setHorizontalHeaderLabels(titles);
        int n = 0;
        for (q.first(); !q.eof(); q.next()) {
            QList<QStandardItem*> row{new QStandardItem(QString::number(++n))};
            for (int c = 0; c < q.fieldCount(); ++c) row << new QStandardItem(store::toText(q.value(c)));
            // Proc is the CenaSkid markup over Cena in percent: Cena 200 and CenaSkid 180 give
            // -10.00. Cena 0 leaves it blank.
            const double cena = q.asDouble(QStringLiteral("Cena"));
            row << new QStandardItem(cena != 0 ? QString::number((q.asDouble(QStringLiteral("CenaSkid")) / cena - 1) * 100, 'f', 2)
                                               : QString());
            // The line's kod rides in column 1, the first query field, which is hidden below.
            // onLinesViewChosen reads it from there.
            row[1]->setData(q.asInt(QStringLiteral("kod")), Qt::UserRole);
            m_linesViewModel->appendRow(row);
        }
    } catch (const lv::platform::Error&) {
    }
    m_linesView->setColumnHidden(1, true);
    // The selection model lives as long as the table, so UniqueConnection keeps repeated rebuilds
    // from adding the same connection again.
    connect(m_linesView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onLinesViewChosen(current.row()); }, Qt::UniqueConnection);
}

void SalesDesk::onLinesViewChosen(int row)
{
    if (row < 0 || row >= m_linesViewModel->rowCount()) return;
    // The code is read from column 1, where showLinesView stored it.
    const qint64 kod = m_linesViewModel->item(row, 1)->data(Qt::UserRole).toLongLong();
    View& rashod = view("Rashod");
    // A Rashod record being edited is not moved away from.
    if (rashod.state() == store::ViewState::Browse) rashod.locate(QStringLiteral("Kod"), kod);
}

void SalesDesk::showLinesEditing()
{
    // Page 0 holds the editable lines.
    m_linePages->setCurrentIndex(0);
}

// ------------------------------------------------------------------ focus and keys

void SalesDesk::focusCodeSearch()
{
    // The whole value is selected, so typing replaces it.
    m_codeSearch->setFocus();
    m_codeSearch->selectAll();
}

void SalesDesk::focusNameSearch()
{
    m_nameSearch->setFocus();
    m_nameSearch->selectAll();
}

void SalesDesk::focusCategories()
{
    m_categoryGrid->setFocus();
}

bool SalesDesk::focusLinePrice()
{
    View& lines = view("Rashod");
    // Refuses when there are no lines or the price box is locked, and returns false so the caller
    // can do something else.
    if (!lines.isOpen() || lines.isEmpty() || !m_linePrice->isEnabled()) return false;
    m_linePrice->setFocus();
    m_linePrice->selectAll();
    return true;
}

void SalesDesk::focusSearchBox()
{
    // A box counts only when it is both visible and enabled.
    auto usable = [](QWidget* w) { return w->isVisible() && w->isEnabled(); };
    sales::SearchBoxes boxes;
    boxes.code = usable(m_codeSearch);
    boxes.name = usable(m_nameSearch);
    boxes.lots = usable(m_lotGrid);
    boxes.products = usable(m_productGrid);
    boxes.categories = usable(m_categoryGrid);
    // searchBoxFor picks the target from the SpinEditSeek setting, the stock mode and which boxes
    // can be used.
    switch (sales::searchBoxFor(m_ctx.settings.number(QStringLiteral("SpinEditSeek")),
                                m_lots.mode() == sales::StockMode::Lots, boxes)) {
    case sales::SearchBox::Code: focusCodeSearch(); break;
    case sales::SearchBox::Name: focusNameSearch(); break;
    case sales::SearchBox::LotList: m_lotGrid->setFocus(); break;
    case sales::SearchBox::ProductList: m_productGrid->setFocus(); break;
    case sales::SearchBox::Categories: m_categoryGrid->setFocus(); break;
    case sales::SearchBox::None: break;
    }
}

bool SalesDesk::eventFilter(QObject* watched, QEvent* event)
{
    // Checked before the key tests, so focus changes of the category grid always update its mark.
    if (watched == m_categoryGrid && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        markCategoryGrid(event->type() == QEvent::FocusIn);
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Only Return and Enter are handled here; every other key goes on as usual.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QWidget::eventFilter(watched, event);
    // Enter in the code box runs the code confirmation and is consumed.
    if (watched == m_codeSearch) {
        onCodeEnter();
        return true;
    }
    // Enter after typing a name moves to the lot list.
    if (watched == m_nameSearch) {
        m_lotGrid->setFocus();
        return true;
    }
    // Enter on either stock list adds the current goods.
    if (watched == m_lotGrid || watched == m_productGrid) {
        runCommand("AddGoods");
        return true;
    }
    // Enter in the lines returns to whichever stock list is shown.
    if (watched == m_lineGrid) {
        if (m_lots.mode() == sales::StockMode::Lots) m_lotGrid->setFocus();
        else m_productGrid->setFocus();
        return true;
    }
    // Enter on the categories goes to the lines only when the invoice has lines, and is consumed
    // either way.
    if (watched == m_categoryGrid) {
        View& rashod = view("Rashod");
        if (rashod.isOpen() && !rashod.isEmpty()) {
            showLinesEditing();
            m_lineGrid->setFocus();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------ state kept between runs

std::vector<std::pair<QString, QTableView*>> SalesDesk::grids() const
{
    // Each grid with its object name, for the layouts kept between runs.
    return {{m_invoiceGrid->objectName(), m_invoiceGrid}, {m_sectionGrid->objectName(), m_sectionGrid},
            {m_categoryGrid->objectName(), m_categoryGrid}, {m_lotGrid->objectName(), m_lotGrid},
            {m_productGrid->objectName(), m_productGrid}, {m_lineGrid->objectName(), m_lineGrid}};
}

std::vector<QWidget*> SalesDesk::keptControls() const
{
    // The stock mode box is a state of the list, not a value to bring back.
    return {m_nameSearch, m_codeSearch, m_priceNumber, m_receiptNumber, m_article,
            m_balanceBox, m_priceCheck, m_showPurchasePrice, m_showPackages, m_receiptFilter};
}

// ------------------------------------------------------------------ layout and look

void SalesDesk::cycleListLayout()
{
    // The list moves between three layouts: in the header column, in the bottom splitter instead
    // of the lines, and there beside the lines.
    m_listLayout = sales::nextLayout(m_listLayout);
    switch (m_listLayout) {
    // Back at the place remembered in buildHeader, with stretch 3 as before.
    case sales::ListLayout::Lines:
        m_headerColumn->insertWidget(m_invoiceGridPlace, m_invoiceGrid, 3);
        m_linePages->show();
        break;
    // Moved into the bottom splitter; the lines are hidden, so the list stands alone.
    case sales::ListLayout::List:
        m_lineSplit->insertWidget(0, m_invoiceGrid);
        m_linePages->hide();
        break;
    // The lines return beside the list: 200 pixels for the list and the rest, at least 200, for
    // the lines.
    case sales::ListLayout::ListBesideLines:
        m_linePages->show();
        m_lineSplit->setSizes({200, std::max(200, m_lineSplit->width() - 200)});
        break;
    }
    // Reparenting with insertWidget can leave the grid hidden, so it is shown after each move.
    m_invoiceGrid->show();
    // "SpeedButton41" is the object name commandButton gave "Н/[Р]"; its caption names the current
    // layout.
    if (auto* b = findChild<QPushButton*>(QStringLiteral("SpeedButton41"))) b->setText(sales::layoutCaption(m_listLayout));
}

bool SalesDesk::setupBox() const
{
    // False also when the box is not built yet.
    return m_setup && m_setup->isChecked();
}

void SalesDesk::toggleSetupBox()
{
    // Toggling fires the box's handler, which stores the flag and applies the look.
    if (m_setup) m_setup->toggle();
}

void SalesDesk::applySetupLook()
{
    // Collected once, on the first call from the constructor, after everything is built. Buttons
    // flat by design, like the filter link, are never included, and buttons added later are not
    // changed.
    if (m_raisedButtons.empty())
        for (QPushButton* b : findChildren<QPushButton*>())
            if (!b->isFlat()) m_raisedButtons.push_back(b);
    // The setup box makes the collected buttons flat and removes grid frames; unchecked, they get
    // both back.
    const bool flat = setupBox();
    for (QPushButton* b : m_raisedButtons) b->setFlat(flat);
    for (const auto& [name, grid] : grids()) grid->setFrameShape(flat ? QFrame::NoFrame : QFrame::StyledPanel);
    // The lot grid is repainted because its Kol text depends on the setup box.
    if (m_lotGrid->model()) m_lotGrid->viewport()->update();
}

} // namespace lv::app
