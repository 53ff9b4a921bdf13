/*
 * Builds and runs the client card dialog on the data module's Klient_ view. A RecordForm binds
 * line edits to the fields, while the firm type, the manager and the about text are handled here
 * by hand, and a paged grid beside them shows the same list. Every move, close, call or print
 * first goes through store(), which writes the form, puts a typed about text into the record and
 * posts. showRecord then refills every widget from the current record under m_showing, so that
 * filling them is not taken as typing. The phone and fax labels dial on a double click, and the
 * type label opens the type directory.
 */
#include "clients/ui/ClientCard.h"

#include "clients/Phones.h"
#include "clients/ui/ClientListParts.h"
#include "clients/ui/PhoneChoice.h"
#include "datamodule/DataModule.h"
#include "datamodule/rules/CalcFormulas.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "stock/ui/RecordForm.h"
#include "store/RowWindow.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/PagedViewModel.h"
#include "widgets/ScreenFit.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using lv::store::DmView;
using lv::store::ViewState;

namespace lv::app {

namespace {

using Klient = store::keys::Klient;

struct CardField {
    const char* field;
    const char* caption;
};

// The long texts across the card, then two columns of fields, in the card's order.
constexpr CardField kWideFields[] = {{"NAME", "Наименование фирмы:"}, {"ADRES", "Почтовый адрес:"}, {"BANK", "Банк:"}};
constexpr CardField kLeftFields[] = {
    {"FHONE", "Телефоны:"}, {"FAKS", "Факс:"}, {"RS", "Расчётный счёт:"}, {"BIK", "БИК:"}, {"KS", "Кореспондентный Счет:"},
    {"EMail", "Электронная почта:"}, {"Www", "Интернет:"},
};
constexpr CardField kRightFields[] = {
    {"INN", "ИНН:"},   {"INN_BANK", "ИНН БАНКА:"}, {"KPP", "КПП"},       {"OKONX", "ОКОНХ:"},  {"OKPO", "ОКПО:"},
    {"BOSS", "Руководитель:"}, {"BUX", "Гл. бухгалтер:"}, {"NCena", "№ цены:"}, {"Artikul1C", "Код связи"},
};

struct CardNav {
    ClientCard::NavAction action;
    const char* text;
    const char* hint;
    QKeyCombination key{};   // its key anywhere in the card
};
// The buttons go along the bottom in this order; an entry with a key also gets a shortcut for the
// whole card, and the key is added to its tooltip.
constexpr CardNav kCardNav[] = {
    {ClientCard::First, "|◀", "Первая запись"},
    {ClientCard::Prior, "◀", "Предыдущая запись", QKeyCombination(Qt::CTRL, Qt::Key_PageUp)},
    {ClientCard::Next, "▶", "Следующая запись", QKeyCombination(Qt::CTRL, Qt::Key_PageDown)},
    {ClientCard::Last, "▶|", "Последняя запись"},
    {ClientCard::Insert, "+", "Вставить запись", QKeyCombination(Qt::Key_Insert)},
    {ClientCard::Edit, "✎", "Редактировать"},
    {ClientCard::Post, "✓", "Сохранить", QKeyCombination(Qt::Key_F2)},
    {ClientCard::Cancel, "✗", "Отменить"},
    {ClientCard::Refresh, "⟳", "Обновить"},
};

const std::vector<PagedViewModel::Column> kCardGridColumns{{"Kod", "Код", 60}, {"NAME", "Наименование", 220}, {"INN", "ИНН", 100}};

// With auto default off, Enter in a field does not press one of these buttons.
QPushButton* cardButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// The codes and names of a small reference table, for a choice box.
void fillBox(QComboBox* box, store::Store& s, store::TableKey table, const std::function<QString(store::View&)>& name)
{
    box->clear();
    // Index 0 is an empty item with data 0; showRecord selects it when there is no record or the
    // code is unknown, and it stands for no choice.
    box->addItem(QString(), 0);
    // A local view of the table is opened for this read and dropped when the function ends.
    store::View v(s, table.db, table);
    v.open();
    for (v.first(); !v.eof(); v.next()) box->addItem(name(v), v.asInt(QStringLiteral("Kod")));
}

} // namespace

ClientCard::ClientCard(store::rules::RuleContext& ctx, platform::Dialler dialler, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_dialler(std::move(dialler))
{
    setObjectName(QStringLiteral("f_Klient"));
    setWindowTitle(QStringLiteral("Клиенты"));
    store::View& clients = ctx.dm.view(DmView::Klient_);
    m_form = new RecordForm(clients, ctx.prompt, this);

    auto* root = new QVBoxLayout(this);
    auto* menu = new QMenuBar(this);
    QMenu* reports = menu->addMenu(QStringLiteral("&Отчеты"));
    reports->addAction(QStringLiteral("Карта клиента"), this, [this] { printCard(false); });
    reports->addAction(QStringLiteral("Список карт"), this, [this] { printCard(true); });
    root->setMenuBar(menu);

    m_bigName = new QLabel(this);
    m_bigName->setObjectName(QStringLiteral("DBTextName"));
    QFont big = m_bigName->font();
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    m_bigName->setFont(big);
    m_bigName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(m_bigName);

    auto* body = new QHBoxLayout;
    auto* fieldsBox = new QGroupBox(this);
    auto* grid = new QGridLayout(fieldsBox);
    // place puts the caption in column col and the bound edit in col+1, spanning span columns, and
    // keeps the phone and fax labels for dialling.
    auto place = [&](const CardField& f, int row, int col, int span = 1) {
        auto* label = new QLabel(QString::fromUtf8(f.caption), fieldsBox);
        QLineEdit* e = m_form->bind(QString::fromLatin1(f.field), fieldsBox, false, label->text());
        label->setBuddy(e);
        grid->addWidget(label, row, col);
        grid->addWidget(e, row, col + 1, 1, span);
        if (QLatin1String(f.field) == QLatin1String("FHONE")) m_phoneLabel = label;
        if (QLatin1String(f.field) == QLatin1String("FAKS")) m_faxLabel = label;
    };
    int row = 0;
    for (const CardField& f : kWideFields) place(f, row++, 0, 3);
    // The left and right columns both start at row pairs (3, after the three wide fields), so the
    // 7 left fields and the 9 right fields share rows 3 to 9, and the right column goes on to row
    // 11.
    const int pairs = row;
    for (const CardField& f : kLeftFields) place(f, row++, 0);
    row = pairs;
    for (const CardField& f : kRightFields) place(f, row++, 2);
    for (QLabel* dial : {m_phoneLabel, m_faxLabel}) {
        dial->setToolTip(QStringLiteral("Двойной щелчок: позвонить"));
        dial->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
        dial->installEventFilter(this);
    }

    // The type and manager row comes after the longer column: 3 + max(7, 9) gives row 12.
    row = pairs + std::max(int(std::size(kLeftFields)), int(std::size(kRightFields)));
    m_typeLabel = new QLabel(QStringLiteral("Вид фирмы:"), fieldsBox);
    m_typeLabel->setAutoFillBackground(true);
    m_typeLabel->setStyleSheet(QStringLiteral("background: white;"));
    m_typeLabel->setCursor(Qt::PointingHandCursor);
    m_typeLabel->setToolTip(QStringLiteral("Щелчок: справочник видов фирм"));
    m_typeLabel->installEventFilter(this);
    m_type = new QComboBox(fieldsBox);
    m_type->setObjectName(QStringLiteral("Tip"));
    m_typeLabel->setBuddy(m_type);
    grid->addWidget(m_typeLabel, row, 0);
    grid->addWidget(m_type, row, 1);
    auto* managerLabel = new QLabel(QStringLiteral("Менеджер:"), fieldsBox);
    m_manager = new QComboBox(fieldsBox);
    m_manager->setObjectName(QStringLiteral("KodMen"));
    managerLabel->setBuddy(m_manager);
    auto* noManager = cardButton(QStringLiteral("X"), fieldsBox);
    noManager->setObjectName(QStringLiteral("ButtonNoManager"));
    noManager->setToolTip(QStringLiteral("Снять привязку к менеджеру"));
    noManager->setFixedWidth(28);
    auto* managerRow = new QHBoxLayout;
    managerRow->addWidget(m_manager, 1);
    managerRow->addWidget(noManager);
    grid->addWidget(managerLabel, row, 2);
    grid->addLayout(managerRow, row, 3);
    ++row;

    auto* balanceTop = new QLabel(QStringLiteral("пусто и 1 - не включать в отчетДТ/КТ 0-включать "), fieldsBox);
    grid->addWidget(balanceTop, row++, 0, 1, 4);
    QLineEdit* balance = m_form->bind(Klient::OstOpen, fieldsBox, false, QStringLiteral("OstOpen"));
    balance->setMaximumWidth(80);
    auto* balanceBelow = new QLabel(QStringLiteral("1-Не показывать в отчете \"Долги\""), fieldsBox);
    auto* balanceRow = new QHBoxLayout;
    balanceRow->addWidget(balance);
    balanceRow->addWidget(balanceBelow, 1);
    grid->addLayout(balanceRow, row++, 0, 1, 4);

    auto* aboutLabel = new QLabel(QStringLiteral("О фирме:"), fieldsBox);
    m_about = new QPlainTextEdit(fieldsBox);
    m_about->setObjectName(QStringLiteral("PRICE"));
    m_about->setTabChangesFocus(true);
    m_about->setMaximumHeight(90);
    aboutLabel->setBuddy(m_about);
    grid->addWidget(aboutLabel, row, 0, Qt::AlignTop);
    grid->addWidget(m_about, row, 1, 1, 3);
    body->addWidget(fieldsBox, 3);

    auto* listSide = new QVBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Поиск:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("EditSeek"));
    searchLabel->setBuddy(m_search);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    listSide->addLayout(searchRow);
    // The grid's model reads the clients sorted by NAME, and showRecord reloads it on the current
    // record id.
    auto* model = new PagedViewModel(store::makeReader(clients, {}, QStringLiteral("NAME")), kCardGridColumns, this);
    model->follow(clients);
    m_grid = new PagedGrid(model, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    listSide->addWidget(m_grid, 1);
    body->addLayout(listSide, 2);
    root->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    for (const CardNav& n : kCardNav) {
        auto* b = cardButton(QString::fromUtf8(n.text), this);
        b->setToolTip(QString::fromUtf8(n.hint));
        b->setFixedWidth(34);
        connect(b, &QPushButton::clicked, this, [this, a = n.action] { navigate(a); });
        buttons->addWidget(b);
        // A zero key marks an entry with no shortcut, which is the default value of key in
        // kCardNav.
        if (n.key.key() != Qt::Key(0)) {
            auto* key = new QAction(this);
            key->setShortcut(QKeySequence(n.key));
            connect(key, &QAction::triggered, this, [this, a = n.action] { navigate(a); });
            addAction(key);
            b->setToolTip(b->toolTip() + QStringLiteral(" (") + QKeySequence(n.key).toString(QKeySequence::NativeText) + QLatin1Char(')'));
        }
    }
    buttons->addStretch(1);
    auto* choice = cardButton(QStringLiteral("&Выбор"), this);
    choice->setObjectName(QStringLiteral("ButtonChoice"));
    buttons->addWidget(choice);
    root->addLayout(buttons);

    // Choosing accepts the dialog, which goes through done() and so stores first.
    connect(choice, &QPushButton::clicked, this, &QDialog::accept);
    connect(noManager, &QPushButton::clicked, this, &ClientCard::dropManager);
    // activated fires only on the user's choice, not on setCurrentIndex from showRecord;
    // setFromBox also checks m_showing.
    connect(m_type, &QComboBox::activated, this, [this] { setFromBox(QStringLiteral("Tip"), m_type); });
    connect(m_manager, &QComboBox::activated, this, [this] { setFromBox(QStringLiteral("KodMen"), m_manager); });
    // textChanged also fires when showRecord sets the text, so the flag records typing only while
    // m_showing is off.
    connect(m_about, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing) m_aboutTyped = true;
    });
    // Each edit stores the current record first and moves nothing if the store is refused; an
    // empty text moves nothing at all.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty() || !store()) return;
        m_ctx.dm.view(DmView::Klient_).locate(Klient::NAME, text, store::LocateOptions{.partialKey = true});
        showRecord();
    });
    // A zero id, or the record that is already current, changes nothing. If the store is refused,
    // the view stays where it is, but the card is still redrawn.
    connect(m_grid, &PagedGrid::recordChosen, this, [this](qint64 id) {
        store::View& v = m_ctx.dm.view(DmView::Klient_);
        if (!id || id == v.recordId()) return;
        if (store()) v.locate(Klient::Kod, id);
        showRecord();
    });
    connect(m_form, &RecordForm::editStarted, this, [this] { m_bigName->setText(m_form->edit(Klient::NAME)->text()); });

    fillChoices();
    showRecord();
    lv::app::fitToScreen(*this, {1100, 640});
}

