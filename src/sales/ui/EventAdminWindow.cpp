/*
 * Shows serial-number events in a paged grid that follows the view made by pointEvents, ordered by
 * kEventOrder. The grid reads rows through its own reader and lets only the fields allowed by
 * isEditableEventField be edited, through changeEvent. Choosing a row moves the view. The
 * navigator buttons, the SN search and adding an event move the view first and then reload the
 * grid at its record. The kind, client and operator columns show names looked up once per code and
 * cached for the window's life.
 */
#include "sales/ui/EventAdminWindow.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "sales/SerialEvents.h"
#include "store/RowWindow.h"
#include "store/StoredRow.h"
#include "store/Value.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/PagedViewModel.h"
#include "widgets/ScreenFit.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lv::app {

namespace {

using Love = store::keys::Love;
using Column = PagedViewModel::Column;

// Each entry is a field, a heading and a width; the same list also decides which columns may be
// edited.
const std::vector<Column> kEventColumns{
    {"Sn1", "SN", 130},          {"DateHistory", "Дата", 80}, {"TimeHistory", "Время", 50}, {"Tip_History", "Событие", 120},
    {"HistoryPS", "Описание", 260}, {"KodKlienta", "Клиент", 150}, {"NameDok", "Документ", 80}, {"KodDokum", "Код док.", 70},
    {"Date", "Введено", 80},      {"Operator", "Оператор", 110}, {"Sn2", "SN 2", 100},       {"Sn3", "SN 3", 100},
};

QPushButton* eventNavigatorButton(const QString& text, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

EventAdminWindow::EventAdminWindow(store::rules::RuleContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_events(sales::pointEvents(ctx))
{
    setObjectName(QStringLiteral("FormLove"));
    setWindowTitle(QStringLiteral("Администратор событий"));
    // The view is opened before the grid's model is built over it and before showCurrent asks it
    // for its record.
    m_events->open();
    auto* root = new QVBoxLayout(this);

    auto* searchRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Поиск по SN:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("EditSeek"));
    label->setBuddy(m_search);
    searchRow->addWidget(label);
    searchRow->addWidget(m_search, 1);
    root->addLayout(searchRow);

    auto* model = new PagedViewModel(store::makeReader(*m_events, {}, QString::fromLatin1(sales::kEventOrder)), kEventColumns, this);
    model->follow(*m_events);
    // The field's position is looked up in the reader's row. A field the reader does not carry, or
    // a row too short to hold it, shows nothing instead of reading past the values.
    model->setDisplay([this, model](const store::WindowRow& row, const QString& field, int role) {
        const int i = model->reader().fieldIndex(field);
        return i < 0 || i >= int(row.values.size()) ? QVariant() : display(field, row.values[size_t(i)], role);
    });
    QStringList editable;
    for (const Column& c : kEventColumns)
        if (sales::isEditableEventField(c.field)) editable << c.field;
    // An edit goes straight to changeEvent with the record id, field and value, and its result is
    // what the model receives.
    model->setEditing(editable, [this](qint64 id, const QString& field, const QVariant& value) {
        return sales::changeEvent(m_ctx, id, field, value);
    });
    m_grid = new PagedGrid(model, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // Any key press starts editing, so typing over a cell of an editable column changes that cell
    // directly.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    struct Move {
        const char* text;
        const char* hint;
        void (store::View::*move)();
    };
    // Each navigator button calls one member of the view through a member pointer; ⟳ re-reads the
    // view in place.
    const Move moves[] = {{"|◀", "Первая запись", &store::View::first},
                          {"◀", "Предыдущая запись", &store::View::prior},
                          {"▶", "Следующая запись", &store::View::next},
                          {"▶|", "Последняя запись", &store::View::last},
                          {"⟳", "Обновить", &store::View::refresh}};
    for (const Move& m : moves) {
        auto* b = eventNavigatorButton(QString::fromUtf8(m.text), QString::fromUtf8(m.hint), this);
        b->setFixedWidth(34);
        // A failed move shows the store's message, and the grid is reloaded either way so that it
        // shows wherever the view now stands.
        connect(b, &QPushButton::clicked, this, [this, move = m.move] {
            try {
                ((*m_events).*move)();
            } catch (const platform::Error& e) {
                m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
            }
            showCurrent();
        });
        buttons->addWidget(b);
    }
    m_add = eventNavigatorButton(QStringLiteral("+"), QStringLiteral("Новое событие изделия"), this);
    m_add->setObjectName(QStringLiteral("NavInsert"));
    m_add->setFixedWidth(34);
    connect(m_add, &QPushButton::clicked, this, &EventAdminWindow::addEvent);
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    auto* exit = eventNavigatorButton(QStringLiteral("&Выход"), QString(), this);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(exit);
    root->addLayout(buttons);

    connect(m_search, &QLineEdit::textEdited, this, &EventAdminWindow::search);
    // Enter in the search box hands focus to the grid, which already shows the found record.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_grid->setFocus(); });
    connect(m_grid, &PagedGrid::recordChosen, this, [this](qint64 id) {
        // The view follows the grid only in browse state and only for a non-zero id that differs
        // from the current one, so a pending edit is never moved away from.
        if (id && id != m_events->recordId() && m_events->state() == store::ViewState::Browse) m_events->locate(Love::Kod, id);
    });
    showCurrent();
    fitToScreen(*this, {960, 560});
}

EventAdminWindow::~EventAdminWindow() = default;

void EventAdminWindow::showCurrent()
{
    // The grid reloads at the view's current record, or at 0 when the view is closed.
    m_grid->reload(m_events->isOpen() ? m_events->recordId() : 0);
}

void EventAdminWindow::search(const QString& text)
{
    const QString serial = text.trimmed();
    // Surrounding spaces are trimmed, and an empty search leaves the position unchanged. The
    // lookup on Sn1 is case-insensitive and matches on a partial key, so typing ab can land on a
    // serial beginning with AB.
    if (serial.isEmpty()) return;
    try {
        // The grid is moved only when the locate succeeds.
        if (m_events->locate(Love::Sn1, serial, {.caseInsensitive = true, .partialKey = true})) m_grid->showRecord(m_events->recordId());
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

void EventAdminWindow::addEvent()
{
    // The new event takes the current record's serial, or the trimmed search text when the list is
    // empty.
    const QString serial = m_events->isEmpty() ? m_search->text().trimmed() : m_events->asString(Love::Sn1);
    const std::optional<qint64> added = sales::addEvent(m_ctx, serial);
    // Nothing is refreshed or located when addEvent returns no code.
    if (!added) return;
    try {
        // The view is refreshed first, so the new record is in it before it is located by Kod.
        m_events->refresh();
        m_events->locate(Love::Kod, *added);
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    showCurrent();
}

// Looks up a name by code in a directory table and caches each result, misses included, so a code
// is read at most once per cache.
QString EventAdminWindow::nameOf(QHash<qint64, QString>& cache, store::TableKey table, store::FieldKey name, qint64 code)
{
    // Code 0 shows as blank and is never cached.
    if (code == 0) return {};
    if (const auto it = cache.constFind(code); it != cache.cend()) return *it;
    QString text;
    try {
        const store::StoredRow r(m_ctx.dm.store(), table.db, table, code);
        text = r.found() ? r.asString(name).trimmed() : QString();
    } catch (const platform::Error&) {
        // A directory that cannot be read shows the code.
    }
    // A row that is not found, an empty name or a read error all show the code itself, and that
    // text is cached too. For example, client 42 with no row displays 42.
    if (text.isEmpty()) text = QString::number(code);
    cache.insert(code, text);
    return text;
}

// The kind, the client and the operator by name; their codes when edited.
QVariant EventAdminWindow::display(const QString& field, const QVariant& value, int role)
{
    // Only display text comes from here: other roles, and fields other than the three name
    // columns, get an empty variant.
    if (role != Qt::DisplayRole) return {};
    namespace keys = store::keys;
    const qint64 code = store::toInt(value);
    // Each name column keeps its own cache, because the same code can occur in different
    // directories.
    if (field == Love::Tip_History.name()) return nameOf(m_kinds, keys::SLove::table, keys::SLove::Name, code);
    if (field == Love::KodKlienta.name()) return nameOf(m_clients, keys::Klient::table, keys::Klient::NAME, code);
    if (field == Love::Operator.name()) return nameOf(m_users, keys::User::table, keys::User::Name, code);
    return {};
}

} // namespace lv::app
