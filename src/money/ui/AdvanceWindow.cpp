/*
 * Builds the modal window of accountable persons and their advance reports: a persons page with a
 * card editor, and a reports page whose report list feeds a front side, a back side of expense
 * lines and a tab of cash orders. Selection flows downward: loadPersons ends in personChanged,
 * which calls loadReports, which calls reportChanged (and through it loadLines and lineChanged)
 * and then loadOrders. Every table row carries its record's code in Qt::UserRole of its first
 * cell, so the current* methods read codes from the tables, not from views. Writes go through
 * m_reports or money::savePerson and are followed by a reload that reselects a code. m_loading is
 * raised during each refill so that the currentCellChanged signals fired by clearing and refilling
 * a table do not rerun the change handlers halfway.
 */
#include "money/AdvanceReports.h"
#include "money/ui/AdvanceWindow.h"
#include "firm/ui/AccountCodeBox.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "money/AccountablePersons.h"
#include "money/AdvanceReportForm.h"
#include "platform/Money.h"
#include "platform/Clock.h"
#include "report/ui/PreviewWindow.h"
#include "store/RecordByCode.h"
#include "store/Store.h"
#include "stock/ReferenceBooks.h"
#include "stock/ui/ReferenceBookWindow.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/Choosers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <tuple>

namespace lv::money {

namespace {

using store::Db;
using A = store::keys::AvansKXO;
using D = store::keys::Document;
using O = store::keys::DokKassa;
using S = store::keys::SprCivil;

// An invalid date gives an empty cell, and every date in the tables and the person header goes
// through this one dd.MM.yyyy format.
QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// Every list of the window is built here as read-only with whole-row single selection, so
// currentRow names exactly one record for codeAt to read.
QTableWidget* table(QWidget* parent, const QStringList& headers)
{
    auto* t = new QTableWidget(0, headers.size(), parent);
    t->setHorizontalHeaderLabels(headers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// One row; the record's code rides on the first cell.
void addRow(QTableWidget* t, qint64 code, const QStringList& cells)
{
    // Rows are appended in the order callers read their view, so the table keeps the view's index
    // order.
    const int row = t->rowCount();
    t->insertRow(row);
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // Only column 0 holds the code, and codeAt and selectCode read it only there, so each
        // caller passes at least one cell.
        if (c == 0) item->setData(Qt::UserRole, code);
        t->setItem(row, c, item);
    }
}

qint64 codeAt(const QTableWidget* t)
{
    const int row = t->currentRow();
    // With no current row (an empty table, or the -1 set by "Новый") this gives 0, which every
    // caller treats as nothing chosen.
    return row >= 0 && t->item(row, 0) ? t->item(row, 0)->data(Qt::UserRole).toLongLong() : 0;
}

void selectCode(QTableWidget* t, qint64 code)
{
    // Linear search by code. When the code is gone (a deleted record, or 0 on a first load) the
    // first row becomes current instead, and an empty table is left with no current row.
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->item(r, 0)->data(Qt::UserRole).toLongLong() == code) {
            t->setCurrentCell(r, 0);
            return;
        }
    if (t->rowCount() > 0) t->setCurrentCell(0, 0);
}

// The minimum date stands for "no date": setSpecialValueText shows a blank when the value equals
// the minimum, and shownDate and showDate translate that minimum to and from an invalid QDate.
QDateEdit* dateEdit(QWidget* parent)
{
    auto* d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setSpecialValueText(QStringLiteral(" "));
    // 01.01.1900 is the blank, so that date typed by hand reads back through shownDate as no date.
    d->setMinimumDate(QDate(1900, 1, 1));
    return d;
}

// Money editor with two decimals and no arrows; it accepts negative sums down to -999999999.99,
// and QDoubleSpinBox clamps anything typed past the range.
QDoubleSpinBox* sumEdit(QWidget* parent)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setRange(-999999999.99, 999999999.99);
    s->setDecimals(2);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    return s;
}

// The blank minimum comes back as an invalid QDate, which is what gets written for an empty date
// field.
QDate shownDate(const QDateEdit* d) { return d->date() == d->minimumDate() ? QDate() : d->date(); }
// An invalid date is shown as the minimum, that is, as the blank special text.
void showDate(QDateEdit* d, const QDate& v) { d->setDate(v.isValid() ? v : d->minimumDate()); }

// The card's captions by field.
struct CardField {
    // Pairs a person field with its caption; kCardText fixes both the order of the card's text
    // rows and which fields savePerson takes from line edits.
    store::FieldKey field;
    const char* caption;
};
// Nine text rows in form order; Num_Dok and Otdel are edited as text here, and savePerson turns
// them into numbers before writing.
constexpr CardField kCardText[] = {
    {S::Surname_Fam, "Фамилия:"}, {S::Name, "Имя:"},          {S::Patronymic_Otch, "Отчество:"}, {S::Telephone, "Телефон:"},
    {S::INN, "ИНН:"},             {S::Series_Dok, "Серия док.:"}, {S::Num_Dok, "№ док.:"},     {S::Given_Dok, "Выдан:"},
    {S::Otdel, "Отдел:"},
};

} // namespace

