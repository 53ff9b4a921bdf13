/*
 * Edits the own firms' records through boxes bound to the data module's REKVIZ view, with a
 * navigator and a table model over the same view. storePending is the gate run before any move,
 * child window or close: it writes the boxes into the record and posts an open edit. firm() reads
 * the code only from a browsed, non-empty view, so each button stores first and then asks for the
 * firm. After a child window closes, the model and the boxes are reloaded. m_tag records "ВЫБОР"
 * and is cleared on every showing.
 */
#include "firm/ui/FirmDetailsWindow.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "firm/FirmDetails.h"
#include "firm/ui/BillTextWindow.h"
#include "firm/ui/FirmPictureWindow.h"
#include "firm/ui/WarrantyWindow.h"
#include "platform/Error.h"
#include "stock/ui/RecordForm.h"
#include "store/RecordByCode.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/ScreenFit.h"
#include "widgets/ViewNavigator.h"
#include "widgets/ViewTableModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

namespace {

using R = store::keys::Rekviz;

// The boxes in their places: a row of the grid, the first or second half of
// it, and whether the box takes the whole row.
struct FirmBox {
    store::FieldKey field;
    const char* label;
    int row;
    int half;   // 0 left, 1 right
    bool wide;
};

// Each label goes in column half*2 and its box in the next column. FAX (row 3, half 1) gets its
// label in column 2 and its box in column 3. A wide box spans columns 1 to 3.
const FirmBox kBoxes[] = {
    {R::KOD, "Код фирмы:", 0, 0, false},
    {R::NAME, "Наименование фирмы:", 1, 0, true},
    {R::ADRES, "Почтовый адрес:", 2, 0, true},
    {R::FHONE, "Телефоны:", 3, 0, false},
    {R::FAKS, "Факс:", 3, 1, false},
    {R::RS, "Расчётный счёт:", 4, 0, false},
    {R::BANK, "Банк:", 4, 1, false},
    {R::INN, "ИНН:", 5, 0, false},
    {R::KS, "К/С:", 5, 1, false},
    {R::BIK, "БИК:", 6, 0, false},
    {R::INN_BANK, "ИНН БАНКА:", 6, 1, false},
    {R::OKONX, "ОКОНХ:", 7, 0, false},
    {R::OKPO, "ОКПО:", 7, 1, false},
    {R::BOSS, "Коммерческий директор:", 8, 0, true},
    {R::BUX, "Гл. бухгалтер:", 9, 0, true},
    {R::KPP, "КПП:", 10, 0, false},
    {R::Email, "E-mail/инд.пред.", 10, 1, false},
    {R::WWW, "WWW/реквиз.", 11, 0, true},
};

QPushButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

FirmDetailsWindow::FirmDetailsWindow(store::rules::RuleContext& rules, firm::FirmDetails& details, const QString& pictureFolder,
                                     QWidget* parent)
    : QDialog(parent), m_rules(rules), m_details(details), m_pictureFolder(pictureFolder), m_firms(rules.dm.view(store::DmView::REKVIZ))
{
    setObjectName(QStringLiteral("FRekvizit"));
    setWindowTitle(QStringLiteral("Справочник фирм продавцов"));
    // The view is shared through the data module and may already be open; it is opened only when
    // it is not.
    if (!m_firms.isOpen()) m_firms.open();
    auto* root = new QVBoxLayout(this);

    m_form = new RecordForm(m_firms, rules.prompt, this);
    auto* grid = new QGridLayout;
    for (const FirmBox& b : kBoxes) {
        const QString label = QString::fromUtf8(b.label);
        // The third argument is true only for the firm code box; the label is passed along with
        // the field.
        QLineEdit* e = m_form->bind(b.field, this, b.field.name() == R::KOD.name(), label);
        const int column = b.half * 2;
        grid->addWidget(new QLabel(label, this), b.row, column);
        grid->addWidget(e, b.row, column + 1, 1, b.wide ? 3 : 1);
        // Sized for ten digits plus 12 pixels, so the code box does not stretch across its half.
        if (b.field.name() == R::KOD.name()) e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    }
    // The consignor: its code, the client directory, its name.
    grid->addWidget(new QLabel(QStringLiteral("Код грузоотправителя:"), this), 12, 0);
    // Row 12 holds the code box, the "..." chooser and the client's name. The name takes the spare
    // width, and the row spans columns 1 to 3.
    auto* consignor = new QHBoxLayout;
    QLineEdit* code = m_form->bind(R::Kod_GruzOut, this, false, QStringLiteral("Код грузоотправителя:"));
    code->setMaximumWidth(code->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);
    consignor->addWidget(code);
    auto* choose = button(QStringLiteral("..."), QStringLiteral("ButtonGruzOut"), this);
    choose->setToolTip(QStringLiteral("Выбрать грузоотправителя из справочника клиентов"));
    choose->setFixedWidth(choose->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 20);
    consignor->addWidget(choose);
    m_consignor = new QLabel(this);
    m_consignor->setObjectName(QStringLiteral("LabelGruzOut"));
    m_consignor->setTextFormat(Qt::PlainText);
    consignor->addWidget(m_consignor, 1);
    grid->addLayout(consignor, 12, 1, 1, 3);
    // Only the box columns grow; the label columns 0 and 2 keep their text width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    root->addLayout(grid);

    m_model = new ViewTableModel(m_firms, this);
    m_navigator = new ViewNavigator(m_firms, *m_model, rules.prompt, this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    // What was typed goes into the firm before the navigator moves on; a
    // post or cancel takes it in (or drops it) itself.
    m_navigator->beforeAction = [this](ViewNavigator::Action a) {
        // A cancel drops the typed values and a post posts by itself, so both only need the boxes
        // written in. Any other move stores the pending edit first, and returning false stops the
        // move.
        if (a == ViewNavigator::Cancel) return true;
        if (a == ViewNavigator::Post) return m_form->write();
        return storePending();
    };
    // After each navigator action, the boxes and the consignor's name are refilled from the record
    // it lands on.
    connect(m_navigator, &ViewNavigator::acted, this, &FirmDetailsWindow::showFirm);
    root->addWidget(m_navigator);

    auto* buttons = new QHBoxLayout;
    auto* chooseFirm = button(QStringLiteral("ВЫБОР"), QStringLiteral("ButtonChoose"), this);
    auto* logo = button(QStringLiteral("Логотип в отчёты"), QStringLiteral("ButtonLogo"), this);
    auto* text = button(QStringLiteral("Текст в СЧЁТ"), QStringLiteral("ButtonPrice"), this);
    auto* warranty = button(QStringLiteral("Гарантийный талон"), QStringLiteral("ButtonGarant"), this);
    for (QPushButton* b : {chooseFirm, logo, text, warranty}) buttons->addWidget(b);
    buttons->addStretch(1);
    root->addLayout(buttons);
    root->addStretch(1);

    connect(choose, &QPushButton::clicked, this, &FirmDetailsWindow::chooseConsignor);
    connect(chooseFirm, &QPushButton::clicked, this, &FirmDetailsWindow::choose);
    connect(logo, &QPushButton::clicked, this, &FirmDetailsWindow::openLogo);
    connect(text, &QPushButton::clicked, this, &FirmDetailsWindow::openBillText);
    connect(warranty, &QPushButton::clicked, this, &FirmDetailsWindow::openWarranty);

    // The first fill runs before the window is shown, so the boxes start on the view's current
    // record.
    showFirm();
    m_form->edit(R::NAME)->setFocus();
    fitToScreen(*this, {820, 0});
}

qint64 FirmDetailsWindow::firm()
{
    // While a record is being inserted or edited there is no firm to act for yet. The buttons call
    // storePending first to post it.
    if (m_firms.state() != store::ViewState::Browse || m_firms.isEmpty()) return 0;
    return m_firms.asInt(R::KOD);
}

void FirmDetailsWindow::showEvent(QShowEvent* event)
{
    // Each showing starts unchosen, so a tag of 1 can only come from "ВЫБОР" during this showing.
    m_tag = 0;
    QDialog::showEvent(event);
}

void FirmDetailsWindow::showFirm()
{
    m_form->load();
    QString name;
    // With the view closed, or browsed and empty, there is no record to read. The consignor code
    // then counts as 0 and the name stays empty.
    const bool shown = m_firms.isOpen() && !(m_firms.state() == store::ViewState::Browse && m_firms.isEmpty());
    if (const qint64 client = shown ? m_firms.asInt(R::Kod_GruzOut) : 0) {
        using C = store::keys::Klient;
        store::RecordByCode c(m_rules.dm.store(), C::table, C::Kod, client);
        // A code that matches no client shows a notice instead of a name, and the code itself
        // stays as typed.
        name = c.found() ? c.view.asString(C::NAME) : QStringLiteral("(нет клиента с таким кодом)");
    }
    m_consignor->setText(name);
}

bool FirmDetailsWindow::storePending()
{
    if (!m_form->write()) return false;
    // In browse state nothing is pending once the boxes are written.
    if (m_firms.state() == store::ViewState::Browse) return true;
    try {
        m_firms.post();
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
    // The table model is reloaded after a post so the navigator sees the stored row.
    m_model->reload();
    return true;
}

void FirmDetailsWindow::openOver(QDialog& window)
{
    if (beforeShow) beforeShow(window);
    window.exec();
    // The child window may have changed the firm's records, so the model and the boxes are read
    // again.
    m_model->reload();
    showFirm();
}

void FirmDetailsWindow::chooseConsignor()
{
    // A refused store, or no firm after it, leaves everything as it was.
    if (!storePending() || !firm()) return;
    m_details.chooseConsignor(firm());
    showFirm();
}

void FirmDetailsWindow::openLogo()
{
    if (!storePending() || !firm()) return;
    FirmPictureWindow window(m_rules, m_details, firm(), m_pictureFolder, this);
    openOver(window);
}

void FirmDetailsWindow::openBillText()
{
    if (!storePending() || !firm()) return;
    // The bill text window is given the details alone, without the firm's code.
    BillTextWindow window(m_rules, m_details, this);
    openOver(window);
}

void FirmDetailsWindow::openWarranty()
{
    if (!storePending() || !firm()) return;
    WarrantyWindow window(m_rules, m_details, firm(), this);
    openOver(window);
}

void FirmDetailsWindow::choose()
{
    if (!storePending()) return;
    // The tag is set before accept, so it is in place when exec returns. accept passes through
    // done, which runs storePending again.
    m_tag = 1;
    accept();
}

void FirmDetailsWindow::done(int result)
{
    // A refused store keeps the window open with what was typed, whatever result was asked for.
    if (!storePending()) return;
    QDialog::done(result);
}

} // namespace lv::app
