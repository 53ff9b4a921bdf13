/*
 * Builds the users and rights editor as two tabs: one over the data module's User view and one
 * over its PassMod view. Each tab has a grid, which is a ViewTableModel behind a GridColumns
 * proxy, and a navigator. The user's access string fills a memo of five lines of 51 characters,
 * and a character maps to a module number from 1 to 255. The module spin box, clicks in the memo
 * and PassMod rows all choose that number, and its character is then marked. User changes go
 * through access::UserAdmin. `m_updating` and `m_keepModule` stop handlers from reacting to
 * updates the code makes itself.
 */
#include "app/ui/UsersEditor.h"

#include "widgets/ViewNavigator.h"
#include "widgets/ViewTableModel.h"
#include "access/Access.h"
#include "access/UserAdmin.h"
#include "store/schema/Keys.h"
#include "platform/Prompt.h"
#include "store/StoreError.h"
#include "datamodule/DataModule.h"

#include <QAction>
#include <QDateEdit>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTimeEdit>
#include <QVBoxLayout>

using lv::store::DmView;

namespace lv::app {

using store::ViewState;
using UserKeys = store::keys::User;
using ModuleKeys = store::keys::PassMod;

namespace {

constexpr int kLineWidth = 51;
// 5 lines of 51 columns give 255 characters, which is the top of the module spin range.
constexpr int kLines = 5;
const QString kColumnRuler = QStringLiteral("123456789012345678901234567890123456789012345678901");
// Used as the minimum date of the date edits, where the special value text shows it blank. The
// date handlers turn it back into a null field value.
const QDate kNoDate(1900, 1, 1);   // the date edits show it blank: an empty date

// Captions (by field name) and editability of a grid over a view model.
class GridColumns : public QIdentityProxyModel {
public:
    // `editable` is called on every `flags()` query, not once, so editability follows the view's
    // state as it changes.
    GridColumns(const store::View& view, QHash<QString, QString> captions, std::function<bool()> editable,
                QObject* parent)
        : QIdentityProxyModel(parent), m_view(view), m_captions(std::move(captions)), m_editable(std::move(editable))
    {
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Sections past the view's fields, and fields with no caption, fall back to the source
        // model's header.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_view.fieldCount()) {
            const auto it = m_captions.find(m_view.fieldName(section));
            if (it != m_captions.end()) return *it;
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        // For the users grid the predicate holds only while inserting, so existing users cannot be
        // typed into from the grid.
        if (!m_editable()) f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    const store::View& m_view;
    QHash<QString, QString> m_captions;
    std::function<bool()> m_editable;
};

QFont fixedFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    return f;
}

// A read-only text box showing fixed-width text: the memo and its rulers.
QPlainTextEdit* fixedBox(const QString& name, int columns, int lines, bool frame, QWidget* parent)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFont(fixedFont());
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->document()->setDocumentMargin(2);
    const QFontMetrics fm(box->font());
    // The same one-pixel border on the memo and its rulers keeps their characters in line.
    const int fw = 1;
    if (!frame) {
        box->setFocusPolicy(Qt::NoFocus);
        box->setTextInteractionFlags(Qt::NoTextInteraction);
        box->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid transparent; background: transparent; }"));
    } else {
        box->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid palette(dark); background: palette(base); }"));
    }
    // Width is the advance of `columns` digits plus twice the document margin of 2, twice the
    // border and 6 spare pixels. Height follows the same pattern per line. The memo and the column
    // ruler both get 51 columns through this same formula, so their widths match.
    const int width = fm.horizontalAdvance(QString(columns, QLatin1Char('0'))) + 2 * 2 + 2 * fw + 6;
    const int height = fm.lineSpacing() * lines + 2 * 2 + 2 * fw + 4;
    box->setFixedSize(width, height);
    return box;
}

void markCharacter(QPlainTextEdit* box, int line, int column)
{
    // The list replaces every earlier mark, so an invalid position simply clears the highlight.
    QList<QTextEdit::ExtraSelection> marks;
    const QTextBlock block = box->document()->findBlockByNumber(line);
    // `block.length()` counts the block separator, so a 51-character line has length 52 and only
    // columns 0 to 50 can be marked.
    if (block.isValid() && column < block.length() - 1) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.cursor.setPosition(block.position() + column);
        mark.cursor.setPosition(block.position() + column + 1, QTextCursor::KeepAnchor);
        mark.format.setBackground(QColor(0xff, 0xd8, 0x60));
        mark.format.setForeground(QColor(0xa0, 0x00, 0x00));
        marks << mark;
    }
    box->setExtraSelections(marks);
}

} // namespace

