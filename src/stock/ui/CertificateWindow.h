#pragma once
// The quality certificates of the current goods item of the shared goods
// view: the view "Sertif", linked to it, in a grid with the fields of the
// current certificate and a navigator. New certificates take the item's
// code from the link. Leaving stores a pending edit; a refused one keeps
// the window open with the edit.

#include <QDialog>

class QLabel;
class QPushButton;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class CertificatePanel;

class CertificateWindow : public QDialog {
    Q_OBJECT
public:
    CertificateWindow(store::rules::RuleContext& ctx, QWidget* parent = nullptr);

    CertificatePanel* panel() const { return m_panel; }
    QPushButton* exitButton() const { return m_exit; }

    void done(int result) override;

private:
    CertificatePanel* m_panel;
    QPushButton* m_exit;
};

} // namespace lv::app