QLineEdit* ClientCard::field(const QString& name) const
{
    return m_form->edit(name);
}

void ClientCard::fillChoices()
{
    using STip = store::keys::STip;
    using SprCivil = store::keys::SprCivil;
    fillBox(m_type, m_ctx.dm.store(), STip::table, [](store::View& v) { return v.asString(STip::Name_Smoll); });
    fillBox(m_manager, m_ctx.dm.store(), SprCivil::table, [](store::View& v) {
        return store::rules::fioFull(v.asString(SprCivil::Surname_Fam), v.asString(SprCivil::Name),
                                     v.asString(SprCivil::Patronymic_Otch));
    });
}

void ClientCard::showRecord()
{
    m_showing = true;
    store::View& clients = m_ctx.dm.view(DmView::Klient_);
    m_form->load();
    // An empty view in browse counts as no record, while an empty view in insert state still shows
    // the values of the new record.
    const bool none = clients.state() == ViewState::Browse && clients.isEmpty();
    m_bigName->setText(none ? QString() : clients.asString(Klient::NAME));
    // findData gives -1 for a code that is not in the box, and max turns that into the empty item
    // 0.
    m_type->setCurrentIndex(none ? 0 : std::max(0, m_type->findData(clients.asInt(Klient::Tip))));
    m_manager->setCurrentIndex(none ? 0 : std::max(0, m_manager->findData(clients.asInt(Klient::KodMen))));
    m_about->setPlainText(none ? QString() : clients.asString(Klient::PRICE));
    // The flag is cleared after the fill, so no about text of an earlier record counts as typed.
    m_aboutTyped = false;
    m_grid->reload(none ? 0 : clients.recordId());
    m_showing = false;
}