// Both pages are built first, then the balance panel under them, and only then loadPersons runs,
// so every widget the load chain touches already exists when personChanged first runs.
AdvanceWindow::AdvanceWindow(store::rules::RuleContext& rules, MoneyQuestions& questions, QWidget* parent)
    : QDialog(parent), m_rules(rules), m_reports(rules, questions)
{
    setWindowTitle(QStringLiteral("Подотчетные лица"));
    auto* top = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    auto* persons = new QWidget(m_pages);
    auto* reports = new QWidget(m_pages);
    buildPersonsPage(persons);
    buildReportsPage(reports);
    m_pages->addTab(persons, QStringLiteral("Сотрудники"));
    m_pages->addTab(reports, QStringLiteral("Авансовые отчеты"));
    top->addWidget(m_pages, 1);

    // The balance panel, under both pages.
    auto* panel = new QHBoxLayout;
    m_received = new QLabel(this);
    m_spent = new QLabel(this);
    m_rest = new QLabel(this);
    m_opening = sumEdit(this);
    m_opening->setToolTip(QStringLiteral("Остаток до отчета"));
    auto* balance = new QPushButton(QStringLiteral("Баланс"), this);
    auto* exit = new QPushButton(QStringLiteral("&Выход"), this);
    for (QLabel* l : {m_received, m_spent, m_rest}) {
        // Each total label is wide enough for a nine-digit sum with two decimals, so the panel
        // does not change its width as totals change.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("000000000.00")));
        l->setFrameShape(QFrame::StyledPanel);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    panel->addWidget(new QLabel(QStringLiteral("Остаток до отчета:"), this));
    panel->addWidget(m_opening);
    panel->addWidget(balance);
    panel->addSpacing(12);
    panel->addWidget(new QLabel(QStringLiteral("Получено:"), this));
    panel->addWidget(m_received);
    panel->addWidget(new QLabel(QStringLiteral("Израсходовано:"), this));
    panel->addWidget(m_spent);
    panel->addWidget(new QLabel(QStringLiteral("Остаток:"), this));
    panel->addWidget(m_rest);
    panel->addStretch(1);
    panel->addWidget(exit);
    top->addLayout(panel);
    // "Выход" only closes the dialog; nothing is saved on exit because every change in this window
    // is written when it is made.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(balance, &QPushButton::clicked, this, [this] {
        // The report list is reloaded, keeping the same report selected, only when
        // m_reports.balance returns true, so a refused balance leaves the panel as it was.
        if (const qint64 r = currentReport(); r && m_reports.balance(r)) loadReports(r);
    });
    // It does nothing while a reload is under way or when no report is current; since
    // editingFinished also fires when focus merely leaves the field, the stored value is checked
    // below.
    connect(m_opening, &QDoubleSpinBox::editingFinished, this, [this] {
        const qint64 r = currentReport();
        if (m_loading || !r) return;
        // Leaving the field unchanged writes nothing.
        store::RecordByCode stored(m_rules.dm.store(), A::table, A::Kod, r);
        // Both sides go through roundMoney before they are compared, so a difference that rounding
        // removes writes nothing.
        if (stored.found() &&
            platform::roundMoney(stored.view.asDouble(A::SumOstatokOpen)) == platform::roundMoney(m_opening->value()))
            return;
        // The rounded value becomes the report's SumOstatokOpen; the reload then shows whatever
        // totals setFields left in the record.
        m_reports.setFields(r, {{A::SumOstatokOpen.name(), platform::roundMoney(m_opening->value())}});
        loadReports(r);
    });
    loadPersons();
}

