/*
 * Shows the current firm's bank accounts in an editable grid. The accounts view is a detail of the
 * shared firm list (REKVIZ), joined by KOD through the KodKlienta index, and gets the bank and
 * type names as lookup fields. Moving in the grid or acting on the navigator refills the two combo
 * boxes from BANK and TIPSHET. Choosing in a box writes the code into the current account and
 * posts it at once. storePending settles any open edit before a reference book opens and before
 * the window closes.
 */
#include "firm/ui/BankAccountsWindow.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/ScreenFit.h"
#include "widgets/ViewNavigator.h"
#include "widgets/ViewTableModel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace lv::app {

namespace {

using S = store::keys::Rs;
using B = store::keys::Bank;
using T = store::keys::Tipshet;

// Names of the two lookup fields added to the accounts view; they also serve as keys in the grid's
// column list.
const QString kBankName = QStringLiteral("BankName");
const QString kTypeName = QStringLiteral("TypeName");

// One visible grid column: the view field and its UTF-8 header caption.
struct AccountColumn {
    QString field;
    const char* title;
};

// A list's codes and names into `box`, standing on `current`.
void fill(QComboBox* box, store::Store& s, store::TableKey table, store::FieldKey code, store::FieldKey name, qint64 current)
{
    // The list is rebuilt each time with an empty first entry carrying 0, which setLookup turns
    // into a null code.
    box->clear();
    box->addItem(QString(), 0);
    // A missing table leaves only the empty entry.
    if (s.tableExists(table.db, table)) {
        store::View v(s, table.db, table);
        v.setIndexFieldNames(name);
        v.open();
        for (v.first(); !v.eof(); v.next()) box->addItem(v.asString(name), v.asInt(code));
    }
    // A code that is not in the list lands on the empty entry: with banks 3 and 5, a current code
    // of 7 (or 0) shows blank.
    const int at = box->findData(current);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

} // namespace

BankAccountsWindow::BankAccountsWindow(store::rules::RuleContext& rules, OpenBook openBook, QWidget* parent)
    : QDialog(parent), m_rules(rules), m_openBook(std::move(openBook))
{
    setObjectName(QStringLiteral("FormRS"));
    setWindowTitle(QStringLiteral("Дополнительные расчетные счета фирмы"));
    store::Store& s = rules.dm.store();
    store::View& firms = rules.dm.view(store::DmView::REKVIZ);
    if (!firms.isOpen()) firms.open();
    // The window owns this view, unlike the shared firm view it follows.
    m_accounts = std::make_unique<store::View>(s, S::table.db, S::table);
    m_accounts->setIndexName(QStringLiteral("KodKlienta"));
    m_accounts->setMaster(&firms, store::keys::Rekviz::KOD);
    // Bank name looked up from BANK by Kod_Bank against Kod; the next line does the same for the
    // type name from TIPSHET by Tip.
    m_accounts->addLookupField(kBankName, S::Kod_Bank.name(), B::table.db, B::table.name(), B::Kod.name(), B::BANK.name());
    m_accounts->addLookupField(kTypeName, S::Tip.name(), T::table.db, T::table.name(), T::Kod.name(), T::Name.name());
    m_accounts->open();

    auto* root = new QVBoxLayout(this);
    m_model = new ViewTableModel(*m_accounts, this);
    m_model->setTextTips(true);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a key or on a click in an already selected cell, not on a double click.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    const AccountColumn columns[] = {
        {S::RS.name(), "№ р/счёта"},          {S::Name.name(), "Наименование"}, {kBankName, "Банк"},
        {kTypeName, "Тип счёта"},             {S::Num_Plan_Shet.name(), "Счёт №"}, {S::Ost_Sum.name(), "Сумма на счету"},
        {S::Data.name(), "Дата"},
    };
    // Everything is hidden first, so RS fields that are not listed never show.
    for (int c = 0; c < m_model->columnCount(); ++c) m_grid->setColumnHidden(c, true);
    QHeaderView* header = m_grid->horizontalHeader();
    int visual = 0;
    for (const AccountColumn& col : columns) {
        const int c = m_accounts->fieldIndex(col.field);
        if (c < 0) continue;
        m_model->setCaption(col.field, QString::fromUtf8(col.title));
        m_grid->setColumnHidden(c, false);
        // Each shown column is moved to the next visual slot, so the grid follows the list's order
        // rather than the table's field order.
        header->moveSection(header->visualIndex(c), visual++);
    }
    m_grid->resizeColumnsToContents();
    // Width is the content width plus 12, kept within 70..200: 40 gives 70, 150 gives 162, 250
    // gives 200.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_grid->isColumnHidden(c)) m_grid->setColumnWidth(c, std::clamp(m_grid->columnWidth(c) + 12, 70, 200));
    header->setStretchLastSection(true);
    root->addWidget(m_grid, 1);

    m_navigator = new ViewNavigator(*m_accounts, *m_model, rules.prompt,
                                    {ViewNavigator::First, ViewNavigator::Prior, ViewNavigator::Next, ViewNavigator::Last,
                                     ViewNavigator::Insert, ViewNavigator::Edit, ViewNavigator::Post, ViewNavigator::Cancel,
                                     ViewNavigator::Refresh},
                                    this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    root->addWidget(m_navigator);

    auto* lookups = new QGridLayout;
    auto* bankList = new QPushButton(QStringLiteral(" Банк >"), this);
    bankList->setObjectName(QStringLiteral("LabelBank"));
    auto* typeList = new QPushButton(QStringLiteral(" Тип счёта >"), this);
    typeList->setObjectName(QStringLiteral("LabelTip"));
    for (QPushButton* b : {bankList, typeList}) {
        b->setAutoDefault(false);
        b->setFlat(true);
        b->setToolTip(QStringLiteral("Открыть список для правки"));
    }
    m_bank = new QComboBox(this);
    m_bank->setObjectName(QStringLiteral("DBLookupComboBoxBank"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("DBLookupComboBoxTip"));
    lookups->addWidget(bankList, 0, 0);
    lookups->addWidget(m_bank, 0, 1);
    lookups->addWidget(typeList, 1, 0);
    lookups->addWidget(m_type, 1, 1);
    lookups->setColumnStretch(1, 1);
    root->addLayout(lookups);

    // Rows are followed only while browsing; during an insert or edit, moving the view would leave
    // the unposted record.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
        if (!index.isValid() || m_accounts->state() != store::ViewState::Browse) return;
        m_model->moveViewTo(index.row());
        showCurrent();
    });
    connect(m_navigator, &ViewNavigator::acted, this, [this] {
        // After an insert the new record is taken as the model's last row; otherwise it is the row
        // of the view's current record.
        const int row = m_accounts->state() == store::ViewState::Insert ? m_model->rowCount() - 1 : m_model->rowOfCurrent();
        if (row >= 0) m_grid->selectRow(row);
        showCurrent();
    });
    // Both boxes pass the chosen entry's code; m_filling keeps refills from reaching setLookup.
    connect(m_bank, &QComboBox::activated, this, [this](int i) { setLookup(true, m_bank->itemData(i).toLongLong()); });
    connect(m_type, &QComboBox::activated, this, [this](int i) { setLookup(false, m_type->itemData(i).toLongLong()); });
    connect(bankList, &QPushButton::clicked, this, [this] {
        // A pending edit is posted first; if posting fails, the edit is cancelled and the book is
        // not opened.
        if (!storePending() || !m_openBook) return;
        m_openBook("Сервис|Справочники|Банки", QStringLiteral(" Банк >"));
        // After the book closes, the grid and lists are reloaded so changed banks or types show.
        m_model->reload();
        fillLookups();
    });
    connect(typeList, &QPushButton::clicked, this, [this] {
        if (!storePending() || !m_openBook) return;
        m_openBook("Сервис|Справочники|Тип счета (руб,$)", QStringLiteral(" Тип счёта >"));
        m_model->reload();
        fillLookups();
    });

    fillLookups();
    if (const int row = m_model->rowOfCurrent(); row >= 0) m_grid->selectRow(row);
    fitToScreen(*this, {1000, 460});
}

BankAccountsWindow::~BankAccountsWindow() = default;

void BankAccountsWindow::fillLookups()
{
    m_filling = true;
    store::Store& s = m_rules.dm.store();
    // any is false only for an empty list while browsing; in Insert or Edit the pending record is
    // read even when the list is empty.
    const bool any = !(m_accounts->state() == store::ViewState::Browse && m_accounts->isEmpty());
    fill(m_bank, s, B::table, B::Kod, B::BANK, any ? m_accounts->asInt(S::Kod_Bank) : 0);
    fill(m_type, s, T::table, T::Kod, T::Name, any ? m_accounts->asInt(S::Tip) : 0);
    // The boxes are disabled when there is no account to write into.
    m_bank->setEnabled(any);
    m_type->setEnabled(any);
    m_filling = false;
}

void BankAccountsWindow::showCurrent()
{
    fillLookups();
}

void BankAccountsWindow::setLookup(bool bank, qint64 code)
{
    // Ignores signals raised while fillLookups rebuilds the boxes.
    if (m_filling) return;
    if (m_accounts->state() == store::ViewState::Browse && m_accounts->isEmpty()) return;
    try {
        // While browsing, the record is put into edit first; during Insert or Edit, the value goes
        // into the pending record.
        if (m_accounts->state() == store::ViewState::Browse) m_accounts->edit();
        // The empty entry (code 0) stores null rather than 0.
        m_accounts->setValue(bank ? S::Kod_Bank : S::Tip, code == 0 ? QVariant() : QVariant(code));
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
        return;
    }
    // Posts at once, so a choice is never left pending.
    m_navigator->run(ViewNavigator::Post);
}

bool BankAccountsWindow::storePending()
{
    // Browsing: nothing is pending.
    if (m_accounts->state() == store::ViewState::Browse) return true;
    if (m_navigator->run(ViewNavigator::Post)) return true;
    try {
        // A failed post is cancelled, which drops the edit; a cancel error is only reported. The
        // reload then brings the grid back into line with the view.
        m_accounts->cancel();
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    m_model->reload();
    return false;
}

void BankAccountsWindow::done(int result)
{
    // The result is ignored: a failed post is cancelled, so closing always proceeds and never
    // leaves an account in edit.
    storePending();
    QDialog::done(result);
}

} // namespace lv::app
