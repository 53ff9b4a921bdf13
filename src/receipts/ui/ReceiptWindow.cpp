/*
 * A receipt-of-goods dialog over the data module's Klient_, Dok, Detail and History views, on five
 * tabs: suppliers with their documents and payments, documents with their lines, one document's
 * contents, one line's fields with its stock rows, and an agent placeholder. Every button, menu
 * item and shortcut is run by caption through runCommand, which calls the registered action and
 * then refresh. refresh reloads every grid at the views' current records, and showState repaints
 * the line fields, totals, search labels and lock text. m_showing is true during these repaints so
 * that value changes do not reprice. Editing a line field goes through leaveField, which stores
 * the value and recalculates the line in one atomic step.
 */
#include "receipts/ui/ReceiptWindow.h"
#include "print/ReceiptForms.h"

#include "widgets/ScreenFit.h"
#include "money/Payments.h"
#include "money/ui/CashDeskQuestions.h"
#include "money/ui/PaymentWindows.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/Clock.h"
#include "platform/Money.h"
#include "receipts/Posting.h"
#include "receipts/ReceiptDocuments.h"
#include "receipts/ReceiptLines.h"
#include "receipts/ReceiptQuestions.h"
#include "receipts/ReceiptViews.h"
#include "receipts/ReceiptSearch.h"
#include "receipts/ReceiptTotals.h"
#include "receipts/SalesCosting.h"
#include "stock/Certificates.h"
#include "stock/ui/LotCertificateWindow.h"
#include "stock/DocumentSums.h"
#include "stock/PriceByRate.h"
#include "stock/ui/DocumentSumsWindow.h"
#include "store/RecordByCode.h"
#include "store/RowWindow.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/Choosers.h"
#include "widgets/NumberWindow.h"
#include "widgets/ChangeFeed.h"
#include "widgets/PagedViewModel.h"
#include "widgets/ViewTableModel.h"
#include "widgets/WindowMemory.h"
#include "platform/WindowLayouts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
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
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include "platform/Prompt.h"

namespace lv::app {

namespace {

using Column = PagedViewModel::Column;
using namespace store::keys;

// Shown for reports that have no printing callback; %1 takes the command's caption, filled in by
// notYet.
const QString kReceiptNotPrinted = QStringLiteral("Печать «%1» будет доступна в следующей версии программы.");

// "Приход" is read beside the rows from the suppliers' receipts (receiptSums), a page at a time.
const std::vector<Column> kSupplierColumns{{"Kod", "Код", 50}, {"NAME", "Поставщик", 240}, {"ReceiptSum", "Приход", 90}};
// Columns shared by both document grids, the supplier page's and the documents page's;
// makeDocumentGrids rebuilds both with these same columns.
const std::vector<Column> kDocumentColumns{
    {"Kod", "Код", 50},           {"N_nakladnoi", "№ док.", 70},   {"Data", "Дата", 84},
    {"SUM_Sertifikat", "Закупка", 90}, {"Sum_Prodagi", "Продажа", 90}, {"SUM_Pokupki", "Учета", 90},
    {"Payment", "Оплачено", 90},  {"Kod_Prodavca", "Со склада", 70}};
// Columns of a document's lines, used by the documents page and the contents page; the "Old"
// column is redrawn as a word by the display hook set in buildContentsPage.
const std::vector<Column> kReceiptLineColumns{
    {"Kod", "Код", 50},          {"Old", "Метка", 64},           {"NAME", "Товар", 220},      {"Ci", "Ед. изм.", 54},
    {"Orig_pak", "В упаковке", 70}, {"Begin_kol", "Упаковок", 70}, {"Kol_All", "Всего", 64},
    {"Rashod_Sum_SkladN1", "Закупка", 74}, {"Sum_SkladN2", "Сумма закупки", 90}, {"Cena_Pokup", "Учетная", 74},
    {"Sum_All", "Сумма учета", 90}, {"Cena_Prodag", "Продажа", 74}, {"Sum_SkladN1", "Сумма продажи", 90}};
// Columns of the payments grid that sits under the supplier's documents and follows the History
// view.
const std::vector<Column> kPaymentColumns{{"DATA", "Дата", 84}, {"SUM", "Сумма", 90}, {"PS", "Примечание", 200}};

// The line page's fields, in the order Enter walks them, with their labels.
struct LineField {
    const char* field;
    const char* label;
};
// This array also sets the layout: buildLinePage places the fields two to a row, so entry i goes
// to row i/2, left pair when i is even. For example "Sum_SkladN2", index 4, lands in row 2, left
// pair.
constexpr LineField kLineFields[] = {
    {"Orig_pak", "В упаковке"},       {"Begin_kol", "Упаковок (ед.товара)"}, {"Kol_All", "Всего"},
    {"Rashod_Sum_SkladN1", "Закупка"}, {"Sum_SkladN2", "Сумма закупки"},     {"Cena_Prodag", "Продажа"},
    {"Sum_SkladN1", "Сумма продажи"},  {"Cena_Pokup", "Учетная"},             {"Sum_All", "Сумма учета"},
    {"No", "НСП/Акциз"},               {"KodTD", "Код ГТД"},                  {"Artikul", "Артикул"},
    {"Cross", "Аналог/кросс"},         {"Country", "Страна"},                 {"Data_Max", "Годнен до"},
    {"Data_Min", "Предупреждать с"},   {"Kol_SkladN1", "№ заказа"},
};

// Where Enter goes from each field.
QString nextFieldAfter(const QString& field, bool skipTotal)
{
    // Enter skips some fields: from "Rashod_Sum_SkladN1" it goes to "Cena_Prodag", passing over
    // "Sum_SkladN2". Sum_SkladN2, Sum_SkladN1, Sum_All and Cross are never a target, so they are
    // reached only by the mouse, yet each still has a successor. "Kol_SkladN1" leads back to
    // "Orig_pak", so Enter cycles endlessly.
    static const std::map<QString, QString> next{
        {"Orig_pak", "Begin_kol"},          {"Kol_All", "Rashod_Sum_SkladN1"},  {"Rashod_Sum_SkladN1", "Cena_Prodag"},
        {"Sum_SkladN2", "Cena_Prodag"},      {"Cena_Prodag", "Cena_Pokup"},       {"Sum_SkladN1", "Cena_Pokup"},
        {"Cena_Pokup", "No"},                {"No", "KodTD"},                     {"KodTD", "Artikul"},
        {"Artikul", "Country"},              {"Cross", "Country"},                {"Country", "Data_Max"},
        {"Data_Max", "Data_Min"},            {"Data_Min", "Kol_SkladN1"},         {"Kol_SkladN1", "Orig_pak"},
        {"Sum_All", "No"},
    };
    // Begin_kol stays out of the map because its successor depends on the setting: with skipTotal,
    // Enter passes over the total and goes straight to the supplier price.
    if (field == QLatin1String("Begin_kol")) return skipTotal ? QStringLiteral("Rashod_Sum_SkladN1") : QStringLiteral("Kol_All");
    const auto it = next.find(field);
    // A field with no successor gives an empty name; lineField then finds no edit, and the focus
    // stays where it is.
    return it == next.end() ? QString() : it->second;
}

QString money(const QVariant& v)
{
    // Always two decimals, e.g. 12.5 is shown as "12.50".
    return QString::number(store::toDouble(v), 'f', 2);
}

// A field's text as the line stores it; none when it cannot hold it.
std::optional<QVariant> typedValue(store::FieldType type, const QString& text)
{
    const QString t = text.trimmed();
    // Text and memo fields keep the text exactly as typed, spaces included; only the other types
    // are read from the trimmed text.
    if (type == store::FieldType::Alpha || type == store::FieldType::Memo) return QVariant(text);
    // A blank date or number is accepted and stored as a null value, not rejected.
    if (t.isEmpty()) return QVariant();
    if (type == store::FieldType::Date) {
        // A date must match day.month.year with two-digit day and month and a four-digit year;
        // anything else gives no value, and leaveField then warns.
        const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    // Every remaining type goes through the same number parser as the rate box; text it cannot
    // read gives no value.
    const std::optional<double> n = stock::rateFromText(t);
    return n ? std::optional<QVariant>(QVariant(*n)) : std::nullopt;
}

// Enter in a line field: the window moves on by its own order.
class ReceiptEnterFilter : public QObject {
public:
    // onEnter receives the watched object, so one filter can serve all line edits, which are told
    // apart by object name.
    ReceiptEnterFilter(QObject* parent, std::function<void(QObject*)> onEnter) : QObject(parent), m_onEnter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Return and keypad Enter are consumed here and never reach the line edit. The callback's
        // refresh clears the edit's modified flag before the focus moves, so the editingFinished
        // on focus-out does not store the field a second time.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onEnter(watched);
                return true;
            }
        }
        // Every other event goes on unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject*)> m_onEnter;
};

} // namespace