// Persons table on the left and the card on the right (stretch 2 to 3); the card's form column
// holds the text fields, dates and buttons, and its books column holds one caption button and code
// label per entry of kCardBooks.
void AdvanceWindow::buildPersonsPage(QWidget* page)
{
    auto* split = new QHBoxLayout(page);
    m_persons = table(page, {QStringLiteral("Код"), QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество"),
                             QStringLiteral("День рожд.")});
    split->addWidget(m_persons, 2);
    auto* card = new QGroupBox(QStringLiteral("Карточка сотрудника"), page);
    auto* columns = new QHBoxLayout(card);
    auto* form = new QFormLayout;
    auto* books = new QFormLayout;
    columns->addLayout(form, 3);
    columns->addLayout(books, 2);
    m_personCode = new QLabel(card);
    form->addRow(QStringLiteral("Код:"), m_personCode);
    for (const CardField& f : kCardText) {
        auto* e = new QLineEdit(card);
        form->addRow(QString::fromUtf8(f.caption), e);
        // m_card keeps field and edit pairs in kCardText order: personChanged fills them,
        // savePerson reads them back by field, and "Новый" focuses the first one.
        m_card.push_back({f.field, e});
    }
    m_birthday = dateEdit(card);
    m_hired = dateEdit(card);
    m_dismissed = dateEdit(card);
    form->addRow(QStringLiteral("День рождения:"), m_birthday);
    form->addRow(QStringLiteral("Принят:"), m_hired);
    form->addRow(QStringLiteral("Уволен:"), m_dismissed);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Новый"), card);
    auto* save = new QPushButton(QStringLiteral("Записать"), card);
    buttons->addWidget(add);
    buttons->addWidget(save);
    form->addRow(buttons);
    // The white captions open their books for choosing and editing.
    for (const CardBook& b : kCardBooks) {
        auto* caption = new QPushButton(QString::fromUtf8(b.caption), card);
        caption->setFlat(true);
        caption->setAutoFillBackground(true);
        caption->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid #c0c0c0; padding: 2px 6px; text-align: left; }"));
        auto* shown = new QLabel(card);
        shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        books->addRow(caption, shown);
        // m_bookCodes pairs each book's person field with the label that shows its stored code;
        // personChanged refreshes these labels.
        m_bookCodes.push_back({b.field, shown});
        connect(caption, &QPushButton::clicked, this, [this, &b] { openBook(b); });
    }
    split->addWidget(card, 3);
    // Row changes caused by a reload are ignored here, because loadPersons calls personChanged
    // itself once the table is full.
    connect(m_persons, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_loading) personChanged();
    });
    // "Новый" writes nothing. setCurrentCell(-1, -1) fires currentCellChanged, so personChanged
    // runs with code 0 and empties the reports page, and the empty code label makes the next
    // "Записать" pass code 0 to savePerson.
    connect(add, &QPushButton::clicked, this, [this] {
        m_persons->clearSelection();
        m_persons->setCurrentCell(-1, -1);
        m_personCode->clear();
        for (auto& [field, edit] : m_card) edit->clear();
        for (QDateEdit* d : {m_birthday, m_hired, m_dismissed}) showDate(d, {});
        m_card.front().second->setFocus();
    });
    connect(save, &QPushButton::clicked, this, &AdvanceWindow::savePerson);
}

// A bold header with the person, then a vertical splitter: the report list with its buttons above
// (stretch 1), and the front, back and orders tabs below (stretch 2).
void AdvanceWindow::buildReportsPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    m_personHeader = new QLabel(page);
    QFont bold = m_personHeader->font();
    bold.setBold(true);
    m_personHeader->setFont(bold);
    v->addWidget(m_personHeader);
    auto* split = new QSplitter(Qt::Vertical, page);
    auto* listBox = new QWidget(split);
    auto* listLayout = new QHBoxLayout(listBox);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_list = table(listBox, {QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("Остаток"), QStringLiteral("Приход"),
                             QStringLiteral("Расход"), QStringLiteral("Остаток"), QStringLiteral("Назначение")});
    listLayout->addWidget(m_list, 1);
    auto* listButtons = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("+"), listBox);
    add->setToolTip(QStringLiteral("Новый авансовый отчет"));
    auto* remove = new QPushButton(QStringLiteral("-"), listBox);
    remove->setToolTip(QStringLiteral("Удалить авансовый отчет"));
    auto* number = new QPushButton(QStringLiteral("№"), listBox);
    number->setToolTip(QStringLiteral("Новый номер"));
    auto* printButton = new QPushButton(QStringLiteral("Печать"), listBox);
    printButton->setToolTip(QStringLiteral("АВАНСОВЫЙ ОТЧЕТ [АО-1]"));
    for (QPushButton* b : {add, remove, number, printButton}) listButtons->addWidget(b);
    listButtons->addStretch(1);
    listLayout->addLayout(listButtons);

    m_sides = new QTabWidget(split);
    m_sides->setObjectName(QStringLiteral("sides"));
    m_sides->addTab(buildFront(), QStringLiteral("Лицевая сторона"));
    m_sides->addTab(buildBack(), QStringLiteral("Оборотная сторона"));
    m_orders = table(m_sides, {QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("Основание")});
    m_orders->setToolTip(QStringLiteral("Двойной щелчок - добавить ордер в авансовый отчет"));
    m_sides->addTab(m_orders, QStringLiteral("Ордера"));
    split->addWidget(listBox);
    split->addWidget(m_sides);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    v->addWidget(split, 1);

    connect(m_list, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_loading) reportChanged();
    });
    // A report is created only for a chosen person; when create returns 0 nothing is reloaded,
    // otherwise the reload selects the new report.
    connect(add, &QPushButton::clicked, this, [this] {
        const qint64 person = currentPerson();
        if (!person) return;
        if (const qint64 r = m_reports.create(person)) loadReports(r);
    });
    // After a removal the reload keeps the current row's code, which no longer exists, so
    // selectCode falls back to the person's first report.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (const qint64 r = currentReport(); r && m_reports.remove(r)) loadReports();
    });
    // A renumbered report keeps its code, so the reload reselects it and shows the new number in
    // the first column.
    connect(number, &QPushButton::clicked, this, [this] {
        if (const qint64 r = currentReport(); r && m_reports.renumber(r)) loadReports(r);
    });
    connect(printButton, &QPushButton::clicked, this, &AdvanceWindow::print);
    connect(m_orders, &QTableWidget::cellDoubleClicked, this, [this] {
        // Nothing to take into, or nothing to take: the click is ignored.
        const qint64 r = currentReport(), o = codeAt(m_orders);
        if (!r || !o) return;
        // The double-clicked row is already current, so codeAt gives its order. The report is
        // reloaded whatever takeOrder does, and that reload also rebuilds the orders tab through
        // loadOrders.
        m_reports.takeOrder(r, o);
        loadReports(r);
    });
}