bool ClientCard::startEdit()
{
    store::View& clients = m_ctx.dm.view(DmView::Klient_);
    // An insert or edit already running counts as started. In browse, an empty view gets a new
    // record, since there is nothing to edit.
    if (clients.state() != ViewState::Browse) return true;
    try {
        if (clients.isEmpty()) clients.insert();
        else clients.edit();
        return true;
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        showRecord();
        return false;
    }
}

void ClientCard::setFromBox(const QString& field, QComboBox* box)
{
    if (m_showing || !startEdit()) return;
    m_ctx.dm.view(DmView::Klient_).setValue(field, box->currentData().toLongLong());
}

bool ClientCard::store()
{
    store::View& clients = m_ctx.dm.view(DmView::Klient_);
    // The bound edits are written first; if the form refuses, nothing is posted.
    if (!m_form->write()) return false;
    try {
        // The about text is not bound to the form, so only a typed change is written, and an edit
        // is opened when needed.
        if (m_aboutTyped) {
            if (!startEdit()) return false;
            clients.setValue(Klient::PRICE, m_about->toPlainText());
            m_aboutTyped = false;
        }
        // Posts only when an insert or an edit is open.
        if (clients.state() != ViewState::Browse) clients.post();
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
    return true;
}

bool ClientCard::navigate(NavAction action)
{
    store::View& clients = m_ctx.dm.view(DmView::Klient_);
    // Every action except Cancel stores first, so moving away saves the record, and a refused
    // store keeps the card on it; Post is just this store.
    if (action != Cancel && !store()) return false;
    try {
        switch (action) {
        case First: clients.first(); break;
        case Prior: clients.prior(); break;
        case Next: clients.next(); break;
        case Last: clients.last(); break;
        case Insert: clients.insert(); break;
        case Edit: startEdit(); break;
        case Post: break;
        case Cancel:
            if (clients.state() != ViewState::Browse) clients.cancel();
            break;
        case Refresh: clients.refresh(); break;
        }
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
    showRecord();
    // After Insert, the cursor goes to the name field of the new record.
    if (action == Insert) m_form->edit(Klient::NAME)->setFocus();
    return true;
}

void ClientCard::dropManager()
{
    if (!startEdit()) return;
    // A KodMen of 0 matches the empty item of the manager box, which the redraw then shows.
    m_ctx.dm.view(DmView::Klient_).setValue(Klient::KodMen, 0);
    if (store()) showRecord();
}

void ClientCard::call(bool fax)
{
    if (!store()) return;
    store::View& clients = m_ctx.dm.view(DmView::Klient_);
    if (clients.isEmpty()) return;
    const QString text = clients.asString(fax ? Klient::FAKS : Klient::FHONE);
    // choosePhone gets the field text and the separator from the settings; if it returns no value,
    // nothing is dialled.
    const std::optional<QString> number = choosePhone(text, clients::phoneSeparator(m_ctx.settings), this);
    if (!number) return;
    clients::callNumber(m_ctx.prompt, m_ctx.settings, m_dialler, *number);
}

void ClientCard::printCard(bool all)
{
    // Module 133 is checked before anything is stored. Printing all cards passes 0 as the client
    // code, and printing one card passes the current client's Kod.
    if (!m_ctx.checkModule(133) || !store()) return;
    store::View& clients = m_ctx.dm.view(DmView::Klient_);
    if (!all && clients.isEmpty()) return;
    // printCards and editTypes are callbacks that may be unset; an unset one does nothing.
    if (printCards) printCards(all ? 0 : clients.asInt(Klient::Kod));
}

bool ClientCard::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_phoneLabel || watched == m_faxLabel) && event->type() == QEvent::MouseButtonDblClick) {
        call(watched == m_faxLabel);
        // Returning true consumes the double click, so the label does nothing more with it.
        return true;
    }
    if (watched == m_typeLabel && event->type() == QEvent::MouseButtonPress) {
        if (editTypes) editTypes();
        // After the type directory closes, the box is refilled and set back to the kept code under
        // m_showing, so the record is not changed; a code that was removed falls back to the empty
        // item.
        const qint64 kept = m_type->currentData().toLongLong();
        fillChoices();
        m_showing = true;
        m_type->setCurrentIndex(std::max(0, m_type->findData(kept)));
        m_showing = false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ClientCard::done(int result)
{
    // Leaving stores what was typed; a refused store keeps the card open.
    if (!store()) return;
    QDialog::done(result);
    // refreshOnClose runs after QDialog::done, once the card has closed.
    refreshOnClose(m_ctx, m_ctx.dm.view(DmView::Klient_));
}

} // namespace lv::app