ReceiptWindow::ReceiptWindow(ReceiptSetup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup)), m_ctx(m_setup.rules)
{
    // The object name is also part of the key under which grid layouts are saved (see
    // exchangeLayouts), so renaming it loses saved layouts.
    setObjectName(QStringLiteral("FPrihod"));
    setWindowTitle(QStringLiteral("Приход товара"));
    setSizeGripEnabled(true);
    // The three operation objects share the window's rule context. Only the documents receive the
    // host's questions, for numbers, dates, suppliers and passwords.
    m_documents = std::make_unique<receipts::ReceiptDocuments>(m_ctx, m_setup.paths, m_setup.questions);
    m_lines = std::make_unique<receipts::ReceiptLines>(m_ctx);
    m_posting = std::make_unique<receipts::Posting>(m_ctx, m_setup.paths);
    // Only views that are not yet open are opened, so a view the data module already has open
    // keeps its position, filter and master.
    for (const char* name : {"Klient_", "Dok", "Detail", "History"})
        if (!view(name).isOpen()) view(name).open();

    // Every row of the current line: the data module's row view hides the empty ones.
    m_rows = std::make_unique<store::View>(m_ctx.dm.store(), SkladRow::table.db, SkladRow::table);
    // Indexed by Kpd_Prihoda and slaved to the Detail view's Kod, so the rows follow the current
    // line; refresh calls m_rows->refresh to pick up changes made by posting.
    m_rows->setIndexName(QStringLiteral("Kpd_Prihoda"));
    m_rows->setMaster(&view("Detail"), QStringLiteral("Kod"));
    m_rows->open();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 6);
    auto* bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    // Registers every command and its shortcut. The menus below only name commands by caption, and
    // runCommand does nothing for a caption that has no command, so a menu text and its command
    // caption must match exactly.
    buildCommands();
    QMenu* docMenu = bar->addMenu(QStringLiteral("Документ"));
    // Each lambda captures the pointer to a string literal, which lives for the whole program; the
    // same text serves as the menu item and as the command key.
    for (const char* c : {"Добавить документ", "Удалить документ", "Удалить документ со строками", "Пересчет текущего документа",
                          "Пересчет документа в $", "Пересчет группы документов"})
        docMenu->addAction(QString::fromUtf8(c), this, [this, c] { runCommand(QString::fromUtf8(c)); });
    QMenu* lineMenu = bar->addMenu(QStringLiteral("Товар"));
    for (const char* c : {"Добавить товар", "Удалить товар", "Пересчет согласно %", "Редактирование цены закупки",
                          "Сохранить и отправить", "Отправить товар", "Вернуть товар", "Редактировать товар"})
        lineMenu->addAction(QString::fromUtf8(c), this, [this, c] { runCommand(QString::fromUtf8(c)); });
    QMenu* reports = bar->addMenu(QStringLiteral("Отчёты"));
    for (const char* c : {"База", "Склад", "Общая", "По складу №", "Стикер", "Оборот", "Оборот по клиенту", "Журнал прихода",
                          "Расход товара"})
        reports->addAction(QString::fromUtf8(c), this, [this, c] { runCommand(QString::fromUtf8(c)); });
    QMenu* exchange = bar->addMenu(QStringLiteral("Буффер"));
    for (const char* c : {"В буффер", "Пересчет документов"})
        exchange->addAction(QString::fromUtf8(c), this, [this, c] { runCommand(QString::fromUtf8(c)); });
    QMenu* service = bar->addMenu(QStringLiteral("Сервис"));
    for (const char* c : {"Пересчет нового прихода=>расхода", "Пересчет старого прихода=>расхода", "Пароль"})
        service->addAction(QString::fromUtf8(c), this, [this, c] { runCommand(QString::fromUtf8(c)); });

    // The tab order matters: showState enables tabs 2 and 3 by index, addLine switches to 3, and
    // deleting a document switches to 0 or 2.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pkPrihod"));
    m_pages->addTab(buildSupplierPage(), QStringLiteral("&Клиент =>"));
    m_pages->addTab(buildDocumentPage(), QStringLiteral("<= Доку&менты =>"));
    m_pages->addTab(buildContentsPage(), QStringLiteral("<= Содержание =>"));
    m_pages->addTab(buildLinePage(), QStringLiteral("<= Строка =>"));
    auto* agent = new QLabel(QStringLiteral("Поручения (комиссионная торговля) будут доступны в следующей версии программы."), this);
    agent->setAlignment(Qt::AlignCenter);
    m_pages->addTab(agent, QStringLiteral("Агент"));
    outer->addWidget(m_pages, 1);
    outer->addWidget(buildTotalBar());
    lv::app::fitToScreen(*this, {1200, 800});

    // Replaces the two document grids the page builders just made, so it has to run after both
    // pages exist; it reads the documents according to m_link's state.
    makeDocumentGrids();
    // Any change in the four views repaints the state without reloading the grids; the refresh
    // that follows fills everything once at start.
    m_stateShown = followViews(this, {&view("Klient_"), &view("Dok"), &view("Detail"), &view("History")}, [this] { showState(); });
    refresh();
}

ReceiptWindow::~ReceiptWindow() = default;

store::View& ReceiptWindow::view(const char* name)
{
    // Views are looked up by name on every call; all four used here are opened in the constructor.
    return m_ctx.dm.viewNamed(QLatin1String(name));
}

// ------------------------------------------------------------------ pages

namespace {

PagedGrid* pagedGrid(store::View& source, const QString& masterFields, const std::vector<Column>& columns, QWidget* parent,
                     const QString& name, const std::function<void(PagedViewModel&)>& setUp = {})
{
    // The reader is limited by masterFields, and the model follows source, so the grid keeps to
    // the view's current master record. setUp runs before the grid is made, which is where hooks
    // such as computed columns go.
    auto* model = new PagedViewModel(store::makeReader(source, masterFields), columns, parent);
    model->follow(source);
    if (setUp) setUp(*model);
    auto* grid = new PagedGrid(model, parent);
    grid->setObjectName(name);
    return grid;
}

// The supplier list's "Приход": each supplier's receipts at supplier prices,
// read for a page of suppliers at once; blank for one without receipts.
void showReceiptSums(PagedViewModel& model, store::rules::RuleContext& ctx)
{
    // The code column is looked up once, when the figure is installed; the lambda then reads each
    // page's codes by that index.
    const int code = model.reader().fieldIndex(Klient::Kod);
    model.setFigures({QStringLiteral("ReceiptSum")}, {ShownTable(ctx.dm.store(), Dok::table.db, Dok::table)},
                     [&ctx, code](const std::vector<const store::WindowRow*>& rows) {
                         QVariantList codes;
                         for (const store::WindowRow* r : rows) codes << r->values[size_t(code)];
                         // One call reads the sums for the whole page of suppliers at once, not
                         // one per row.
                         const std::unordered_map<qint64, double> sums = receipts::receiptSums(ctx, codes);
                         std::vector<std::vector<QVariant>> out;
                         out.reserve(rows.size());
                         for (const store::WindowRow* r : rows) {
                             const auto it = sums.find(store::toInt(r->values[size_t(code)]));
                             // Sums are rounded to money for display; a supplier missing from the
                             // map shows blank, not zero.
                             out.push_back({it == sums.end() ? QVariant() : QVariant(platform::roundMoney(it->second))});
                         }
                         return out;
                     });
}

} // namespace