// All front-side edits, its "Записать" button included, live in one widget kept as m_frontEdits,
// so reportChanged can enable or disable them together by authorship.
QWidget* AdvanceWindow::buildFront()
{
    auto* w = new QWidget;
    m_frontEdits = w;
    auto* grid = new QGridLayout(w);
    m_date = dateEdit(w);
    m_purpose = new QLineEdit(w);
    m_note = new QLineEdit(w);
    grid->addWidget(new QLabel(QStringLiteral("Дата:"), w), 0, 0);
    grid->addWidget(m_date, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Назначение:"), w), 0, 2);
    grid->addWidget(m_purpose, 0, 3, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Получено"), w), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("от кого"), w), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("дата"), w), 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("сумма"), w), 1, 5);
    // Three received slots on grid rows 2 to 4. Slot i maps to kReceivedSlots[i] for its from,
    // date and sum fields in both reportChanged and saveFront.
    for (int i = 0; i < 3; ++i) {
        m_slots[i] = {new QLineEdit(w), dateEdit(w), sumEdit(w)};
        grid->addWidget(new QLabel(QStringLiteral("%1.").arg(i + 1), w), 2 + i, 2);
        grid->addWidget(m_slots[i].from, 2 + i, 3);
        grid->addWidget(m_slots[i].date, 2 + i, 4);
        grid->addWidget(m_slots[i].sum, 2 + i, 5);
    }
    m_documents = new QSpinBox(w);
    m_sheets = new QSpinBox(w);
    for (QSpinBox* s : {m_documents, m_sheets}) {
        // Counts of documents and sheets range from 0 to 9999, and each box is only wide enough
        // for a few digits and its arrows.
        s->setRange(0, 9999);
        s->setMaximumWidth(s->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 40);
    }
    grid->addWidget(new QLabel(QStringLiteral("Документов:"), w), 5, 0);
    grid->addWidget(m_documents, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Листов:"), w), 5, 2);
    grid->addWidget(m_sheets, 5, 3);
    grid->addWidget(new QLabel(QStringLiteral("Примечание:"), w), 6, 0);
    grid->addWidget(m_note, 6, 1, 1, 4);
    auto* save = new QPushButton(QStringLiteral("Записать"), w);
    grid->addWidget(save, 6, 5);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(7, 1);
    connect(save, &QPushButton::clicked, this, &AdvanceWindow::saveFront);
    return w;
}

// The lines table sits over the edit block m_lineEdits, which lineChanged enables only for the
// line's author. The +, ++ and - buttons are parented outside that block, so lines can still be
// added while another user's line is current.
QWidget* AdvanceWindow::buildBack()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    m_lines = table(w, {QStringLiteral("№"), QStringLiteral("Дата с"), QStringLiteral("по"), QStringLiteral("Сумма"),
                        QStringLiteral("Принято"), QStringLiteral("DT"), QStringLiteral("KT"), QStringLiteral("На что потрачено")});
    v->addWidget(m_lines, 1);
    m_lineEdits = new QWidget(w);
    auto* grid = new QGridLayout(m_lineEdits);
    grid->setContentsMargins(0, 0, 0, 0);
    m_lineNumber = new QLineEdit(m_lineEdits);
    m_contents = new QLineEdit(m_lineEdits);
    m_sum = sumEdit(m_lineEdits);
    m_sumAvans = sumEdit(m_lineEdits);
    m_vat = sumEdit(m_lineEdits);
    m_rate = sumEdit(m_lineEdits);
    // The exchange rate keeps four decimals; the money edits keep two.
    m_rate->setDecimals(4);
    m_lineInfo = new QLabel(m_lineEdits);
    m_lineInfo->setWordWrap(true);
    grid->addWidget(new QLabel(QStringLiteral("№ док.:"), m_lineEdits), 0, 0);
    grid->addWidget(m_lineNumber, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("На что потрачено:"), m_lineEdits), 0, 2);
    grid->addWidget(m_contents, 0, 3, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Сумма:"), m_lineEdits), 1, 0);
    grid->addWidget(m_sumAvans, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Принято:"), m_lineEdits), 1, 2);
    grid->addWidget(m_sum, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("НДС:"), m_lineEdits), 1, 4);
    grid->addWidget(m_vat, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Курс:"), m_lineEdits), 1, 6);
    grid->addWidget(m_rate, 1, 7);
    auto* client = new QPushButton(QStringLiteral("клиент [6]"), m_lineEdits);
    auto* dt = new QPushButton(QStringLiteral("DT[9]"), m_lineEdits);
    auto* kt = new QPushButton(QStringLiteral("KT[10]"), m_lineEdits);
    auto* from = new QPushButton(QStringLiteral("Дата с ..."), m_lineEdits);
    auto* to = new QPushButton(QStringLiteral("Дата по ..."), m_lineEdits);
    auto* control = new QPushButton(QStringLiteral("Дата контроля"), m_lineEdits);
    auto* save = new QPushButton(QStringLiteral("Записать"), m_lineEdits);
    int col = 0;
    // DT and KT: typed and stored by "Записать", or chosen in the chart of
    // accounts by "DT[9]" and "KT[10]" (or a double click) and stored at once.
    m_debit = new app::AccountCodeBox(m_rules, false, m_lineEdits);
    m_debit->setObjectName(QStringLiteral("DT"));
    m_credit = new app::AccountCodeBox(m_rules, false, m_lineEdits);
    m_credit->setObjectName(QStringLiteral("KT"));
    grid->addWidget(new QLabel(QStringLiteral("DT:"), m_lineEdits), 2, 0);
    grid->addWidget(m_debit, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("KT:"), m_lineEdits), 2, 2);
    grid->addWidget(m_credit, 2, 3);
    // The seven buttons fill row 3 from left to right, col running from 0 to 6.
    for (QPushButton* b : {client, dt, kt, from, to, control, save}) grid->addWidget(b, 3, col++);
    // The posting mark: a posted line is not deleted until it is cleared.
    m_posted = new QCheckBox(QStringLiteral("Разнесена"), m_lineEdits);
    // The posting mark is written only through saveLine, together with the rest of the block.
    grid->addWidget(m_posted, 4, 0);
    grid->addWidget(m_lineInfo, 4, 1, 1, 7);
    grid->setColumnStretch(3, 1);
    v->addWidget(m_lineEdits);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("+"), w);
    add->setToolTip(QStringLiteral("Новый документ"));
    auto* copy = new QPushButton(QStringLiteral("++"), w);
    copy->setToolTip(QStringLiteral("Новый документ по образцу текущего"));
    auto* remove = new QPushButton(QStringLiteral("-"), w);
    remove->setToolTip(QStringLiteral("Удалить документ"));
    for (QPushButton* b : {add, copy, remove}) buttons->addWidget(b);
    buttons->addStretch(1);
    v->addLayout(buttons);

    connect(m_lines, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_loading) lineChanged();
    });
    // addLine returns the new line's code or 0. The report is reloaded first, but its chain keeps
    // the previously current line selected, so loadLines(l) then moves the selection to the new
    // line.
    connect(add, &QPushButton::clicked, this, [this] {
        if (const qint64 r = currentReport())
            if (const qint64 l = m_reports.addLine(r)) {
                loadReports(r);
                loadLines(l);
            }
    });
    // The current line, read before any reload, is passed as the pattern; with no current line
    // that argument is 0.
    connect(copy, &QPushButton::clicked, this, [this] {
        if (const qint64 r = currentReport())
            if (const qint64 l = m_reports.addLine(r, currentLine())) {
                loadReports(r);
                loadLines(l);
            }
    });
    // Reloading with the same report keeps it selected, and the line list falls back to its first
    // line because the removed code is gone.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (const qint64 l = currentLine(); l && m_reports.removeLine(l)) loadReports(currentReport());
    });
    connect(save, &QPushButton::clicked, this, &AdvanceWindow::saveLine);
    connect(client, &QPushButton::clicked, this, [this] {
        if (const qint64 l = currentLine(); l && m_reports.chooseLineClient(l)) loadReports(currentReport());
    });
    // One loop wires both account boxes. The button opens the box's chart of accounts, and a
    // chosen account goes straight to DT or KT of the current line through setLine, without the
    // other edits of the block.
    for (auto [button, box, field] : {std::tuple{dt, m_debit, D::DT}, std::tuple{kt, m_credit, D::KT}}) {
        connect(button, &QPushButton::clicked, box, &app::AccountCodeBox::choose);
        connect(box, &app::AccountCodeBox::accountChosen, this, [this, field](const QString& code) {
            if (currentLine()) setLine({{field.name(), code}});
        });
    }
    using When = AdvanceReports::LineDate;
    // Each date button asks through chooseLineDate for its own date of the line, and the window is
    // reloaded only when a date was stored.
    for (auto [button, which] : {std::pair{from, When::From}, std::pair{to, When::To}, std::pair{control, When::Control}})
        connect(button, &QPushButton::clicked, this, [this, which] {
            if (const qint64 l = currentLine(); l && m_reports.chooseLineDate(l, which)) loadReports(currentReport());
        });
    return w;
}