UsersEditor::UsersEditor(access::Access& access, store::DataModule& dm, platform::Prompt& prompt, QWidget* parent)
    : QWidget(parent), m_access(access), m_dm(dm), m_prompt(prompt)
{
    setObjectName(QStringLiteral("UsersEditor"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControlAccess"));
    tabs->addTab(buildUsersPage(), QStringLiteral("Пользователи"));
    tabs->addTab(buildModulesPage(), QStringLiteral("Модули и права"));
    root->addWidget(tabs);
}

store::View& UsersEditor::users()
{
    return m_dm.view(DmView::User);
}

store::View& UsersEditor::modules()
{
    return m_dm.view(DmView::PassMod);
}

QWidget* UsersEditor::buildUsersPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetUsers"));
    auto* root = new QVBoxLayout(page);

    // Both models are parented to the editor rather than to the page. `users()` fetches the same
    // data-module view on each call.
    m_userModel = new ViewTableModel(users(), this);
    auto* columns = new GridColumns(users(), {}, [this] { return users().state() == ViewState::Insert; }, this);
    columns->setSourceModel(m_userModel);
    m_userGrid = new QTableView(page);
    m_userGrid->setObjectName(QStringLiteral("DBGridUser"));
    m_userGrid->setModel(columns);
    m_userGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_userGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-click is left out as an edit trigger because a double-click renames the user instead.
    m_userGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    m_userGrid->verticalHeader()->setDefaultSectionSize(22);
    m_userGrid->setMinimumHeight(120);
    root->addWidget(m_userGrid, 1);

    m_userNav = new ViewNavigator(users(), *m_userModel, m_prompt, page);
    m_userNav->setObjectName(QStringLiteral("DBNavigatorUser"));
    root->addWidget(m_userNav);

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("Пароль"), page));
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("DBEditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    // The limit matches the 15 digits stated in the tooltip. The check of the typed text itself is
    // left to UserAdmin.
    m_password->setMaxLength(15);
    m_password->setFixedWidth(130);
    m_password->setToolTip(QStringLiteral("Пароль пользователя - целое число до 15 цифр; Enter - принять"));
    fields->addWidget(m_password);
    fields->addSpacing(12);
    auto dateEdit = [page](const QString& name) {
        auto* e = new QDateEdit(page);
        e->setObjectName(name);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        e->setMinimumDate(kNoDate);
        // Set to a single space so that the minimum date, `kNoDate`, shows as a blank field.
        e->setSpecialValueText(QStringLiteral(" "));
        return e;
    };
    auto timeEdit = [page](const QString& name) {
        auto* e = new QTimeEdit(page);
        e->setObjectName(name);
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return e;
    };
    m_dateOpen = dateEdit(QStringLiteral("DBEditDateOpen"));
    m_dateClose = dateEdit(QStringLiteral("DBEditDateClose"));
    m_timeOpen = timeEdit(QStringLiteral("DBEditTimeOpen"));
    m_timeClose = timeEdit(QStringLiteral("DBEditTimeClose"));
    fields->addWidget(new QLabel(QStringLiteral("Период с"), page));
    fields->addWidget(m_dateOpen);
    fields->addWidget(new QLabel(QStringLiteral("по"), page));
    fields->addWidget(m_dateClose);
    fields->addSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("Время с"), page));
    fields->addWidget(m_timeOpen);
    fields->addWidget(new QLabel(QStringLiteral("по"), page));
    fields->addWidget(m_timeClose);
    fields->addStretch();
    root->addLayout(fields);

    auto* rights = new QGridLayout;
    rights->setHorizontalSpacing(0);
    rights->setVerticalSpacing(0);
    // The column ruler sits above the memo and the line ruler sits to its left. They use the same
    // font and border, so ruler characters line up with the memo's.
    m_columnRuler = fixedBox(QStringLiteral("RulerColumns"), kLineWidth, 1, false, page);
    m_columnRuler->setPlainText(kColumnRuler);
    m_rowRuler = fixedBox(QStringLiteral("RulerLines"), 1, kLines, false, page);
    m_rowRuler->setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
    m_accessMemo = fixedBox(QStringLiteral("DBMemoAccess"), kLineWidth, kLines, true, page);
    m_accessMemo->setToolTip(QStringLiteral("Ctrl+Y-Доступно Ctrl+N-Недоступно"));
    rights->addWidget(m_columnRuler, 0, 1);
    rights->addWidget(m_rowRuler, 1, 0, Qt::AlignTop);
    rights->addWidget(m_accessMemo, 1, 1, Qt::AlignTop);
    auto* hint = new QLabel(QStringLiteral("Ctrl+Y-Доступно Ctrl+N-Недоступно"), page);
    hint->setObjectName(QStringLiteral("LabelHint"));
    rights->addWidget(hint, 2, 1);

    auto* moduleBox = new QVBoxLayout;
    moduleBox->setContentsMargins(16, 0, 0, 0);
    auto* spinRow = new QHBoxLayout;
    spinRow->addWidget(new QLabel(QStringLiteral("№ модуля"), page));
    m_module = new QSpinBox(page);
    m_module->setObjectName(QStringLiteral("SpinEditNumModul"));
    // 1 to 255 covers exactly the 5 × 51 characters of the memo.
    m_module->setRange(1, 255);
    spinRow->addWidget(m_module);
    spinRow->addStretch();
    moduleBox->addLayout(spinRow);
    m_moduleText = new QLabel(page);
    m_moduleText->setObjectName(QStringLiteral("LabelModule"));
    m_moduleText->setWordWrap(true);
    m_moduleText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_moduleText->setMinimumWidth(200);
    moduleBox->addWidget(m_moduleText, 1);
    rights->addLayout(moduleBox, 0, 2, 3, 1);
    rights->setColumnStretch(2, 1);
    root->addLayout(rights);

    // Every change of the number relocates PassMod, unless `m_keepModule` is set, and moves the
    // markers.
    connect(m_module, &QSpinBox::valueChanged, this, &UsersEditor::onModuleSpin);

    struct MenuItem {
        const char* name;
        const char* text;
        const char* key;
    };
    // Entries with a null name become separators in the memo's context menu.
    const MenuItem items[] = {
        {"ActionAllow", "Доступно", "Ctrl+Y"},      {"ActionDeny", "Недоступно", "Ctrl+N"},
        {nullptr, nullptr, nullptr},                 {"ActionFullAccess", "Полный доступ", nullptr},
        {"ActionReadOnly", "Только чтение", nullptr}, {nullptr, nullptr, nullptr},
        {"ActionOperator", "Оператор", nullptr},     {"ActionAdministrator", "Администратор", nullptr},
        {"ActionDeveloper", "Разработчик", nullptr},
    };
    m_accessMemo->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const MenuItem& item : items) {
        auto* action = new QAction(m_accessMemo);
        if (!item.name) {
            action->setSeparator(true);
        } else {
            action->setObjectName(QString::fromLatin1(item.name));
            action->setText(QString::fromUtf8(item.text));
            if (item.key) {
                action->setShortcut(QKeySequence(QString::fromLatin1(item.key)));
                // The shortcut fires only while focus is inside the widget holding the action, so
                // the action is also added to the page.
                action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                page->addAction(action);   // the keys work anywhere on the users page
            }
        }
        m_accessMemo->addAction(action);
    }
    // Finds the actions by the object names set in the loop above, so these names must stay in
    // step with `items`.
    const auto action = [this](const char* name) { return m_accessMemo->findChild<QAction*>(QString::fromLatin1(name)); };
    connect(action("ActionAllow"), &QAction::triggered, this, [this] { setModuleRight(true); });
    connect(action("ActionDeny"), &QAction::triggered, this, [this] { setModuleRight(false); });
    connect(action("ActionFullAccess"), &QAction::triggered, this, [this] { setWholeAccess(true); });
    connect(action("ActionReadOnly"), &QAction::triggered, this, [this] { setWholeAccess(false); });
    // Levels are shown as the menu always had them; they change nothing.
    for (const char* level : {"ActionOperator", "ActionAdministrator", "ActionDeveloper"}) action(level)->setEnabled(false);

    // The memo is read-only, but moving its cursor with a click still fires this signal, and that
    // selects the module under the cursor.
    connect(m_accessMemo, &QPlainTextEdit::cursorPositionChanged, this, &UsersEditor::onMemoClicked);
    // After a navigator action, the grid selection and the fields are brought in line with the
    // view's new current record.
    connect(m_userNav, &ViewNavigator::acted, this, [this] {
        syncUserGrid();
        showUser();
    });
    connect(m_userGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) onUserRowChosen(current.row());
            });
    connect(m_userGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // While a user is being edited or inserted, a double-click does nothing, so a rename never
        // interrupts a pending record.
        if (users().state() != ViewState::Browse) return;
        onUserRowChosen(index.row());
        renameCurrentUser();
    });
    connect(m_password, &QLineEdit::editingFinished, this, [this] {
        const QString typed = m_password->text();
        m_password->clear();   // before any message: losing focus to it must not apply twice
        // Leaving the field empty applies nothing.
        if (!typed.isEmpty()) applyPassword(typed);
    });
    connect(m_dateOpen, &QDateEdit::dateChanged, this, [this](QDate d) {
        // The blank date, `kNoDate`, is stored as a null value. Changes made by `showUser` arrive
        // while `m_updating` is set and are ignored in `writeUserField`.
        writeUserField(UserKeys::Date_Open, d == kNoDate ? QVariant() : QVariant(d));
    });
    connect(m_dateClose, &QDateEdit::dateChanged, this, [this](QDate d) {
        writeUserField(UserKeys::Date_Close, d == kNoDate ? QVariant() : QVariant(d));
    });
    connect(m_timeOpen, &QTimeEdit::timeChanged, this,
            [this](QTime t) { writeUserField(UserKeys::Time_Open, t); });
    connect(m_timeClose, &QTimeEdit::timeChanged, this,
            [this](QTime t) { writeUserField(UserKeys::Time_Close, t); });
    return page;
}

