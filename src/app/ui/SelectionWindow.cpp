/*
 * A dialog over a SelectionModel. The top shows the current point's name and directory, steps to
 * the prior or next point and chooses one. The extended part, shown only while the model reports
 * it expanded, holds a grid over the model's BOX view, record navigation and extra tools. Each
 * action calls the model first and then refresh(), which reads every caption, path, check state
 * and enabled state back from the model; check-box toggles write into the model. prepare() must
 * run before each show, as the grid is created on its first call.
 */
#include "app/ui/SelectionWindow.h"

#include "app/startup/SelectionModel.h"
#include "app/ui/AliasWindow.h"
#include "maintenance/ui/DbUtilWindow.h"
#include "widgets/ViewTableModel.h"
#include "store/StoreError.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lv::app {

namespace {

// onNavigate takes these as int. Only the switch there and the reload choice after it depend on
// the values, not their order.
enum Nav { First, Prior, Next, Last, Insert, Edit, Post, Cancel, Refresh };

struct NavButton {
    Nav action;
    const char* text;
    const char* hint;
};

// One button per entry is made in the extended part, left to right in this order; each click
// passes its action to onNavigate.
constexpr NavButton kNav[] = {
    {First, "|◀", "Первая запись"},   {Prior, "◀", "Предыдущая запись"}, {Next, "▶", "Следующая запись"},
    {Last, "▶|", "Последняя запись"}, {Insert, "+", "Вставить запись"},    {Edit, "▲", "Редактировать запись"},
    {Post, "✓", "Сохранить"},          {Cancel, "✗", "Отменить"},           {Refresh, "⟳", "Обновить"},
};

} // namespace

