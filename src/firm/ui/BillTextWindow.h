#pragma once
// "Текст в счёт-заказ": the text the firm's bills print (REKVIZ.PRICE), with
// a navigator over the firms. The text shown is the firm's the navigator
// stands on; a changed text is stored for its firm (firm::FirmDetails)
// before another firm's is shown and when the window closes.

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace lv::store::rules {
class RuleContext;
}
namespace lv::firm {
class FirmDetails;
}

namespace lv::app {

class ViewNavigator;
class ViewTableModel;

class BillTextWindow : public QDialog {
    Q_OBJECT
public:
    BillTextWindow(store::rules::RuleContext& rules, firm::FirmDetails& details, QWidget* parent = nullptr);

    QPlainTextEdit* text() const { return m_text; }
    ViewNavigator* navigator() const { return m_navigator; }
    qint64 shownFirm() const { return m_firm; }

    void done(int result) override;

private:
    void showFirm();
    bool storeText();

    store::rules::RuleContext& m_rules;
    firm::FirmDetails& m_details;
    qint64 m_firm = 0;
    QString m_shown;   // the firm's text as stored when shown
    QLabel* m_name;
    QPlainTextEdit* m_text;
    ViewTableModel* m_model;
    ViewNavigator* m_navigator;
};

} // namespace lv::app