QWidget* ReceiptWindow::buildSupplierPage()
{
    auto* page = new QWidget(this);
    auto* l = new QHBoxLayout(page);
    auto* split = new QSplitter(Qt::Horizontal, page);
    l->addWidget(split);
    auto* left = new QWidget(split);
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    auto* search = new QHBoxLayout;
    m_supplierMode = new QLabel(left);
    m_supplierMode->setObjectName(QStringLiteral("LabelSeek"));
    m_supplierMode->setCursor(Qt::PointingHandCursor);
    // The mode label acts as a button: eventFilter moves to the next search mode on mouse release.
    m_supplierMode->installEventFilter(this);
    m_supplierSearch = new QLineEdit(left);
    m_supplierSearch->setObjectName(QStringLiteral("E_Locate"));
    // textEdited fires only for the user's typing, not for setText. Each keystroke searches, and
    // only a found supplier triggers refresh, so a miss leaves the grids where they are.
    connect(m_supplierSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (receipts::ReceiptSearch(m_ctx).findSupplier(text)) refresh();
    });
    // showSearchState keeps the button's text between "Вкл." and "Выкл."; a click toggles the
    // filter through its command.
    m_supplierFilter = commandButton(QStringLiteral("Выкл."), QStringLiteral("Фильтр поставщиков"), left);
    m_supplierFilter->setObjectName(QStringLiteral("Button28"));
    search->addWidget(m_supplierMode);
    search->addWidget(m_supplierSearch, 1);
    search->addWidget(m_supplierFilter);
    ll->addLayout(search);
    // The supplier list is not limited by any master, and it gets the computed "Приход" column.
    m_suppliers = pagedGrid(view("Klient_"), {}, kSupplierColumns, left, QStringLiteral("DBGridKlient"),
                            [this](PagedViewModel& m) { showReceiptSums(m, m_ctx); });
    ll->addWidget(m_suppliers, 1);
    split->addWidget(left);
    auto* right = new QSplitter(Qt::Vertical, split);
    // The current supplier's documents through Kod. The "split" property records the splitter so
    // makeDocumentGrids can swap this grid in place.
    m_supplierDocs = pagedGrid(view("Dok"), QStringLiteral("Kod"), kDocumentColumns, right, QStringLiteral("DBGridDokKlient"));
    right->addWidget(m_supplierDocs);
    m_supplierDocs->setProperty("split", QVariant::fromValue<QObject*>(right));
    auto* payBox = new QWidget(right);
    auto* pl = new QVBoxLayout(payBox);
    pl->setContentsMargins(0, 0, 0, 0);
    auto* payButtons = new QHBoxLayout;
    payButtons->addWidget(commandButton(QStringLiteral("Новая оплата"), QStringLiteral("Новая оплата"), payBox));
    payButtons->addWidget(commandButton(QStringLiteral("Список оплат"), QStringLiteral("Список оплат"), payBox));
    payButtons->addWidget(commandButton(QStringLiteral("Смена клиента"), QStringLiteral("Смена клиента"), payBox));
    payButtons->addStretch(1);
    pl->addLayout(payButtons);
    // Payments follow the History view; its link to the document is whatever the data module set
    // on that view.
    m_payments = pagedGrid(view("History"), QStringLiteral("Kod"), kPaymentColumns, payBox, QStringLiteral("DBGridHistory"));
    pl->addWidget(m_payments);
    right->addWidget(payBox);
    split->addWidget(right);
    split->setSizes({360, 800});
    // Choosing a supplier row moves Klient_, and the refresh brings the document and payment grids
    // along with it.
    connect(m_suppliers, &PagedGrid::recordChosen, this, [this](qint64 id) { showSupplier(id); });
    return page;
}

QWidget* ReceiptWindow::buildDocumentPage()
{
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    auto* add = commandButton(QStringLiteral("+"), QStringLiteral("Добавить документ"), page);
    add->setToolTip(QStringLiteral("Новый документ"));
    auto* del = commandButton(QStringLiteral("-"), QStringLiteral("Удалить документ"), page);
    del->setToolTip(QStringLiteral("Удалить документ"));
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addWidget(commandButton(QStringLiteral("№ документа"), QStringLiteral("Смена номера"), page));
    buttons->addWidget(commandButton(QStringLiteral("Дата документа"), QStringLiteral("Смена даты"), page));
    buttons->addWidget(commandButton(QStringLiteral("Дата создания"), QStringLiteral("Смена даты создания"), page));
    buttons->addStretch(1);
    l->addLayout(buttons);
    buttons = new QHBoxLayout;
    m_period = new QCheckBox(QStringLiteral("фильтр за период  с"), page);
    m_period->setObjectName(QStringLiteral("CheckBox1"));
    // The start date is the first of the current month: addDays(1 - day) goes back day - 1 days,
    // e.g. from the 17th back 16 days to the 1st.
    m_from = new QDateEdit(platform::Clock::today().addDays(1 - platform::Clock::today().day()), page);
    m_to = new QDateEdit(platform::Clock::today(), page);
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    // Filters the Dok view, then copies the filter to both document grids' readers. The readers
    // are separate views and do not see the Dok view's filter by themselves.
    auto applyPeriod = [this] {
        store::View& docs = view("Dok");
        try {
            if (m_period->isChecked()) {
                // Dates are written day.month.year without leading zeros and quoted inside the
                // filter expression.
                auto date = [](const QDate& d) { return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year()); };
                docs.setFilter(QStringLiteral("DATA>='%1' and DATA<='%2'").arg(date(m_from->date()), date(m_to->date())));
                docs.setFiltered(true);
            } else {
                docs.setFiltered(false);
            }
        } catch (const lv::platform::Error& e) {
            m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        }
        for (PagedGrid* g : {m_supplierDocs, m_docs}) {
            store::View& r = g->pagedModel()->reader();
            // The filter text is set only when it differs, but the filtered flag is copied every
            // time.
            if (r.filter() != docs.filter()) r.setFilter(docs.filter());
            r.setFiltered(docs.filtered());
        }
        refresh();
    };
    connect(m_period, &QCheckBox::toggled, this, applyPeriod);
    // Changing a date reapplies the filter only while the box is checked; with it unchecked, the
    // dates just wait.
    connect(m_from, &QDateEdit::dateChanged, this, [this, applyPeriod] { if (m_period->isChecked()) applyPeriod(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this, applyPeriod] { if (m_period->isChecked()) applyPeriod(); });
    buttons->addWidget(m_period);
    buttons->addWidget(m_from);
    buttons->addWidget(new QLabel(QStringLiteral("по"), page));
    buttons->addWidget(m_to);
    buttons->addSpacing(12);
    buttons->addWidget(new QLabel(QStringLiteral("Тип оплаты"), page));
    m_payment = new QComboBox(page);
    m_payment->setObjectName(QStringLiteral("Met"));
    {
        // Payment methods are read once, from the MET table in Basa. Each item's data is the
        // method's Kod, which showState matches against the document's Met; the local view is
        // dropped at the end of the block.
        store::View methods(m_ctx.dm.store(), store::Db::Basa, QStringLiteral("MET"));
        methods.open();
        for (methods.first(); !methods.eof(); methods.next())
            m_payment->addItem(methods.asString(QStringLiteral("Name")), methods.asInt(QStringLiteral("Kod")));
    }
    // activated fires only on the user's choice, so showState setting the index never changes a
    // document; with no current document, only the refresh happens.
    connect(m_payment, &QComboBox::activated, this, [this](int index) {
        if (const qint64 doc = currentDocument()) m_documents->changePaymentType(doc, m_payment->itemData(index).toLongLong());
        refresh();
    });
    buttons->addWidget(m_payment);
    m_link = new QCheckBox(QStringLiteral("Клиент <<= Документ"), page);
    m_link->setObjectName(QStringLiteral("CheckBox2"));
    // Checked by default, so the documents start by supplier, which is also the state done()
    // restores.
    m_link->setChecked(true);
    connect(m_link, &QCheckBox::toggled, this, [this](bool on) { setDocumentsBySupplier(on); });
    buttons->addWidget(m_link);
    buttons->addStretch(1);
    l->addLayout(buttons);
    // Red text; showState fills it when the document has been moved into an assignment, and
    // empties it otherwise.
    m_lock = new QLabel(page);
    m_lock->setObjectName(QStringLiteral("StaticTextLock"));
    QPalette lockColour = m_lock->palette();
    lockColour.setColor(QPalette::WindowText, Qt::red);
    m_lock->setPalette(lockColour);
    l->addWidget(m_lock);
    auto* split = new QSplitter(Qt::Vertical, page);
    // Temporary grid that makeDocumentGrids replaces; the replacement takes over its object name
    // and "split" property.
    m_docs = pagedGrid(view("Dok"), QStringLiteral("Kod"), kDocumentColumns, split, QStringLiteral("DBGridDok"));
    split->addWidget(m_docs);
    m_docs->setProperty("split", QVariant::fromValue<QObject*>(split));
    // The current document's lines; choosing one moves the Detail view, and that opens its fields
    // on the line page.
    m_docLines = pagedGrid(view("Detail"), QStringLiteral("Kod"), kReceiptLineColumns, split, QStringLiteral("DBGridDetailDok"));
    split->addWidget(m_docLines);
    l->addWidget(split, 1);
    connect(m_docLines, &PagedGrid::recordChosen, this, [this](qint64 id) { showLine(id); });
    return page;
}

