/*
 * Two dialogs over money::Payments for one side, sales or the other, chosen by the setup: one
 * edits a single payment, the other lists the payments of a document and opens the first for its
 * current row. Every change goes through a Payments call, and a call that reports a change is
 * followed by a fresh read of the payment's info, so the shown text comes from the store. The
 * typed sum and note are written only by savePending, which runs before the payer, date,
 * recalculation and order buttons and on closing. The list starts locked, opens on the system
 * password and reloads when the payment history tables change.
 */
#include "money/ui/PaymentWindows.h"

#include "widgets/ScreenFit.h"
#include "widgets/ChangeFeed.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "report/ui/PreviewWindow.h"
#include "store/RecordByCode.h"
#include "store/Store.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace lv::app {

namespace {

bool sales(const PaymentWindowSetup& s)
{
    return s.side == money::PaymentSide::Sales;
}

// Two decimals, so 12.5 shows as "12.50".
QString money2(double v)
{
    return QString::number(v, 'f', 2);
}

// A directory in a drop-down list, by its code.
void fillDirectory(QComboBox* box, store::Store& s, store::TableKey table, store::FieldKey code, store::FieldKey nameField, qint64 current)
{
    // A blank first entry carries code 0; when the table is missing it is the only entry.
    box->addItem(QString(), 0);
    if (s.tableExists(table.db, table)) {
        store::View v(s, table.db, table);
        v.open();
        for (v.first(); !v.eof(); v.next()) box->addItem(v.asString(nameField).trimmed(), v.asInt(code));
    }
    // findData gives -1 for a code not in the list, which max turns into index 0. So an unknown
    // current code, say 7 absent from the table, shows the blank entry.
    box->setCurrentIndex(std::max(0, box->findData(current)));
}

} // namespace

