#pragma once
// The sales desk page "&Магазин": the header of the current invoice with
// its buttons, the invoice list, the category and section lists, the stock
// list (lots or products) with its searches, filters and display options,
// and the lines of the current invoice ("Редактирование" / "Просмотр").
//
// The desk shows and positions the data module's views; every button runs
// a command of the main window by its handler id, so the operations on
// invoices and lines are attached there. After a command the window calls
// refreshAll() and the grids read again around the current records. The
// invoice searches, the line price box and the percentage price change work
// on the current records themselves and refresh the desk afterwards.

#include "sales/Invoices.h"

#include <QDate>
#include <QWidget>
#include <memory>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class QTabWidget;
class QTableView;
class QStandardItemModel;

namespace lv::config {
class Settings;
}
namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}
namespace lv::sales {
class Invoices;
class LotList;
}

namespace lv::app {

class ChangeSubscription;
class PagedGrid;
class QueryTableModel;

class SalesDesk : public QWidget {
    Q_OBJECT
public:
    SalesDesk(store::rules::RuleContext& ctx, sales::LotList& lots, std::function<void(const QString&)> run,
              QWidget* parent = nullptr);
    ~SalesDesk() override;

    // The settings read at first show: the price shown, the document number
    // and purchase price columns, the article column, the category grouping.
    void applySettings();
    // Every grid read again around its view's current record; the header,
    // the lock text and the client balance shown again.
    void refreshAll();
    void refreshLots();
    void refreshLines();
    void showHeader();
    void updateBalance();
    QString clientName();

    // FocusSearchBox: the search box chosen by SpinEditSeek.
    void focusSearchBox();
    // "Переход в скидку по строке": the line price box takes the focus when
    // the invoice has lines and is not locked; false when it cannot.
    bool focusLinePrice();
    // The invoice of code `invoice` found as the document search by code
    // finds it; with `line`, that line of it becomes the current line.
    void showInvoice(qint64 invoice, qint64 line = 0);
    void focusCodeSearch();
    void focusNameSearch();
    void focusCategories();
    void toggleNameFilter();
    void setSortOrder(int index);
    void setStockMode(bool products);
    void showLinesEditing();   // the "Редактирование" page of the lines
    // "Н/[Р]": lines only → invoice list only → the list beside the lines.
    void cycleListLayout();
    sales::ListLayout listLayout() const { return m_listLayout; }
    // "Настройка 1/2" presses the "Настройка" box (system.Installations):
    // flat buttons and grids, remainders shown as "#.000".
    void toggleSetupBox();
    bool setupBox() const;
    // A date found by "Поиск по дате документа" becomes the period start.
    std::function<void(const QDate&)> onInvoiceDateFound;
    // The invoice operations behind the seller and payment-type boxes and the
    // lock buttons. Without them those controls do nothing.
    void setInvoices(sales::Invoices* invoices);

    // Grids by component name, in the window's order.
    std::vector<std::pair<QString, QTableView*>> grids() const;
    // Edit boxes, spin edits and check boxes whose values the registry keeps.
    std::vector<QWidget*> keptControls() const;