QWidget* ReceiptWindow::buildContentsPage()
{
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    auto* buttons = new QHBoxLayout;
    auto* add = commandButton(QStringLiteral("+"), QStringLiteral("Добавить товар"), page);
    add->setToolTip(QStringLiteral("Новая строка"));
    auto* del = commandButton(QStringLiteral("-"), QStringLiteral("Удалить товар"), page);
    del->setToolTip(QStringLiteral("Удалить строку"));
    buttons->addWidget(add);
    buttons->addWidget(del);
    // Passed to addDocument's addLine as the one-point flag; toggling only changes the caption
    // between singular and plural.
    m_onePoint = new QCheckBox(QStringLiteral("Склад"), page);
    m_onePoint->setObjectName(QStringLiteral("CheckBox"));
    m_onePoint->setChecked(true);
    connect(m_onePoint, &QCheckBox::toggled, this,
            [this](bool on) { m_onePoint->setText(on ? QStringLiteral("Склад") : QStringLiteral("Склады")); });
    buttons->addWidget(m_onePoint);
    // "Склады" sends, and "Приход" returns, the whole current document through Posting;
    // "Сертификат" opens the current line's certificates.
    buttons->addWidget(commandButton(QStringLiteral("Склады"), QStringLiteral("Склады"), page));
    buttons->addWidget(commandButton(QStringLiteral("Приход"), QStringLiteral("Приход"), page));
    buttons->addWidget(commandButton(QStringLiteral("Сертификат"), QStringLiteral("Сертификат"), page));
    buttons->addSpacing(12);
    m_lineMode = new QLabel(page);
    m_lineMode->setObjectName(QStringLiteral("LabelDetSeek"));
    m_lineMode->setCursor(Qt::PointingHandCursor);
    // Clicking this label cycles the line search mode, as the supplier label does.
    m_lineMode->installEventFilter(this);
    m_lineSearch = new QLineEdit(page);
    m_lineSearch->setObjectName(QStringLiteral("EditSeek"));
    // Searches the lines as the user types and refreshes only when a line is found.
    connect(m_lineSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (receipts::ReceiptSearch(m_ctx).findLine(text)) refresh();
    });
    m_lineFilter = commandButton(QStringLiteral("Выкл."), QStringLiteral("Фильтр строк"), page);
    m_lineFilter->setObjectName(QStringLiteral("Button7"));
    buttons->addWidget(m_lineMode);
    buttons->addWidget(m_lineSearch, 1);
    buttons->addWidget(m_lineFilter);
    l->addLayout(buttons);
    // A second grid over Detail with the same columns as the documents page; both get the mark
    // display below.
    m_lines_ = pagedGrid(view("Detail"), QStringLiteral("Kod"), kReceiptLineColumns, page, QStringLiteral("DBGridDetail"));
    l->addWidget(m_lines_, 1);
    connect(m_lines_, &PagedGrid::recordChosen, this, [this](qint64 id) { showLine(id); });
    // The line's mark reads as the word it stands for.
    for (PagedGrid* g : {m_docLines, m_lines_}) {
        // The mark's column is looked up per grid. The hook answers only the display role of "Old"
        // and returns an empty value for every other field and role.
        const int old = g->pagedModel()->reader().fieldIndex(Detail::Old);
        g->pagedModel()->setDisplay([old](const store::WindowRow& row, const QString& field, int role) -> QVariant {
            if (role != Qt::DisplayRole || field != QLatin1String("Old") || old < 0) return {};
            // A set mark reads "СКЛАД", a cleared one "ПРИХОД".
            return store::toBool(row.values[size_t(old)]) ? QStringLiteral("СКЛАД") : QStringLiteral("ПРИХОД");
        });
    }
    return page;
}

QWidget* ReceiptWindow::buildLinePage()
{
    auto* page = new QWidget(this);
    auto* l = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    m_lineCaption = new QLabel(page);
    QFont f = m_lineCaption->font();
    f.setBold(true);
    m_lineCaption->setFont(f);
    left->addWidget(m_lineCaption);
    auto* form = new QGridLayout;
    // One filter serves every field; the field is known by the edit's object name, which is set to
    // the field name below.
    auto* enter = new ReceiptEnterFilter(this, [this](QObject* w) {
        const QString field = w->objectName();
        leaveField(field);
        focusNext(field);
    });
    int i = 0;
    for (const LineField& lf : kLineFields) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(lf.field));
        edit->installEventFilter(enter);
        const QString field = QLatin1String(lf.field);
        // Remembers which sum the user typed last; leaveField turns it into TypedSums for the
        // recalculation and then clears it.
        if (field == QLatin1String("Sum_SkladN1") || field == QLatin1String("Sum_SkladN2"))
            connect(edit, &QLineEdit::textEdited, this, [this, field] { m_typedSum = field; });
        // Leaving a field by the mouse stores it as Enter does.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
            // Unmodified edits are skipped, so a focus change without typing stores nothing, and
            // Enter followed by focus-out stores only once.
            if (edit->isModified()) leaveField(field);
        });
        // Keyed by field name; showLineFields fills each edit from the Detail field of the same
        // name.
        m_fields[field] = edit;
        auto* label = new QLabel(QString::fromUtf8(lf.label), page);
        if (field == QLatin1String("Country")) {
            // The label opens the countries book, as a link does.
            label->setObjectName(QStringLiteral("L5"));
            label->setText(QStringLiteral("<u>%1</u>").arg(label->text()));
            label->setCursor(Qt::PointingHandCursor);
            // The window's own eventFilter catches the release by the object name "L5".
            label->installEventFilter(this);
        }
        form->addWidget(label, i / 2, (i % 2) * 2);
        form->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    left->addLayout(form);
    auto* prices = new QHBoxLayout;
    prices->addWidget(commandButton(QStringLiteral("Авто цена"), QStringLiteral("Авто цена"), page));
    m_markup = new QSpinBox(page);
    m_markup->setObjectName(QStringLiteral("SpinEditAvto"));
    m_markup->setToolTip(QStringLiteral("% наценки"));
    // The markup range is 0 to 99 percent, starting at 10.
    m_markup->setRange(0, 99);
    m_markup->setValue(10);
    // A typed markup is taken when the box is left (Enter, Tab), as the
    // line's fields are: "35" reprices once, at 35 %.
    m_markup->setKeyboardTracking(false);
    // A change made while the window repaints (m_showing) does not reprice.
    connect(m_markup, &QSpinBox::valueChanged, this, [this] {
        if (!m_showing) runCommand(QStringLiteral("Авто цена"));
    });
    prices->addWidget(m_markup);
    prices->addSpacing(12);
    auto* rateButton = commandButton(QStringLiteral("$"), QStringLiteral("$"), page);
    rateButton->setToolTip(QStringLiteral("Расчет цены закупки"));
    prices->addWidget(rateButton);
    // The rate is kept as text and handed as typed to the "$" and document recalculation commands;
    // its starting text uses a decimal comma.
    m_rate = new QLineEdit(QStringLiteral("33,50"), page);
    m_rate->setObjectName(QStringLiteral("EditUE"));
    m_rate->setToolTip(QStringLiteral("Курс у.е."));
    m_rate->setFixedWidth(70);
    prices->addWidget(m_rate);
    prices->addStretch(1);
    left->addLayout(prices);
    left->addStretch(1);
    l->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("М о н и т о р  перемещения информации между складами !"), page));
    // Its text and colours are set by showLineFields; "Сохранить и отправить" may replace the text
    // with what posting reports.
    m_monitor = new QLabel(page);
    m_monitor->setObjectName(QStringLiteral("Monitor"));
    m_monitor->setAutoFillBackground(true);
    m_monitor->setMargin(4);
    right->addWidget(m_monitor);
    // The rows grid reads m_rows directly and not through a paged model, so refresh reloads this
    // model on its own.
    m_rowsModel = new ViewTableModel(*m_rows, this);
    m_rowsModel->setCaption(QStringLiteral("Sklad"), QStringLiteral("Код склада"));
    m_rowsModel->setCaption(QStringLiteral("Kol"), QStringLiteral("Кол-во"));
    m_rowsModel->setCaption(QStringLiteral("CenaProdag"), QStringLiteral("Цена"));
    m_rowsModel->setCaption(QStringLiteral("Move_"), QStringLiteral("Признак"));
    m_rowsGrid = new QTableView(page);
    m_rowsGrid->setObjectName(QStringLiteral("DBGrid4"));
    m_rowsGrid->setModel(m_rowsModel);
    m_rowsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rowsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rowsGrid->verticalHeader()->hide();
    for (const char* hidden : {"Kod", "KodPrihoda", "Data", "Time_", "KodOut"})
        if (const int c = m_rows->fieldIndex(QLatin1String(hidden)); c >= 0) m_rowsGrid->setColumnHidden(c, true);
    connect(m_rowsGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // Moves m_rows to the clicked row first, because editRow works on the view's current
        // record.
        m_rowsModel->moveViewTo(i.row());
        editRow();
    });
    right->addWidget(m_rowsGrid, 1);
    auto* send = new QGridLayout;
    // Button captions paired with the commands they run; the command captions must match those
    // registered in buildCommands.
    const std::pair<const char*, const char*> buttons[] = {
        {"V", "Сохранить и отправить"}, {"Склад (.)", "Отправить товар"}, {"Склады (...)", "Склады (...)"},
        {"База (.)", "Вернуть товар"},  {"Приход (...)", "Приход (...)"}, {"Редактировать товар", "Редактировать товар"}};
    int b = 0;
    for (const auto& [text, command] : buttons) {
        // Three buttons per row, so the six fill rows 0 and 1, and the check box goes alone into
        // row 2.
        send->addWidget(commandButton(QString::fromUtf8(text), QString::fromUtf8(command), page), b / 3, b % 3);
        ++b;
    }
    m_nextLine = new QCheckBox(QStringLiteral("товар"), page);
    m_nextLine->setObjectName(QStringLiteral("CheckBoxTovar"));
    // When checked, a successful "Сохранить и отправить" adds the next line straight away.
    m_nextLine->setToolTip(QStringLiteral("добавить товар при нажатии на птичку"));
    send->addWidget(m_nextLine, 2, 0);
    right->addLayout(send);
    l->addLayout(right, 2);
    return page;
}

