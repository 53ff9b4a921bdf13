#pragma once
// The main window's tab "Клиент=>": the client list with the shared search
// and name filter, the current client's sales invoices with their lines,
// the client's payments, the link direction, the cash payment marks and the
// period filter of the invoices. The grids read the data module's views
// (Klient_, Naklad_K, RASHOD_K, HistorypKlient_) page by page; what the
// buttons do belongs to the subsystems that own it, given as callbacks.
//
// Invariants:
//  1. Each grid's current row is its view's current record; moving in one
//     grid shows the records of the grids that follow it.
//  2. The filter button shows the client list's filter switch, the link
//     button the views' link.

#include <QDate>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class PagedGrid;

class ClientTab : public QWidget {
    Q_OBJECT
public:
    explicit ClientTab(store::rules::RuleContext& ctx, QWidget* parent = nullptr);

    // "&О клиенте": the client directory.
    std::function<void()> openDirectory;
    // "Новая оплата", "Список оплат": for the current invoice of the list.
    std::function<void(qint64 invoice)> newPayment;
    std::function<void(qint64 invoice)> paymentList;
    // "Оплачено" / "В С Е": the invoices to mark paid in cash.
    std::function<void(const std::vector<qint64>& invoices)> markPaid;
    // A double click on an invoice: found and shown on the sales desk.
    std::function<void(qint64 invoice)> showOnDesk;
    // "Оборот по клиенту": the statement of the current client over the tab's period.
    std::function<void(qint64 client, const QDate& from, const QDate& to)> clientTurnover;

    void switchLink();         // "от клиента>>" / "<<от накладной" (right 75)
    void markCurrentPaid();    // "Оплачено"
    void markAllPaid();        // "В С Е"
    void setPeriodFilter(bool on);
    void setPeriod(const QDate& from, const QDate& to);
    void toggleFilter();
    void cycleMode();
    // Shows the views' current records and the search state anew.
    void showState();

    PagedGrid* clientGrid() const { return m_clients; }
    PagedGrid* invoiceGrid() const { return m_invoices; }
    PagedGrid* lineGrid() const { return m_lines; }
    PagedGrid* paymentGrid() const { return m_payments; }
    QLineEdit* searchBox() const { return m_search; }
    QPushButton* filterButton() const { return m_filter; }
    QPushButton* linkButton() const { return m_link; }
    QCheckBox* periodBox() const { return m_period; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildGrids();
    qint64 currentInvoice();
    void searchTyped(const QString& text);
    // The list that follows the one a person moved in, then the details.
    void reloadFollowers();
    // The current invoice's lines and the client's payments.
    void reloadDetails();
    void showPayment(qint64 payment);

    store::rules::RuleContext& m_ctx;
    QLabel* m_mode = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_filter = nullptr;
    QPushButton* m_link = nullptr;
    QSplitter* m_split = nullptr;
    QSplitter* m_invoiceSplit = nullptr;
    QTabWidget* m_pages = nullptr;
    QTabWidget* m_invoicePages = nullptr;
    QWidget* m_contents = nullptr;
    PagedGrid* m_clients = nullptr;
    PagedGrid* m_invoices = nullptr;
    PagedGrid* m_lines = nullptr;
    PagedGrid* m_contentLines = nullptr;
    PagedGrid* m_payments = nullptr;
    QCheckBox* m_period = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
};

} // namespace lv::app
