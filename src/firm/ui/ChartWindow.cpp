/*
 * Browses the chart of accounts (ACCPLAN) one level at a time. ChartOfAccounts::showLevel filters
 * the view to the children of m_parent, and an OstShet balances view follows the current account's
 * code. Grid moves, navigator actions, searches and showLevel all end in currentChanged, which
 * reloads the balances and sets which context actions are enabled. run hands each change, with its
 * questions, to m_chart and then rebuilds the level standing on the affected account. In chooser
 * mode, choose records the current code and sets the tag to 1 before accepting.
 */
#include "firm/ui/ChartWindow.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "firm/ui/FirmDialogs.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/ScreenFit.h"
#include "widgets/ViewNavigator.h"
#include "widgets/ViewTableModel.h"

#include <QAction>
#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace lv::app {

namespace {

using A = store::keys::Accplan;
using O = store::keys::OstShet;

// The level's rows as the grid draws them: the code right-aligned, and in
// navy where the account is a folder.
class ChartLevelModel : public QIdentityProxyModel {
public:
    // The column numbers are the view's field indexes; an identity proxy keeps the same columns,
    // so they match.
    ChartLevelModel(int codeColumn, int folderColumn, QObject* parent)
        : QIdentityProxyModel(parent), m_code(codeColumn), m_folder(folderColumn)
    {
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.isValid() && index.column() == m_code) {
            if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            // Navy only when the folder field is exactly 1; 0 or null draw in the default colour.
            if (role == Qt::ForegroundRole && isFolder(index.row())) return QColor(0, 0, 128);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Reads the folder field of the same row from the source model, even though the grid hides
    // that column.
    bool isFolder(int row) const { return sourceModel()->index(row, m_folder).data().toInt() == 1; }

    int m_code;
    int m_folder;
};

// One context action: its command, object name, caption and shortcuts.
struct MenuEntry {
    ChartWindow::Command command;
    const char* name;
    const char* text;
    QList<QKeySequence> keys;
};

// Return and Enter are both bound for Forward, and for Edit with Ctrl; the order of entries does
// not matter because actions are stored by command.
const MenuEntry kMenu[] = {
    {ChartWindow::Forward, "N1", "Вперед", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}},
    {ChartWindow::Back, "N2", "Назад", {QKeySequence(Qt::Key_Escape)}},
    {ChartWindow::NewAccount, "N3", "Новый счет", {QKeySequence(Qt::Key_Insert)}},
    {ChartWindow::NewSubAccount, "N4", "Новый субсчет", {QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
    {ChartWindow::Edit, "N5", "Редактировать", {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}},
    {ChartWindow::Remove, "N6", "Удалить", {QKeySequence(Qt::Key_Delete)}},
};

// Not auto-default, so no button becomes the default the dialog presses on Enter, which the grid
// uses for Forward.
QPushButton* plainButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Relies on the grid model's column c being the view's field c; listed fields the view lacks are
// skipped, and the rest take visual slots in list order.
void showOnly(QTableView* grid, const store::View& view, const std::vector<store::FieldKey>& fields)
{
    for (int c = 0; c < grid->model()->columnCount(); ++c) grid->setColumnHidden(c, true);
    QHeaderView* header = grid->horizontalHeader();
    int visual = 0;
    for (store::FieldKey f : fields) {
        const int c = view.fieldIndex(f);
        if (c < 0) continue;
        grid->setColumnHidden(c, false);
        header->moveSection(header->visualIndex(c), visual++);
    }
}

// A read-only grid that selects one whole row.
QTableView* gridOf(QAbstractItemModel* model, const QString& name, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    return grid;
}

} // namespace

ChartWindow::ChartWindow(store::rules::RuleContext& rules, firm::FirmQuestions& questions, const QString& current, bool chooser,
                         QWidget* parent)
    : QDialog(parent), m_rules(rules), m_chart(rules, questions), m_chooser(chooser)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("План счетов"));
    store::Store& s = rules.dm.store();
    m_level = std::make_unique<store::View>(s, A::table.db, A::table);
    // The start account is looked up only to learn its parent; an unknown or empty code starts at
    // the top level.
    const std::optional<firm::Account> start = m_chart.account(current);
    m_parent = start ? start->parent : QString();
    // The filter is set before the view opens.
    firm::ChartOfAccounts::showLevel(*m_level, m_parent);
    m_level->open();

    auto* root = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    root->addWidget(m_pages, 1);