QWidget* ReceiptWindow::buildTotalBar()
{
    auto* bar = new QWidget(this);
    auto* l = new QHBoxLayout(bar);
    l->setContentsMargins(0, 0, 0, 0);
    m_totals = new QLabel(bar);
    m_totals->setObjectName(QStringLiteral("TotalBar"));
    l->addWidget(m_totals, 1);
    auto* quit = new QPushButton(QStringLiteral("&Выход"), bar);
    quit->setAutoDefault(false);
    // Closing goes through reject, and so through done(), which saves the layouts and resets the
    // views.
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    l->addWidget(quit);
    return bar;
}

QPushButton* ReceiptWindow::commandButton(const QString& text, const QString& command, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // Without this, Enter in a line field would also press the dialog's default button.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, command] { runCommand(command); });
    return b;
}

// ------------------------------------------------------------------ commands

void ReceiptWindow::addCommand(const QString& caption, const QKeySequence& key, std::function<void()> run)
{
    // Commands are kept in the order they were registered, and runCommand runs the first one with
    // a matching caption. Only commands with a key get an action, and the action goes through
    // runCommand, so a shortcut also refreshes.
    m_commands.push_back({caption, key, std::move(run)});
    if (key.isEmpty()) return;
    auto* a = new QAction(caption, this);
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, caption] { runCommand(caption); });
    // The action is added to the dialog itself, so its shortcut works anywhere in the window.
    addAction(a);
}

void ReceiptWindow::buildCommands()
{
    using K = QKeySequence;
    // Wraps a command so that it runs only with a current line or document; 0 means there is none,
    // and the command is then silently skipped.
    auto withLine = [this](std::function<void(qint64)> run) {
        return [this, run] {
            if (const qint64 line = currentLine()) run(line);
        };
    };
    auto withDocument = [this](std::function<void(qint64)> run) {
        return [this, run] {
            if (const qint64 doc = currentDocument()) run(doc);
        };
    };
    addCommand(QStringLiteral("Добавить документ"), K(Qt::Key_F2), [this] { newDocument(); });
    addCommand(QStringLiteral("Удалить документ"), K(Qt::Key_F3), withDocument([this](qint64 doc) {
                   // When the document cannot be deleted, the page holding the blocking records
                   // comes up: payments on the supplier page, lines on the contents page.
                   switch (m_documents->removeEmpty(doc)) {
                   case receipts::DeleteOutcome::HasPayments: m_pages->setCurrentIndex(0); break;
                   case receipts::DeleteOutcome::HasLines: m_pages->setCurrentIndex(2); break;
                   default: break;
                   }
               }));
    addCommand(QStringLiteral("Удалить документ со строками"), {},
               withDocument([this](qint64 doc) { m_documents->removeWithLines(doc); }));
    addCommand(QStringLiteral("Смена номера"), {}, [this] { changeNumber(); });
    addCommand(QStringLiteral("Смена даты"), {}, [this] { changeDate(false); });
    addCommand(QStringLiteral("Смена даты создания"), {}, [this] { changeDate(true); });
    addCommand(QStringLiteral("Смена клиента"), {}, [this] { changeSupplier(); });
    addCommand(QStringLiteral("Пересчет текущего документа"), {}, withDocument([this](qint64 doc) { m_documents->recalculate(doc); }));
    addCommand(QStringLiteral("Пересчет документа в $"), {},
               withDocument([this](qint64 doc) { m_documents->recalculate(doc, m_rate->text()); }));
    addCommand(QStringLiteral("Пересчет группы документов"), {}, [this] {
        store::View& docs = view("Dok");
        std::vector<qint64> codes;
        // Walks every document the Dok view shows under its current master and filter; the walk
        // moves the view's current record, and the refresh after the command reloads the grids.
        for (docs.first(); !docs.eof(); docs.next()) codes.push_back(docs.asInt(Dok::Kod));
        m_documents->recalculateEach(codes);
    });
    addCommand(QStringLiteral("Добавить товар"), K(Qt::Key_F4), [this] { addLine(); });
    addCommand(QStringLiteral("Удалить товар"), K(Qt::Key_F5), [this] { removeLine(); });
    addCommand(QStringLiteral("Авто цена"), {}, withLine([this](qint64 line) {
                   // Reprices the current line at the markup in the spin box, then puts the focus
                   // on the sale price for checking.
                   m_lines->autoPrice(line, m_markup->value());
                   if (auto* e = lineField(QStringLiteral("Cena_Prodag"))) e->setFocus();
               }));
    addCommand(QStringLiteral("Пересчет согласно %"), {}, withDocument([this](qint64 doc) { m_lines->autoPriceAll(doc, m_markup->value()); }));
    addCommand(QStringLiteral("$"), {}, withLine([this](qint64 line) { m_lines->priceFromRate(line, m_rate->text()); }));
    addCommand(QStringLiteral("Редактирование цены закупки"), {}, withLine([this](qint64 line) {
                   // Only when the supplier price was changed does it show which sales lines and
                   // lots hang on the line's rows.
                   if (m_lines->askSupplierPrice(line, lineField(QStringLiteral("Rashod_Sum_SkladN1"))->text()))
                       showHangingRecords(line);
               }));
    addCommand(QStringLiteral("Сохранить и отправить"), K(Qt::Key_F6), withLine([this](qint64 line) {
                   const QString monitor = m_posting->finishDistribution(line);
                   // An empty result keeps the monitor's previous text.
                   if (!monitor.isEmpty()) m_monitor->setText(monitor);
                   if (m_nextLine->isChecked()) addLine();
               }));
    addCommand(QStringLiteral("Отправить товар"), K(Qt::Key_F7), [this] {
        // Row-level send and return act on the current stock row of the line page, not on the
        // whole line.
        if (m_rows->isOpen() && !m_rows->isEmpty()) m_posting->sendRow(m_rows->recordId());
    });
    addCommand(QStringLiteral("Склады (...)"), {}, withLine([this](qint64 line) { m_posting->sendLine(line); }));
    addCommand(QStringLiteral("Склады"), {}, withDocument([this](qint64 doc) { m_posting->sendDocument(doc); }));
    addCommand(QStringLiteral("Вернуть товар"), K(Qt::Key_F8), [this] {
        if (m_rows->isOpen() && !m_rows->isEmpty()) m_posting->returnRow(m_rows->recordId());
    });
    addCommand(QStringLiteral("Приход (...)"), {}, withLine([this](qint64 line) { m_posting->returnLine(line); }));
    addCommand(QStringLiteral("Приход"), {}, withDocument([this](qint64 doc) { m_posting->returnDocument(doc); }));
    addCommand(QStringLiteral("Редактировать товар"), K(Qt::Key_F9), withLine([this](qint64 line) { m_posting->reopenLine(line); }));
    // The document's lists and the journal; the sticker and the turnovers are printed by reports not built yet.
    const std::pair<const char*, print::ReceiptList> lists[] = {
        {"База", print::ReceiptList::ControlList}, {"Склад", print::ReceiptList::BySale},
        {"Общая", print::ReceiptList::AllPoints},  {"По складу №", print::ReceiptList::OnePoint},
        {"Расход товара", print::ReceiptList::Sales}};
    for (const auto& [report, list] : lists)
        addCommand(QString::fromUtf8(report), {}, [this, kind = int(list), caption = QString::fromUtf8(report)] {
            // The report's kind goes to the host as an int; without a printing callback, the user
            // is told it is not available.
            if (m_setup.printList) m_setup.printList(kind);
            else notYet(caption);
        });
    addCommand(QStringLiteral("Журнал прихода"), {}, [this] {
        if (m_setup.printJournal) m_setup.printJournal();
        else notYet(QStringLiteral("Журнал прихода"));
    });
    addCommand(QStringLiteral("Оборот по клиенту"), {}, [this] {
        store::View& client = view("Klient_");
        if (!m_setup.clientTurnover) notYet(QStringLiteral("Оборот по клиенту"));
        else if (client.isOpen() && !client.isEmpty()) m_setup.clientTurnover(client.asInt("Kod"), m_from->date(), m_to->date());
    });
    for (const char* report : {"Стикер", "Оборот"}) {
        const QString caption = QString::fromUtf8(report);
        addCommand(caption, {}, [this, caption] { notYet(caption); });
    }
    auto recost = [this](int (*run)(store::rules::RuleContext&, platform::Progress*)) {
        return [this, run] {
            // Runs with no progress object; a negative count shows no message.
            const int changed = run(m_ctx, nullptr);
            if (changed >= 0)
                m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Пересчитано строк расхода: %1").arg(changed));
        };
    };
    addCommand(QStringLiteral("Пересчет нового прихода=>расхода"), {}, recost(&receipts::recostFromRows));
    addCommand(QStringLiteral("Пересчет старого прихода=>расхода"), {}, recost(&receipts::recostFromLines));
    addCommand(QStringLiteral("Фильтр поставщиков"), {}, [this] {
        receipts::ReceiptSearch(m_ctx).toggleSupplierFilter(m_supplierSearch->text());
        // Toggles the filter on the Klient_ view, then copies its flag to the supplier grid's
        // reader, which does not see it otherwise.
        m_suppliers->pagedModel()->reader().setFiltered(view("Klient_").filtered());
    });
    addCommand(QStringLiteral("Фильтр строк"), {}, [this] {
        receipts::ReceiptSearch(m_ctx).toggleLineFilter(m_lineSearch->text());
        // Same for the lines: the Detail filter's flag goes to both line grids.
        for (PagedGrid* g : {m_docLines, m_lines_}) g->pagedModel()->reader().setFiltered(view("Detail").filtered());
    });
    addCommand(QStringLiteral("Сертификат"), {}, withLine([this](qint64 line) {
                   // The certificate window opens only when admitCertificates lets it.
                   if (!stock::admitCertificates(m_ctx)) return;
                   LotCertificateWindow window(m_ctx, stock::CertificateOwner::receiptLine(line), this);
                   window.exec();
               }));
    // The payments' questions, answered over this window.
    const auto moneyQuestions = std::make_shared<CashDeskQuestions>(m_ctx, [this] { return m_setup.questions.supervisorPassword(); }, this);
    moneyQuestions->clientDirectory = m_setup.clientDirectory;
    moneyQuestions->compactClients = m_setup.compactClients;
    const PaymentWindowSetup payments{m_ctx, money::PaymentSide::Receipts, *moneyQuestions};
    addCommand(QStringLiteral("Новая оплата"), {}, [this, payments, moneyQuestions] {
        store::View& dok = view("Dok");
        if (!dok.isOpen() || dok.isEmpty()) return;
        // add gives the new payment's code, or 0 when none was made, and then no window opens.
        if (const qint64 payment = money::Payments(m_ctx, money::PaymentSide::Receipts, *moneyQuestions).add(dok.asInt(QStringLiteral("Kod")))) {
            PaymentWindow window(payments, payment, this);
            window.exec();
        }
    });
    addCommand(QStringLiteral("Список оплат"), {}, [this, payments, moneyQuestions] {
        store::View& dok = view("Dok");
        if (!dok.isOpen() || dok.isEmpty()) return;
        const std::optional<QList<qint64>> listed =
            money::Payments(m_ctx, money::PaymentSide::Receipts, *moneyQuestions).listOf(dok.asInt(QStringLiteral("Kod")));
        // No list means the listing was refused or cancelled, and nothing is shown; an empty list
        // is told to the user.
        if (!listed) return;
        if (listed->isEmpty()) {
            m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("По документу нет оплат."));
            return;
        }
        PaymentListWindow window(payments, dok.asInt(QStringLiteral("Kod")), this);
        window.exec();
    });
    addCommand(QStringLiteral("В буффер"), {}, [this] {
        m_ctx.prompt.inform(platform::kMessageCaption, QStringLiteral("Обмен документами прихода будет доступен в следующей версии программы."));
    });
    addCommand(QStringLiteral("Пароль"), {}, [this] {
        // Changing the password needs this module check and the host's callback; without either,
        // nothing happens.
        if (!m_ctx.checkModule(198)) return;
        if (m_setup.changePassword) m_setup.changePassword();
    });
    addCommand(QStringLiteral("Пересчет документов"), {}, [this] {
        // The sums window opens only when the documents admit a sums recalculation.
        if (!m_documents->admitSumsRecalculation()) return;
        DocumentSumsWindow window(m_ctx, this);
        window.exec();
    });
}