SelectionWindow::SelectionWindow(SelectionModel& model, platform::Prompt& prompt, AliasRegistry& aliases,
                                 const platform::PathMapper& paths, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_model(model), m_prompt(prompt), m_aliases(aliases), m_paths(paths)
{
    setObjectName(QStringLiteral("FormBD"));
    auto* root = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Выбор базы данных (БД) :"), this), 0, 0);
    m_name = new QLabel(this);
    QFont bold = m_name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    m_name->setFont(bold);
    top->addWidget(m_name, 0, 1, 1, 2);
    auto* prior = new QPushButton(QStringLiteral("◀"), this);
    auto* next = new QPushButton(QStringLiteral("▶"), this);
    prior->setToolTip(QStringLiteral("Предыдущая запись"));
    next->setToolTip(QStringLiteral("Следующая запись"));
    // Its caption comes from the model on each refresh.
    m_choose = new QPushButton(this);
    m_choose->setDefault(true);
    QFont chooseFont = m_choose->font();
    chooseFont.setBold(true);
    m_choose->setFont(chooseFont);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(prior);
    buttons->addWidget(next);
    buttons->addWidget(m_choose, 1);
    top->addLayout(buttons, 1, 0, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Путь к БД :"), this), 2, 0);
    m_dir = new QLabel(this);
    top->addWidget(m_dir, 2, 1);
    // Caption and enabled state are set in refresh; it is enabled only while the start options
    // are.
    m_more = new QPushButton(this);
    top->addWidget(m_more, 2, 2);
    top->addWidget(new QLabel(QStringLiteral("Путь к справочникам :"), this), 3, 0);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setReadOnly(true);
    top->addWidget(m_edit1, 3, 1);
    auto* apply = new QPushButton(QStringLiteral("Применить"), this);
    apply->setToolTip(QStringLiteral("Выбор из таблицы директории со справочниками"));
    top->addWidget(apply, 3, 2);
    top->setColumnStretch(1, 1);
    root->addLayout(top);

    auto* options = new QGridLayout;
    m_journal = new QCheckBox(QStringLiteral("Журнал БД"), this);
    m_journal->setObjectName(QStringLiteral("CheckBoxTxt"));
    options->addWidget(m_journal, 0, 0);
    options->addWidget(new QLabel(QStringLiteral("c:\\дд.мм.гг.txt"), this), 0, 1);
    m_reports = new QCheckBox(QStringLiteral("Открыть режим \"ОТЧЕТЫ\" для регламента"), this);
    m_reports->setObjectName(QStringLiteral("CheckBox1"));
    m_regIdx = new QCheckBox(QStringLiteral("Регенерация индексов (монопольный режим)"), this);
    m_regIdx->setObjectName(QStringLiteral("CheckBoxRegIdx"));
    m_pack = new QCheckBox(QStringLiteral("Упаковка таблиц БД (монопольный режим)"), this);
    m_pack->setObjectName(QStringLiteral("CheckBoxPack"));
    for (QCheckBox* c : {m_reports, m_regIdx, m_pack}) c->setToolTip(QStringLiteral("Рекомендовано!"));
    options->addWidget(m_reports, 1, 0, 1, 2);
    options->addWidget(m_regIdx, 2, 0, 1, 2);
    options->addWidget(m_pack, 3, 0, 1, 2);
    root->addLayout(options);

    // Hidden at first; refresh shows it once the model reports the details expanded.
    m_extended = new QWidget(this);
    auto* ext = new QVBoxLayout(m_extended);
    ext->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableView(m_extended);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->setMinimumHeight(140);
    ext->addWidget(m_table);
    auto* nav = new QHBoxLayout;
    for (const NavButton& b : kNav) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), m_extended);
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setFixedWidth(34);
        // The action is captured by value, so each button keeps its own.
        connect(button, &QPushButton::clicked, this, [this, a = b.action] { onNavigate(a); });
        nav->addWidget(button);
        m_nav.push_back(button);
    }
    nav->addStretch();
    ext->addLayout(nav);
    auto* extButtons = new QHBoxLayout;
    auto* settings = new QPushButton(QStringLiteral("Настройки+"), m_extended);
    auto* savePath = new QPushButton(QStringLiteral("Сохранить путь к справочникам"), m_extended);
    auto* dbWork = new QPushButton(QStringLiteral("Работа с БД"), m_extended);
    extButtons->addWidget(settings);
    extButtons->addWidget(savePath);
    extButtons->addWidget(dbWork);
    ext->addLayout(extButtons);
    root->addWidget(m_extended);
    m_extended->hide();

    connect(prior, &QPushButton::clicked, this, [this] { onNavigate(Prior); });
    connect(next, &QPushButton::clicked, this, [this] { onNavigate(Next); });
    connect(m_choose, &QPushButton::clicked, this, &SelectionWindow::onChoose);
    connect(m_more, &QPushButton::clicked, this, &SelectionWindow::onMore);
    connect(apply, &QPushButton::clicked, this, [this] {
        // The model takes the current point's directory as the reference directory; refresh then
        // shows it in the read-only edit.
        m_model.applyCurrentDirAsReference();
        refresh();
    });
    connect(savePath, &QPushButton::clicked, this, [this] { m_model.saveReferencePath(); });
    connect(settings, &QPushButton::clicked, this, &SelectionWindow::onSettings);
    connect(dbWork, &QPushButton::clicked, this, &SelectionWindow::onDatabaseWork);
    connect(m_journal, &QCheckBox::toggled, this, [this](bool on) { m_model.journalToFile = on; });
    connect(m_reports, &QCheckBox::toggled, this, [this](bool on) { m_model.reportsMode = on; });
    // Unlike the other boxes this one refreshes, because the packing box is enabled only while
    // index regeneration is on.
    connect(m_regIdx, &QCheckBox::toggled, this, [this](bool on) {
        m_model.setRegenerateIndexes(on);
        refresh();
    });
    connect(m_pack, &QCheckBox::toggled, this, [this](bool on) { m_model.setPackTables(on); });
    setMinimumWidth(560);
}

void SelectionWindow::prepare(bool atStartup)
{
    // The grid model is made once and kept; later prepare calls only reload it.
    if (!m_grid) {
        m_grid = new ViewTableModel(m_model.box(), this);
        m_table->setModel(m_grid);
        connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    // Moving the view is allowed only in Browse, so clicking a grid row cannot
                    // shift the record while an insert or edit is pending.
                    if (!current.isValid() || m_model.box().state() != store::ViewState::Browse) return;
                    m_grid->moveViewTo(current.row());
                    m_model.recordChanged();
                    refresh();
                });
    }
    // Start options are enabled only when the window is shown at start-up; refresh turns the
    // matching controls on or off.
    m_model.setStartOptionsEnabled(atStartup);
    m_grid->reload();
    m_table->resizeColumnsToContents();
    refresh();
}

