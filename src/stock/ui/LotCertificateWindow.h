#pragma once
// The certificates of one receipt line or stock lot. Page "Сертификат":
// its certificates (by the setting "CheckBoxSertif": those of its receipt
// line, or those of its goods item) with a navigator. Page "Список": every
// distinct certificate of the table; a double click writes the chosen one
// into the current certificate (or a new one). The window works on a view
// of its own, released with it.

#include "stock/Certificates.h"

#include <QDialog>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class CertificatePanel;

class LotCertificateWindow : public QDialog {
    Q_OBJECT
public:
    LotCertificateWindow(store::rules::RuleContext& ctx, stock::CertificateOwner owner, QWidget* parent = nullptr);
    ~LotCertificateWindow() override;

    // False when the line or lot is not there (the window then shows nothing).
    bool found() const { return m_found; }
    const stock::CertificateTarget& target() const { return m_target; }

    CertificatePanel* panel() const { return m_panel; }
    QTabWidget* pages() const { return m_pages; }
    QTableWidget* list() const { return m_list; }
    QLabel* searchLabel() const { return m_searchLabel; }
    QLineEdit* searchEdit() const { return m_search; }

    // A double click on a row of the list.
    void chooseRow(int row);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillList();
    void search();

    store::rules::RuleContext& m_ctx;
    std::unique_ptr<store::View> m_certificates;
    stock::CertificateTarget m_target;
    bool m_found = false;
    std::vector<stock::CertificateRow> m_rows;
    stock::CertificateSearch m_searchBy = stock::CertificateSearch::Goods;
    QTabWidget* m_pages;
    CertificatePanel* m_panel;
    QTableWidget* m_list;
    QLabel* m_searchLabel;
    QLineEdit* m_search;
};

} // namespace lv::app