bool ReceiptWindow::runCommand(const QString& caption)
{
    // Linear search by caption, and a refresh after every run, whether or not anything changed; an
    // unknown caption returns false and does nothing.
    for (const Command& c : m_commands) {
        if (c.caption != caption) continue;
        c.run();
        refresh();
        return true;
    }
    return false;
}

void ReceiptWindow::notYet(const QString& caption)
{
    m_ctx.prompt.inform(platform::kMessageCaption, kReceiptNotPrinted.arg(caption));
}

void ReceiptWindow::newDocument()
{
    store::View& suppliers = view("Klient_");
    // A document needs a current supplier; a new one is shown at once, and it gets its first line.
    if (suppliers.isEmpty()) return;
    const std::optional<qint64> doc = m_documents->add(suppliers.recordId());
    if (!doc) return;
    showDocument(*doc);
    addLine();
}

void ReceiptWindow::addLine()
{
    const qint64 doc = currentDocument();
    if (!doc) return;
    // The new line is made for one point or for all, as the contents page's check box says.
    const std::optional<qint64> line = m_documents->addLine(doc, m_onePoint->isChecked());
    if (!line) return;
    // Refresh before showLine so that the grids already hold the new line when it is located.
    refresh();
    showLine(*line);
    m_pages->setCurrentIndex(3);
    // Begin_kol is in kLineFields, so lineField finds it here.
    lineField(QStringLiteral("Begin_kol"))->setFocus();
}

void ReceiptWindow::removeLine()
{
    if (const qint64 line = currentLine()) m_lines->remove(line);
}

void ReceiptWindow::changeNumber()
{
    const qint64 doc = currentDocument();
    if (!doc) return;
    m_documents->askNumber(doc);
}

void ReceiptWindow::changeDate(bool creation)
{
    const qint64 doc = currentDocument();
    if (!doc) return;
    m_documents->askDate(doc, creation);
}

void ReceiptWindow::changeSupplier()
{
    const qint64 doc = currentDocument();
    if (doc) m_documents->askSupplier(doc);
}

void ReceiptWindow::showHangingRecords(qint64 line)
{
    // The sales lines and lots that hang on the line's rows, for a look only.
    QDialog d(this);
    d.setObjectName(QStringLiteral("FPreview"));
    // Shown only for looking: the grids are read-only and changes nothing.
    d.setWindowTitle(QStringLiteral("Просмотр изменяемых записей (для контроля смешанных данных одно-многоскладских версий"));
    lv::app::fitToScreen(d, {900, 500});
    auto* l = new QVBoxLayout(&d);
    store::Store& s = m_ctx.dm.store();
    // First the codes of the line's stock rows; then, for each part, every record whose KodPrihoda
    // equals one of those row codes.
    auto rows = receipts::recordsWhere(s, {}, SkladRow::table, SkladRow::KodPrihoda, line);
    std::vector<qint64> codes;
    for (rows->first(); !rows->eof(); rows->next()) codes.push_back(rows->asInt(SkladRow::Kod));
    const struct {
        const char* caption;
        store::TableKey table;
        std::vector<const char*> fields;
    } parts[] = {
        {"Строки расхода", Rashod::table, {"Kod", "Kod_Nakladnoi", "Name", "Kol", "Cena", "Sum", "CenaSkid"}},
        {"Остатки (партии)", Karta::table, {"Kod", "NAME", "Cena", "Cena_Prodag", "Kol_All", "Ostatok_Kol_SkladN2"}},
    };
    for (const auto& part : parts) {
        l->addWidget(new QLabel(QString::fromUtf8(part.caption), &d));
        auto* grid = new QTableWidget(0, int(part.fields.size()), &d);
        QStringList titles;
        // The column headers are the raw field names.
        for (const char* f : part.fields) titles << QLatin1String(f);
        grid->setHorizontalHeaderLabels(titles);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (qint64 row : codes) {
            auto records = receipts::recordsWhere(s, {}, part.table, QStringLiteral("KodPrihoda"), row);
            for (records->first(); !records->eof(); records->next()) {
                const int r = grid->rowCount();
                grid->insertRow(r);
                for (size_t c = 0; c < part.fields.size(); ++c)
                    grid->setItem(r, int(c), new QTableWidgetItem(store::toText(records->value(QLatin1String(part.fields[c])))));
            }
        }
        l->addWidget(grid, 1);
    }
    auto* close = new QPushButton(QStringLiteral("&Выход"), &d);
    connect(close, &QPushButton::clicked, &d, &QDialog::accept);
    l->addWidget(close, 0, Qt::AlignRight);
    d.exec();
}

