/*
 * Runs the cash desk window: a period filter, the table of cash orders, a panel for editing the
 * current order, and below them the order's client documents with their debts and the client's
 * payments. Every read and write goes through the CashOrders object m_cash. After a change the
 * window rebuilds the order list with reload, or refills the panel and lower lists with showOrder.
 * While tables or editors are being filled, m_loading makes the signal handlers that would reload
 * or save return early. Change subscriptions reload the whole list when order, person or client
 * tables change, and refresh only the current order's view when document tables change.
 */
#include "money/ui/CashWindow.h"
#include "widgets/ScreenFit.h"
#include "platform/Clock.h"

#include "widgets/ChangeFeed.h"

#include "money/Records.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "money/CashBook.h"
#include "money/CashLists.h"
#include "firm/ui/AccountCodeBox.h"
#include "money/ui/AdvanceWindow.h"
#include "print/CashOrderForms.h"
#include "report/ui/PreviewWindow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <cmath>
#include "platform/Money.h"
#include "platform/Prompt.h"

namespace lv::app {

namespace {


// Builds a read-only table that selects one whole row at a time, so the current row always
// identifies a single record.
QTableWidget* table(const QStringList& titles, QWidget* parent)
{
    auto* t = new QTableWidget(0, int(titles.size()), parent);
    t->setHorizontalHeaderLabels(titles);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Every cell carries the record code under Qt::UserRole, so any item of a row yields its code; the
// columns listed in `numeric` are right-aligned.
void setRow(QTableWidget* t, int row, const QStringList& cells, qint64 code, const QList<int>& numeric = {})
{
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setData(Qt::UserRole, code);
        if (numeric.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(row, c, item);
    }
}


} // namespace

CashWindow::CashWindow(store::rules::RuleContext& rules, money::MoneyQuestions& questions, QWidget* parent)
    : QDialog(parent), m_rules(rules), m_questions(questions), m_cash(rules, questions)
{
    setWindowTitle(QStringLiteral("Касса"));
    auto* menu = new QMenuBar(this);
    QMenu* service = menu->addMenu(QStringLiteral("Сервис"));
    service->addAction(QStringLiteral("Загрузить приходные ордера из оплат по расходу товара свернутые по документам до клиента на текущую дату"),
                       this, [this] {
                           // Orders are generated from payments with today's date; `true` asks for
                           // incoming orders and `false` for outgoing ones. The list is reloaded
                           // afterwards to show them.
                           m_cash.generateFromPayments(true, platform::Clock::today());
                           reload();
                       });
    service->addAction(QStringLiteral("Загрузить расходные ордера из оплат по приходу товара свернутые по документам до клиента на текущую дату"),
                       this, [this] {
                           m_cash.generateFromPayments(false, platform::Clock::today());
                           reload();
                       });
    service->addAction(QStringLiteral("Удалить приходные ордера на текущую дату"), this, [this] {
        // Deletion is offered for the current row and every row below it, as ordersFromCurrent
        // collects them.
        m_cash.deleteToday(ordersFromCurrent(), true);
        reload();
    });
    service->addAction(QStringLiteral("Удалить расходные ордера на текущую дату"), this, [this] {
        m_cash.deleteToday(ordersFromCurrent(), false);
        reload();
    });
    QMenu* reports = menu->addMenu(QStringLiteral("Отчеты"));
    // The three book forms share one handler and differ only in the form kind passed to
    // cashBookPages.
    const std::pair<const char*, money::CashBookForm> books[] = {{"Кассовый лист", money::CashBookForm::Sheet},
                                                                 {"Кассовая книга", money::CashBookForm::Book},
                                                                 {"Отчёт кассира", money::CashBookForm::CashierReport}};
    for (const auto& [caption, kind] : books)
        reports->addAction(QString::fromUtf8(caption), this, [this, kind] {
            // Cash taken at the desks since the window opened goes into the book first.
            if (m_cash.carryTodaysCashPayments() > 0) reload();
            const std::vector<money::CashBookPage> pages = money::cashBookPages(m_rules, kind, m_from->date(), m_to->date());
            // Nothing is previewed when there are no pages or when every page has no lines; the
            // user is told that the period has no orders.
            if (pages.empty() || std::all_of(pages.begin(), pages.end(), [](const money::CashBookPage& p) { return p.lines.empty(); })) {
                m_rules.prompt.inform(platform::kMessageCaption, QStringLiteral("За период нет кассовых ордеров."));
                return;
            }
            print::PreparedForm form = money::cashBookReport(pages);
            report::PreviewWindow::showModal(form.reports, this);
        });
    // The `person` flag picks between the accountable person's turnover and the client's turnover.
    // An order without that party, or no current order at all, stops with a message before any
    // report is built.
    auto turnover = [this](bool person) {
        const qint64 order = currentOrder();
        const money::OrderInfo i = order ? m_cash.info(order) : money::OrderInfo{};
        if (person ? i.person == 0 : i.client == 0) {
            m_rules.prompt.inform(platform::kMessageCaption, person ? QStringLiteral("У текущего ордера нет подотчетного лица.")
                                                         : QStringLiteral("У текущего ордера нет клиента."));
            return;
        }
        const money::CashBookPage page = person ? money::personTurnover(m_rules, i.person, m_from->date(), m_to->date())
                                                : money::clientTurnover(m_rules, i.client, m_from->date(), m_to->date());
        // A period with no lines for that party gives a message instead of an empty preview.
        if (page.lines.empty()) {
            m_rules.prompt.inform(platform::kMessageCaption, QStringLiteral("За период нет ордеров."));
            return;
        }
        print::PreparedForm form = money::cashBookReport({page});
        report::PreviewWindow::showModal(form.reports, this);
    };
    reports->addAction(QStringLiteral("Оборотная ведомость по подотчетнику"), this, [turnover] { turnover(true); });
    reports->addAction(QStringLiteral("Оборотная ведомость по фирме"), this, [turnover] { turnover(false); });
    QMenu* advance = menu->addMenu(QStringLiteral("Авансовые отчеты"));
    // The advance reports window opens over this one and shares the same rules and questions
    // objects.
    advance->addAction(QStringLiteral("Работа с подотчетниками"), this, [this] { money::openAdvanceReports(m_rules, m_questions, this); });

    // The period.
    m_from = new QDateEdit(platform::Clock::today(), this);
    m_to = new QDateEdit(platform::Clock::today(), this);
    m_from->setObjectName(QStringLiteral("DateTimePickerBegin"));
    m_to->setObjectName(QStringLiteral("DateTimePickerEnd"));
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // Any date change reloads the list; setPeriod raises m_loading so that changing both dates
        // gives one reload, not two.
        connect(d, &QDateEdit::dateChanged, this, &CashWindow::reload);
    }
    m_byDate = new QCheckBox(QStringLiteral("Фильтр по дате"), this);
    m_byDate->setObjectName(QStringLiteral("CheckBox1"));
    // The date filter starts switched on, so at first only orders in the period are listed.
    m_byDate->setChecked(true);
    connect(m_byDate, &QCheckBox::toggled, this, &CashWindow::reload);
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("С"), this));
    period->addWidget(m_from);
    period->addWidget(new QLabel(QStringLiteral("По"), this));
    period->addWidget(m_to);
    period->addWidget(m_byDate);
    period->addStretch();

    m_orders = table({QStringLiteral("+/-"), QStringLiteral("№ док."), QStringLiteral("Дата"), QStringLiteral("Сумма"),
                      QStringLiteral("       Клиент"), QStringLiteral("Код")},
                     this);
    connect(m_orders, &QTableWidget::currentCellChanged, this, [this] {
        // Row changes made while reload rebuilds the table are ignored, because reload calls
        // showOrder itself once it is done.
        if (!m_loading) showOrder();
    });

    // The current order.
    m_panel = new QWidget(this);
    m_head = new QLabel(this);
    m_head->setTextFormat(Qt::PlainText);
    m_sum = new QLineEdit(m_panel);
    m_ground = new QPlainTextEdit(m_panel);
    m_ground->setMaximumHeight(60);
    m_attachment = new QLineEdit(m_panel);
    m_analytic = new QLineEdit(m_panel);
    m_purpose = new QLineEdit(m_panel);
    // DT and KT: typed, or chosen in the chart of accounts.
    auto* debit = new AccountCodeBox(rules, true, m_panel);
    debit->setObjectName(QStringLiteral("DT"));
    auto* credit = new AccountCodeBox(rules, true, m_panel);
    credit->setObjectName(QStringLiteral("KT"));
    // Only the edit lines inside the account boxes are kept; they are read and written like the
    // other fields.
    m_debit = debit->edit();
    m_credit = credit->edit();
    auto* form = new QFormLayout(m_panel);
    form->addRow(QStringLiteral("Сумма"), m_sum);
    form->addRow(QStringLiteral("Основание"), m_ground);
    form->addRow(QStringLiteral("Приложение"), m_attachment);
    form->addRow(QStringLiteral("Код аналитического учёта"), m_analytic);
    form->addRow(QStringLiteral("Код целевого назначения"), m_purpose);
    auto* accounts = new QHBoxLayout;
    accounts->addWidget(new QLabel(QStringLiteral("DT"), m_panel));
    accounts->addWidget(debit);
    accounts->addWidget(new QLabel(QStringLiteral("KT"), m_panel));
    accounts->addWidget(credit);
    for (AccountCodeBox* box : {debit, credit})
        connect(box, &AccountCodeBox::accountChosen, this, [this] {
            // A chosen account is saved at once, and the panel is shown again only when something
            // was actually written.
            if (saveDetails()) showOrder();
        });
    form->addRow(QStringLiteral("[ Бухгалтерские проводки ]"), accounts);
    // Each of these edits saves when its editing finishes. The plain-text ground has no signal of
    // its own here and is written together with any other save.
    for (QLineEdit* e : {m_sum, m_attachment, m_analytic, m_purpose, m_debit, m_credit})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            if (saveDetails()) showOrder();
        });

    auto button = [this](const QString& caption, const std::function<void()>& run) {
        auto* b = new QPushButton(caption, this);
        // autoDefault is off, so Enter in an edit finishes the editing without also clicking a
        // button.
        b->setAutoDefault(false);
        if (run) connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    // The choosers: what was typed is stored first, then the choice.
    auto chooseInto = [this](bool (money::CashOrders::*choose)(qint64)) {
        saveDetails();
        if (const qint64 order = currentOrder(); order && (m_cash.*choose)(order)) reload();
    };
    auto* groundButton = button(QStringLiteral("Основание"), [chooseInto] { chooseInto(&money::CashOrders::chooseArticle); });
    auto* clientButton = button(QStringLiteral("Клиент"), [chooseInto] { chooseInto(&money::CashOrders::chooseClient); });
    auto* personButton = button(QStringLiteral("Через кого"), [chooseInto] { chooseInto(&money::CashOrders::choosePerson); });
    auto* number = button(QStringLiteral("Номер"), [chooseInto] { chooseInto(&money::CashOrders::renumber); });
    number->setToolTip(QStringLiteral("Создать № документа"));
    m_pay = button(QStringLiteral("В накладные >>"), [this] { payIntoDocuments(); });
    auto* add = button(QStringLiteral("+"), [this] { newOrder(); });
    auto* print = button(QStringLiteral("Ордер"), [this] { printOrder(); });
    m_delete = button(QStringLiteral("Удалить"), [this] { removeOrder(); });
    m_close = button(QStringLiteral("X"), [this] { closeByHand(); });
    // Disabling the close button needs nothing, but enabling it again needs unlockClosing to
    // succeed; with an empty list the button does nothing.
    auto* lockX = button(QStringLiteral("x"), [this] {
        if (m_orders->rowCount() == 0) return;
        if (m_close->isEnabled()) m_close->setEnabled(false);
        else if (m_cash.unlockClosing()) m_close->setEnabled(true);
    });
    auto* byClient = button(QStringLiteral("]...["), {});
    byClient->setToolTip(QStringLiteral("суммировать по клиенту"));
    // The caption itself holds the state: it toggles between "]...[" and "[.]", and the report
    // button reads it.
    connect(byClient, &QPushButton::clicked, this, [byClient] {
        byClient->setText(byClient->text() == QLatin1String("]...[") ? QStringLiteral("[.]") : QStringLiteral("]...["));
    });
    auto* list = button(QStringLiteral("Отчет"), [this, byClient] {
        // "[.]" selects the list grouped by client; any other caption selects the list by person.
        const money::CashList kind = byClient->text() == QLatin1String("[.]") ? money::CashList::ByClient : money::CashList::ByPerson;
        print::PreparedForm form = money::cashList(m_rules, kind, m_from->date(), m_to->date());
        report::PreviewWindow::showModal(form.reports, this);
    });
    auto* exit = button(QStringLiteral("&Выход"), [this] { accept(); });
    // Two rows, so the window fits a 1024-pixel screen.
    auto* buttons = new QVBoxLayout;
    auto* making = new QHBoxLayout;
    auto* using_ = new QHBoxLayout;
    for (QPushButton* b : {add, number, groundButton, clientButton, personButton, m_pay}) making->addWidget(b);
    making->addStretch();
    for (QPushButton* b : {print, m_delete, list, byClient, m_close, lockX}) using_->addWidget(b);
    using_->addStretch();
    using_->addWidget(exit);
    buttons->addLayout(making);
    buttons->addLayout(using_);

    m_documents = table({QStringLiteral("Код"), QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("Оплачено"), QStringLiteral("Долг")},
                        this);
    m_payments = table({QStringLiteral("№ ордера"), QStringLiteral("Дата"), QStringLiteral("Сумма")}, this);

    auto* right = new QWidget(this);
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(m_head);
    rl->addWidget(m_panel);
    rl->addStretch();
    auto* top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(m_orders);
    top->addWidget(right);
    top->setSizes({520, 480});
    auto* bottom = new QSplitter(Qt::Horizontal, this);
    bottom->addWidget(m_documents);
    bottom->addWidget(m_payments);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addLayout(period);
    layout->addWidget(top, 3);
    layout->addLayout(buttons);
    layout->addWidget(bottom, 2);
    // The window is given a preferred size of 1100 by 720 and is fitted to the screen.
    lv::app::fitToScreen(*this, {1100, 720});
    // The list is filled before the subscriptions exist, so the first fill triggers no change
    // callback.
    reload();
    store::Store& s = m_rules.dm.store();
    // Only the named tables that exist are watched; the client table from Basa is added to the
    // order tables from BuhOVR.
    std::vector<ShownTable> orders = existingTables(s, store::Db::BuhOVR, {"DOKKASSA", "SPRCIVIL"});
    for (ShownTable& t : existingTables(s, store::Db::Basa, {"KLIENT_"})) orders.push_back(std::move(t));
    m_ordersShown = std::make_unique<ChangeSubscription>(s, this, std::move(orders), [this](const std::vector<TableChange>&) { reload(); });
    // Changes in the document tables refill only the current order's view, so the order list and
    // its current row stay as they are.
    m_documentsShown = std::make_unique<ChangeSubscription>(
        s, this, existingTables(s, store::Db::RedoRazuSpider, {"NAKLAD", "DOK", "HISTORY", "HISTORYP"}),
        [this](const std::vector<TableChange>&) { showOrder(); });
}