// Rebuilds the persons list ordered by Surname_Fam, Name and Kod, keeping the previous person
// selected while it exists; personChanged runs once at the end because m_loading muted the table's
// signals during the refill.
void AdvanceWindow::loadPersons()
{
    const qint64 keep = currentPerson();
    m_loading = true;
    m_persons->setRowCount(0);
    store::View p(m_rules.dm.store(), S::table.db, S::table);
    p.setIndexFieldNames(QStringLiteral("Surname_Fam;Name;Kod"));
    p.open();
    for (p.first(); !p.eof(); p.next())
        addRow(m_persons, p.asInt(S::Kod),
               {QString::number(p.asInt(S::Kod)), p.asString(S::Surname_Fam), p.asString(S::Name),
                p.asString(S::Patronymic_Otch), dateText(p.asDate(S::Birthday))});
    m_persons->resizeColumnsToContents();
    selectCode(m_persons, keep);
    m_loading = false;
    personChanged();
}

// Lands on a given person, for example the one just saved. A code not in the list selects the
// first person instead.
void AdvanceWindow::showPerson(qint64 code)
{
    selectCode(m_persons, code);
    personChanged();
}

// Each of the three reads the code stored on the current row's first cell, and gives 0 when no row
// is current.
qint64 AdvanceWindow::currentPerson() const { return codeAt(m_persons); }
qint64 AdvanceWindow::currentReport() const { return codeAt(m_list); }
qint64 AdvanceWindow::currentLine() const { return codeAt(m_lines); }