void ReceiptWindow::editRow()
{
    if (!m_rows->isOpen() || m_rows->isEmpty() || m_rows->asBool(SkladRow::Move_)) return;   // a sent row stays as sent
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Редактировать кол-во и цену продажи"));
    auto* form = new QFormLayout(&d);
    auto* price = new QLineEdit(store::toText(m_rows->value(SkladRow::CenaProdag)), &d);
    auto* kol = new QLineEdit(store::toText(m_rows->value(SkladRow::Kol)), &d);
    form->addRow(QStringLiteral("Цена продажи"), price);
    form->addRow(QStringLiteral("Количество"), kol);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(box);
    if (d.exec() != QDialog::Accepted) return;
    // Both values go through the number parser; if either cannot be read, the user is warned and
    // nothing changes.
    const std::optional<double> p = stock::rateFromText(price->text());
    const std::optional<double> k = stock::rateFromText(kol->text());
    if (!p || !k) {
        m_ctx.prompt.warn(QStringLiteral("Предупреждение"), QStringLiteral("Цена и количество должны быть числами."));
        return;
    }
    // Price and quantity are written in one post inside receipts::atomically.
    receipts::atomically(m_ctx, [&] {
        m_rows->edit();
        m_rows->setValue(SkladRow::CenaProdag, *p);
        m_rows->setValue(SkladRow::Kol, *k);
        m_rows->post();
        return true;
    });
}

// ------------------------------------------------------------------ showing

void ReceiptWindow::showSupplier(qint64 supplier)
{
    store::View& s = view("Klient_");
    // Locates only when the supplier differs from the current one; 0 leaves the view where it is.
    if (supplier && supplier != s.recordId()) s.locate(Klient::Kod, supplier);
    refresh();
}

void ReceiptWindow::showDocument(qint64 doc)
{
    store::View& d = view("Dok");
    // locate fails when the document is not among the current supplier's documents, because Dok is
    // slaved to Klient_; the document's own supplier is then located first, and the document after
    // it.
    if (doc && doc != d.recordId() && !d.locate(Dok::Kod, doc)) {
        // A document of another supplier: its supplier first.
        if (auto found = store::recordByCode(m_ctx.dm.store(), Dok::table, doc)) {
            view("Klient_").locate(Klient::Kod, found->asInt(Dok::Kod_Klienta));
            d.locate(Dok::Kod, doc);
        }
    }
    refresh();
}

void ReceiptWindow::showLine(qint64 line)
{
    store::View& l = view("Detail");
    if (line && line != l.recordId()) l.locate(Detail::Kod, line);
    refresh();
}

qint64 ReceiptWindow::currentDocument()
{
    store::View& d = view("Dok");
    // Callers read 0 as "no document", so an empty or closed view counts as none.
    return d.isOpen() && !d.isEmpty() ? d.recordId() : 0;
}

qint64 ReceiptWindow::currentLine()
{
    store::View& l = view("Detail");
    // Same rule for the line: 0 when Detail is empty or closed.
    return l.isOpen() && !l.isEmpty() ? l.recordId() : 0;
}

QLineEdit* ReceiptWindow::lineField(const QString& field) const
{
    const auto it = m_fields.find(field);
    // Returns null for a name that has no edit, e.g. the empty name nextFieldAfter gives at the
    // end.
    return it == m_fields.end() ? nullptr : it->second;
}

void ReceiptWindow::refresh()
{
    // m_showing stays true while the grids reload, so selection changes they cause do not reprice;
    // showState sets it again on its own.
    m_showing = true;
    // Each grid reloads at its view's current record, so the selection matches the views.
    m_suppliers->reload(view("Klient_").recordId());
    for (PagedGrid* g : {m_supplierDocs, m_docs}) g->reload(view("Dok").recordId());
    for (PagedGrid* g : {m_docLines, m_lines_}) g->reload(view("Detail").recordId());
    m_payments->reload(view("History").recordId());
    m_rows->refresh();
    m_rowsModel->reload();
    m_showing = false;
    showState();
}

void ReceiptWindow::showState()
{
    m_showing = true;
    showLineFields();
    showTotals();
    showSearchState();
    const bool hasDoc = currentDocument() != 0;
    store::View& d = view("Dok");
    const qint64 poruch = hasDoc ? d.asInt(Dok::KodPoruch) : 0;
    // A positive KodPoruch marks the document as moved into an assignment, and the warning shows
    // its code.
    m_lock->setText(poruch > 0 ? QStringLiteral("ВНИМАНИЕ - Документ разнесен в поручение [%1]").arg(poruch) : QString());
    // With no document, or with a method missing from the list, findData gives -1 and the box is
    // left blank.
    m_payment->setCurrentIndex(hasDoc ? m_payment->findData(d.asInt(Dok::Met)) : -1);
    // Only who entered the document chooses its payment type.
    m_payment->setEnabled(hasDoc && d.asInt(Dok::Operator) == m_ctx.userCode());
    const bool hasLine = currentLine() != 0;
    // The contents tab needs a document, and the line tab also needs a line.
    m_pages->setTabEnabled(2, hasDoc);
    m_pages->setTabEnabled(3, hasDoc && hasLine);
    m_showing = false;
}

