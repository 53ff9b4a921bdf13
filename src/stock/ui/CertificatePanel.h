#pragma once
// Certificates of one view of SERTIF: a grid, the fields of the current
// certificate and a navigator, as both certificate windows show them.
//
// Invariant: the grid, the fields and the view stand on the same record;
// whatever the navigator or the grid does, the fields show it after.

#include <QWidget>

class QTableView;

namespace lv::store {
class View;
}
namespace lv::platform {
class Prompt;
}

namespace lv::app {

class RecordForm;
class ViewNavigator;
class ViewTableModel;

class CertificatePanel : public QWidget {
    Q_OBJECT
public:
    CertificatePanel(store::View& certificates, platform::Prompt& prompt, QWidget* parent = nullptr);

    QTableView* grid() const { return m_grid; }
    ViewNavigator* navigator() const { return m_navigator; }
    RecordForm* form() const { return m_form; }

    // Reads the certificates anew and shows the current one.
    void reload();
    // Stores a pending edit; false (shown) when refused, the edit kept.
    bool storePending();

private:
    void showCurrent();
    void fitColumns();

    store::View& m_view;
    ViewTableModel* m_model;
    QTableView* m_grid;
    ViewNavigator* m_navigator;
    RecordForm* m_form;
    bool m_showing = false;   // the grid follows the view, not the other way
};

} // namespace lv::app