    // ---- Page "Cчета" (a Latin C, as the program has always written it)
    auto* accounts = new QWidget(m_pages);
    auto* page = new QVBoxLayout(accounts);
    m_model = new ViewTableModel(*m_level, this);
    auto* shown = new ChartLevelModel(m_level->fieldIndex(A::AccCode), m_level->fieldIndex(A::AccIsFolder), this);
    shown->setSourceModel(m_model);
    m_grid = gridOf(shown, QStringLiteral("DBGrid1"), accounts);
    showOnly(m_grid, *m_level, {A::AccCode, A::AccName, A::AccVal});
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The code column fits "000.000.000" plus 16 px, and the currency column fits "руб." plus 24
    // px.
    m_grid->setColumnWidth(m_level->fieldIndex(A::AccCode), m_grid->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000")) + 16);
    m_grid->setColumnWidth(m_level->fieldIndex(A::AccVal), m_grid->fontMetrics().horizontalAdvance(QStringLiteral("руб.")) + 24);
    m_grid->horizontalHeader()->setSectionResizeMode(m_level->fieldIndex(A::AccName), QHeaderView::Stretch);
    page->addWidget(m_grid, 1);
    // Added to the grid, each action appears in its context menu; with WidgetWithChildrenShortcut
    // its keys work only while focus is in the grid.
    for (const MenuEntry& e : kMenu) {
        auto* a = new QAction(QString::fromUtf8(e.text), m_grid);
        a->setObjectName(QString::fromLatin1(e.name));
        a->setShortcuts(e.keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, c = e.command] { run(c); });
        m_grid->addAction(a);
        // Stored by command, so m_actions needs Remove+1 slots.
        m_actions[e.command] = a;
    }

    auto* navigator = new ViewNavigator(*m_level, *m_model, rules.prompt,
                                        {ViewNavigator::First, ViewNavigator::Prior, ViewNavigator::Next, ViewNavigator::Last,
                                         ViewNavigator::Refresh},
                                        accounts);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    page->addWidget(navigator);

    auto* lower = new QHBoxLayout;
    auto* searchBox = new QGroupBox(QStringLiteral(" [ Поиск ]"), accounts);
    auto* searches = new QHBoxLayout(searchBox);
    m_nameSearch = new QLineEdit(searchBox);
    m_nameSearch->setObjectName(QStringLiteral("EditName"));
    m_codeSearch = new QLineEdit(searchBox);
    m_codeSearch->setObjectName(QStringLiteral("EditCode"));
    m_codeSearch->setMaximumWidth(m_codeSearch->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000")) + 16);
    searches->addWidget(new QLabel(QStringLiteral("Наименование"), searchBox));
    searches->addWidget(m_nameSearch, 1);
    searches->addWidget(new QLabel(QStringLiteral("Счёт"), searchBox));
    searches->addWidget(m_codeSearch);
    lower->addWidget(searchBox, 1);
    auto* chooseButton = plainButton(QStringLiteral("Выбор"), QStringLiteral("ButtonChoose"), accounts);
    auto* leave = plainButton(QStringLiteral("&Выход"), QStringLiteral("ButtonExit"), accounts);
    lower->addWidget(chooseButton, 0, Qt::AlignBottom);
    lower->addWidget(leave, 0, Qt::AlignBottom);
    page->addLayout(lower);
    m_pages->addTab(accounts, QStringLiteral("Cчета"));

    // ---- Page "Остатки"
    auto* balances = new QWidget(m_pages);
    auto* balancePage = new QVBoxLayout(balances);
    // Without an OstShet table the page shows only a label, and m_balanceModel stays null;
    // currentChanged checks for that.
    if (s.tableExists(O::table.db, O::table)) {
        m_balances = std::make_unique<store::View>(s, O::table.db, O::table);
        m_balances->setIndexName(QStringLiteral("Shet_"));
        // Shows the balances whose Shet_ index key equals the current account's code.
        m_balances->setMaster(m_level.get(), A::AccCode);
        m_balances->open();
        m_balanceModel = new ViewTableModel(*m_balances, this);
        m_balanceGrid = gridOf(m_balanceModel, QStringLiteral("DBGrid2"), balances);
        showOnly(m_balanceGrid, *m_balances, {O::Kod, O::Shet, O::SumOpen, O::SumDT, O::SumKT, O::SumClose, O::Data, O::Time});
        m_balanceGrid->resizeColumnsToContents();
        balancePage->addWidget(m_balanceGrid, 1);
    } else {
        balancePage->addWidget(new QLabel(QStringLiteral("Остатков по счетам в этой базе нет."), balances), 1);
    }
    m_pages->addTab(balances, QStringLiteral("Остатки"));

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
        if (index.isValid()) m_model->moveViewTo(index.row());
        currentChanged();
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click enters a folder where it can; otherwise it chooses only in chooser mode,
        // and does nothing on a plain account outside it.
        if (!index.isValid()) return;
        if (m_actions[Forward]->isEnabled()) run(Forward);
        else if (m_chooser) choose();
    });
    connect(navigator, &ViewNavigator::acted, this, [this] {
        standOnCurrent();
    });
    // textEdited fires only on typing, so setting the text in code never searches.
    connect(m_nameSearch, &QLineEdit::textEdited, this, [this](const QString& t) { search(A::AccName.name(), t); });
    connect(m_codeSearch, &QLineEdit::textEdited, this, [this](const QString& t) { search(A::AccCode.name(), t); });
    connect(chooseButton, &QPushButton::clicked, this, &ChartWindow::choose);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);

    showLevel(m_parent, current);
    m_grid->setFocus();
    fitToScreen(*this, {760, 560});
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::showEvent(QShowEvent* event)
{
    // Reset on every showing, so a reused window reports no choice until "Выбор".
    m_tag = 0;
    QDialog::showEvent(event);
}