void ReceiptWindow::showLineFields()
{
    store::View& l = view("Detail");
    const bool has = l.isOpen() && !l.isEmpty();
    // A set mark means the line has already been distributed to points; a document with a nonzero
    // Kod_Prodavca comes from a warehouse.
    const bool distributed = has && l.asBool(Detail::Old);
    const bool fromElsewhere = currentDocument() && view("Dok").asInt(Dok::Kod_Prodavca) != 0;
    for (auto& [field, edit] : m_fields) {
        const QVariant v = has ? l.value(field) : QVariant();
        // Dates are shown in the same day.month.year form that typedValue reads back.
        edit->setText(v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd.MM.yyyy")) : store::toText(v));
        edit->setModified(false);
        const bool orderNumber = field == QLatin1String("Kol_SkladN1") &&
                                 m_ctx.settings.checked(QStringLiteral("CheckBoxKol_SkladN1_PrihodONOff"));
        // Every field is read-only with no line or for a document from a warehouse. After
        // distribution only the order number stays open, and only when that setting is checked.
        const bool readOnly = !has || fromElsewhere || (distributed && !orderNumber);
        edit->setReadOnly(readOnly);
        // A field that takes no typing is drawn on the window's ground.
        QPalette look;
        // Editable fields get a default palette, which undoes an earlier read-only look.
        if (readOnly) look.setColor(QPalette::Base, palette().color(QPalette::Window));
        edit->setPalette(look);
    }
    m_lineCaption->setText(has ? l.asString(Detail::NAME) : QString());
    QPalette p = m_monitor->palette();
    // Three monitor states: black for no goods, pale yellow for distributed, yellow for still to
    // distribute.
    if (!currentDocument() || !has) {
        m_monitor->setText(QStringLiteral("НЕТ Товара для распределения между складами!"));
        p.setColor(QPalette::Window, Qt::black);
        p.setColor(QPalette::WindowText, Qt::white);
    } else if (distributed) {
        m_monitor->setText(QString::fromUtf8(receipts::kDistributed));
        p.setColor(QPalette::Window, QColor(255, 255, 225));
        p.setColor(QPalette::WindowText, Qt::black);
    } else {
        m_monitor->setText(QStringLiteral("Распределите товар между складами!!!"));
        p.setColor(QPalette::Window, Qt::yellow);
        p.setColor(QPalette::WindowText, Qt::black);
    }
    m_monitor->setPalette(p);
}

void ReceiptWindow::showTotals()
{
    store::View& d = view("Dok");
    if (!currentDocument()) {
        m_totals->setText(QStringLiteral("Документ не выбран"));
        return;
    }
    // The document number and its four sums, each shown to two decimals.
    m_totals->setText(QStringLiteral("Документ %1   Закупка: %2   Продажа: %3   Учета: %4   Оплачено: %5")
                          .arg(store::toText(d.value(Dok::N_nakladnoi)), money(d.value(Dok::SUM_Sertifikat)),
                               money(d.value(Dok::Sum_Prodagi)), money(d.value(Dok::SUM_Pokupki)), money(d.value(Dok::Payment))));
}

void ReceiptWindow::leaveField(const QString& field)
{
    const qint64 line = currentLine();
    QLineEdit* edit = lineField(field);
    // Read-only edits are never stored; this matches the read-only rules in showLineFields.
    if (!line || !edit || edit->isReadOnly()) return;
    auto stored = store::recordByCode(m_ctx.dm.store(), Detail::table, line);
    if (!stored) return;
    // The stored record's field type decides how the text is read; text the type cannot hold warns
    // and leaves the record unchanged.
    const std::optional<QVariant> value = typedValue(stored->fieldType(stored->fieldIndex(field)), edit->text());
    if (!value) {
        m_ctx.prompt.warn(QStringLiteral("Предупреждение"), QStringLiteral("Неправильное значение: «%1».").arg(edit->text()));
        return;
    }
    const receipts::TypedSums typed{.saleSum = m_typedSum == QLatin1String("Sum_SkladN1"),
                                    .supplierSum = m_typedSum == QLatin1String("Sum_SkladN2")};
    // Cleared before storing, so the next field left does not reuse this typed sum.
    m_typedSum.clear();
    receipts::atomically(m_ctx, [&] {
        receipts::storeField(*stored, field, *value);
        // The total goes through leaveTotal and every other field through recalculate, with the
        // same store step before either inside the atomic block.
        return field == QLatin1String("Kol_All") ? m_lines->leaveTotal(line) : m_lines->recalculate(line, field, typed);
    });
    refresh();
}

void ReceiptWindow::focusNext(const QString& field)
{
    // With that setting checked, Enter from Begin_kol passes over the total.
    const QString next = nextFieldAfter(field, m_ctx.settings.checked(QStringLiteral("CheckBoxNoEditKolAll")));
    if (QLineEdit* e = lineField(next)) {
        e->setFocus();
        // The whole text is selected, so typing replaces the old value.
        e->selectAll();
    }
}

void ReceiptWindow::makeDocumentGrids()
{
    // Both document grids: the supplier page's and the documents page's.
    // An unpaid document's paid amount is drawn red and right-aligned.
    const bool bySupplier = !m_link || m_link->isChecked();
    for (PagedGrid** slot : {&m_supplierDocs, &m_docs}) {
        PagedGrid* old = *slot;
        auto* split = qobject_cast<QSplitter*>(old->property("split").value<QObject*>());
        // By supplier: the reader is slaved through Kod. Otherwise it is unslaved and sorted by
        // Data then Kod.
        auto* model = new PagedViewModel(store::makeReader(view("Dok"), bySupplier ? QStringLiteral("Kod") : QString(),
                                                           bySupplier ? QString() : QStringLiteral("Data;Kod")),
                                         kDocumentColumns, this);
        model->follow(view("Dok"));
        const int supplierSum = model->reader().fieldIndex(Dok::SUM_Sertifikat);
        const int paid = model->reader().fieldIndex(Dok::Payment);
        model->setDisplay([supplierSum, paid](const store::WindowRow& row, const QString& field, int role) -> QVariant {
            if (field != QLatin1String("Payment") || supplierSum < 0 || paid < 0) return {};
            // Unpaid when the purchase sum exceeds the paid sum by more than 0.01: 100.00 against
            // 99.98 leaves 0.02 and is drawn red, while 100.00 against 99.995 leaves 0.005 and is
            // not.
            const bool unpaid = store::toDouble(row.values[size_t(supplierSum)]) - store::toDouble(row.values[size_t(paid)]) > 0.01;
            if (!unpaid) return {};
            if (role == Qt::ForegroundRole) return QColor(Qt::red);
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        });
        // Made without a parent: a splitter takes a new child at its end.
        auto* grid = new PagedGrid(model, nullptr);
        grid->setObjectName(old->objectName());
        grid->setProperty("split", QVariant::fromValue<QObject*>(split));
        // The new grid takes the old one's place in the splitter; the old grid is deleted later,
        // since this can run from one of its own signals.
        split->replaceWidget(split->indexOf(old), grid);
        old->deleteLater();
        // The replacements move the document on a chosen row; the signal hookups made in the page
        // builders go with the old grids.
        connect(grid, &PagedGrid::recordChosen, this, [this](qint64 id) { showDocument(id); });
        *slot = grid;
    }
}

void ReceiptWindow::setDocumentsBySupplier(bool bySupplier)
{
    // On: the current supplier's documents; off: every document by date,
    // the supplier list following the document.
    m_link->setText(bySupplier ? QStringLiteral("Клиент <<= Документ") : QStringLiteral("Клиент =>> Документ"));
    store::View& docs = view("Dok");
    // Remembers the current document, so it can be found again after the view's index and master
    // change.
    const qint64 doc = docs.recordId();
    if (bySupplier) {
        docs.setIndexName(QStringLiteral("KodKlienta"));
        docs.setMaster(&view("Klient_"), QStringLiteral("Kod"));
    } else {
        docs.clearMaster();
        docs.setIndexFieldNames(QStringLiteral("Data;Kod"));
    }
    // showDocument also moves the supplier list to the document's supplier when needed.
    if (doc) showDocument(doc);
    makeDocumentGrids();
    refresh();
}

void ReceiptWindow::exchangeLayouts(bool restore)
{
    // Without a registry, layouts are neither restored nor saved.
    if (!m_setup.registry) return;
    auto onError = [this](const QString& text) { m_ctx.prompt.error(QStringLiteral("Ошибка"), text); };
    for (QTableView* grid : {static_cast<QTableView*>(m_suppliers), static_cast<QTableView*>(m_supplierDocs),
                             static_cast<QTableView*>(m_docs), static_cast<QTableView*>(m_docLines),
                             static_cast<QTableView*>(m_lines_), m_rowsGrid}) {
        const QString name = grid->objectName();
        // Each grid's key is built from the program path, the point code, this window's object
        // name and the grid's name.
        exchangeGridLayout(*grid, name, *m_setup.registry,
                           platform::gridLayoutKey(m_setup.programPath, m_ctx.pointCode(), objectName(), name), restore, onError);
    }
}

void ReceiptWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring runs after the base show, so the grids already exist at their real sizes.
    exchangeLayouts(true);
}

void ReceiptWindow::showSearchState()
{
    receipts::ReceiptSearch search(m_ctx);
    m_supplierMode->setText(search.supplierMode());
    m_lineMode->setText(search.lineMode());
    for (auto [button, on] : {std::pair{m_supplierFilter, search.supplierFilterOn()}, std::pair{m_lineFilter, search.lineFilterOn()}}) {
        button->setText(on ? QStringLiteral("Вкл.") : QStringLiteral("Выкл."));
        // A filter that is on shows red and bold.
        button->setStyleSheet(on ? QStringLiteral("color: red; font-weight: bold;") : QString());
    }
}

bool ReceiptWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse releases count here; presses and every other event pass on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease) {
        receipts::ReceiptSearch search(m_ctx);
        if (watched == m_supplierMode) {
            search.nextSupplierMode();
            showSearchState();
            return true;
        }
        if (watched == m_lineMode) {
            search.nextLineMode();
            showSearchState();
            return true;
        }
        // The Country label opens the countries book only when the host gave a callback; otherwise
        // the click passes on.
        if (watched->objectName() == QLatin1String("L5") && m_setup.openBook) {
            m_setup.openBook("Сервис|Справочники|Страны", QStringLiteral("Страна"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReceiptWindow::done(int result)
{
    // Layouts are saved first, while the grids still show the user's columns.
    exchangeLayouts(false);
    // The document view is given back by supplier and unfiltered, as other windows of the data
    // module expect to find it.
    if (!m_link->isChecked()) setDocumentsBySupplier(true);
    store::View& d = view("Dok");
    if (d.isOpen() && d.filtered()) d.setFiltered(false);
    // The line filter belongs to this window; the supplier filter is the main window's too.
    store::View& l = view("Detail");
    if (l.isOpen() && l.filtered()) l.setFiltered(false);
    QDialog::done(result);
}

} // namespace lv::app
