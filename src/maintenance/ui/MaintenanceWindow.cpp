/*
 * A dialog for period-end maintenance with seven numbered steps, a period-end date with its check
 * box, and a progress bar. Archiving (step 1) must succeed before the destructive steps 2, 4 and 5
 * are enabled, and after that it cannot be run again in the same window. Steps 2, 4 and 5 pass the
 * shared rule context and the chosen date to the document and remainder routines. They report
 * through a Gauge that drives the window's bar and repaints it at once, because the work holds the
 * event loop. Steps 3, 6 and 7 only show a message.
 */
#include "maintenance/ui/MaintenanceWindow.h"
#include "widgets/ScreenFit.h"
#include "platform/Clock.h"

#include "datamodule/rules/RuleContext.h"
#include "maintenance/Archive.h"
#include "maintenance/OldDocuments.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

namespace lv::maintenance {

namespace {

// The plain caption; deleteDocuments shows a running count after it and then restores it.
const QString kTitle = QStringLiteral("Регламентные работы");

// The captions of the numbered buttons, in their order.
const char* const kCaptions[] = {
    "1. &Архивация баз данных",
    "2. Перенос &остатков на начало",
    "3. Снять отчет \"Дебиторы-Кредиторы\" на эту дату",
    "4. Удалить приход",
    "5. Удалить расход",
    "6. Снять отчет \"Дебиторы-Кредиторы\" на эту дату",
    "7. Сравнить отчеты и скорректировать балансы клиентов (методом оплат в приходе или расходе)",
};

// The buttons that destroy data: open only after a verified archive.
constexpr int kAfterArchive[] = {2, 4, 5};

} // namespace

// The window's gauge as the operations' progress; it paints as it moves,
// while the work holds the event loop.
class MaintenanceWindow::Gauge : public platform::Progress {
public:
    // The bar is a child of the window, so the gauge only borrows it.
    explicit Gauge(QProgressBar* bar) : m_bar(bar) {}
    void setValue(int value) override
    {
        m_bar->setValue(value);
        // repaint() paints immediately, whereas update() would wait for an event loop that the
        // running operation keeps busy.
        m_bar->repaint();
    }
    int value() const override { return m_bar->value(); }
    // For example, the label "X" at value 40 makes the bar read "X: 40%".
    void setLabel(const QString& text) override { m_bar->setFormat(text + QStringLiteral(": %p%")); }

private:
    QProgressBar* m_bar;
};

MaintenanceWindow::MaintenanceWindow(store::rules::RuleContext& ctx, const QString& directory, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_directory(directory)
{
    setWindowTitle(kTitle);
    setObjectName(QStringLiteral("Reg"));
    // The object names run Button1 to Button7, matching the caption numbers. Auto-default is off
    // so that Enter does not press whichever numbered button has focus.
    for (int i = 0; i < 7; ++i) {
        m_buttons[size_t(i)] = new QPushButton(QString::fromUtf8(kCaptions[i]), this);
        m_buttons[size_t(i)]->setAutoDefault(false);
        m_buttons[size_t(i)]->setObjectName(QStringLiteral("Button%1").arg(i + 1));
    }
    for (int n : kAfterArchive) button(n)->setEnabled(false);

    // Defaults to today. Transfer reads it together with the check box, while deletion uses the
    // date alone.
    m_date = new QDateEdit(platform::Clock::today(), this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setObjectName(QStringLiteral("DateEnd"));
    m_useDate = new QCheckBox(QStringLiteral("Учитывать дату конца периода"), this);
    m_useDate->setObjectName(QStringLiteral("UseDateEnd"));
    m_bar = new QProgressBar(this);
    // With a 0–100 range, %p% in the gauge's format equals the raw value.
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_gauge = std::make_unique<Gauge>(m_bar);

    auto* outer = new QVBoxLayout(this);
    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("2. Дата конца периода"), this);
    dateLabel->setBuddy(m_date);
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(m_date);
    dateRow->addSpacing(16);
    dateRow->addWidget(m_useDate);
    dateRow->addStretch(1);
    outer->addLayout(dateRow);
    outer->addWidget(button(1));
    m_hint = new QLabel(QStringLiteral("Кнопки 2, 4 и 5 станут доступны после проверенной архивации баз данных."), this);
    m_hint->setObjectName(QStringLiteral("ArchiveHint"));
    m_hint->setStyleSheet(QStringLiteral("color: #555555;"));
    outer->addWidget(m_hint);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    auto* cards = new QWidget(pages);
    auto* cardsLayout = new QVBoxLayout(cards);
    auto* warning = new QLabel(QStringLiteral("ВНИМАНИЕ! Удаление товара из документов будет ограничено! "), cards);
    warning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    warning->setWordWrap(true);
    cardsLayout->addWidget(warning);
    // Steps 2 and 3 go on the cards page and 4 to 7 on the documents page, under the archive
    // button that sits above both.
    for (int n : {2, 3}) cardsLayout->addWidget(button(n));
    cardsLayout->addStretch(1);
    pages->addTab(cards, QStringLiteral("Удаление пустых карточек"));
    auto* documents = new QWidget(pages);
    auto* documentsLayout = new QVBoxLayout(documents);
    for (int n : {4, 5, 6, 7}) documentsLayout->addWidget(button(n));
    documentsLayout->addStretch(1);
    pages->addTab(documents, QStringLiteral("Удаление документов"));
    outer->addWidget(pages, 1);
    outer->addWidget(m_bar);
    auto* close = new QPushButton(QStringLiteral("Выход"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(close, 0, Qt::AlignRight);

    connect(button(1), &QPushButton::clicked, this, &MaintenanceWindow::archive);
    connect(button(2), &QPushButton::clicked, this, &MaintenanceWindow::transfer);
    connect(button(4), &QPushButton::clicked, this, [this] { deleteDocuments(4); });
    connect(button(5), &QPushButton::clicked, this, [this] { deleteDocuments(5); });
    // By the keyboard: the date and its check box, the archive, then each page's steps in order.
    QWidget* chain[] = {m_date, m_useDate, button(1), pages, button(2), button(3), button(4), button(5), button(6), button(7), close};
    // Links each widget to the next, giving the keyboard order listed above.
    for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);
    m_date->setFocus();

    // Reports of another part of the program, not made yet: they say so.
    for (int n : {3, 6, 7}) connect(button(n), &QPushButton::clicked, this, [this, n] { notBuilt(n); });
    lv::app::fitToScreen(*this, {640, 420});
}

// Defined here, where Gauge is complete, so that the unique_ptr holding it can be destroyed.
MaintenanceWindow::~MaintenanceWindow() = default;

// The flag says whether the date counts; setPeriodEnd below restores both parts.
PeriodEnd MaintenanceWindow::periodEnd() const
{
    return {m_date->date(), m_useDate->isChecked()};
}

void MaintenanceWindow::setPeriodEnd(const PeriodEnd& period)
{
    m_date->setDate(period.date);
    m_useDate->setChecked(period.counts);
}

void MaintenanceWindow::archive()
{
    // The bar's value and format are reset whatever the outcome, so the next step starts from an
    // empty bar.
    const bool made = archiveAsked(m_ctx.prompt, m_directory, m_gauge.get());
    m_bar->setValue(0);
    m_bar->resetFormat();
    // A declined or failed archive opens nothing: the work after it cannot be undone.
    if (!made) return;
    for (int n : kAfterArchive) button(n)->setEnabled(true);
    // The archive step is closed once it succeeds, so each opening of the window archives at most
    // once.
    button(1)->setEnabled(false);
    m_hint->setText(QStringLiteral("Архив сформирован и проверен."));
    button(2)->setFocus();
}

void MaintenanceWindow::transfer()
{
    transferRemainders(m_ctx, periodEnd(), m_gauge.get());
    // Only the label format is cleared here; the bar keeps the value the transfer last set.
    m_bar->resetFormat();
}

void MaintenanceWindow::deleteDocuments(int number)
{
    // Button 4 deletes receipts and button 5 sales. No other number reaches this method.
    const DocumentSide side = number == 4 ? DocumentSide::Receipts : DocumentSide::Sales;
    // The count runs in the caption and, painted at once, on the gauge: the
    // event loop waits while the deletion's transaction is open.
    deleteDocumentsUpTo(m_ctx, side, m_date->date(), [this](int count) {
        setWindowTitle(QStringLiteral("%1: %2").arg(kTitle).arg(count));
        m_bar->setFormat(QStringLiteral("Удалено документов: %1").arg(count));
        m_bar->repaint();
    });
    // The count is cleared from the caption and the bar once the deletion returns.
    setWindowTitle(kTitle);
    m_bar->resetFormat();
}

void MaintenanceWindow::notBuilt(int number)
{
    // kCaptions is zero-based, so step n uses entry n−1. The '&' accelerator marks are dropped, so
    // "1. &Архивация баз данных" is shown as "1. Архивация баз данных".
    m_ctx.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Функция «%1» будет доступна в следующей версии программы.")
                                                         .arg(QString::fromUtf8(kCaptions[number - 1]).remove(QLatin1Char('&'))));
}

} // namespace lv::maintenance