    PagedGrid* lotGrid() const { return m_lotGrid; }
    PagedGrid* invoiceGrid() const { return m_invoiceGrid; }
    PagedGrid* lineGrid() const { return m_lineGrid; }
    PagedGrid* categoryGrid() const { return m_categoryGrid; }
    QTableView* productGrid() const { return m_productGrid; }
    QLineEdit* nameSearch() const { return m_nameSearch; }
    QLabel* searchMiss() const { return m_searchMiss; }
    QSpinBox* codeSearch() const { return m_codeSearch; }
    QLabel* balanceLabel() const { return m_balance; }
    QCheckBox* balanceBox() const { return m_balanceBox; }
    QComboBox* sellerBox() const { return m_seller; }
    QComboBox* paymentTypeBox() const { return m_payment; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Sizes the divider so the lines show kLinesShown rows where the screen allows.
    void fitLines();

protected:

private:
    QWidget* buildHeader();
    QWidget* buildStock();
    QWidget* buildLines();
    QWidget* buildTabs();
    QPushButton* commandButton(const QString& caption, const char* handler, QWidget* parent);
    void runCommand(const char* handler);
    void onInvoiceChosen(qint64 id);
    void onLotChosen(qint64 id);
    void onCategoryChosen(qint64 id);
    void onSectionChosen(qint64 id);
    void onLineChosen(qint64 id);
    void onNameTyped(const QString& text);
    void onCodeTyped(int code);
    void onCodeEnter();
    void onReceiptFilter(bool on);
    void onArticleTyped(const QString& text);
    void onArticleFind();
    void onInvoiceSearch();
    void onLinePriceEntered();
    void onPercentChange();
    void onLinesPage(int page);
    void showLinesView();
    // The invoice grid reads the list as its view filters it now (the
    // switches of "Сервис", the filter builder's expression); true when
    // that changed what it reads.
    bool followListFilter();
    void onLinesViewChosen(int row);
    void updateLotColumns();
    void toggleCategoryOrder(int section);
    void markCategoryGrid(bool marked);
    void reloadProducts();
    void fillChoices(QComboBox* box, const char* sql, qint64 current, bool has);
    void onSellerPicked(int index);
    void onPaymentTypePicked(int index);
    void switchLock(bool period);
    void runLock(bool period);
    void applySetupLook();
    void updateLockButtons();
    store::View& view(const char* name);
    // The invoice the list stands on (0 when none): what the desk passes to an invoice operation.
    qint64 shownInvoice();
    QVariant lotDisplay(const QString& field, const std::vector<QVariant>& values, int role);

    store::rules::RuleContext& m_ctx;
    sales::LotList& m_lots;
    // The header and the product list are shown again when the store tells
    // of a change to their views' tables; the grids' models follow on their own.
    std::unique_ptr<ChangeSubscription> m_headerShown;
    std::unique_ptr<ChangeSubscription> m_productsShown;
    sales::ListLayout m_listLayout = sales::ListLayout::Lines;
    QVBoxLayout* m_headerColumn = nullptr;   // where the invoice list stands with the lines alone
    int m_invoiceGridPlace = 0;
    QSplitter* m_lineSplit = nullptr;        // the list beside the lines
    QSplitter* m_split = nullptr;            // the header and stock above, the lines below
    bool m_dividerMoved = false;             // the person placed the divider: keep it
    QCheckBox* m_setup = nullptr;            // "Настройка"
    std::vector<QPushButton*> m_raisedButtons;   // the buttons the box can flatten
    std::function<void(const QString&)> m_run;
    sales::Invoices* m_invoices = nullptr;

    // header
    std::vector<std::pair<QString, QLabel*>> m_headerFields;   // Naklad field → label
    QLabel* m_client = nullptr;
    QComboBox* m_seller = nullptr;    // DBLookupComboBox1 over REKVIZ
    QLabel* m_operatorName = nullptr;
    QLabel* m_clientPrice = nullptr;
    QComboBox* m_payment = nullptr;   // DBLookupComboBox2 over Met
    bool m_reloadChoices = true;      // the boxes read their directories at the next showHeader()
    QLabel* m_lockText = nullptr;
    QCheckBox* m_legal = nullptr;
    QCheckBox* m_oplata = nullptr;
    std::vector<QWidget*> m_lockedControls;   // disabled while the invoice is locked or missing

    PagedGrid* m_invoiceGrid = nullptr;
    PagedGrid* m_categoryGrid = nullptr;
    PagedGrid* m_sectionGrid = nullptr;
    bool m_categoriesBySection = false;
    bool m_categoryByName = false;

    // stock
    QCheckBox* m_modeBox = nullptr;
    QPushButton* m_filterButton = nullptr;
    QLineEdit* m_nameSearch = nullptr;
    QLabel* m_searchMiss = nullptr;          // "nothing found" under the search
    QSpinBox* m_codeSearch = nullptr;
    QSpinBox* m_priceNumber = nullptr;
    QStackedWidget* m_stockStack = nullptr;
    PagedGrid* m_lotGrid = nullptr;
    QTableView* m_productGrid = nullptr;
    QueryTableModel* m_productModel = nullptr;
    QCheckBox* m_priceCheck = nullptr;
    QCheckBox* m_showPurchasePrice = nullptr;
    QCheckBox* m_showPackages = nullptr;
    QPushButton* m_rowsButton = nullptr;
    bool m_tallRows = false;
    QCheckBox* m_receiptFilter = nullptr;
    QSpinBox* m_receiptNumber = nullptr;
    QDateEdit* m_receiptDate = nullptr;
    QLineEdit* m_article = nullptr;
    QPushButton* m_writeOff = nullptr;
    bool m_showFab = false;

    // invoice searches (tab "5")
    QComboBox* m_invoiceSearchKind = nullptr;
    QLineEdit* m_invoiceSearch = nullptr;

    // locks
    QPushButton* m_singleLock = nullptr;   // "X" of one invoice (Button49)
    QPushButton* m_periodLock = nullptr;   // "X" of a period (Button52)
    QDateEdit* m_lockFrom = nullptr;
    QDateEdit* m_lockTo = nullptr;

    // lines
    QTabWidget* m_linePages = nullptr;
    PagedGrid* m_lineGrid = nullptr;
    QTableView* m_linesView = nullptr;
    QStandardItemModel* m_linesViewModel = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_addProductButton = nullptr;
    QLineEdit* m_linePrice = nullptr;
    QSpinBox* m_percent = nullptr;        // "Изменение цены в %"
    QCheckBox* m_percentUp = nullptr;     // "+ увеличение, - уменьшение цены"
    QLabel* m_balance = nullptr;
    QCheckBox* m_balanceBox = nullptr;
};

} // namespace lv::app