QString ChartWindow::currentCode()
{
    // Empty when the view is closed or the level has no accounts.
    if (!m_level->isOpen() || m_level->isEmpty()) return {};
    return m_level->asString(A::AccCode);
}

QStringList ChartWindow::shownCodes() const
{
    QStringList out;
    const int c = m_level->fieldIndex(A::AccCode);
    for (int r = 0; r < m_model->rowCount(); ++r) out << m_model->index(r, c).data().toString();
    return out;
}

void ChartWindow::showLevel(QString parent, QString standOn)
{
    m_parent = std::move(parent);
    firm::ChartOfAccounts::showLevel(*m_level, m_parent);
    m_model->reload();
    // Case-insensitive locate; if the code is empty or not found, the first account is used.
    if (standOn.isEmpty() || !m_level->locate(A::AccCode, standOn, {.caseInsensitive = true})) m_level->first();
    standOnCurrent();
}

void ChartWindow::standOnCurrent()
{
    // With no current row, the grid keeps its index, but the actions are still updated.
    const int row = m_model->rowOfCurrent();
    if (row >= 0) m_grid->setCurrentIndex(m_grid->model()->index(row, m_level->fieldIndex(A::AccCode)));
    currentChanged();
}

void ChartWindow::currentChanged()
{
    if (m_balanceModel) m_balanceModel->reload();
    updateActions();
}

void ChartWindow::updateActions()
{
    const bool any = m_level->isOpen() && !m_level->isEmpty();
    // Only an AccIsFolder of exactly 1 opens a level.
    const bool folder = any && m_level->asInt(A::AccIsFolder) == 1;
    m_actions[Forward]->setEnabled(folder);
    // Back from any level but the top, an emptied one too.
    m_actions[Back]->setEnabled(!m_parent.isEmpty());
    // A new account can always be added, even to an empty level.
    m_actions[NewAccount]->setEnabled(true);
    for (Command c : {NewSubAccount, Edit, Remove}) m_actions[c]->setEnabled(any);
}

void ChartWindow::run(Command command)
{
    if (!m_actions[command]->isEnabled()) return;
    // Read before the command, since each change reloads the level and moves the view.
    const QString current = currentCode();
    switch (command) {
    // The current folder becomes the parent, standing on its first account.
    case Forward: showLevel(current); break;
    case Back: {
        // The parent's own parent gives the upper level, which stands on the account just left; if
        // the lookup fails, the top level is shown.
        const std::optional<firm::Account> parent = m_chart.account(m_parent);
        showLevel(parent ? parent->parent : QString(), m_parent);
        break;
    }
    case NewAccount:
        // Each change stands on the code m_chart returns; a sub-account opens the level of the
        // account it was made under.
        if (const std::optional<QString> made = m_chart.addAccount(m_parent)) showLevel(m_parent, *made);
        break;
    case NewSubAccount:
        if (const std::optional<QString> made = m_chart.addSubAccount(current)) showLevel(current, *made);
        break;
    case Edit:
        if (const std::optional<QString> now = m_chart.edit(current)) showLevel(m_parent, *now);
        break;
    case Remove:
        // After a removal the level stands on its first account.
        if (m_chart.remove(current)) showLevel(m_parent);
        break;
    }
    m_grid->setFocus();
}

void ChartWindow::choose()
{
    // With an empty level the code is empty, which chooseAccount treats as no choice.
    m_chosen = currentCode();
    m_tag = 1;
    accept();
}

void ChartWindow::search(const QString& field, const QString& text)
{
    // Empty text or an empty level: no search. A partial-key locate that finds nothing leaves the
    // grid where it was.
    if (text.isEmpty() || m_level->isEmpty()) return;
    if (m_level->locate(field, text, {.caseInsensitive = true, .partialKey = true})) standOnCurrent();
}

std::optional<QString> chooseAccount(store::rules::RuleContext& rules, const QString& current, QWidget* parent)
{
    FirmDialogs dialogs(rules, parent);
    firm::ChartOfAccounts chart(rules, dialogs);
    // If the chart's table cannot be ensured, no window opens and there is no choice.
    if (!chart.ensureTable()) return std::nullopt;
    ChartWindow window(rules, dialogs, current.trimmed(), true, parent);
    dialogs.setParent(&window);
    window.exec();
    // Leaving without "Выбор", or choosing in an empty level, gives none.
    if (window.tag() != 1 || window.chosen().isEmpty()) return std::nullopt;
    return window.chosen();
}

} // namespace lv::app
