/*
 * Shows a second client list, read from the Klient_S view sorted by name, where a person searches
 * by the mode shown in the caption and picks a client with "Выбор", a double click or the grid's
 * own choose key. Typing runs ClientSearch on that view and then reloads the grid at the view's
 * current record, so the view is the single source of position and the grid only follows it. tag()
 * is 1 only after a choice and reset to 0 on each show, which lets the caller tell a choice from
 * "&Выход". Closing refreshes the list through refreshOnClose.
 */
#include "clients/ui/CompactClientChooser.h"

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
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using lv::store::DmView;

namespace lv::app {

namespace {

using Klient = store::keys::Klient;

const std::vector<PagedViewModel::Column> kCompactColumns{{"Kod", "Код", 60}, {"NAME", "Наименование", 280}, {"INN", "ИНН", 110}};

// Opens Klient_S on first use; every member reaches the view through here, so none of them depends
// on the order in which the view was opened.
store::View& compactList(store::rules::RuleContext& ctx)
{
    store::View& v = ctx.dm.view(DmView::Klient_S);
    if (!v.isOpen()) v.open();
    return v;
}

} // namespace

CompactClientChooser::CompactClientChooser(store::rules::RuleContext& ctx, store::rules::ModeSearch& search, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_state(search)
{
    setObjectName(QStringLiteral("FormKlient"));
    setWindowTitle(QStringLiteral("Клиенты"));
    store::View& clients = compactList(ctx);
    auto* root = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_mode = new QLabel(this);
    m_mode->setCursor(Qt::PointingHandCursor);
    m_mode->setToolTip(QStringLiteral("Щелчок или F3: искать по имени, коду или ИНН"));
    auto* modeKey = new QAction(this);
    modeKey->setShortcut(QKeySequence(Qt::Key_F3));
    connect(modeKey, &QAction::triggered, this, &CompactClientChooser::cycleMode);
    addAction(modeKey);
    // The caption takes clicks through eventFilter, so a click and F3 both reach cycleMode.
    m_mode->installEventFilter(this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("E_Locate"));
    m_mode->setBuddy(m_search);
    row->addWidget(m_mode);
    row->addWidget(m_search, 1);
    root->addLayout(row);
    auto* model = new PagedViewModel(store::makeReader(clients, {}, QStringLiteral("NAME")), kCompactColumns, this);
    model->follow(clients);
    m_grid = new PagedGrid(model, this);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->installEventFilter(this);
    root->addWidget(m_grid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* choice = new QPushButton(QStringLiteral("Выбор"), this);
    auto* exit = new QPushButton(QStringLiteral("&Выход"), this);
    for (QPushButton* b : {choice, exit}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(choice, &QPushButton::clicked, this, &CompactClientChooser::choose);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QLineEdit::textEdited, this, &CompactClientChooser::searchTyped);
    // Enter in the search box only moves focus to the list; choosing still needs "Выбор", a double
    // click or the grid's key.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_grid->setFocus(); });
    connect(m_grid, &PagedGrid::recordChosen, this, [this](qint64 id) {
        store::View& v = compactList(m_ctx);
        // Id 0 means no row, and an id equal to the view's record needs no locate, so moving the
        // cursor never searches the view for nothing.
        if (id && id != v.recordId()) v.locate(Klient::Kod, id);
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &CompactClientChooser::choose);
    lv::app::fitToScreen(*this, {560, 480});
}

void CompactClientChooser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_tag = 0;
    m_search->clear();
    m_mode->setText(clients::modeCaption(clients::modeOf(m_state.mode)));
    // Reloads the page around the view's current record, so the list opens where the previous
    // choice left it.
    m_grid->reload(compactList(m_ctx).recordId());
    m_search->setFocus();
}

void CompactClientChooser::searchTyped(const QString& text)
{
    try {
        clients::ClientSearch(m_ctx, compactList(m_ctx), m_state).find(text);
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    // Reloads even after an error, so the grid shows wherever the view's record stands after the
    // failed search.
    m_grid->reload(compactList(m_ctx).recordId());
}

void CompactClientChooser::cycleMode()
{
    clients::ClientSearch(m_ctx, compactList(m_ctx), m_state).cycleMode();
    m_mode->setText(clients::modeCaption(clients::modeOf(m_state.mode)));
    // Runs the search again with the text already typed, so the list matches the new mode at once.
    searchTyped(m_search->text());
}

void CompactClientChooser::choose()
{
    store::View& clients = compactList(m_ctx);
    // On an empty list the dialog stays open and tag stays 0.
    if (clients.isEmpty()) return;
    // Moves the view to the grid's row before accepting, so the caller reads the chosen client
    // from the view.
    if (const qint64 id = m_grid->currentId(); id && id != clients.recordId()) clients.locate(Klient::Kod, id);
    m_tag = 1;
    accept();
}

bool CompactClientChooser::eventFilter(QObject* watched, QEvent* event)
{
    // chooserEvent handles the caption's and the grid's events with these two actions; true means
    // it consumed the event.
    if (chooserEvent(watched, event, m_mode, m_grid, [this] { cycleMode(); }, [this] { choose(); })) return true;
    return QDialog::eventFilter(watched, event);
}

void CompactClientChooser::done(int result)
{
    QDialog::done(result);
    // Runs after the base close, for accept and reject alike.
    refreshOnClose(m_ctx, compactList(m_ctx));
}

} // namespace lv::app
