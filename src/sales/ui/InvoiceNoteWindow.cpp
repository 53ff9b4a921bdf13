/*
 * Shows and edits one sales invoice, named by its code m_invoice. That covers the note kept in the
 * Ps table, the consignee, consignor and sums read from the invoice header in Naklad, and the
 * controls that re-price its lines. The window only gathers choices: the sales functions and
 * sales::Invoices change the data, and after each change showState re-reads the header. Long
 * re-pricing runs report through progress. A platform::Error from a sales call is shown as a
 * message and leaves the window open. A typed note is saved by the check button or on leaving
 * through done.
 */
#include "sales/ui/InvoiceNoteWindow.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/Money.h"
#include "sales/DeskHelpers.h"
#include "sales/InvoiceDiscounts.h"
#include "sales/Invoices.h"
#include "store/StoredRow.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using lv::store::DmView;

namespace lv::app {

namespace {

namespace keys = store::keys;

// Auto-default is off so that Enter pressed in the dialog does not click one of these buttons.
QPushButton* noteButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// The type and name, or the code and name, of a client, for the labels.
QString clientText(store::rules::RuleContext& ctx, qint64 code, bool withCode)
{
    // Code 0 means no client is set and shows a dash; a code with no client row shows the bare
    // code.
    if (code == 0) return QStringLiteral("—");
    const store::StoredRow c(ctx.dm.store(), keys::Klient::table.db, keys::Klient::table, code);
    if (!c.found()) return QString::number(code);
    // With withCode, code 15 gives "15" and two spaces before the name, as on the consignor's
    // label; without it only the name is shown.
    return withCode ? QStringLiteral("%1  %2").arg(code).arg(c.asString(keys::Klient::NAME)) : c.asString(keys::Klient::NAME);
}

} // namespace

InvoiceNoteWindow::InvoiceNoteWindow(store::rules::RuleContext& ctx, sales::Invoices& invoices, qint64 invoice, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_invoices(invoices), m_invoice(invoice)
{
    setObjectName(QStringLiteral("FormPS"));
    setWindowTitle(QStringLiteral("Примечание к счету"));
    auto* root = new QVBoxLayout(this);

    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("DBMemoPS"));
    m_note->setTabChangesFocus(true);
    m_note->setMaximumHeight(110);
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(m_note, 1);
    auto* save = noteButton(QStringLiteral("✓"), this);
    save->setToolTip(QStringLiteral("Сохранить примечание"));
    save->setFixedWidth(34);
    noteRow->addWidget(save, 0, Qt::AlignTop);
    root->addLayout(noteRow);

    auto* parties = new QGridLayout;
    auto* consignee = noteButton(QStringLiteral("Грузополучатель<="), this);
    auto* consignor = noteButton(QStringLiteral("Грузоотправитель=>"), this);
    m_consignee = new QLabel(this);
    m_consignor = new QLabel(this);
    parties->addWidget(consignee, 0, 0);
    parties->addWidget(m_consignee, 0, 1);
    parties->addWidget(consignor, 1, 0);
    parties->addWidget(m_consignor, 1, 1);
    parties->setColumnStretch(1, 1);
    root->addLayout(parties);
    m_sums = new QLabel(this);
    root->addWidget(m_sums);

    auto* pricing = new QGroupBox(QStringLiteral("[ Фильтр ]"), this);
    auto* pl = new QGridLayout(pricing);
    m_code = new QSpinBox(pricing);
    m_code->setObjectName(QStringLiteral("SpinEditKodKateg"));
    m_code->setRange(0, 100000);
    m_filterKind = noteButton(QStringLiteral("По коду"), pricing);
    m_filterKind->setCheckable(true);
    pl->addWidget(m_filterKind, 0, 0);
    pl->addWidget(m_code, 0, 1);
    m_pricingKind = noteButton(QStringLiteral("В процентах"), pricing);
    m_pricingKind->setCheckable(true);
    pl->addWidget(m_pricingKind, 1, 0);
    m_markup = new QCheckBox(pricing);
    m_percent = new QSpinBox(pricing);
    m_percent->setObjectName(QStringLiteral("SpinEditProc"));
    m_percent->setRange(0, 100);
    m_percent->setSuffix(QStringLiteral(" %"));
    auto* percentRow = new QHBoxLayout;
    percentRow->addWidget(m_markup);
    percentRow->addWidget(m_percent);
    pl->addLayout(percentRow, 1, 1);
    auto* priceLabel = new QLabel(QStringLiteral("Цена новая"), pricing);
    m_price = new QLineEdit(pricing);
    m_price->setObjectName(QStringLiteral("EditCena"));
    priceLabel->setBuddy(m_price);
    pl->addWidget(priceLabel, 2, 0);
    pl->addWidget(m_price, 2, 1);
    auto* apply = noteButton(QStringLiteral("Применить =>"), pricing);
    pl->addWidget(apply, 3, 1);
    root->addWidget(pricing);

    auto* catalogueRow = new QHBoxLayout;
    auto* fromCatalogue = noteButton(QStringLiteral("NценыСчет"), this);
    fromCatalogue->setToolTip(QStringLiteral("Пересчет согласно N и прайса"));
    m_priceNumber = new QSpinBox(this);
    m_priceNumber->setObjectName(QStringLiteral("SpinEditCenaN"));
    m_priceNumber->setRange(1, 10);
    catalogueRow->addWidget(fromCatalogue);
    catalogueRow->addWidget(m_priceNumber);
    catalogueRow->addStretch(1);
    auto* order = noteButton(QStringLiteral("№ Заказа"), this);
    catalogueRow->addWidget(order);
    root->addLayout(catalogueRow);
    m_progress = new QProgressBar(this);
    m_progress->setValue(0);
    root->addWidget(m_progress);
    auto* exit = noteButton(QStringLiteral("&В Ы Х О Д"), this);
    root->addWidget(exit, 0, Qt::AlignRight);

    // Any change of the text marks the note as typed, including the setPlainText in the
    // constructor, which is why the flag is cleared after loading.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] { m_noteTyped = true; });
    connect(save, &QPushButton::clicked, this, &InvoiceNoteWindow::saveNote);
    connect(consignee, &QPushButton::clicked, this, [this] {
        m_invoices.chooseConsignee(m_invoice, false);
        showState();
    });
    connect(consignor, &QPushButton::clicked, this, [this] {
        m_invoices.chooseConsignee(m_invoice, true);
        showState();
    });
    connect(order, &QPushButton::clicked, this, [this] {
        // The order binding goes ahead only when sales::checkOperator allows it for this invoice;
        // with no bindOrder hook set, a message is shown instead.
        if (!sales::checkOperator(m_ctx, m_invoice)) return;
        if (bindOrder) bindOrder(m_invoice);
        else m_ctx.prompt.inform(QStringLiteral("Сообщение"),
                                 QStringLiteral("Функция «№ Заказа» будет доступна в следующей версии программы."));
    });
    connect(m_filterKind, &QPushButton::toggled, this, &InvoiceNoteWindow::showKinds);
    connect(m_pricingKind, &QPushButton::toggled, this, &InvoiceNoteWindow::showKinds);
    connect(m_markup, &QCheckBox::toggled, this, &InvoiceNoteWindow::showKinds);
    connect(apply, &QPushButton::clicked, this, &InvoiceNoteWindow::apply);
    connect(fromCatalogue, &QPushButton::clicked, this, &InvoiceNoteWindow::priceFromCatalogue);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);

