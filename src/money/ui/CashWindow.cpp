#include "money/ui/CashWindow.h"

#include "money/Records.h"

#include "config/Settings.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "money/CashBook.h"
#include "money/CashLists.h"
#include "platform/Money.h"
#include "platform/Clock.h"
#include "print/CashOrderForms.h"
#include "report/ui/PreviewWindow.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/query/Query.h"
#include "widgets/Choosers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>

namespace lv::app {

namespace {

const QString kMessage = QStringLiteral("Сообщение");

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

void setRow(QTableWidget* t, int row, const QStringList& cells, qint64 code, const QList<int>& numeric = {})
{
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        item->setData(Qt::UserRole, code);
        if (numeric.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(row, c, item);
    }
}

QString money(double v)
{
    return QString::number(v, 'f', 2);
}


} // namespace

CashWindow::CashWindow(const CashWindowSetup& setup, QWidget* parent) : QDialog(parent), m_setup(setup), m_cash(setup.rules)
{
    setWindowTitle(QStringLiteral("Касса"));
    auto* menu = new QMenuBar(this);
    QMenu* service = menu->addMenu(QStringLiteral("Сервис"));
    service->addAction(QStringLiteral("Загрузить приходные ордера из оплат по расходу товара свернутые по документам до клиента на текущую дату"),
                       this, [this] {
                           m_cash.generateFromPayments(true, platform::Clock::today());
                           reload();
                       });
    service->addAction(QStringLiteral("Загрузить расходные ордера из оплат по приходу товара свернутые по документам до клиента на текущую дату"),
                       this, [this] {
                           m_cash.generateFromPayments(false, platform::Clock::today());
                           reload();
                       });
    service->addAction(QStringLiteral("Удалить приходные ордера на текущую дату"), this, [this] {
        m_cash.deleteToday(ordersFromCurrent(), true);
        reload();
    });
    service->addAction(QStringLiteral("Удалить расходные ордера на текущую дату"), this, [this] {
        m_cash.deleteToday(ordersFromCurrent(), false);
        reload();
    });
    QMenu* reports = menu->addMenu(QStringLiteral("Отчеты"));
    const std::pair<const char*, money::CashBookForm> books[] = {{"Кассовый лист", money::CashBookForm::Sheet},
                                                                 {"Кассовая книга", money::CashBookForm::Book},
                                                                 {"Отчёт кассира", money::CashBookForm::CashierReport}};
    for (const auto& [caption, kind] : books)
        reports->addAction(QString::fromUtf8(caption), this, [this, kind] {
            const std::vector<money::CashBookPage> pages = money::cashBookPages(m_setup.rules, kind, m_from->date(), m_to->date());
            if (pages.empty() || std::all_of(pages.begin(), pages.end(), [](const money::CashBookPage& p) { return p.lines.empty(); })) {
                m_setup.rules.prompt.inform(kMessage, QStringLiteral("За период нет кассовых ордеров."));
                return;
            }
            print::PreparedForm form = money::cashBookReport(pages);
            report::PreviewWindow::showModal(form.reports, this);
        });
    auto turnover = [this](bool person) {
        const qint64 order = currentOrder();
        const money::OrderInfo i = order ? m_cash.info(order) : money::OrderInfo{};
        if (person ? i.person == 0 : i.client == 0) {
            m_setup.rules.prompt.inform(kMessage, person ? QStringLiteral("У текущего ордера нет подотчетного лица.")
                                                         : QStringLiteral("У текущего ордера нет клиента."));
            return;
        }
        const money::CashBookPage page = person ? money::personTurnover(m_setup.rules, i.person, m_from->date(), m_to->date())
                                                : money::clientTurnover(m_setup.rules, i.client, m_from->date(), m_to->date());
        if (page.lines.empty()) {
            m_setup.rules.prompt.inform(kMessage, QStringLiteral("За период нет ордеров."));
            return;
        }
        print::PreparedForm form = money::cashBookReport({page});
        report::PreviewWindow::showModal(form.reports, this);
    };
    reports->addAction(QStringLiteral("Оборотная ведомость по подотчетнику"), this, [turnover] { turnover(true); });
    reports->addAction(QStringLiteral("Оборотная ведомость по фирме"), this, [turnover] { turnover(false); });
    QMenu* advance = menu->addMenu(QStringLiteral("Авансовые отчеты"));
    advance->addAction(QStringLiteral("Работа с подотчетниками"), this, [this] {
        if (m_setup.openAdvanceReports) m_setup.openAdvanceReports(this);
        else m_setup.rules.prompt.inform(kMessage, QStringLiteral("Работа с подотчетными лицами будет доступна в следующей версии программы."));
    });

    // The period.
    m_from = new QDateEdit(platform::Clock::today(), this);
    m_to = new QDateEdit(platform::Clock::today(), this);
    m_from->setObjectName(QStringLiteral("DateTimePickerBegin"));
    m_to->setObjectName(QStringLiteral("DateTimePickerEnd"));
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        connect(d, &QDateEdit::dateChanged, this, &CashWindow::reload);
    }
    m_byDate = new QCheckBox(QStringLiteral("Фильтр по дате"), this);
    m_byDate->setObjectName(QStringLiteral("CheckBox1"));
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
    m_debit = new QLineEdit(m_panel);
    m_credit = new QLineEdit(m_panel);
    auto* form = new QFormLayout(m_panel);
    form->addRow(QStringLiteral("Сумма"), m_sum);
    form->addRow(QStringLiteral("Основание"), m_ground);
    form->addRow(QStringLiteral("Приложение"), m_attachment);
    form->addRow(QStringLiteral("Код аналитического учёта"), m_analytic);
    form->addRow(QStringLiteral("Код целевого назначения"), m_purpose);
    auto* accounts = new QHBoxLayout;
    accounts->addWidget(new QLabel(QStringLiteral("DT"), m_panel));
    accounts->addWidget(m_debit);
    accounts->addWidget(new QLabel(QStringLiteral("KT"), m_panel));
    accounts->addWidget(m_credit);
    form->addRow(QStringLiteral("[ Бухгалтерские проводки ]"), accounts);
    for (QLineEdit* e : {m_sum, m_attachment, m_analytic, m_purpose, m_debit, m_credit})
        connect(e, &QLineEdit::editingFinished, this, &CashWindow::saveDetails);

