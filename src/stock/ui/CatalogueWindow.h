#pragma once
// The goods catalogue window: the editor of the shared catalogue and the
// goods chooser of the other windows. Its grids read the shared goods view
// "Tovar" and the catalogue's category view "KategTovar" page by page; the
// operations are the stock logic's, the window only gathers what they need
// and shows what they did.
//
// Invariants:
//  1. The goods view's current record is the grid's current row, so what the
//     caller reads after a choice is what the person saw chosen.
//  2. tag() is 1 only after an item passed the choice rule; 0 from showing on.
//  3. Closing settles a pending edit (stored, or cancelled when the store
//     refuses) and releases the category link, so the shared goods view is
//     never left editing or narrowed to one category.

#include "stock/CatalogueLinks.h"
#include "stock/PriceByRate.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace lv::platform {
class SettingsStore;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class PagedGrid;
class ViewTableModel;

// What the catalogue needs from the program around it.
struct CatalogueSetup {
    store::rules::RuleContext& rules;
    // Where window values and grid layouts are kept; none: defaults only.
    platform::SettingsStore* registry = nullptr;
    QString programPath;
    // Opens a reference book by its id under a caption (the labels).
    std::function<void(std::string_view book, const QString& caption)> openBook;
    // "Приход" and "Расход" of the reports: the movements of goods item
    // `goods` (0: received, 1: sold) over a period asked; none: not printed.
    std::function<void(qint64 goods, int movement)> printMovements;
};

class CatalogueWindow : public QDialog {
    Q_OBJECT
public:
    explicit CatalogueWindow(CatalogueSetup setup, QWidget* parent = nullptr);
    ~CatalogueWindow() override;

    // 1 once an item was chosen ("ВЫБОР ТОВАРА", F6, Enter), else 0.
    int tag() const { return m_tag; }
    // The choice: the current item when it passes, else the list of faults.
    void choose();

    // The exchange rate and percents typed in the window.
    stock::RateAndPercents rateAndPercents() const;
    void setLinkMode(stock::LinkMode mode);

    // Runs a command of the window by its caption, as its menu entry does
    // (tests and the keyboard reach every command the same way).
    bool runCommand(const QString& caption);

    PagedGrid* goodsGrid() const { return m_goodsGrid; }
    PagedGrid* categoryGrid() const { return m_categoryGrid; }
    QLineEdit* nameSearch() const { return m_nameSearch; }
    QLabel* linkLabel() const { return m_linkLabel; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Command {
        QString caption;
        QKeySequence key;
        std::function<void()> run;
    };

    QWidget* buildSearchRow();
    QWidget* buildRateRow();
    QWidget* buildGoodsPage();
    QWidget* buildTraitsPage();
    QWidget* buildNavigator();
    void buildMenus(QMenuBar* bar);
    void buildGoodsCommands();
    void addCommand(QMenu* menu, const QString& caption, const QKeySequence& key, std::function<void()> run);

    void makeGoodsGrid();
    void makeCategoryGrid();
    void reloadGoods();
    void reloadCategories();
    void reloadTraits();
    void onGoodsChosen(qint64 id);
    void onCategoryChosen(qint64 id);
    void onNameTyped(const QString& text);
    void onArticleTyped(const QString& text);
    void showFilterTexts();
    void showFilterButtons();
    bool storeCell(qint64 id, const QString& field, const QVariant& value);

    void openEditor();
    void newItem();
    void copyItem();
    void saveItem();
    void openCertificates();
    void openPictures();
    void notYetPrinted(const QString& caption);
    void showResult(const QString& what, int changed, int skipped, bool done);
    void runWithProgress(const QString& what, const std::function<void(platform::Progress*)>& body);
    void settleEdit();

    void exchangeValues(bool read);
    void exchangeLayouts(bool restore);
    QString windowKey() const;

    CatalogueSetup m_setup;
    store::rules::RuleContext& m_ctx;
    stock::CatalogueLinks m_links;
    std::vector<Command> m_commands;

    PagedGrid* m_goodsGrid = nullptr;
    PagedGrid* m_categoryGrid = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_goodsPage = nullptr;
    QLabel* m_linkLabel = nullptr;
    QLineEdit* m_nameSearch = nullptr;      // E_Locate
    QSpinBox* m_codeSearch = nullptr;       // SpinEdit2
    QSpinBox* m_categorySearch = nullptr;   // SpinEdit1
    QLineEdit* m_articleSearch = nullptr;   // Edit1
    QCheckBox* m_linkCode = nullptr;        // CheckBox2
    QPushButton* m_nameFilter = nullptr;    // ButtonSeek
    QPushButton* m_articleFilter = nullptr; // BitBtnArtikul
    QLineEdit* m_rate = nullptr;            // EditUE
    std::vector<QSpinBox*> m_percents;      // SpinEdit_1 … SpinEdit_10
    QSpinBox* m_priceLevel = nullptr;       // SpinEditCenaN
    QCheckBox* m_group = nullptr;           // CheckBox1
    QLineEdit* m_linkCodeFilter = nullptr;  // EditKodSviz
    QComboBox* m_balanceCondition = nullptr;// ComboBox4
    QTableView* m_types = nullptr;
    QTableView* m_traits = nullptr;
    QTableView* m_itemTraits = nullptr;
    ViewTableModel* m_typesModel = nullptr;
    ViewTableModel* m_traitsModel = nullptr;
    ViewTableModel* m_itemTraitsModel = nullptr;

    int m_tag = 0;
    bool m_loadingValues = false;
    bool m_restoringLayouts = false;
    bool m_shown = false;
};

} // namespace lv::app
