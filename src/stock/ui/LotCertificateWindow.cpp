/*
 * Shows the certificates of one receipt line or stock lot in two tabs. The first tab is a
 * CertificatePanel on a private "SERTIF" view, filtered to the target that the owner resolves to.
 * The second tab is a table of every distinct certificate in the store, with a search box. A
 * double click on a table row first writes what is typed into the panel, then copies that row into
 * the target and refreshes both tabs. Closing by any route goes through done(), which keeps the
 * dialog open while the panel refuses to store a pending edit.
 */
#include "stock/ui/LotCertificateWindow.h"

#include "widgets/ScreenFit.h"
#include "datamodule/rules/RuleContext.h"
#include "stock/ui/CertificatePanel.h"
#include "stock/ui/RecordForm.h"
#include "store/Value.h"
#include "store/View.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace lv::app {

namespace {

// Column titles for the list, in the same order as the cells that cellsOf returns; the column
// count is taken from this array, so both must keep seven entries.
const char* const kListTitles[] = {"Код товара", "Кем выдан наименование, адрес организации", "Начало", "Конец",
                                   "Учетный номер", "Рег.Номер", "Изготовитель"};

// Turns one distinct certificate into the texts of its table row; the two dates are converted with
// store::toText.
QStringList cellsOf(const stock::CertificateRow& r)
{
    return {QString::number(r.goods), r.name, store::toText(r.opens), store::toText(r.closes), r.num, r.regNum, r.fab};
}

} // namespace

LotCertificateWindow::LotCertificateWindow(store::rules::RuleContext& ctx, stock::CertificateOwner owner,
                                           QWidget* parent)
    : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FormSert"));
    setWindowTitle(QStringLiteral("Сертификат"));
    // When the owner cannot be resolved, m_found stays false and a default target is used instead.
    if (auto t = stock::resolveCertificateOwner(ctx, owner)) {
        m_target = *t;
        m_found = true;
    } else {
        m_target.byReceipt = true;   // shows nothing and takes no certificate
    }
    // The view belongs to this window through the unique_ptr, and the panel works on it by
    // reference.
    m_certificates = std::make_unique<store::View>(ctx.dm.store(), store::Db::Basa, QStringLiteral("SERTIF"));
    // The view is filtered to the target before the panel is built, so the panel first shows the
    // right certificates.
    stock::showCertificatesOf(*m_certificates, m_target);

    auto* root = new QVBoxLayout(this);
    auto* name = new QLabel(m_target.name, this);
    name->setObjectName(QStringLiteral("LabelName"));
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    root->addWidget(name);

    m_pages = new QTabWidget(this);
    auto* own = new QWidget(m_pages);
    auto* ownLayout = new QVBoxLayout(own);
    m_panel = new CertificatePanel(*m_certificates, ctx.prompt, own);
    ownLayout->addWidget(m_panel, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* exit = new QPushButton(QStringLiteral("&Выход"), own);
    exit->setObjectName(QStringLiteral("ButtonExit"));
    // Keeps Enter, pressed while typing in the panel's edits, from triggering this button as the
    // dialog's default.
    exit->setAutoDefault(false);
    // accept() goes through done(), so a pending panel edit is stored before the window closes.
    connect(exit, &QPushButton::clicked, this, [this] { accept(); });
    bottom->addWidget(exit);
    ownLayout->addLayout(bottom);
    m_pages->addTab(own, QStringLiteral("Сертификат"));

    auto* listPage = new QWidget(m_pages);
    auto* listLayout = new QVBoxLayout(listPage);
    auto* hint = new QLabel(QStringLiteral("Двойной щелчок мышью по строке таблицы - выбор для записи в сертификат!"),
                            listPage);
    listLayout->addWidget(hint);
    auto* searchRow = new QHBoxLayout;
    m_searchLabel = new QLabel(stock::searchLabel(m_searchBy), listPage);
    m_searchLabel->setObjectName(QStringLiteral("LabelSearch"));
    m_searchLabel->setToolTip(QStringLiteral("Щелчок: искать по другому полю"));
    m_searchLabel->setCursor(Qt::PointingHandCursor);
    // Clicks on this label are caught in eventFilter to change the field being searched.
    m_searchLabel->installEventFilter(this);
    m_search = new QLineEdit(listPage);
    m_search->setObjectName(QStringLiteral("EditSearch"));
    // The search runs again on every change of the text.
    connect(m_search, &QLineEdit::textChanged, this, [this] { search(); });
    searchRow->addWidget(m_searchLabel);
    searchRow->addWidget(m_search, 1);
    listLayout->addLayout(searchRow);
    m_list = new QTableWidget(listPage);
    m_list->setObjectName(QStringLiteral("DBGridList"));
    m_list->setColumnCount(int(std::size(kListTitles)));
    QStringList titles;
    for (const char* t : kListTitles) titles << QString::fromUtf8(t);
    m_list->setHorizontalHeaderLabels(titles);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row is the font height plus 8 pixels, for example 16 + 8 = 24.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 8);
    m_list->horizontalHeader()->setStretchLastSection(true);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseRow(row); });
    listLayout->addWidget(m_list, 1);
    m_pages->addTab(listPage, QStringLiteral("Список"));
    root->addWidget(m_pages, 1);

    fillList();
    lv::app::fitToScreen(*this, {1000, 580});
}

LotCertificateWindow::~LotCertificateWindow() = default;

void LotCertificateWindow::fillList()
{
    // Rebuilds the whole table from the store; table row r always shows m_rows[r], and both
    // search() and chooseRow() rely on that index.
    m_rows = stock::distinctCertificates(m_ctx.dm.store());
    m_list->setRowCount(int(m_rows.size()));
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const QStringList cells = cellsOf(m_rows[r]);
        for (int c = 0; c < cells.size(); ++c) m_list->setItem(int(r), c, new QTableWidgetItem(cells[c]));
    }
    m_list->resizeColumnsToContents();
    // Column 1 is first sized to its contents and then capped at 360 pixels: a width of 500
    // becomes 360, while 200 stays 200.
    m_list->setColumnWidth(1, std::min(m_list->columnWidth(1), 360));
}

void LotCertificateWindow::search()
{
    // findCertificate returns an index into m_rows; when nothing matches, the current cell is left
    // where it was.
    if (auto row = stock::findCertificate(m_ctx, m_rows, m_searchBy, m_search->text())) {
        m_list->setCurrentCell(*row, 0);
        m_list->scrollToItem(m_list->item(*row, 0));
    }
}

void LotCertificateWindow::chooseRow(int row)
{
    if (row < 0 || row >= int(m_rows.size())) return;
    // What is typed into the current certificate goes in first.
    if (!m_panel->form()->write()) return;
    // Only a successful take reloads the panel and refills the list, since the taken certificate
    // may add a distinct row; a failed take leaves both tabs unchanged.
    if (stock::takeCertificate(m_ctx, *m_certificates, m_target, m_rows[size_t(row)])) {
        m_panel->reload();
        fillList();
    }
}

bool LotCertificateWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left button press counts; returning true consumes it, so the label does nothing else
    // with the click.
    if (watched == m_searchLabel && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The text already typed is not searched again here; the new field takes effect at the
        // next change of the search text.
        m_searchBy = stock::nextSearch(m_searchBy);
        m_searchLabel->setText(stock::searchLabel(m_searchBy));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void LotCertificateWindow::done(int result)
{
    // A refused store returns without closing, whether the route was the exit button, Esc or the
    // window's close.
    if (!m_panel->storePending()) return;
    QDialog::done(result);
}

} // namespace lv::app