PaymentWindow::PaymentWindow(const PaymentWindowSetup& setup, qint64 payment, QWidget* parent)
    : QDialog(parent), m_setup(setup), m_payments(setup.rules, setup.side, setup.questions), m_payment(payment)
{
    setWindowTitle(sales(setup) ? QStringLiteral("Плательщик по расходу") : QStringLiteral("Плательщик по приходу"));
    // Read before the widgets are built, since the directories, note and sum start from it;
    // showInfo reads it again at the end.
    m_info = m_payments.info(payment);
    store::Store& s = setup.rules.dm.store();

    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    auto* method = new QPushButton(QStringLiteral("Тип оплаты"), this);
    auto* person = new QPushButton(QStringLiteral("Через кого"), this);
    for (QPushButton* b : {method, person}) {
        b->setFlat(true);
        b->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    }
    connect(method, &QPushButton::clicked, this, &PaymentWindow::chooseMethod);
    connect(person, &QPushButton::clicked, this, &PaymentWindow::choosePerson);

    m_firm = new QComboBox(this);
    using R = store::keys::Rekviz;
    using D = store::keys::Section;
    fillDirectory(m_firm, s, R::table, R::KOD, R::NAME, m_info.firm);
    m_section = new QComboBox(this);
    fillDirectory(m_section, s, D::table, D::Kod, D::Name, m_info.section);
    m_note = new QPlainTextEdit(m_info.note, this);
    m_note->setMaximumHeight(70);
    m_sum = new QLineEdit(money2(m_info.sum), this);
    // activated fires only on the user's choice, so filling the box above writes nothing. A setter
    // that reports a change refreshes the text.
    connect(m_firm, &QComboBox::activated, this, [this] {
        if (m_payments.setFirm(m_payment, m_firm->currentData().toLongLong())) showInfo();
    });
    connect(m_section, &QComboBox::activated, this, [this] {
        if (m_payments.setSection(m_payment, m_section->currentData().toLongLong())) showInfo();
    });
    // The sum is saved when its editing ends; the note has no such signal and is saved only
    // through savePending.
    connect(m_sum, &QLineEdit::editingFinished, this, &PaymentWindow::savePending);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Фирма"), m_firm);
    form->addRow(QStringLiteral("Отдел/Секция"), m_section);
    form->addRow(QStringLiteral("Примечание"), m_note);
    form->addRow(QStringLiteral("Сумма оплаты"), m_sum);

    auto* payer = new QPushButton(QStringLiteral("Плательщик"), this);
    auto* date = new QPushButton(QStringLiteral("Дата оплаты"), this);
    auto* recalc = new QPushButton(QStringLiteral("$"), this);
    recalc->setToolTip(QStringLiteral("Пересчет"));
    auto* order = new QPushButton(sales(setup) ? QStringLiteral("П/Ордер") : QStringLiteral("Р/Ордер"), this);
    auto* exit = new QPushButton(QStringLiteral("&Выход"), this);
    // Each of these first stores the typed sum and note, so the chooser, recalculation or printed
    // order works from what is on screen.
    connect(payer, &QPushButton::clicked, this, [this] {
        savePending();
        if (m_payments.choosePayer(m_payment)) showInfo();
    });
    connect(date, &QPushButton::clicked, this, [this] {
        savePending();
        if (m_payments.chooseDate(m_payment)) showInfo();
    });
    connect(recalc, &QPushButton::clicked, this, [this] {
        savePending();
        // Recalculation goes by the payment's document, not by the payment.
        if (m_payments.recalculate(m_info.document)) showInfo();
    });
    connect(order, &QPushButton::clicked, this, [this] {
        savePending();
        print::PreparedForm form = print::cashOrderForm(m_payments.orderOf(m_payment));
        report::PreviewWindow::showModal(form.reports, this);
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    // With autoDefault off, Enter in a field never presses one of these five.
    for (QPushButton* b : {payer, date, recalc, order, exit}) b->setAutoDefault(false);

    auto* choices = new QHBoxLayout;
    choices->addWidget(method);
    choices->addWidget(person);
    choices->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {payer, date, recalc, order}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(choices);
    layout->addLayout(form);
    layout->addLayout(buttons);
    showInfo();
}

void PaymentWindow::showInfo()
{
    m_info = m_payments.info(m_payment);
    const QString docWord = sales(m_setup) ? QStringLiteral("счета") : QStringLiteral("документа");
    // Each arg call fills the lowest markers left. The first two fill %1 and %2, and the
    // three-string call fills %3, %4 and both %5. Then come %6, and finally %7 to %13. For sales
    // the two %5 give "Код счета" and "№ счета".
    m_text->setText(QStringLiteral("Код истории: %1\nКод плательщика> %2   %3 %4\nКод %5: %6   № %5: %7\n"
                                   "Сумма по счету: %8   Оплачено всего: %9   Баланс по счету: %10\n"
                                   "Дата оплаты: %11   Тип оплаты: %12   Через кого: %13")
                        .arg(m_info.code)
                        .arg(m_info.payer)
                        .arg(m_info.payerType, m_info.payerName, docWord)
                        .arg(m_info.document)
                        .arg(m_info.documentNumber, money2(m_info.due), money2(m_info.paid), money2(m_info.balance),
                             m_info.date.toString(QStringLiteral("dd.MM.yyyy")), m_info.methodName, m_info.personName));
}

void PaymentWindow::savePending()
{
    bool ok = false;
    // A comma is taken as the decimal point, so "12,5" reads as 12.5 whatever the locale.
    const double sum = QLocale::c().toDouble(m_sum->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    // Text that is not a number is refused with a warning, and the stored sum is put back.
    if (!ok) {
        m_setup.rules.prompt.warn(QStringLiteral("Сообщение"), QStringLiteral("Сумма оплаты должна быть числом."));
        m_sum->setText(money2(m_info.sum));
    } else if (std::abs(sum - m_info.sum) >= 0.005) {
        m_payments.setSum(m_payment, sum);
    }
    if (m_note->toPlainText() != m_info.note) m_payments.setNote(m_payment, m_note->toPlainText());
    showInfo();
    // Rewritten from the reread info, so the field shows the stored sum in two-decimal form,
    // "100.00" in the case above.
    m_sum->setText(money2(m_info.sum));
}

// Exit's accept, Esc and closing the window all pass through done, so edits still in the fields
// are stored first. A bad sum still warns, and the dialog still closes.
void PaymentWindow::done(int result)
{
    savePending();
    QDialog::done(result);
}

void PaymentWindow::chooseMethod()
{
    // Unlike the payer and date buttons, these don't store typed text first. showInfo leaves the
    // fields alone, so the text stays there until saved.
    if (m_payments.chooseMethod(m_payment)) showInfo();
}

void PaymentWindow::choosePerson()
{
    if (m_payments.choosePerson(m_payment)) showInfo();
}

PaymentListWindow::PaymentListWindow(const PaymentWindowSetup& setup, qint64 document, QWidget* parent)
    : QDialog(parent), m_setup(setup), m_payments(setup.rules, setup.side, setup.questions), m_document(document)
{
    setWindowTitle(sales(setup) ? QStringLiteral("История платежа") : QStringLiteral("История платежа прихода"));
    auto* menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("Открыть"), this, &PaymentListWindow::unlock);
    menu->addAction(QStringLiteral("Закрыть"), this, &PaymentListWindow::lock);

    // Every cell carries the payment code in Qt::UserRole; currentPayment reads it from column 0.
    m_grid = new QTableWidget(0, 6, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Код счета"), QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Сумма"),
                                       QStringLiteral("Содержание"), QStringLiteral("Оператор")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_payer = new QLabel(this);
    m_details = new QPushButton(QStringLiteral("Подробнее"), this);
    m_delete = new QPushButton(QStringLiteral("Удалить"), this);
    auto* exit = new QPushButton(QStringLiteral("&Выход"), this);
    connect(m_grid, &QTableWidget::currentCellChanged, this, &PaymentListWindow::updateButtons);
    connect(m_details, &QPushButton::clicked, this, [this] {
        const qint64 payment = currentPayment();
        // Nothing opens without a current row or when mayOpen refuses. The list is read again
        // after the details dialog closes, since that dialog may have changed the payment.
        if (!payment || !m_payments.mayOpen(payment)) return;
        PaymentWindow w(m_setup, payment, this);
        w.exec();
        reload();
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // Only a removal that Payments reports as done reloads the list.
        if (const qint64 payment = currentPayment(); payment && m_payments.remove(payment)) reload();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_details);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_payer);
    layout->addLayout(buttons);
    lv::app::fitToScreen(*this, {720, 380});
    reload();
    // Each list opens locked, with its two buttons off until unlock succeeds.
    lock();
    store::Store& s = m_setup.rules.dm.store();
    // Any reported change to the existing HISTORY and HISTORYP tables reloads the list, whoever
    // made it.
    m_shown = std::make_unique<ChangeSubscription>(s, this, existingTables(s, store::Db::RedoRazuSpider, {"HISTORY", "HISTORYP"}),
                                                   [this](const std::vector<TableChange>&) { reload(); });
}

PaymentListWindow::~PaymentListWindow() = default;

void PaymentListWindow::reload()
{
    // The current payment is kept by code; if it is gone, the first row becomes current.
    const qint64 keep = currentPayment();
    const QList<qint64> codes = m_payments.paymentsOf(m_document);
    // Resizing to the code count drops the extra rows of a longer earlier list.
    m_grid->setRowCount(int(codes.size()));
    store::Store& s = m_setup.rules.dm.store();
    using U = store::keys::User;
    int row = 0, current = 0;
    for (qint64 code : codes) {
        const money::PaymentInfo i = m_payments.info(code);
        QString operatorName;
        // The operator name stays blank when the user table is missing or has no such code.
        if (s.tableExists(U::table.db, U::table)) {
            store::RecordByCode user(s, U::table, U::Kod, i.operatorCode);
            if (user.found()) operatorName = user.view.asString(U::Name);
        }
        // The time column is left empty.
        const QStringList cells{QString::number(i.document), i.date.toString(QStringLiteral("dd.MM.yyyy")), QString(), money2(i.sum),
                                i.note, operatorName};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setData(Qt::UserRole, code);
            if (c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(row, c, item);
        }
        if (code == keep) current = row;
        ++row;
    }
    if (!codes.isEmpty()) {
        m_grid->setCurrentCell(current, 0);
        // The payer line is set only here, from the payment current after the reload; moving to
        // another row does not change it.
        const money::PaymentInfo i = m_payments.info(codes[current]);
        m_payer->setText(QStringLiteral("Наименование плательщика: %1   Код плательщика: %2   %3").arg(i.payerName).arg(i.payer).arg(i.payerType));
    } else {
        m_payer->clear();
    }
    updateButtons();
}

qint64 PaymentListWindow::currentPayment() const
{
    const QTableWidgetItem* item = m_grid->currentRow() >= 0 ? m_grid->item(m_grid->currentRow(), 0) : nullptr;
    // 0 when no row is current, as with an empty list.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void PaymentListWindow::updateButtons()
{
    // Moving to another payment keeps a locked list locked.
    const bool on = m_unlocked && m_grid->rowCount() > 0;
    // Both buttons need the list unlocked and at least one row.
    m_details->setEnabled(on);
    m_delete->setEnabled(on);
}

void PaymentListWindow::unlock()
{
    // A wrong password changes nothing and says nothing.
    if (!m_payments.unlockList()) return;
    m_unlocked = true;
    updateButtons();
}

void PaymentListWindow::lock()
{
    // Locking only switches the buttons off; the rows stay shown.
    m_unlocked = false;
    updateButtons();
}

} // namespace lv::app