QWidget* UsersEditor::buildModulesPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheetModules"));
    auto* root = new QVBoxLayout(page);

    m_moduleModel = new ViewTableModel(modules(), this);
    // The PS field is captioned "Примечание". This grid is always editable, unlike the users grid.
    auto* columns = new GridColumns(modules(), {{ModuleKeys::PS.name(), QStringLiteral("Примечание")}}, [] { return true; }, this);
    columns->setSourceModel(m_moduleModel);
    m_moduleGrid = new QTableView(page);
    m_moduleGrid->setObjectName(QStringLiteral("DBGridPassMod"));
    m_moduleGrid->setModel(columns);
    m_moduleGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_moduleGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_moduleGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    m_moduleGrid->verticalHeader()->setDefaultSectionSize(22);
    m_moduleGrid->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(m_moduleGrid, 2);

    m_moduleNav = new ViewNavigator(modules(), *m_moduleModel, m_prompt, page);
    m_moduleNav->setObjectName(QStringLiteral("DBNavigatorPassMod"));
    root->addWidget(m_moduleNav);
    root->addWidget(new QLabel(QStringLiteral("Примечание"), page));
    m_moduleMemo = new QPlainTextEdit(page);
    m_moduleMemo->setObjectName(QStringLiteral("DBMemoPS"));
    root->addWidget(m_moduleMemo, 1);

    connect(m_moduleNav, &ViewNavigator::acted, this, [this] {
        store::View& m = modules();
        // Only a real record being browsed has a module number worth showing; a number outside 1
        // to 255 leaves the spin box as it is.
        if (m.isOpen() && m.state() == ViewState::Browse && m.recordId() != 0) {
            const int n = int(m.asInt(ModuleKeys::NumMod));
            if (n >= 1 && n <= 255) {
                // The spin box's handler then skips its `locate` call.
                m_keepModule = true;   // PassMod stays on the record navigated to
                m_module->setValue(n);
                m_keepModule = false;
            }
        }
        showModule();
        showMarkers();
    });
    connect(m_moduleGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) onModuleRowChosen(current.row());
            });
    connect(m_moduleMemo, &QPlainTextEdit::textChanged, this, [this] {
        // `showModule` sets the memo under `m_updating`, so loading a record does not write it
        // back.
        if (m_updating) return;
        store::View& m = modules();
        try {
            if (m.state() == ViewState::Browse) {
                // With no current record there is nothing to edit, so the typing is ignored.
                // Otherwise Browse is switched to edit before the first write.
                if (m.recordId() == 0) return;
                m.edit();
            }
            m.setValue(ModuleKeys::PS, m_moduleMemo->toPlainText());
        } catch (const lv::platform::Error& e) {
            m_prompt.error(QStringLiteral("Ошибка"), e.message());
            // On error the memo is refilled from the record, so it shows what is actually stored.
            showModule();
            return;
        }
        // The layout signals repaint the grid with the new note while leaving the pending edit in
        // place.
        emit m_moduleModel->layoutAboutToBeChanged();
        emit m_moduleModel->layoutChanged();
        m_moduleText->setText(m_moduleMemo->toPlainText());
    });
    return page;
}

