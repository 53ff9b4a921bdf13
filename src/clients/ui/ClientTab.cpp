/*
 * The main window's client tab. It has a toolbar, a splitter with the client list on the left, and
 * pages on the right: invoices with their lines, and the client's payments. Below sit a period
 * filter and a turnover button. Four shared views back the grids: Klient_, Naklad_K, RASHOD_K and
 * HistorypKlient_. The current client link decides the master and order of the client and invoice
 * grids, and buildGrids recreates just those two grids when the link changes. Moving in a grid
 * locates its view and reloads the grids that follow it, while showState re-reads the search state
 * and reloads every grid. Payments, turnover, the desk and the directory are reached through
 * std::function members, which are checked before each call.
 */
#include "clients/ui/ClientTab.h"

#include "clients/ClientLink.h"
#include "clients/ClientSearch.h"
#include "clients/ui/ClientListParts.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "store/RowWindow.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/PagedViewModel.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>

using lv::store::DmView;

namespace lv::app {

namespace {

namespace keys = store::keys;
using Column = PagedViewModel::Column;

const std::vector<Column> kClientColumns{{"Kod", "Код", 50}, {"T", "Тип", 60}, {"NAME", "Наименование", 220}};
const std::vector<Column> kInvoiceColumns{
    {"Kod", "Код", 60},           {"Data", "Дата", 80},          {"DateReal", "Реализация", 80},
    {"N_nakladnoi", "№ документа", 80}, {"SumSkid", "Со скидкой", 90}, {"Payment", "Оплата", 90},
    {"Balans", "Долг", 90},       {"Dohod", "Доход", 80},        {"SumFab", "Сумма покупки", 90},
    {"SUM_Sertifikat", "За сертификат", 80}, {"Operator", "Оператор", 60}, {"Proc", "% наценки", 70},
    {"ProcBonus", "%бонус", 60},  {"DolgBonus", "Долг бонус", 80}, {"BonusPayment", "Оплата бонус", 80},
    {"SummaBonus", "Сумма бонус", 80}};
const std::vector<Column> kLineColumns{
    {"Kod_Tovar1", "Код товара", 70}, {"Name", "Наименование", 220}, {"Kol", "Кол-во", 60},
    {"CenaSkid", "Продажа", 80},      {"SumSkid", "Сумма продажи", 90}, {"Cena", "Закупка", 80},
    {"Sum", "Сумма закупки", 90},     {"PAK", "Уп-ка", 50},          {"Ci", "Ед.изм.", 50},
    {"Artikul", "sn/артикул", 100},   {"Data_Max", "гарантия до", 80}, {"Kod", "стикер/код", 70},
    {"Kod_Kateg", "Катег.", 50}};
const std::vector<Column> kPaymentColumns{{"KOD_SHETA", "Код счета", 70}, {"DATA", "Дата", 80}, {"SUM", "Сумма", 90}, {"PS", "Содержание", 240}};

// No button may take Enter from the search box; a tooltip is set only when a hint is given.
QPushButton* tabButton(const QString& text, QWidget* parent, const QString& hint = {})
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

// masterFields and order go to the reader unchanged; follow ties the model to source, so the grid
// tracks that view.
PagedGrid* makeGrid(store::View& source, const QString& masterFields, const QString& order, const std::vector<Column>& columns,
                    const QString& name, QWidget* parent)
{
    auto* model = new PagedViewModel(store::makeReader(source, masterFields, order), columns, parent);
    model->follow(source);
    auto* grid = new PagedGrid(model, parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    return grid;
}

// The debt of an invoice is drawn right-aligned, in red while more than a kopeck is owed.
void showDebts(PagedViewModel& model)
{
    // A negative index fails the check below, and Balans is then left to the model's own display.
    const int sum = model.reader().fieldIndex(keys::Naklad::SumSkid);
    const int paid = model.reader().fieldIndex(keys::Naklad::Payment);
    model.setDisplay([sum, paid](const store::WindowRow& row, const QString& field, int role) -> QVariant {
        if (field != QLatin1String("Balans") || sum < 0 || paid < 0) return {};
        // The debt is SumSkid minus Payment. For example, 250 with 240 paid gives "10.00" in red,
        // while an overpayment gives a negative debt in the normal colour.
        const double debt = row.values[size_t(sum)].toDouble() - row.values[size_t(paid)].toDouble();
        if (role == Qt::DisplayRole) return QString::number(debt, 'f', 2);
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ForegroundRole && debt > 0.01) return QColor(Qt::red);
        // Every other role of Balans returns an empty value, so the model's default applies.
        return {};
    });
}

} // namespace

ClientTab::ClientTab(store::rules::RuleContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TabSheetKlient"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* about = tabButton(QStringLiteral("&О клиенте"), this);
    about->setObjectName(QStringLiteral("Button17"));
    m_mode = new QLabel(this);
    m_mode->setObjectName(QStringLiteral("LabelSeek"));
    m_mode->setCursor(Qt::PointingHandCursor);
    m_mode->installEventFilter(this);
    auto* pay = tabButton(QStringLiteral("Новая оплата"), this);
    auto* payments = tabButton(QStringLiteral("Список оплат"), this);
    m_link = tabButton(QString(), this);
    m_link->setObjectName(QStringLiteral("SpeedButton62"));
    auto* paid = tabButton(QStringLiteral("Оплачено"), this, QStringLiteral("проставить оплату по текущей накладной за нал"));
    paid->setObjectName(QStringLiteral("SpeedButton63"));
    auto* all = tabButton(QStringLiteral("В С Е"), this, QStringLiteral("по всем накладным за нал"));
    all->setObjectName(QStringLiteral("SpeedButton64"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Edit5"));
    m_mode->setBuddy(m_search);
    m_filter = tabButton(QStringLiteral("Выкл."), this, QStringLiteral("Фильтр клиентов по тексту поиска"));
    m_filter->setObjectName(QStringLiteral("Button28"));
    // The casts give the initializer list one element type.
    for (QWidget* w : {static_cast<QWidget*>(about), static_cast<QWidget*>(m_mode), static_cast<QWidget*>(pay),
                       static_cast<QWidget*>(payments), static_cast<QWidget*>(m_link), static_cast<QWidget*>(paid),
                       static_cast<QWidget*>(all)})
        bar->addWidget(w);
    bar->addWidget(m_search, 1);
    bar->addWidget(m_filter);
    root->addLayout(bar);

    m_split = new QSplitter(Qt::Horizontal, this);
    m_pages = new QTabWidget(m_split);
    // The "Накладные" tab holds two pages: "Заголовок", with the invoices above their lines, and
    // "Содержание", with the lines alone. buildGrids later adds the payments tab.
    m_invoicePages = new QTabWidget(m_pages);
    m_invoiceSplit = new QSplitter(Qt::Vertical, m_invoicePages);
    m_contents = new QWidget(m_invoicePages);
    new QVBoxLayout(m_contents);
    m_contents->layout()->setContentsMargins(0, 0, 0, 0);
    m_invoicePages->addTab(m_invoiceSplit, QStringLiteral("Заголовок"));
    m_invoicePages->addTab(m_contents, QStringLiteral("Содержание"));
    m_pages->addTab(m_invoicePages, QStringLiteral("Накладные"));
    // buildGrids needs m_split, m_invoiceSplit, m_contents and m_pages, so it runs only after all
    // four exist.
    buildGrids();
    root->addWidget(m_split, 1);

    auto* bottom = new QHBoxLayout;
    m_period = new QCheckBox(QStringLiteral("Фильтр по дате"), this);
    m_period->setObjectName(QStringLiteral("CheckBox4"));
    // The period starts on the first of the current month and ends today; a today of the 17th, for
    // example, gives the 1st to the 17th.
    const QDate today = platform::Clock::today();
    m_from = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    m_to = new QDateEdit(today, this);
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    bottom->addWidget(m_period);
    bottom->addWidget(m_from);
    bottom->addWidget(m_to);
    bottom->addStretch(1);
    auto* turnover = tabButton(QStringLiteral("Оборот по клиенту"), this);
    turnover->setObjectName(QStringLiteral("ButtonClientTurnover"));
    bottom->addWidget(turnover);
    connect(turnover, &QPushButton::clicked, this, [this] {
        store::View& client = m_ctx.dm.view(DmView::Klient_);
        // The turnover needs a callback and a current client; it uses the two dates even while the
        // period filter is off.
        if (!clientTurnover || !client.isOpen() || client.isEmpty()) return;
        clientTurnover(client.asInt(keys::Klient::Kod), m_from->date(), m_to->date());
    });
    root->addLayout(bottom);

    auto* modeKey = new QAction(this);
    // The window's function keys are the desk's: the mode takes Ctrl+R here.
    modeKey->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // With this context, Ctrl+R fires only while focus is inside the tab.
    modeKey->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(modeKey, &QAction::triggered, this, &ClientTab::cycleMode);
    addAction(modeKey);
    m_mode->setToolTip(QStringLiteral("Щелчок или Ctrl+R: искать по имени, коду или ИНН"));
    connect(about, &QPushButton::clicked, this, [this] {
        // After each outside window, showState reads everything again, since that window may have
        // moved the views.
        if (openDirectory) openDirectory();
        showState();
    });
    connect(pay, &QPushButton::clicked, this, [this] {
        // Without a current invoice, nothing is opened.
        if (const qint64 invoice = currentInvoice(); invoice && newPayment) newPayment(invoice);
        showState();
    });
    connect(payments, &QPushButton::clicked, this, [this] {
        if (const qint64 invoice = currentInvoice(); invoice && paymentList) paymentList(invoice);
        showState();
    });
    connect(m_link, &QPushButton::clicked, this, &ClientTab::switchLink);
    connect(paid, &QPushButton::clicked, this, &ClientTab::markCurrentPaid);
    connect(all, &QPushButton::clicked, this, &ClientTab::markAllPaid);
    connect(m_filter, &QPushButton::clicked, this, &ClientTab::toggleFilter);
    connect(m_search, &QLineEdit::textEdited, this, &ClientTab::searchTyped);
    connect(m_period, &QCheckBox::toggled, this, &ClientTab::setPeriodFilter);
    // A changed date applies the filter again only while the box is checked.
    for (QDateEdit* d : {m_from, m_to})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            if (m_period->isChecked()) setPeriodFilter(true);
        });
}

void ClientTab::buildGrids()
{
    // Under FromInvoice the invoice list leads and the client list follows it; otherwise the
    // clients lead.
    const bool byInvoice = clients::currentLink(m_ctx) == clients::ClientLink::FromInvoice;
    store::View& clientView = m_ctx.dm.view(DmView::Klient_);
    store::View& invoiceView = m_ctx.dm.view(DmView::Naklad_K);
    // All four views are opened before any grid reads them.
    for (store::View* v : {&clientView, &invoiceView, &m_ctx.dm.view(DmView::RASHOD_K), &m_ctx.dm.view(DmView::HistorypKlient_)})
        if (!v->isOpen()) v->open();

    // The splitter's sizes are taken before the left grid is removed, and restored further down.
    const QList<int> sizes = m_split->sizes();
    delete m_clients;
    delete m_invoices;
    // Only the client and invoice grids depend on the link, so only these two are rebuilt. Their
    // master fields and order come from the two conditional arguments.
    m_clients = makeGrid(clientView, byInvoice ? QStringLiteral("Kod_Klienta") : QString(),
                         byInvoice ? QStringLiteral("Kod") : QStringLiteral("NAME"), kClientColumns, QStringLiteral("DBGridKlient"),
                         m_split);
    m_clients->horizontalHeader()->setStretchLastSection(true);
    // Inserting at index 0 puts the new client grid back on the left of the pages.
    m_split->insertWidget(0, m_clients);
    m_invoices = makeGrid(invoiceView, byInvoice ? QString() : QStringLiteral("Kod"),
                          byInvoice ? QStringLiteral("Kod") : QStringLiteral("Kod_Klienta"), kInvoiceColumns,
                          QStringLiteral("DBGridNakladK"), m_invoiceSplit);
    // Each new invoice model needs the debt display installed again.
    showDebts(*m_invoices->pagedModel());
    m_invoiceSplit->insertWidget(0, m_invoices);
    // The line, content and payment grids do not depend on the link, so they are built only once.
    if (!m_lines) {
        m_lines = makeGrid(m_ctx.dm.view(DmView::RASHOD_K), QStringLiteral("Kod"), QStringLiteral("Kod_Nakladnoi"), kLineColumns,
                           QStringLiteral("DBGridRashodK"), m_invoiceSplit);
        m_invoiceSplit->addWidget(m_lines);
        // A second grid over the same RASHOD_K view, shown on the "Содержание" page.
        m_contentLines = makeGrid(m_ctx.dm.view(DmView::RASHOD_K), QStringLiteral("Kod"), QStringLiteral("Kod_Nakladnoi"),
                                  kLineColumns, QStringLiteral("DBGridRashodK2"), m_contents);
        m_contents->layout()->addWidget(m_contentLines);
        m_payments = makeGrid(m_ctx.dm.view(DmView::HistorypKlient_), QStringLiteral("Kod"), QStringLiteral("KOD_PLAT"),
                              kPaymentColumns, QStringLiteral("DBGridHistoryP"), m_pages);
        m_pages->addTab(m_payments, QStringLiteral("Список оплат клиента"));
        m_split->addWidget(m_pages);
        // Moving in the lines moves only RASHOD_K; no other grid follows it.
        connect(m_lines, &PagedGrid::recordChosen, this, [this](qint64 id) {
            store::View& v = m_ctx.dm.view(DmView::RASHOD_K);
            if (id && id != v.recordId()) v.locate(keys::Rashod::Kod, id);
        });
        // A double click on a payment opens its invoice through showPayment.
        connect(m_payments, &QAbstractItemView::doubleClicked, this, [this] { showPayment(m_payments->currentId()); });
    }
    // The kept sizes are used only when there are two panes and the left one is visible; otherwise
    // the split falls back to 300 and 900.
    if (sizes.size() == 2 && sizes[0] > 0) m_split->setSizes(sizes);
    else m_split->setSizes({300, 900});

    // These connections are made for each new grid; the ones on a deleted grid go away with it.
    connect(m_clients, &PagedGrid::recordChosen, this, [this](qint64 id) {
        store::View& v = m_ctx.dm.view(DmView::Klient_);
        if (id && id != v.recordId()) v.locate(keys::Klient::Kod, id);
        reloadFollowers();
    });
    connect(m_invoices, &PagedGrid::recordChosen, this, [this](qint64 id) {
        store::View& v = m_ctx.dm.view(DmView::Naklad_K);
        if (id && id != v.recordId()) v.locate(keys::Naklad::Kod, id);
        reloadFollowers();
    });
    // A double click on an invoice hands its code to the desk, when a callback is set.
    connect(m_invoices, &QAbstractItemView::doubleClicked, this, [this] {
        if (const qint64 invoice = currentInvoice(); invoice && showOnDesk) showOnDesk(invoice);
    });
}

qint64 ClientTab::currentInvoice()
{
    store::View& v = m_ctx.dm.view(DmView::Naklad_K);
    // 0 stands for no invoice, and every caller skips its work on 0.
    return v.isOpen() && !v.isEmpty() ? v.asInt(keys::Naklad::Kod) : 0;
}

void ClientTab::reloadFollowers()
{
    const bool byInvoice = clients::currentLink(m_ctx) == clients::ClientLink::FromInvoice;
    // What follows the list a person moved in is read again around its view's record.
    if (byInvoice) m_clients->reload(m_ctx.dm.view(DmView::Klient_).recordId());
    else m_invoices->reload(m_ctx.dm.view(DmView::Naklad_K).recordId());
    // The lines and payments follow whichever list moved, so they are read again in both cases.
    reloadDetails();
}

void ClientTab::reloadDetails()
{
    // Both line grids are centred on the same RASHOD_K record.
    const qint64 line = m_ctx.dm.view(DmView::RASHOD_K).recordId();
    m_lines->reload(line);
    m_contentLines->reload(line);
    m_payments->reload(m_ctx.dm.view(DmView::HistorypKlient_).recordId());
}

void ClientTab::showState()
{
    clients::ClientSearch search(m_ctx);
    m_mode->setText(search.caption());
    const bool on = search.filterOn();
    showFilterSwitch(*m_filter, on);
    // The box is overwritten only when the text differs and the box has no focus, so what is being
    // typed is not replaced.
    if (m_search->text() != search.text() && !m_search->hasFocus()) m_search->setText(search.text());
    m_link->setText(clients::linkCaption(clients::currentLink(m_ctx)));
    store::View& clientView = m_ctx.dm.view(DmView::Klient_);
    // Each reader takes its view's filter flag before its reload, so the grids show the rows the
    // views hold.
    m_clients->pagedModel()->reader().setFiltered(clientView.filtered());
    m_clients->reload(clientView.recordId());
    m_invoices->pagedModel()->reader().setFiltered(m_ctx.dm.view(DmView::Naklad_K).filtered());
    m_invoices->reload(m_ctx.dm.view(DmView::Naklad_K).recordId());
    reloadDetails();   // both lists are read above
}

void ClientTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A failed read is shown rather than thrown out of the show event.
    try {
        showState();
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

void ClientTab::searchTyped(const QString& text)
{
    try {
        clients::ClientSearch(m_ctx).find(text);
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    showState();
}

void ClientTab::cycleMode()
{
    clients::ClientSearch(m_ctx).cycleMode();
    searchTyped(m_search->text());   // shows the new mode with what it finds
}

void ClientTab::toggleFilter()
{
    try {
        // When toggleFilter returns false, the search box is emptied.
        if (!clients::ClientSearch(m_ctx).toggleFilter(m_search->text())) m_search->clear();
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    showState();
    m_search->setFocus();
}

void ClientTab::switchLink()
{
    // Without right 75, the link stays as it is.
    if (!m_ctx.checkModule(75)) return;
    // The two links alternate, one after the other.
    const auto next = clients::currentLink(m_ctx) == clients::ClientLink::FromClient ? clients::ClientLink::FromInvoice
                                                                                     : clients::ClientLink::FromClient;
    try {
        // A failure is shown, and the grids are still rebuilt from whatever link currentLink then
        // reports.
        clients::applyLink(m_ctx, next);
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    buildGrids();
    showState();
}

void ClientTab::markCurrentPaid()
{
    // A single invoice is passed as a one-element list.
    if (const qint64 invoice = currentInvoice(); invoice && markPaid) markPaid({invoice});
    showState();
}

void ClientTab::markAllPaid()
{
    // toggled is emitted only on a change, so setPeriodFilter(true) runs through it only when the
    // box was unchecked.
    m_period->setChecked(true);   // the period filter applies first
    store::View& invoices = m_ctx.dm.view(DmView::Naklad_K);
    // The codes are those of the invoices the view shows, after the period filter.
    std::vector<qint64> codes = invoices.shownIds();
    // An empty list of codes is not passed to markPaid.
    if (markPaid && !codes.empty()) markPaid(codes);
    // After all invoices are marked, a FromInvoice link is switched back to FromClient and the
    // grids are rebuilt to match.
    if (clients::currentLink(m_ctx) == clients::ClientLink::FromInvoice) {
        clients::applyLink(m_ctx, clients::ClientLink::FromClient);
        buildGrids();
    }
    showState();
}

void ClientTab::setPeriod(const QDate& from, const QDate& to)
{
    // While the period filter is on, each date that changes applies it again through dateChanged.
    m_from->setDate(from);
    m_to->setDate(to);
}

void ClientTab::setPeriodFilter(bool on)
{
    // A call whose state differs from the box, such as one from showPayment or markAllPaid, only
    // flips the box; the toggled signal then calls back with matching states.
    if (m_period->isChecked() != on) {
        m_period->setChecked(on);   // comes back here
        return;
    }
    // The dates go into the shared window state before the view's filter is set and the view is
    // refreshed.
    m_ctx.windows.clientInvoices = {m_from->date(), m_to->date()};
    store::View& invoices = m_ctx.dm.view(DmView::Naklad_K);
    try {
        invoices.setFiltered(on);
        invoices.refresh();
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    showState();
}

void ClientTab::showPayment(qint64 payment)
{
    // A payment code of 0 does nothing.
    if (!payment) return;
    store::View& payments = m_ctx.dm.view(DmView::HistorypKlient_);
    // The payments view is moved only when it is not already on that payment.
    if (payment != payments.recordId()) payments.locate(keys::HistoryP::KOD, payment);
    // The payment's KOD_SHETA is the code of the invoice to show.
    const qint64 invoice = payments.asInt(keys::HistoryP::KOD_SHETA);
    // The period filter is switched off first, so locate searches the invoices without the date
    // limit.
    setPeriodFilter(false);
    store::View& invoices = m_ctx.dm.view(DmView::Naklad_K);
    invoices.locate(keys::Naklad::Kod, invoice);
    // The "Накладные" tab and its "Заголовок" page are brought forward, so the located invoice is
    // in view.
    m_pages->setCurrentIndex(0);
    m_invoicePages->setCurrentIndex(0);
    showState();
}

bool ClientTab::eventFilter(QObject* watched, QEvent* event)
{
    // Only a press on the mode caption is taken here; unlike the choosers, Enter in the list is
    // not.
    if (watched == m_mode && event->type() == QEvent::MouseButtonPress) {
        cycleMode();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lv::app