void SelectionWindow::refresh()
{
    setWindowTitle(m_model.caption());
    m_name->setText(m_model.currentName());
    m_dir->setText(m_model.currentDir());
    m_choose->setText(m_model.chooseButtonCaption());
    m_more->setText(m_model.moreButtonCaption());
    m_edit1->setText(m_model.referenceDirectory());
    const bool start = m_model.startOptionsEnabled();
    m_more->setEnabled(start);
    m_reports->setEnabled(start);
    m_regIdx->setEnabled(start);
    // Packing is offered only while start options are on and regeneration is checked.
    m_pack->setEnabled(start && m_model.regenerateIndexes());
    // Blocks the boxes' toggled signals until the end of this method, so writing the model's
    // values into them does not send those values back or re-enter refresh through the
    // regeneration box.
    const QSignalBlocker b1(m_regIdx), b2(m_pack), b3(m_journal), b4(m_reports);
    m_regIdx->setChecked(m_model.regenerateIndexes());
    m_pack->setChecked(m_model.packTables());
    m_journal->setChecked(m_model.journalToFile);
    m_reports->setChecked(m_model.reportsMode);
    m_extended->setVisible(m_model.expanded());
    syncGridSelection();
    // The dialog resizes to fit whether the extended part is shown or hidden.
    adjustSize();
}

void SelectionWindow::syncGridSelection()
{
    if (!m_grid || !m_table->selectionModel()) return;
    // A negative row means the view has no current record; the selection is then left as it is.
    const int row = m_grid->rowOfCurrent();
    // Blocked so selecting the row does not fire currentRowChanged, whose handler would move the
    // view and refresh again.
    const QSignalBlocker block(m_table->selectionModel());
    if (row >= 0) m_table->selectRow(row);
}

void SelectionWindow::onChoose()
{
    // While a record is being inserted or edited, choosing does nothing and the dialog stays open.
    if (m_model.box().state() != store::ViewState::Browse) return;
    m_model.choose();
    accept();
}

void SelectionWindow::onMore()
{
    if (!m_model.toggleDetails()) return;   // wrong or no password: nothing changes
    refresh();
}

void SelectionWindow::onNavigate(int action)
{
    store::View& box = m_model.box();
    // A failing operation is reported, and the grid and captions are still brought up to date
    // below.
    try {
        switch (action) {
        case First: m_model.first(); break;
        case Prior: m_model.prior(); break;
        case Next: m_model.next(); break;
        case Last: m_model.last(); break;
        case Insert: box.insert(); break;
        case Edit: box.edit(); break;
        case Post:
            box.post();
            // The model hears of the change only when post succeeds, as a throw skips this line.
            m_model.recordChanged();
            break;
        case Cancel: box.cancel(); break;
        case Refresh: box.refresh(); break;
        }
    } catch (const lv::platform::Error& e) {
        m_prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    // These actions can change which rows exist, so the grid reloads; moves and starting an edit
    // only change the current record or state, so a layout change repaints it.
    if (action == Post || action == Cancel || action == Refresh || action == Insert) {
        m_grid->reload();
    } else {
        emit m_grid->layoutChanged();
    }
    refresh();
}

void SelectionWindow::onDatabaseWork()
{
    // Without the administrator password the utility is not opened.
    if (!m_model.askAdminPassword()) return;
    // The utility may change the current directory; the choice here stays as it was.
    const QString current = QDir::currentPath();
    maintenance::openTableUtility(m_model.store(), m_paths, m_prompt, this);
    QDir::setCurrent(current);
}

void SelectionWindow::onSettings()
{
    // Modal. Nothing in this window is refreshed after it closes.
    AliasWindow w(m_aliases, m_prompt, m_paths, this);
    w.exec();
}

} // namespace lv::app