    // The note row is made sure of before it is read below; a failure is only reported, and the
    // window still opens with whatever the read finds.
    try {
        sales::ensureNote(m_ctx, m_invoice);
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    {
        // The block closes the view as soon as the text is read. The KodShet range from the
        // invoice to itself keeps only this invoice's note; with no row the box is left empty.
        store::View notes(m_ctx.dm.store(), keys::Ps::table.db, keys::Ps::table);
        notes.setIndexName(QStringLiteral("KodShet"));
        notes.setRange({m_invoice}, {m_invoice});
        notes.open();
        m_note->setPlainText(notes.isEmpty() ? QString() : notes.asString(keys::Ps::ps));
    }
    // Loading the text fired textChanged; without clearing the flag here, leaving would save the
    // unchanged note.
    m_noteTyped = false;
    // Labels and enabled states must match the check buttons before the window is shown; showState
    // fills the parties and sums.
    showKinds();
    showState();
    lv::app::fitToScreen(*this, {560, 0});
}

void InvoiceNoteWindow::done(int result)
{
    // A note typed and not saved is saved on leaving.
    if (m_noteTyped) saveNote();
    // The dialog closes whether or not that save succeeded; saveNote reports a failure itself.
    QDialog::done(result);
}

void InvoiceNoteWindow::showKinds()
{
    // The texts follow the check states. For example, checking the pricing button shows "По цене",
    // enables the price box and disables the markup box and the percent, since one price replaces
    // a percent.
    m_filterKind->setText(m_filterKind->isChecked() ? QStringLiteral("По категории") : QStringLiteral("По коду"));
    const bool byPrice = m_pricingKind->isChecked();
    m_pricingKind->setText(byPrice ? QStringLiteral("По цене") : QStringLiteral("В процентах"));
    m_markup->setText(m_markup->isChecked() ? QStringLiteral("Наценка") : QStringLiteral("Скидка"));
    m_markup->setEnabled(!byPrice);
    m_percent->setEnabled(!byPrice);
    m_price->setEnabled(byPrice);
}

void InvoiceNoteWindow::showState()
{
    const store::StoredRow header(m_ctx.dm.store(), keys::Naklad::table.db, keys::Naklad::table, m_invoice);
    m_consignee->setText(clientText(m_ctx, header.asInt(keys::Naklad::Kod_GruzPol), false));
    m_consignor->setText(clientText(m_ctx, header.asInt(keys::Naklad::Kod_GruzOut), true));
    // The +/- sum is the price-list sum less the sale sum; 1000.00 and 900.00 give 100.00.
    const double list = header.asDouble(keys::Naklad::Sum_Prodagi);
    const double sale = header.asDouble(keys::Naklad::SumSkid);
    m_sums->setText(QStringLiteral("Сумма по прайсу: %1    Сумма продажи: %2    Сумма +/-: %3")
                        .arg(platform::moneyText(list), platform::moneyText(sale), platform::moneyText(list - sale)));
}

void InvoiceNoteWindow::progress(int line, int count)
{
    // A maximum of at least 1 keeps a count of 0 from making min and max both 0, which Qt shows as
    // a busy indicator.
    m_progress->setMaximum(std::max(count, 1));
    m_progress->setValue(line);
    // Lets the bar repaint during a long run while holding back user input, so clicks and keys
    // cannot start another action in the middle.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void InvoiceNoteWindow::saveNote()
{
    try {
        sales::saveNote(m_ctx, m_invoice, m_note->toPlainText());
        // The flag is cleared only on success, so a note that failed to save is tried again on
        // leaving.
        m_noteTyped = false;
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
}

void InvoiceNoteWindow::apply()
{
    // Values are read as the widgets stand, disabled ones included; the price text is passed on
    // unparsed.
    sales::NotePricing how;
    how.code = m_code->value();
    how.byCategory = m_filterKind->isChecked();
    how.byPrice = m_pricingKind->isChecked();
    how.price = m_price->text();
    how.percent = m_percent->value();
    how.markup = m_markup->isChecked();
    try {
        sales::applyNotePricing(m_ctx, m_invoice, how, [this](int line, int count) { progress(line, count); });
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    // Reached on success and on error alike: the bar is reset and the header re-read either way.
    m_progress->setValue(0);
    showState();
}

void InvoiceNoteWindow::priceFromCatalogue()
{
    try {
        // The price number comes from the spin box, limited to 1 through 10.
        sales::priceFromCatalogue(m_ctx, m_invoice, m_priceNumber->value(), [this](int line, int count) { progress(line, count); });
    } catch (const platform::Error& e) {
        m_ctx.prompt.error(QStringLiteral("Ошибка"), e.message());
    }
    m_progress->setValue(0);
    showState();
}

} // namespace lv::app
