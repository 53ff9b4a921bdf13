/*
 * Edits the current record of the shared goods view in a dialog. RecordForm binds line edits to
 * the goods fields and write() puts typed text into the view, while m_record carries out new,
 * copy, edit, save, field leaving and the discounts flag. The item actions first write the form,
 * and the saving ones then call m_record.save, stopping where either refuses. The navigator
 * buttons move or change the view (all but Cancel saving first) and then close the dialog, setting
 * m_closingByNavigator so that done does not save a second time. Any other close goes through
 * done, which saves first and stays open on refusal.
 */
#include "stock/ui/GoodsEditorWindow.h"

#include "widgets/ScreenFit.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "stock/PriceToStock.h"
#include "stock/StockKeys.h"
#include "stock/ui/RecordForm.h"
#include "store/View.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using lv::store::DmView;

namespace lv::app {

using Goods = stock::keys::Goods;
using store::ViewState;

namespace {

// One bound field: its goods field name, its caption, and whether the edit is read-only. Read-only
// edits get no Enter handling.
struct FieldRow {
    const char* field;
    const char* label;
    bool readOnly = false;
};

// The describing fields, left; code first.
const FieldRow kLeft[] = {
    {"Kod", "Код", true},
    {"Kateg_Tovara", "Категория"},
    {"Ed_Izm", "Ед. изм."},
    {"In_Pack", "В упаковке I"},
    {"In_Pack2", "В упаковке II"},
    {"Artikul", "Серия, каталог"},
    {"Cross", "Аналог/кросс"},
    {"DateReg", "Дата регистрации"},
    {"Country", "Код страны"},
    {"NDS", "НДС"},
    {"Knz", "КНЗ"},
    {"ProcPlus", "% наценки"},
    {"Min", "Минимум"},
    {"Ci", "В единице"},
    {"KolOut", "Кол-во"},
    {"Artikul1C", "Код связи"},
    {"KolPut", "Остаток", true},
    {"MinMet", "Отметки", true},
};

// The prices, right.
const FieldRow kRight[] = {
    {"CenaGosReestr", "Цена ГР"}, {"Cena11", "В валюте"}, {"Cena1", "Цена 1"}, {"Cena2", "Цена 2"},
    {"Cena3", "Цена 3"},          {"Cena4", "Цена 4"},    {"Cena5", "Цена 5"}, {"Cena6", "Цена 6"},
    {"Cena7", "Цена 7"},          {"Cena8", "Цена 8"},    {"Cena9", "Цена 9"}, {"Cena10", "Цена 10"},
};

// One navigator button: the action navigate runs, the object name, the button text and its
// tooltip. The action is also the key of m_nav.
struct EditorNavButton {
    GoodsEditorWindow::NavAction action;
    const char* name;
    const char* text;
    const char* hint;
};

// As the record navigators of the other windows show them.
constexpr EditorNavButton kEditorNav[] = {
    {GoodsEditorWindow::First, "NavFirst", "|◀", "Первая запись"},
    {GoodsEditorWindow::Prior, "NavPrior", "◀", "Предыдущая запись"},
    {GoodsEditorWindow::Next, "NavNext", "▶", "Следующая запись"},
    {GoodsEditorWindow::Last, "NavLast", "▶|", "Последняя запись"},
    {GoodsEditorWindow::Insert, "NavInsert", "+", "Вставить запись"},
    {GoodsEditorWindow::Post, "NavPost", "✓", "Сохранить"},
    {GoodsEditorWindow::Cancel, "NavCancel", "✗", "Отменить"},
    {GoodsEditorWindow::Refresh, "NavRefresh", "⟳", "Обновить"},
};

QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // Enter belongs to the fields: no button is pressed by it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

GoodsEditorWindow::GoodsEditorWindow(store::rules::RuleContext& ctx, const stock::RateAndPercents& rate, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_rate(rate), m_goods(ctx.dm.view(DmView::Tovar)), m_record(ctx)
{
    setObjectName(QStringLiteral("FTovarEdit"));
    setWindowTitle(QStringLiteral("В Н И М А Н И Е -  редактирование справочника товара!  "));
    m_form = new RecordForm(m_goods, ctx.prompt, this);

    auto* root = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Наименование товара"), this);
    QLineEdit* name = m_form->bind(Goods::Name, this, false, nameLabel->text());
    nameLabel->setBuddy(name);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(name, 1);
    root->addLayout(nameRow);
    auto* fabRow = new QHBoxLayout;
    auto* fabLabel = new QLabel(QStringLiteral("Производитель"), this);
    QLineEdit* fab = m_form->bind(Goods::Fab, this, false, fabLabel->text());
    fabLabel->setBuddy(fab);
    fabRow->addWidget(fabLabel);
    fabRow->addWidget(fab, 1);
    root->addLayout(fabRow);

    auto* columns = new QHBoxLayout;
    // Builds one group box with a label and an edit per table row, in table order. It returns the
    // box's grid so the caller can add rows below; rows is taken by reference so each table keeps
    // its array type.
    auto addColumn = [&](const QString& title, auto& rows) -> QGridLayout* {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        int r = 0;
        for (const FieldRow& row : rows) {
            auto* label = new QLabel(QString::fromUtf8(row.label), box);
            QLineEdit* e = m_form->bind(QString::fromLatin1(row.field), box, row.readOnly, label->text());
            label->setBuddy(e);
            grid->addWidget(label, r, 0);
            grid->addWidget(e, r, 1);
            ++r;
        }
        columns->addWidget(box, 1);
        return grid;
    };
    QGridLayout* describing = addColumn(QStringLiteral("Товар"), kLeft);
    // An empty stretching row under the last field keeps the rows at the top: kLeft has 18 rows,
    // so row 18 stretches.
    describing->setRowStretch(describing->rowCount(), 1);
    QGridLayout* prices = addColumn(QStringLiteral("Цены"), kRight);
    // "Скидки": shown, and flipped by a click on its text.
    m_discountsLabel = new QLabel(QStringLiteral("Скидки"), prices->parentWidget());
    m_discountsLabel->setObjectName(QStringLiteral("LabelSkid"));
    m_discountsLabel->setToolTip(QStringLiteral("Щелчок: разрешить или запретить скидки"));
    m_discountsLabel->setCursor(Qt::PointingHandCursor);
    m_discountsLabel->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
    m_discountsLabel->installEventFilter(this);
    m_discounts = new QLineEdit(prices->parentWidget());
    m_discounts->setObjectName(QStringLiteral("Skid"));
    // Read-only: the flag changes only through a click on the label, via m_record.flipDiscounts.
    m_discounts->setReadOnly(true);
    // kRight fills rows 0 to 11, so Скидки takes row 12 and row 13 stretches.
    const int below = prices->rowCount();
    prices->addWidget(m_discountsLabel, below, 0);
    prices->addWidget(m_discounts, below, 1);
    prices->setRowStretch(below + 1, 1);
    root->addLayout(columns, 1);

    auto* buttons = new QHBoxLayout;
    auto* recalc = plainButton(QStringLiteral("Пересчет по % и $"), this);
    recalc->setObjectName(QStringLiteral("ButtonRecalc"));
    connect(recalc, &QPushButton::clicked, this, &GoodsEditorWindow::recalculate);
    auto* toStock = plainButton(QStringLiteral("Цену в остатки =>>"), this);
    toStock->setObjectName(QStringLiteral("ButtonPriceToStock"));
    connect(toStock, &QPushButton::clicked, this, &GoodsEditorWindow::priceToStock);
    buttons->addWidget(recalc);
    buttons->addWidget(toStock);
    buttons->addSpacing(16);
    for (const EditorNavButton& n : kEditorNav) {
        auto* b = plainButton(QString::fromUtf8(n.text), this);
        b->setObjectName(QString::fromLatin1(n.name));
        b->setToolTip(QString::fromUtf8(n.hint));
        b->setFixedWidth(34);
        connect(b, &QPushButton::clicked, this, [this, a = n.action] { navigate(a); });
        buttons->addWidget(b);
        m_nav[n.action] = b;
    }
    buttons->addStretch();
    m_exit = plainButton(QStringLiteral("&В ы х о д"), this);
    m_exit->setObjectName(QStringLiteral("ButtonExit"));
    connect(m_exit, &QPushButton::clicked, this, [this] { accept(); });
    buttons->addWidget(m_exit);
    root->addLayout(buttons);

    // The popup menu; its keys work anywhere in the window.
    m_popup = new QMenu(this);
    struct Entry {
        const char* text;
        Qt::Key key;
        void (GoodsEditorWindow::*run)();
    };
    // F5 has no member pointer because saveItem returns bool and cannot be held as a void method
    // pointer; the lambda below calls it instead.
    const Entry entries[] = {
        {"Новая", Qt::Key_F2, &GoodsEditorWindow::newItem},
        {"Копировать", Qt::Key_F3, &GoodsEditorWindow::copyItem},
        {"Редактировать", Qt::Key_F4, &GoodsEditorWindow::editItem},
        {"Сохранить", Qt::Key_F5, nullptr},
        {"Сохранить и Выход", Qt::Key_F6, &GoodsEditorWindow::saveAndExit},
    };
    for (const Entry& e : entries) {
        QAction* a = m_popup->addAction(QString::fromUtf8(e.text));
        a->setShortcut(QKeySequence(e.key));
        // With window context and the action added to the dialog, F2 to F6 work wherever focus is
        // in the window, even with the menu closed.
        a->setShortcutContext(Qt::WindowShortcut);
        if (e.run)
            connect(a, &QAction::triggered, this, e.run);
        else
            connect(a, &QAction::triggered, this, [this] { saveItem(); });
        addAction(a);
    }

    // Enter in each editable field writes the form and moves focus to the field that m_record
    // names next.
    for (const QString& f : m_form->fields()) {
        QLineEdit* e = m_form->edit(f);
        if (e->isReadOnly()) continue;
        connect(e, &QLineEdit::returnPressed, this, [this, f] { enterIn(f); });
    }
    showRecord();
    lv::app::fitToScreen(*this, {980, 620});
}

QLineEdit* GoodsEditorWindow::field(const QString& name) const
{
    // Skid is not bound in the form, so its name maps to the separate discounts edit; any other
    // name maps to the form's edit.
    return name == QLatin1String("Skid") ? m_discounts : m_form->edit(name);
}

QPushButton* GoodsEditorWindow::navButton(NavAction a) const
{
    auto it = m_nav.find(a);
    // Returns nullptr only for an action that kEditorNav lacks; all eight actions it lists are
    // stored.
    return it == m_nav.end() ? nullptr : it->second;
}

void GoodsEditorWindow::showRecord()
{
    m_form->load();
    showDiscounts();
}

void GoodsEditorWindow::showDiscounts()
{
    // Blank only when the view is in Browse and empty; otherwise the Check flag shows as Да or
    // Нет.
    const bool none = m_goods.state() == ViewState::Browse && m_goods.isEmpty();
    m_discounts->setText(none ? QString() : m_goods.asBool(Goods::Check) ? QStringLiteral("Да") : QStringLiteral("Нет"));
}

void GoodsEditorWindow::enterIn(const QString& field)
{
    // A refused write keeps focus where it is. An empty next-field name from leaveField sends
    // focus to Выход; otherwise the next field gets focus with its text selected for overtyping.
    if (!m_form->write()) return;
    const QString next = m_record.leaveField(field);
    if (QLineEdit* e = next.isEmpty() ? nullptr : m_form->edit(next)) {
        e->setFocus();
        e->selectAll();
    } else {
        m_exit->setFocus();
    }
}

void GoodsEditorWindow::newItem()
{
    // Writing first keeps a typed value from being lost when the new record starts. The fields are
    // reloaded only when startNew succeeds, and focus goes to the name either way.
    if (!m_form->write()) return;
    if (m_record.startNew()) showRecord();
    m_form->edit(Goods::Name)->setFocus();
}

void GoodsEditorWindow::copyItem()
{
    // The copy takes what is shown, a pending edit included.
    if (!m_form->write()) return;
    if (m_record.copy(stock::CopyKind::Editor)) showRecord();
    m_form->edit(Goods::Name)->setFocus();
}

void GoodsEditorWindow::editItem()
{
    // No reload is needed, because the shown values are already the record's.
    if (!m_form->write()) return;
    m_record.startEdit();
    m_form->edit(Goods::Name)->setFocus();
}

bool GoodsEditorWindow::saveItem()
{
    // Both the form write and m_record.save can refuse. Either refusal leaves the record and
    // fields as they are and returns false, which saveAndExit, recalculate, priceToStock, navigate
    // and done treat as stop.
    if (!m_form->write()) return false;
    if (!m_record.save()) return false;
    showRecord();
    return true;
}

void GoodsEditorWindow::saveAndExit()
{
    if (saveItem()) accept();
}

void GoodsEditorWindow::recalculate()
{
    // The item is stored before recalculateItemFromCena4 runs with the rate and percents given at
    // construction. The fields are then reloaded to show what it changed.
    if (!saveItem()) return;
    stock::recalculateItemFromCena4(m_ctx, m_rate);
    showRecord();
}

void GoodsEditorWindow::priceToStock()
{
    // Same order as recalculate: store, then priceToStock, then reload.
    if (!saveItem()) return;
    stock::priceToStock(m_ctx);
    showRecord();
}

void GoodsEditorWindow::navigate(NavAction a)
{
    // All but cancel store a pending edit first, as leaving a record does
    // anywhere; a refused store keeps the editor open on it.
    if (a != Cancel && !saveItem()) return;
    // Post needs no step of its own, since saveItem above already stored the record. A
    // platform::Error from the view is shown, the fields are reloaded and the window stays open.
    try {
        switch (a) {
        case First: m_goods.first(); break;
        case Prior: m_goods.prior(); break;
        case Next: m_goods.next(); break;
        case Last: m_goods.last(); break;
        case Insert: m_goods.insert(); break;
        case Post: break;
        case Cancel:
            // Cancel discards only an edit or insert. In Browse it does nothing, and the window
            // still closes.
            if (m_goods.state() != ViewState::Browse) m_goods.cancel();
            break;
        case Refresh: m_goods.refresh(); break;
        }
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
        showRecord();
        return;
    }
    // Every successful action closes the window. The flag makes done skip its save, so an inserted
    // empty record is not stored or refused there.
    m_closingByNavigator = true;
    accept();
}

bool GoodsEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left press on the Скидки label is taken and consumed; other buttons and events go on
    // to the dialog.
    if (watched == m_discountsLabel && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_record.flipDiscounts();
        showDiscounts();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void GoodsEditorWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The popup opens at the pointer for right clicks that reach the dialog.
    m_popup->exec(event->globalPos());
}

void GoodsEditorWindow::done(int result)
{
    // Leaving stores a pending edit; a refused one keeps the editor open.
    // A navigator's new record is left for the catalogue to fill.
    if (!m_closingByNavigator && !saveItem()) return;
    // Cleared so that the next done saves again.
    m_closingByNavigator = false;
    QDialog::done(result);
}

} // namespace lv::app