// Reads the panel's labels, not the store, so it gives what the last reportChanged displayed:
// empty strings when no report was found.
QStringList AdvanceWindow::shownTotals() const { return {m_received->text(), m_spent->text(), m_rest->text()}; }
// The number of the person's orders that passed the filter of loadOrders.
int AdvanceWindow::openOrderCount() const { return m_orders->rowCount(); }

// Fills the card, the book labels, the dates and the header from the current person, or clears
// them all when the code is 0 or its record is not found, then reloads that person's reports.
void AdvanceWindow::personChanged()
{
    const qint64 code = currentPerson();
    store::RecordByCode person(m_rules.dm.store(), S::table, S::Kod, code);
    store::View& p = person.view;
    const bool found = code && person.found();
    m_personCode->setText(found ? QString::number(code) : QString());
    // Card text is read generically through value().toString(), so numeric fields such as Num_Dok
    // show their numbers as text.
    for (auto& [field, edit] : m_card) edit->setText(found ? p.value(field).toString() : QString());
    for (auto& [field, shown] : m_bookCodes) shown->setText(found ? p.value(field).toString() : QString());
    showDate(m_birthday, found ? p.asDate(S::Birthday) : QDate());
    showDate(m_hired, found ? p.asDate(S::DateBeginJob) : QDate());
    showDate(m_dismissed, found ? p.asDate(S::DateEndJob) : QDate());
    m_personHeader->setText(found ? QStringLiteral("%1 %2 %3    день рождения: %4")
                                        .arg(p.asString(S::Surname_Fam), p.asString(S::Name),
                                             p.asString(S::Patronymic_Otch), dateText(p.asDate(S::Birthday)))
                                  : QString());
    // loadReports keeps the current report's code. After a save of the same person the same report
    // stays selected; after a change of person that code is not in the new list, so the new
    // person's first report is chosen.
    loadReports();
}

// Shows the book's named view in a reference-book window with navigation, insert, edit and post.
// Only when the window closes with tag 1 is the view's current code written to the person's field
// and the card refreshed. Without a current person, a named view or a described book it does
// nothing.
void AdvanceWindow::openBook(const CardBook& book)
{
    const qint64 person = currentPerson();
    store::View* view = m_rules.dm.findNamed(QLatin1String(book.view));
    const stock::ReferenceBook* described = stock::findBook(book.bookId);
    if (!person || !view || !described) return;
    // The named view is held by the data module, so it is opened only when it is closed, and it is
    // left open afterwards.
    if (!view->isOpen()) view->open();
    using N = app::ViewNavigator;
    app::ReferenceBookWindow window(*view, QString::fromUtf8(book.caption), described->columns,
                                    {N::Prior, N::Next, N::Insert, N::Edit, N::Post, N::Refresh}, m_rules.prompt, this);
    window.exec();
    if (window.tag() != 1) return;
    // book.code names the view field whose value at the view's current row is stored in the
    // person's book field.
    if (money::savePerson(m_rules, person, {{book.field.name(), view->value(QLatin1String(book.code))}})) personChanged();
}

// Gathers the whole card into one map keyed by field name; text is trimmed and empty dates go in
// as invalid QDate.
void AdvanceWindow::savePerson()
{
    QVariantMap fields;
    for (auto& [field, edit] : m_card) fields[field.name()] = edit->text().trimmed();
    fields[S::Birthday.name()] = shownDate(m_birthday);
    fields[S::DateBeginJob.name()] = shownDate(m_hired);
    fields[S::DateEndJob.name()] = shownDate(m_dismissed);
    // Numbers typed as text: what is not a number is stored as none.
    for (store::FieldKey f : {S::Num_Dok, S::Otdel}) {
        bool ok = false;
        // For example, "0042" (already trimmed above) stores 42, while "12a" fails toLongLong and
        // stores a null QVariant.
        const qint64 n = fields.value(f.name()).toString().toLongLong(&ok);
        fields[f.name()] = ok ? QVariant(n) : QVariant();
    }
    // The shown code picks the record to write; an empty label, after "Новый" or with no person,
    // gives 0.
    const qint64 code = m_personCode->text().toLongLong();
    // savePerson returns a code or 0. Only on a nonzero code is the list rebuilt, and then the
    // returned code is selected.
    if (const qint64 saved = money::savePerson(m_rules, code, fields)) {
        loadPersons();
        showPerson(saved);
    }
}