// ------------------------------------------------------------------ showing

void UsersEditor::reload()
{
    // A closed view, or one being browsed, is re-read in full. A view with a pending edit or
    // insert only gets layout signals, so its rows are not re-read under the pending record.
    for (ViewTableModel* model : {m_userModel, m_moduleModel}) {
        store::View& v = model == m_userModel ? users() : modules();
        if (!v.isOpen() || v.state() == ViewState::Browse) {
            model->reload();
        } else {
            emit model->layoutAboutToBeChanged();
            emit model->layoutChanged();
        }
    }
    // The users grid shows neither the key nor the password; the modules grid
    // reads "Код", "№ модуля", "Примечание".
    for (store::FieldKey hidden : {UserKeys::Kod, UserKeys::KodModule, UserKeys::KodModuleHash})
        if (const int c = users().fieldIndex(hidden); c >= 0) m_userGrid->setColumnHidden(c, true);
    // Moves the PS column visually to the far right, where the stretched last section gives the
    // note the spare width.
    if (const int ps = modules().fieldIndex(ModuleKeys::PS); ps >= 0) {
        QHeaderView* header = m_moduleGrid->horizontalHeader();
        if (header->visualIndex(ps) != header->count() - 1) header->moveSection(header->visualIndex(ps), header->count() - 1);
    }
    m_userGrid->resizeColumnsToContents();
    m_moduleGrid->resizeColumnsToContents();
    // A long access string is read in the memo; the grid keeps the other columns in sight.
    if (const int access = users().fieldIndex(UserKeys::XFile); access >= 0)
        m_userGrid->setColumnWidth(access, std::min(m_userGrid->columnWidth(access), 240));
    // The note column is capped at 400 pixels for the same reason: the full text is in the memo
    // below.
    if (const int ps = modules().fieldIndex(ModuleKeys::PS); ps >= 0)
        m_moduleGrid->setColumnWidth(ps, std::min(m_moduleGrid->columnWidth(ps), 400));
    // Setting the module again with its own value still runs `onModuleSpin`. That locates PassMod
    // for that module and redraws the markers.
    syncUserGrid();
    showUser();
    setModuleNumber(m_module->value());
}

