/*
 * Shows the shared Klient_ view as a modal client list. The window has a search row (mode caption,
 * search text and filter switch), a paged grid ordered by NAME, navigation buttons, and choice,
 * details and exit buttons, plus a context menu. Every action works on the view or on a
 * ClientSearch over the shared context, then calls showCurrent, which reloads the grid around the
 * view's current record so the two agree. showEvent resets the tag and restores the saved search
 * text. choose moves the view to the grid's row before accepting, and done refreshes the view once
 * the window has closed.
 */
#include "clients/ui/ClientDirectory.h"

#include "clients/ClientSearch.h"
#include "clients/ui/ClientListParts.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "store/RowWindow.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/PagedViewModel.h"
#include "widgets/ScreenFit.h"

#include <QAction>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using lv::store::DmView;

namespace lv::app {

namespace {

using Klient = store::keys::Klient;
using Column = PagedViewModel::Column;

// Each entry gives the view field, its header and its width.
const std::vector<Column> kDirectoryColumns{
    {"T", "Тип", 70}, {"NAME", "Имя", 300}, {"INN", "ИНН", 110}, {"FHONE", "Телефон", 140}};

QPushButton* directoryButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // No button may take Enter: in the grid, Enter chooses through the event filter, and in the
    // search box it hands focus to the grid.
    b->setAutoDefault(false);
    return b;
}

} // namespace

ClientDirectory::ClientDirectory(store::rules::RuleContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FKlient"));
    setWindowTitle(QStringLiteral("Клиенты"));
    store::View& clients = ctx.dm.view(DmView::Klient_);

    auto* root = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    m_mode = new QLabel(this);
    m_mode->setObjectName(QStringLiteral("LabelSeek"));
    m_mode->setCursor(Qt::PointingHandCursor);
    m_mode->setToolTip(QStringLiteral("Щелчок или F3: искать по имени, коду или ИНН"));
    // Through chooserEvent, a mouse press on the caption cycles the search mode.
    m_mode->installEventFilter(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("E_Locate"));
    m_mode->setBuddy(m_search);
    m_filter = directoryButton(QStringLiteral("Выкл."), QStringLiteral("Button28"), this);
    m_filter->setToolTip(QStringLiteral("Фильтр по тексту поиска"));
    searchRow->addWidget(m_mode);
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_filter);
    root->addLayout(searchRow);

    // The reader has no master fields and is ordered by NAME; follow ties the model to the same
    // view that the buttons move.
    auto* model = new PagedViewModel(store::makeReader(clients, {}, QStringLiteral("NAME")), kDirectoryColumns, this);
    model->follow(clients);
    m_grid = new PagedGrid(model, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The grid's filter lets Enter choose, just as the choice button does.
    m_grid->installEventFilter(this);
    root->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    struct Nav {
        const char* text;
        const char* hint;
        // A pointer to a View member function, so all five buttons share one handler.
        void (store::View::*move)();
    };
    const Nav nav[] = {{"|◀", "Первая запись", &store::View::first},
                       {"◀", "Предыдущая запись", &store::View::prior},
                       {"▶", "Следующая запись", &store::View::next},
                       {"▶|", "Последняя запись", &store::View::last},
                       {"⟳", "Обновить", &store::View::refresh}};
    for (const Nav& n : nav) {
        auto* b = directoryButton(QString::fromUtf8(n.text), QString(), this);
        b->setToolTip(QString::fromUtf8(n.hint));
        b->setFixedWidth(34);
        // Each button captures its own move. The view is fetched again on every click, and
        // showCurrent runs even after a failure, so the grid shows wherever the view actually
        // stopped.
        connect(b, &QPushButton::clicked, this, [this, move = n.move] {
            try {
                (m_ctx.dm.view(DmView::Klient_).*move)();
            } catch (const platform::Error& e) {
                m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
            }
            showCurrent();
        });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto* choice = directoryButton(QStringLiteral("В Ы Б О Р"), QStringLiteral("ButtonChoice"), this);
    auto* more = directoryButton(QStringLiteral("&Подробнее"), QStringLiteral("Button2"), this);
    more->setToolTip(QStringLiteral("Подробнее - редактировать"));
    auto* exit = directoryButton(QStringLiteral("&Выход"), QStringLiteral("ButtonExit"), this);
    buttons->addWidget(choice);
    buttons->addWidget(more);
    buttons->addWidget(exit);
    root->addLayout(buttons);

    m_popup = new QMenu(this);
    // The menu items call the same slots as the buttons, so they keep the same checks.
    m_popup->addAction(QStringLiteral("Выбор"), this, &ClientDirectory::choose);
    m_popup->addAction(QStringLiteral("Подробнее"), this, &ClientDirectory::details);
    m_popup->addAction(QStringLiteral("Поиск"), this, [this] { m_search->setFocus(); });
    m_popup->addAction(QStringLiteral("Фильтр"), this, &ClientDirectory::toggleFilter);
    m_popup->addAction(QStringLiteral("Выход"), this, &QDialog::reject);

    auto* modeKey = new QAction(this);
    modeKey->setShortcut(QKeySequence(Qt::Key_F3));
    // The action is added to the dialog, so F3 works wherever focus is inside the window.
    connect(modeKey, &QAction::triggered, this, &ClientDirectory::cycleMode);
    addAction(modeKey);
    connect(choice, &QPushButton::clicked, this, &ClientDirectory::choose);
    connect(more, &QPushButton::clicked, this, &ClientDirectory::details);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_filter, &QPushButton::clicked, this, &ClientDirectory::toggleFilter);
    // textEdited, unlike textChanged, is not emitted by setText, so restoring the text in
    // showEvent does not start a search.
    connect(m_search, &QLineEdit::textEdited, this, &ClientDirectory::searchTyped);
    // The search already ran on each keystroke, so Return only moves focus to the list.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_grid->setFocus(); });
    // The view is moved only when the row has a code and differs from the current record; a
    // repeated signal for the same row costs nothing.
    connect(m_grid, &PagedGrid::recordChosen, this, [this](qint64 id) {
        store::View& v = m_ctx.dm.view(DmView::Klient_);
        if (id && id != v.recordId()) v.locate(Klient::Kod, id);
    });
    // A double click chooses just as the choice button does.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &ClientDirectory::choose);
    lv::app::fitToScreen(*this, {760, 560});
}