// Lists the current person's reports through the index KodRabotnika;Data;Kod ranged to that
// person, so they come by date and then by code. keep names the report to reselect, and 0 means
// the current one.
void AdvanceWindow::loadReports(qint64 keep)
{
    if (!keep) keep = currentReport();
    m_loading = true;
    m_list->setRowCount(0);
    const qint64 person = currentPerson();
    store::View r(m_rules.dm.store(), A::table.db, A::table);
    r.setIndexFieldNames(QStringLiteral("KodRabotnika;Data;Kod"));
    r.setRange({person}, {person});
    r.open();
    // With no person the range is 0 to 0, and the person test in the loop keeps the list empty
    // even if some records have KodRabotnika 0.
    for (r.first(); person && !r.eof(); r.next())
        addRow(m_list, r.asInt(A::Kod),
               {QString::number(r.asInt(A::Num)), dateText(r.asDate(A::Data)),
                platform::moneyText(r.asDouble(A::SumOstatokOpen)), platform::moneyText(r.asDouble(A::SumItogoPolucheno)),
                platform::moneyText(r.asDouble(A::SumRashod)), platform::moneyText(r.asDouble(A::SumOstatokClose)),
                r.asString(A::Naznachenie)});
    m_list->resizeColumnsToContents();
    selectCode(m_list, keep);
    m_loading = false;
    // reportChanged runs before loadOrders; the orders tab depends only on the person, not on the
    // report.
    reportChanged();
    loadOrders();
}

// Fills the front side and the balance panel from the report record, or clears them when none is
// found, then reloads the lines. m_loading is raised here so that the opening-balance handler
// ignores the values set while filling.
void AdvanceWindow::reportChanged()
{
    const qint64 code = currentReport();
    store::RecordByCode report(m_rules.dm.store(), A::table, A::Kod, code);
    store::View& r = report.view;
    const bool found = code && report.found();
    m_loading = true;
    showDate(m_date, found ? r.asDate(A::Data) : QDate());
    m_purpose->setText(found ? r.asString(A::Naznachenie) : QString());
    m_note->setText(found ? r.asString(A::PS) : QString());
    for (int i = 0; i < 3; ++i) {
        m_slots[i].from->setText(found ? r.asString(kReceivedSlots[i].from) : QString());
        showDate(m_slots[i].date, found ? r.asDate(kReceivedSlots[i].date) : QDate());
        m_slots[i].sum->setValue(found ? r.asDouble(kReceivedSlots[i].sum) : 0);
    }
    m_documents->setValue(found ? int(r.asInt(A::KolDok)) : 0);
    m_sheets->setValue(found ? int(r.asInt(A::KolPages)) : 0);
    m_opening->setValue(found ? r.asDouble(A::SumOstatokOpen) : 0);
    m_received->setText(found ? platform::moneyText(r.asDouble(A::SumItogoPolucheno)) : QString());
    m_spent->setText(found ? platform::moneyText(r.asDouble(A::SumRashod)) : QString());
    m_rest->setText(found ? platform::moneyText(r.asDouble(A::SumOstatokClose)) : QString());
    // The header is edited only by the report's author.
    const bool mine = found && r.asInt(A::Operator) == m_rules.userCode();
    m_frontEdits->setEnabled(mine);
    m_opening->setEnabled(mine);
    m_loading = false;
    loadLines();
}

// Writes every front field in one setFields call, with the slot sums rounded and empty dates as
// invalid QDate, then reloads so the list and the panel show what was stored.
void AdvanceWindow::saveFront()
{
    const qint64 r = currentReport();
    if (!r) return;
    QVariantMap v{{A::Data.name(), shownDate(m_date)},
                  {A::Naznachenie.name(), m_purpose->text()},
                  {A::PS.name(), m_note->text()},
                  {A::KolDok.name(), m_documents->value()},
                  {A::KolPages.name(), m_sheets->value()}};
    for (int i = 0; i < 3; ++i) {
        v[kReceivedSlots[i].from.name()] = m_slots[i].from->text();
        v[kReceivedSlots[i].date.name()] = shownDate(m_slots[i].date);
        v[kReceivedSlots[i].sum.name()] = platform::roundMoney(m_slots[i].sum->value());
    }
    m_reports.setFields(r, v);
    loadReports(r);
}

// Lists the report's lines through the index KodSource;Kod ranged to the report, so they come in
// code order. As in loadReports, the loop test makes a missing report give no lines.
void AdvanceWindow::loadLines(qint64 keep)
{
    if (!keep) keep = currentLine();
    m_loading = true;
    m_lines->setRowCount(0);
    const qint64 report = currentReport();
    store::View l(m_rules.dm.store(), D::table.db, D::table);
    l.setIndexFieldNames(QStringLiteral("KodSource;Kod"));
    l.setRange({report}, {report});
    l.open();
    for (l.first(); report && !l.eof(); l.next())
        addRow(m_lines, l.asInt(D::Kod),
               {QString::number(l.asInt(D::Num_Dok)), dateText(l.asDate(D::DateDocument)),
                dateText(l.asDate(D::DateClose)), platform::moneyText(l.asDouble(D::SumAvans)),
                platform::moneyText(l.asDouble(D::Sum)), l.asString(D::DT), l.asString(D::KT),
                l.asString(D::Contents)});
    m_lines->resizeColumnsToContents();
    selectCode(m_lines, keep);
    m_loading = false;
    lineChanged();
}