    auto button = [this](const QString& caption, const std::function<void()>& run) {
        auto* b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        if (run) connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    auto chooseInto = [this](const char* field, const std::function<std::optional<qint64>()>& choose) {
        saveDetails();
        const qint64 order = currentOrder();
        if (!order) return;
        if (const auto chosen = choose(); chosen && m_cash.update(order, {{QLatin1String(field), *chosen}})) showOrder();
    };
    auto* groundButton = button(QStringLiteral("Основание"), [this] {
        saveDetails();
        const qint64 order = currentOrder();
        store::Store& s = m_setup.rules.dm.store();
        if (!order || !s.tableExists(store::Db::Account, QStringLiteral("FLOW"))) return;
        store::View flow(s, store::Db::Account, QStringLiteral("FLOW"));
        flow.open();
        const auto chosen = chooseRecord(flow, QStringLiteral("Основание"), QStringLiteral("Name"), m_info.article, this);
        if (!chosen || !flow.locate(QStringLiteral("Kod"), *chosen)) return;
        const QString ground = (m_info.ground.trimmed() + QLatin1Char(' ') + flow.asString(QStringLiteral("Name"))).trimmed();
        if (m_cash.update(order, {{QStringLiteral("Kod_Osnovanie"), *chosen}, {QStringLiteral("Osnovanie"), ground}})) showOrder();
    });
    auto* clientButton = button(QStringLiteral("Клиент"), [this, chooseInto] {
        chooseInto("Kod_Klient", [this]() -> std::optional<qint64> {
            store::View* clients = m_setup.rules.dm.find(QStringLiteral("Klient_"));
            return clients && clients->isOpen() ? chooseClient(*clients, m_info.client, this) : std::nullopt;
        });
    });
    auto* personButton = button(QStringLiteral("Через кого"), [this, chooseInto] {
        chooseInto("FromFIO", [this]() -> std::optional<qint64> {
            store::Store& s = m_setup.rules.dm.store();
            if (!s.tableExists(store::Db::BuhOVR, QStringLiteral("SPRCIVIL"))) return std::nullopt;
            store::View people(s, store::Db::BuhOVR, QStringLiteral("SPRCIVIL"));
            people.open();
            return chooseRecord(people, QStringLiteral("Через кого"), QStringLiteral("Surname_Fam"), m_info.person, this);
        });
    });
    auto* number = button(QStringLiteral("Номер"), [this] {
        saveDetails();
        if (const qint64 order = currentOrder(); order && m_cash.renumber(order)) reload();
    });
    number->setToolTip(QStringLiteral("Создать № документа"));
    m_pay = button(QStringLiteral("В накладные >>"), [this] { payIntoDocuments(); });
    auto* add = button(QStringLiteral("+"), [this] { newOrder(); });
    auto* print = button(QStringLiteral("Ордер"), [this] { printOrder(); });
    m_delete = button(QStringLiteral("Удалить"), [this] { removeOrder(); });
    m_close = button(QStringLiteral("X"), [this] { closeByHand(); });
    auto* lockX = button(QStringLiteral("x"), [this] {
        if (m_orders->rowCount() == 0) return;
        if (m_close->isEnabled()) m_close->setEnabled(false);
        else if (m_setup.askSupervisor && m_setup.askSupervisor()) m_close->setEnabled(true);
    });
    auto* byClient = button(QStringLiteral("]...["), {});
    byClient->setToolTip(QStringLiteral("суммировать по клиенту"));
    connect(byClient, &QPushButton::clicked, this, [byClient] {
        byClient->setText(byClient->text() == QLatin1String("]...[") ? QStringLiteral("[.]") : QStringLiteral("]...["));
    });
    auto* list = button(QStringLiteral("Отчет"), [this, byClient] {
        const money::CashList kind = byClient->text() == QLatin1String("[.]") ? money::CashList::ByClient : money::CashList::ByPerson;
        print::PreparedForm form = money::cashList(m_setup.rules, kind, m_from->date(), m_to->date());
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
    resize(1100, 720);
    reload();
}

qint64 CashWindow::currentOrder() const
{
    const int row = m_orders->currentRow();
    const QTableWidgetItem* item = row >= 0 ? m_orders->item(row, 0) : nullptr;
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void CashWindow::setPeriod(const QDate& from, const QDate& to)
{
    m_loading = true;
    m_from->setDate(from);
    m_to->setDate(to);
    m_loading = false;
    reload();
}

QList<qint64> CashWindow::ordersFromCurrent() const
{
    QList<qint64> out;
    for (int row = std::max(0, m_orders->currentRow()); row < m_orders->rowCount(); ++row)
        out << m_orders->item(row, 0)->data(Qt::UserRole).toLongLong();
    return out;
}

void CashWindow::reload()
{
    if (m_loading) return;
    const qint64 keep = currentOrder();
    store::Store& s = m_setup.rules.dm.store();
    const QHash<qint64, QString> clients = money::namesByCode(s, store::Db::Basa, "KLIENT_", QStringLiteral("NAME"));
    const QHash<qint64, QString> people = money::namesByCode(s, store::Db::BuhOVR, "SPRCIVIL", QStringLiteral("Surname_Fam, Name, Patronymic_Otch"));
    QString sql = QStringLiteral("SELECT Kod, PlusMinus, N_Dok, Data, Summa, TipFirmPiepl, Kod_Klient, FromFIO FROM \"DokKassa.DB\"");
    if (m_byDate->isChecked()) sql += QStringLiteral(" WHERE (Data>=:B) and (Data<=:E)");
    sql += QStringLiteral(" ORDER BY Data, Kod");
    store::Query q(s, store::Db::BuhOVR, sql);
    if (m_byDate->isChecked()) {
        q.setParam(QStringLiteral("B"), m_from->date());
        q.setParam(QStringLiteral("E"), m_to->date());
    }
    q.open();
    m_loading = true;
    m_orders->setRowCount(0);
    int row = 0, current = -1;
    for (q.first(); !q.eof(); q.next()) {
        const qint64 code = q.asInt(QStringLiteral("Kod"));
        const bool firm = store::toBool(q.value(QStringLiteral("TipFirmPiepl")));
        m_orders->insertRow(row);
        setRow(m_orders, row,
               {store::toBool(q.value(QStringLiteral("PlusMinus"))) ? QStringLiteral("+") : QStringLiteral("-"),
                QString::number(q.asInt(QStringLiteral("N_Dok"))), store::toDate(q.value(QStringLiteral("Data"))).toString(QStringLiteral("dd.MM.yyyy")),
                money(q.asDouble(QStringLiteral("Summa"))),
                firm ? clients.value(q.asInt(QStringLiteral("Kod_Klient"))) : people.value(q.asInt(QStringLiteral("FromFIO"))),
                QString::number(code)},
               code, {1, 3, 5});
        if (code == keep) current = row;
        ++row;
    }
    if (row > 0) m_orders->setCurrentCell(current >= 0 ? current : row - 1, 0);
    m_orders->resizeColumnsToContents();
    m_loading = false;
    showOrder();
}

void CashWindow::showOrder()
{
    const qint64 order = currentOrder();
    m_info = order ? m_cash.info(order) : money::OrderInfo{};
    m_loading = true;
    m_sum->setText(order ? money(m_info.sum) : QString());
    m_ground->setPlainText(m_info.ground);
    m_attachment->setText(m_info.attachment);
    m_analytic->setText(m_info.analytic);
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
    m_panel->setEnabled(editable && m_info.date == platform::Clock::today());
    m_delete->setEnabled(editable);
    m_pay->setEnabled(editable && m_info.firm);

    // The client's documents and the payments made to them.
    m_documents->setRowCount(0);
    m_payments->setRowCount(0);
    if (!order || m_info.client == 0) return;
    store::Store& s = m_setup.rules.dm.store();
    const char* documents = m_info.incoming ? "NAKLAD" : "DOK";
    const char* due = m_info.incoming ? "SumSkid" : "SUM_Sertifikat";
    store::View d(s, store::Db::RedoRazuSpider, QLatin1String(documents));
    d.setIndexFieldNames(QStringLiteral("Kod_Klienta;Kod"));
    d.setRange({m_info.client}, {m_info.client});
    d.open();
    int row = 0;
    for (d.first(); !d.eof(); d.next(), ++row) {
        const double sum = d.asDouble(QLatin1String(due)), paid = d.asDouble(QStringLiteral("Payment"));
        const double debt = platform::roundMoney(sum - paid);
        m_documents->insertRow(row);
        setRow(m_documents, row,
               {QString::number(d.asInt(QStringLiteral("Kod"))), d.value(QStringLiteral("Data")).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                money(sum), money(paid), money(debt)},
               d.asInt(QStringLiteral("Kod")), {0, 2, 3, 4});
        if (debt > 0.01) m_documents->item(row, 4)->setForeground(Qt::red);
    }
    m_documents->resizeColumnsToContents();
    store::View p(s, store::Db::RedoRazuSpider, QLatin1String(m_info.incoming ? "HISTORYP" : "HISTORY"));
    p.setIndexFieldNames(QStringLiteral("KOD_PLAT;KOD"));
    p.setRange({m_info.client}, {m_info.client});
    p.open();
    row = 0;
    for (p.first(); !p.eof(); p.next(), ++row) {
        m_payments->insertRow(row);
        setRow(m_payments, row,
               {QString::number(p.asInt(QStringLiteral("KodOrder"))), p.value(QStringLiteral("DATA")).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                money(p.asDouble(QStringLiteral("SUM")))},
               p.asInt(QStringLiteral("KOD")), {0, 2});
    }
}

void CashWindow::saveDetails()
{
    const qint64 order = currentOrder();
    if (m_loading || !order || !m_panel->isEnabled()) return;
    bool ok = false;
    const double sum = QLocale::c().toDouble(m_sum->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok) {
        m_setup.rules.prompt.warn(kMessage, QStringLiteral("Сумма ордера должна быть числом."));
    } else if (std::abs(sum - m_info.sum) >= 0.005) {
        m_cash.setSum(order, sum);
    }
    QVariantHash changed;
    auto text = [&](const char* field, const QString& now, const QString& before) {
        if (now != before) changed.insert(QLatin1String(field), now);
    };
    text("Osnovanie", m_ground->toPlainText(), m_info.ground);
    text("Prilogenie", m_attachment->text(), m_info.attachment);
    text("Kod_Analit", m_analytic->text(), m_info.analytic);
    text("DT", m_debit->text(), m_info.debit);
    text("KT", m_credit->text(), m_info.credit);
    if (m_purpose->text().toLongLong() != m_info.purpose) changed.insert(QStringLiteral("Shifr_CN"), m_purpose->text().toLongLong());
    if (!changed.isEmpty()) m_cash.update(order, changed);
    const int row = m_orders->currentRow();
    reload();
    if (row >= 0 && row < m_orders->rowCount()) m_orders->setCurrentCell(row, 0);
}

void CashWindow::newOrder()
{
    saveDetails();
    store::rules::RuleContext& ctx = m_setup.rules;
    money::NewOrder o;
    o.incoming = ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Приходный ордер - [Да], расходный - [Нет]!"));
    o.firm = ctx.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Фирма - [Да], подотчетное лицо - [Нет]!"));
    // The client, and for a person's order the person: a cancelled choice makes no order.
    store::View* clients = ctx.dm.find(QStringLiteral("Klient_"));
    const std::optional<qint64> client = clients && clients->isOpen() ? chooseClient(*clients, 0, this) : std::nullopt;
    if (!client || *client <= 0) return;
    o.client = *client;
    if (!o.firm) {
        store::Store& s = ctx.dm.store();
        if (!s.tableExists(store::Db::BuhOVR, QStringLiteral("SPRCIVIL"))) return;
        store::View people(s, store::Db::BuhOVR, QStringLiteral("SPRCIVIL"));
        people.open();
        const auto person = chooseRecord(people, QStringLiteral("Через кого"), QStringLiteral("Surname_Fam"), 0, this);
        if (!person || *person <= 0) return;
        o.person = *person;
    }
    const qint64 code = m_cash.create(o);
    if (!code) return;
    // The new order shows whatever its date: the period filter goes off.
    m_loading = true;
    m_byDate->setChecked(false);
    m_loading = false;
    reload();
    for (int row = 0; row < m_orders->rowCount(); ++row)
        if (m_orders->item(row, 0)->data(Qt::UserRole).toLongLong() == code) m_orders->setCurrentCell(row, 0);
    m_sum->setFocus();
}

void CashWindow::payIntoDocuments()
{
    saveDetails();
    const qint64 order = currentOrder();
    if (!order || !m_cash.mayPay(order)) return;
    const bool current = m_setup.rules.prompt.askYesNo(
        QStringLiteral("Подтверждение"), QStringLiteral("[Да] - Оплатить текущую накладную, [Нет] - распределить оплаты по балансу накладных!"));
    qint64 document = 0;
    if (current) {
        const int row = m_documents->currentRow();
        if (row < 0) {
            m_setup.rules.prompt.inform(kMessage, QStringLiteral("Выберите накладную в списке документов клиента."));
            return;
        }
        document = m_documents->item(row, 0)->data(Qt::UserRole).toLongLong();
    }
    m_cash.payIntoDocuments(order, current ? money::CashOrders::PayMode::CurrentDocument : money::CashOrders::PayMode::ByBalance, document);
    reload();
}

void CashWindow::removeOrder()
{
    if (const qint64 order = currentOrder(); order && m_cash.remove(order)) reload();
}

void CashWindow::closeByHand()
{
    if (m_orders->rowCount() == 0) return;
    const bool one = m_setup.rules.prompt.askYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Текущая[Да]-ВСЕ ниже[Нет]?"));
    const QList<qint64> orders = one ? QList<qint64>{currentOrder()} : ordersFromCurrent();
    // Other cashiers' orders among them change only with the system password.
    bool others = false;
    for (qint64 o : orders) others = others || m_cash.info(o).cashier != m_setup.rules.userCode();
    const bool supervisor = others && m_setup.askSupervisor && m_setup.askSupervisor();
    m_cash.toggleFinal(orders, supervisor);
    reload();
}

void CashWindow::printOrder()
{
    saveDetails();
    const qint64 order = currentOrder();
    if (!order) return;
    print::PreparedForm form = print::cashOrderForm(m_cash.orderText(order));
    report::PreviewWindow::showModal(form.reports, this);
}

} // namespace lv::app