void ClientDirectory::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The tag is reset on every showing, so a dialog shown again does not report an earlier
    // choice.
    m_tag = 0;
    if (onShown) onShown();
    // The search text kept in the shared window state doubles as the title; when it is empty, the
    // plain title is used.
    const QString text = m_ctx.windows.clients.text;
    setWindowTitle(text.isEmpty() ? QStringLiteral("Клиенты") : text);
    // This setText does not emit textEdited, so the list is not searched again here.
    m_search->setText(text);
    showSearchState();
    showCurrent();
    m_search->setFocus();
}

void ClientDirectory::showSearchState()
{
    // Each call builds its own ClientSearch over the shared context, and what one changes is read
    // by the next, as cycleMode followed by showSearchState relies on.
    clients::ClientSearch search(m_ctx);
    m_mode->setText(search.caption());
    const bool on = search.filterOn();
    showFilterSwitch(*m_filter, on);
}

void ClientDirectory::showCurrent()
{
    store::View& clients = m_ctx.dm.view(DmView::Klient_);
    // The view's filter flag is copied to the reader before the reload, so the grid holds the same
    // rows the view does.
    m_grid->pagedModel()->reader().setFiltered(clients.filtered());
    // A closed view gives 0, and the grid is reloaded with no record to centre on.
    m_grid->reload(clients.isOpen() ? clients.recordId() : 0);
}

void ClientDirectory::searchTyped(const QString& text)
{
    try {
        // find moves the view to what was typed; a failure is shown, and the grid is reloaded
        // either way.
        clients::ClientSearch(m_ctx).find(text);
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    showCurrent();
}

void ClientDirectory::cycleMode()
{
    // Once the mode has changed, the caption is updated and the same text is searched again under
    // the new mode.
    clients::ClientSearch(m_ctx).cycleMode();
    showSearchState();
    searchTyped(m_search->text());
}

void ClientDirectory::toggleFilter()
{
    try {
        // The filter is built from the current search text; when toggleFilter returns false, the
        // box is emptied.
        if (!clients::ClientSearch(m_ctx).toggleFilter(m_search->text())) m_search->clear();
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    showSearchState();
    showCurrent();
    m_search->setFocus();
}

void ClientDirectory::choose()
{
    store::View& clients = m_ctx.dm.view(DmView::Klient_);
    // On a closed or empty list nothing happens: the tag stays 0 and the window stays open.
    if (!clients.isOpen() || clients.isEmpty()) return;
    // The grid's row can differ from the view's record, so the view is moved there to make callers
    // read the client that was seen chosen. A row code of 0 leaves the view's record standing.
    if (const qint64 id = m_grid->currentId(); id && id != clients.recordId()) clients.locate(Klient::Kod, id);
    // The tag is set before accept, so it is already 1 when exec returns to the caller.
    m_tag = 1;
    accept();
}

void ClientDirectory::details()
{
    // The card may add or edit clients, so the grid is read again after it closes, even when no
    // opener is set.
    if (openCard) openCard();
    showCurrent();
}

bool ClientDirectory::eventFilter(QObject* watched, QEvent* event)
{
    // Only a press on the mode caption and Enter in the grid are taken; every other event goes to
    // the base class.
    if (chooserEvent(watched, event, m_mode, m_grid, [this] { cycleMode(); }, [this] { choose(); })) return true;
    return QDialog::eventFilter(watched, event);
}

void ClientDirectory::contextMenuEvent(QContextMenuEvent* event)
{
    m_popup->exec(event->globalPos());
}

void ClientDirectory::done(int result)
{
    // The base close runs first; refreshOnClose then reads the list again and shows any failure
    // instead of throwing it.
    QDialog::done(result);
    refreshOnClose(m_ctx, m_ctx.dm.view(DmView::Klient_));
}

} // namespace lv::app