CashWindow::~CashWindow() = default;

qint64 CashWindow::currentOrder() const
{
    // The result is 0 when there is no current row or no item; everywhere in this window, 0 means
    // "no order".
    const int row = m_orders->currentRow();
    const QTableWidgetItem* item = row >= 0 ? m_orders->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

qint64 CashWindow::chosenDocument() const
{
    const int row = m_documents->currentRow();
    const QTableWidgetItem* item = row >= 0 ? m_documents->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void CashWindow::setPeriod(const QDate& from, const QDate& to)
{
    // m_loading suppresses the dateChanged reloads of both setDate calls, and the single reload
    // below shows the new period.
    m_loading = true;
    m_from->setDate(from);
    m_to->setDate(to);
    m_loading = false;
    reload();
}

QList<qint64> CashWindow::ordersFromCurrent() const
{
    QList<qint64> out;
    // The range runs from the current row to the end, or from the top when there is no current
    // row: with 5 rows and row 2 current, it covers rows 2, 3 and 4.
    for (int row = std::max(0, m_orders->currentRow()); row < m_orders->rowCount(); ++row)
        out << m_orders->item(row, 0)->data(Qt::UserRole).toLongLong();
    return out;
}

void CashWindow::selectOrder(qint64 code)
{
    for (int row = 0; row < m_orders->rowCount(); ++row)
        if (m_orders->item(row, 0)->data(Qt::UserRole).toLongLong() == code) m_orders->setCurrentCell(row, 0);
}

void CashWindow::reload()
{
    // A call made while the window is filling itself, such as a dateChanged signal from setPeriod,
    // is dropped here.
    if (m_loading) return;
    // The current order's code is kept so that the same order can be selected again after the
    // table is rebuilt.
    const qint64 keep = currentOrder();
    const std::vector<money::OrderRow> rows = m_cash.list(m_byDate->isChecked(), m_from->date(), m_to->date());
    // m_loading stays raised during the rebuild, so currentCellChanged does not call showOrder for
    // every inserted row.
    m_loading = true;
    m_orders->setRowCount(0);
    int row = 0, current = -1;
    for (const money::OrderRow& o : rows) {
        m_orders->insertRow(row);
        setRow(m_orders, row,
               {o.incoming ? QStringLiteral("+") : QStringLiteral("-"), QString::number(o.number), o.date.toString(QStringLiteral("dd.MM.yyyy")),
                platform::moneyText(o.sum), o.party, QString::number(o.code)},
               o.code, {1, 3, 5});
        if (o.code == keep) current = row;
        ++row;
    }
    // The kept order is selected again; if it is no longer listed, the last row is taken. An empty
    // table leaves no current row, and showOrder then shows the empty state.
    if (row > 0) m_orders->setCurrentCell(current >= 0 ? current : row - 1, 0);
    m_orders->resizeColumnsToContents();
    m_loading = false;
    showOrder();
}

void CashWindow::showOrder()
{
    const qint64 order = currentOrder();
    // The chosen document is kept only when the same order is shown again; moving to another order
    // clears it.
    const qint64 keepDocument = order == m_info.code ? chosenDocument() : 0;
    // m_info is read afresh each time, and saveDetails compares the typed sum against it.
    m_info = order ? m_cash.info(order) : money::OrderInfo{};
    m_loading = true;
    m_sum->setText(order ? platform::moneyText(m_info.sum) : QString());
    m_ground->setPlainText(m_info.ground);
    m_attachment->setText(m_info.attachment);
    m_analytic->setText(m_info.analytic);
    // A purpose code of 0 shows as an empty field.
    m_purpose->setText(m_info.purpose ? QString::number(m_info.purpose) : QString());
    m_debit->setText(m_info.debit);
    m_credit->setText(m_info.credit);
    m_loading = false;
    m_head->setText(order ? QStringLiteral("%1, %2   № %3 от %4 %5%6\nКлиент: %7\nЧерез кого: %8\nСтатья: %9")
                                .arg(m_info.incoming ? QStringLiteral("Приходный") : QStringLiteral("Расходный"),
                                     m_info.firm ? QStringLiteral("Фирма") : QStringLiteral("Подотчетное лицо"))
                                .arg(m_info.number)
                                .arg(m_info.date.toString(QStringLiteral("dd.MM.yyyy")), m_info.time.toString(QStringLiteral("HH:mm")),
                                     m_info.final ? QStringLiteral("   [закрыт]") : QString(), m_info.clientName, m_info.personName,
                                     m_info.articleName)
                          : QStringLiteral("Ордеров за период нет"));
    // An open order is changed on its own day; closed, it is only read.
    const bool editable = order && !m_info.final;
    // The panel can be edited only for an open order dated today. Delete is allowed for any open
    // order, and paying into documents is allowed only for an open order whose party is a firm.
    m_panel->setEnabled(editable && m_info.date == platform::Clock::today());
    m_delete->setEnabled(editable);
    m_pay->setEnabled(editable && m_info.firm);

    // The client's documents and the payments made to them; the document
    // chosen before stays chosen.
    m_documents->setRowCount(0);
    m_payments->setRowCount(0);
    if (!order) return;
    int row = 0;
    for (const money::DocumentDue& d : m_cash.documentsOf(order)) {
        m_documents->insertRow(row);
        setRow(m_documents, row,
               {QString::number(d.code), d.date.toString(QStringLiteral("dd.MM.yyyy")), platform::moneyText(d.sum), platform::moneyText(d.paid), platform::moneyText(d.debt)}, d.code,
               {0, 2, 3, 4});
        // A debt is shown in red only above 0.01, so leftovers from rounding are not marked.
        if (d.debt > 0.01) m_documents->item(row, 4)->setForeground(Qt::red);
        if (d.code == keepDocument) m_documents->setCurrentCell(row, 0);
        ++row;
    }
    m_documents->resizeColumnsToContents();
    row = 0;
    for (const money::ClientPayment& p : m_cash.clientPayments(order)) {
        m_payments->insertRow(row);
        // The row carries the payment's own code while its first column shows the order number.
        setRow(m_payments, row, {QString::number(p.order), p.date.toString(QStringLiteral("dd.MM.yyyy")), platform::moneyText(p.sum)}, p.code, {0, 2});
        ++row;
    }
}

bool CashWindow::saveDetails()
{
    const qint64 order = currentOrder();
    // Nothing is written while the window is filling itself, when there is no order, or when the
    // panel is disabled, meaning the order is closed or not dated today.
    if (m_loading || !order || !m_panel->isEnabled()) return false;
    bool written = false;
    bool ok = false;
    // The sum is parsed like CashDeskQuestions::orderSum, so both "1,5" and "1.5" give 1.5.
    const double sum = QLocale::c().toDouble(m_sum->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok) {
        m_rules.prompt.warn(platform::kMessageCaption, QStringLiteral("Сумма ордера должна быть числом."));
    } else if (std::abs(sum - m_info.sum) >= 0.005) {
        written = m_cash.setSum(order, sum);
    }
    const money::OrderDetails typed{.ground = m_ground->toPlainText(),
                                    .attachment = m_attachment->text(),
                                    .analytic = m_analytic->text(),
                                    .debit = m_debit->text(),
                                    .credit = m_credit->text(),
                                    .purpose = m_purpose->text().toLongLong()};
    // setDetails is placed on the left of `||`, so it always runs even when the sum was already
    // written.
    written = m_cash.setDetails(order, typed) || written;
    // What was written shows again; the lists stand where they were.
    if (written) m_info = m_cash.info(order);
    return written;
}

void CashWindow::newOrder()
{
    // The previous order's edits are saved before the new order takes the current row.
    saveDetails();
    const qint64 code = m_cash.createAsked();
    if (!code) return;
    // The new order shows whatever its date: the period filter goes off.
    m_loading = true;
    m_byDate->setChecked(false);
    m_loading = false;
    reload();
    // The new order is selected after the reload, because reload reselects the previously current
    // order.
    selectOrder(code);
    m_sum->setFocus();
}

void CashWindow::payIntoDocuments()
{
    // The document chosen in the list, read before anything can move it.
    const qint64 document = chosenDocument();
    saveDetails();
    const qint64 order = currentOrder();
    // mayPay decides whether this order can be paid into documents; if it cannot, the method stops
    // without asking anything.
    if (!order || !m_cash.mayPay(order)) return;
    const bool current = m_rules.prompt.askYesNo(
        QStringLiteral("Подтверждение"), QStringLiteral("[Да] - Оплатить текущую накладную, [Нет] - распределить оплаты по балансу накладных!"));
    // "Yes" pays the chosen document and needs one to be chosen; "No" spreads the payment by
    // document balance.
    if (current && !document) {
        m_rules.prompt.inform(platform::kMessageCaption, QStringLiteral("Выберите накладную в списке документов клиента."));
        return;
    }
    m_cash.payIntoDocuments(order, current ? money::CashOrders::PayMode::CurrentDocument : money::CashOrders::PayMode::ByBalance, document);
    reload();
}

void CashWindow::removeOrder()
{
    // The list is reloaded only when the removal reports success.
    if (const qint64 order = currentOrder(); order && m_cash.remove(order)) reload();
}

void CashWindow::closeByHand()
{
    if (m_orders->rowCount() == 0) return;
    const bool one = m_rules.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Текущая[Да]-ВСЕ ниже[Нет]?"));
    // "Yes" toggles only the current order; "No" toggles the current order and every order below
    // it.
    m_cash.toggleFinal(one ? QList<qint64>{currentOrder()} : ordersFromCurrent());
    reload();
}

void CashWindow::printOrder()
{
    // Saving first means the printed order includes what was just typed.
    saveDetails();
    const qint64 order = currentOrder();
    if (!order) return;
    print::PreparedForm form = print::cashOrderForm(m_cash.orderText(order));
    report::PreviewWindow::showModal(form.reports, this);
}

} // namespace lv::app