// Shows the current line in the edit block; with no line every edit is cleared and the block is
// disabled.
void AdvanceWindow::lineChanged()
{
    const qint64 code = currentLine();
    store::RecordByCode line(m_rules.dm.store(), D::table, D::Kod, code);
    store::View& l = line.view;
    const bool found = code && line.found();
    m_lineNumber->setText(found ? QString::number(l.asInt(D::Num_Dok)) : QString());
    m_contents->setText(found ? l.asString(D::Contents) : QString());
    m_sum->setValue(found ? l.asDouble(D::Sum) : 0);
    m_sumAvans->setValue(found ? l.asDouble(D::SumAvans) : 0);
    m_vat->setValue(found ? l.asDouble(D::SumNDS) : 0);
    m_rate->setValue(found ? l.asDouble(D::Currency) : 0);
    m_debit->edit()->setText(found ? l.asString(D::DT) : QString());
    m_credit->edit()->setText(found ? l.asString(D::KT) : QString());
    // A missing line shows the posting mark unchecked.
    m_posted->setChecked(found && l.asBool(D::MetMark));
    // Client, control date and currency sum are only displayed; the client and the control date
    // change through their buttons, and saveLine does not write the currency sum.
    m_lineInfo->setText(found ? QStringLiteral("Клиент: %1   Дата контроля: %2   В валюте: %3")
                                    .arg(l.asInt(D::KodKlienta))
                                    .arg(dateText(l.asDate(D::DataControl)),
                                         platform::moneyText(l.asDouble(D::SumCurrency)))
                              : QString());
    // Another user's line can be viewed here, not changed.
    m_lineEdits->setEnabled(found && l.asInt(D::KodUser) == m_rules.userCode());
}

// Common path of every line write: nothing happens without a current line, only the given fields
// are written, and then the window reloads from the report down so the list, panel and lines show
// the stored values.
void AdvanceWindow::setLine(const QVariantMap& values)
{
    const qint64 l = currentLine();
    if (!l) return;
    m_reports.setLineFields(l, values);
    loadReports(currentReport());
}

// Writes the whole edit block at once. The number goes through toInt, so "12a" stores 0; the sums
// are rounded, and the account codes are trimmed.
void AdvanceWindow::saveLine()
{
    setLine({{D::Num_Dok.name(), m_lineNumber->text().toInt()},
             {D::Contents.name(), m_contents->text()},
             {D::Sum.name(), platform::roundMoney(m_sum->value())},
             {D::SumAvans.name(), platform::roundMoney(m_sumAvans->value())},
             {D::SumNDS.name(), platform::roundMoney(m_vat->value())},
             {D::Currency.name(), m_rate->value()},
             {D::DT.name(), m_debit->edit()->text().trimmed()},
             {D::KT.name(), m_credit->edit()->text().trimmed()},
             {D::MetMark.name(), m_posted->isChecked()}});
}

// Keeps the records whose FromFIO is the current person and whose TipFirmPiepl, PlusMinus and
// Chistovik are all false; with no person the tab stays empty.
void AdvanceWindow::loadOrders()
{
    // The person's orders paid out and not yet in a report.
    m_orders->setRowCount(0);
    const qint64 person = currentPerson();
    if (!person) return;
    store::View o(m_rules.dm.store(), O::table.db, O::table);
    // The view is opened without an index or range, so every record of the table is read and
    // filtered in the loop below.
    o.open();
    for (o.first(); !o.eof(); o.next()) {
        if (o.asBool(O::TipFirmPiepl) || o.asBool(O::PlusMinus) || o.asBool(O::Chistovik) ||
            o.asInt(O::FromFIO) != person)
            continue;
        addRow(m_orders, o.asInt(O::Kod),
               {QString::number(o.asInt(O::N_Dok)), dateText(o.asDate(O::Data)),
                platform::moneyText(o.asDouble(O::Summa)), o.asString(O::Osnovanie)});
    }
    m_orders->resizeColumnsToContents();
    // The first order is made current; a double click still acts on the row it hits, since that
    // row becomes current.
    if (m_orders->rowCount() > 0) m_orders->setCurrentCell(0, 0);
}

// Builds the AO-1 form for the current report and shows it in a modal preview; with no report, or
// a form without reports, nothing is shown.
void AdvanceWindow::print()
{
    const qint64 r = currentReport();
    if (!r) return;
    print::PreparedForm form = advanceReportForm(m_rules.dm.store(), r);
    if (form.reports.empty()) return;
    report::PreviewWindow::showModal(form.reports, this);
}

// The window lives on the stack for the length of exec; everything it changed is already stored
// when exec returns.
void openAdvanceReports(store::rules::RuleContext& rules, MoneyQuestions& questions, QWidget* parent)
{
    AdvanceWindow window(rules, questions, parent);
    window.exec();
}

} // namespace lv::money