void UsersEditor::cancelPending()
{
    // Any pending edit or insert on either view is dropped. A failing cancel is ignored, so the
    // other view is still cancelled and `reload` still runs.
    for (store::View* v : {&users(), &modules()}) {
        if (!v->isOpen() || v->state() == ViewState::Browse) continue;
        try {
            v->cancel();
        } catch (const lv::platform::Error&) {
        }
    }
    reload();
}

QString UsersEditor::accessLines(const QString& access)
{
    QStringList lines;
    // Cuts the string into at most five lines of 51 characters, and anything past the 255th
    // character is not shown. For example, 60 characters give one line of 51 and one of 9, and an
    // empty string gives empty text.
    for (int i = 0; i < kLines && i * kLineWidth < access.size(); ++i) lines << access.mid(i * kLineWidth, kLineWidth);
    return lines.join(QLatin1Char('\n'));
}

bool UsersEditor::hasUserRecord()
{
    store::View& u = users();
    // True while a record is being edited or inserted, or while a real record is browsed. Record
    // id 0 means no current record.
    return u.isOpen() && (u.state() != ViewState::Browse || u.recordId() != 0);
}

void UsersEditor::showUser()
{
    // Setting the edits fires their change signals, which `m_updating` turns into no-ops so that
    // showing a user never writes to it.
    m_updating = true;
    const bool has = hasUserRecord();
    store::View& u = users();
    m_accessMemo->setPlainText(has ? accessLines(u.asString(UserKeys::XFile)) : QString());
    const QDate open = has ? u.asDate(UserKeys::Date_Open) : QDate();
    const QDate close = has ? u.asDate(UserKeys::Date_Close) : QDate();
    m_dateOpen->setDate(open.isValid() ? open : kNoDate);
    m_dateClose->setDate(close.isValid() ? close : kNoDate);
    const QTime from = has ? u.asTime(UserKeys::Time_Open) : QTime();
    const QTime to = has ? u.asTime(UserKeys::Time_Close) : QTime();
    // A null time is shown as 00:00; the field stays null until the time is actually changed.
    m_timeOpen->setTime(from.isValid() ? from : QTime(0, 0));
    m_timeClose->setTime(to.isValid() ? to : QTime(0, 0));
    // Without a user record the editing fields are disabled, so nothing can be typed where there
    // is nowhere to write it.
    for (QWidget* w : std::initializer_list<QWidget*>{m_password, m_dateOpen, m_dateClose, m_timeOpen, m_timeClose})
        w->setEnabled(has);
    m_updating = false;
    showMarkers();
}

void UsersEditor::showMarkers()
{
    // Line and column come back counted from 1, hence the `- 1` for the text blocks. Each ruler is
    // marked on its own axis only.
    const auto [line, column] = access::Access::lineAndColumn(m_module->value());
    markCharacter(m_columnRuler, 0, column - 1);
    markCharacter(m_rowRuler, line - 1, 0);
    markCharacter(m_accessMemo, line - 1, column - 1);
}

void UsersEditor::syncUserGrid()
{
    m_updating = true;
    const store::View& u = users();
    // While inserting, the record being inserted is taken to be the model's last row. Otherwise
    // the row comes from the view's current record, and -1 clears the selection.
    const int row = u.isOpen() && u.state() == ViewState::Insert ? m_userModel->rowCount() - 1 : m_userModel->rowOfCurrent();
    // Selecting the row moves the grid's current index. `m_updating` keeps that from re-entering
    // `onUserRowChosen`.
    if (row >= 0) m_userGrid->selectRow(row);
    else m_userGrid->clearSelection();
    m_updating = false;
}

void UsersEditor::syncModuleGrid()
{
    m_updating = true;
    const store::View& m = modules();
    const int row = m.isOpen() && m.state() == ViewState::Insert ? m_moduleModel->rowCount() - 1 : m_moduleModel->rowOfCurrent();
    if (row >= 0) m_moduleGrid->selectRow(row);
    else m_moduleGrid->clearSelection();
    m_updating = false;
}

void UsersEditor::showModule()
{
    store::View& m = modules();
    // The same test as `hasUserRecord`, applied to PassMod.
    const bool has = m.isOpen() && (m.state() != ViewState::Browse || m.recordId() != 0);
    const QString text = has ? m.asString(ModuleKeys::PS) : QString();
    m_updating = true;
    // The memo is rewritten only when its text differs, so an unchanged note keeps its cursor and
    // fires no `textChanged`.
    if (m_moduleMemo->toPlainText() != text) m_moduleMemo->setPlainText(text);
    m_moduleMemo->setReadOnly(!has);
    m_updating = false;
    m_moduleText->setText(text);
    syncModuleGrid();
}

int UsersEditor::moduleNumber() const
{
    return m_module->value();
}

void UsersEditor::setModuleNumber(int module)
{
    // QSpinBox emits `valueChanged` only on an actual change, so the handler is called directly
    // when the value is the same. Either way it runs exactly once.
    if (m_module->value() != module) m_module->setValue(module);   // onModuleSpin runs
    else onModuleSpin(module);
}

void UsersEditor::onModuleSpin(int module)
{
    store::View& m = modules();
    if (!m_keepModule) {
        bool found = false;
        // `locate` is tried only while browsing, so a pending PassMod edit never loses its record.
        // A failure is treated as not found.
        if (m.isOpen() && m.state() == ViewState::Browse) {
            try {
                found = m.locate(ModuleKeys::NumMod, module);
            } catch (const lv::platform::Error&) {
            }
        }
        showModule();
        // No description for a module PassMod does not list.
        if (!found && m.state() == ViewState::Browse) m_moduleText->clear();
    }
    showMarkers();
}

void UsersEditor::onUserRowChosen(int row)
{
    if (m_updating) return;
    // While a user is being edited or inserted, the selection snaps back to that record instead of
    // moving the view.
    if (users().state() != ViewState::Browse) {
        syncUserGrid();   // the record being edited stays current
        return;
    }
    m_userModel->moveViewTo(row);
    showUser();
}

void UsersEditor::onModuleRowChosen(int row)
{
    if (m_updating) return;
    store::View& m = modules();
    if (m.state() != ViewState::Browse) {
        syncModuleGrid();
        return;
    }
    m_moduleModel->moveViewTo(row);
    // A row with no record gives 0, and a number outside 1 to 255 leaves the spin box unchanged.
    const int n = m.recordId() != 0 ? int(m.asInt(ModuleKeys::NumMod)) : 0;
    if (n >= 1 && n <= 255) {
        m_keepModule = true;   // PassMod stays on the chosen record
        m_module->setValue(n);
        m_keepModule = false;
    }
    showModule();
    showMarkers();
}

void UsersEditor::onMemoClicked()
{
    if (m_updating) return;
    const QTextCursor c = m_accessMemo->textCursor();
    const int column = c.positionInBlock();
    // Column 51 is the cursor after the last character of a full line, which has no module.
    if (column >= kLineWidth) return;
    const int module = c.blockNumber() * kLineWidth + column + 1;
    if (module >= 1 && module <= 255) m_module->setValue(module);
}

// ------------------------------------------------------------------ changes

qint64 UsersEditor::currentUser()
{
    // Returns 0 while inserting, because the new record has no id yet, and also when the view is
    // closed.
    store::View& u = users();
    return u.isOpen() && u.state() != ViewState::Insert ? u.recordId() : 0;
}

access::UserAdmin UsersEditor::admin()
{
    // A new UserAdmin is made for each change. It shares the editor's access, data module and
    // prompt.
    return access::UserAdmin(m_access, m_dm, m_prompt);
}

void UsersEditor::afterUserChange()
{
    // Refreshes the same way as `reload`: a full re-read only in Browse, otherwise just a repaint
    // that keeps the pending record.
    if (users().state() == ViewState::Browse) {
        m_userModel->reload();
    } else {
        emit m_userModel->layoutAboutToBeChanged();
        emit m_userModel->layoutChanged();
    }
    syncUserGrid();
    showUser();
}

void UsersEditor::writeUserField(store::FieldKey field, const QVariant& value)
{
    if (m_updating || !hasUserRecord()) return;
    // When UserAdmin refuses the value, the fields are refilled from the record, which undoes what
    // was typed.
    if (!admin().typeField(currentUser(), field, value)) {
        showUser();
        return;
    }
    emit m_userModel->layoutAboutToBeChanged();
    emit m_userModel->layoutChanged();
    syncUserGrid();
}

bool UsersEditor::applyPassword(const QString& typed)
{
    if (!hasUserRecord()) return false;
    // The grid and fields are refreshed whether or not the password was accepted. The result goes
    // back to the caller.
    const bool applied = admin().typePassword(currentUser(), typed);
    afterUserChange();
    return applied;
}

void UsersEditor::setModuleRight(bool allowed)
{
    if (!hasUserRecord()) return;
    // Changes only the right of the module shown in the spin box.
    admin().setRight(currentUser(), m_module->value(), allowed);
    afterUserChange();
}

void UsersEditor::setWholeAccess(bool full)
{
    if (!hasUserRecord()) return;
    admin().setWholeAccess(currentUser(), full);
    afterUserChange();
}

void UsersEditor::renameCurrentUser()
{
    store::View& u = users();
    // Only a real record being browsed can be renamed. Otherwise this does nothing.
    if (!u.isOpen() || u.state() != ViewState::Browse || u.recordId() == 0) return;
    admin().rename(u.recordId());
    afterUserChange();
}

} // namespace lv::app
