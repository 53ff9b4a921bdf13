#pragma once
// "Справочник фирм продавцов": the own firms' details (REKVIZ), edited in
// boxes bound to the data module's firm list with a navigator over it. The
// consignor is chosen among the clients ("..."); "Логотип в отчёты",
// "Текст в СЧЁТ" and "Гарантийный талон" open their windows for the firm
// shown; "ВЫБОР" marks the choice and closes the window.
//
// Invariants: the mark is 0 from each showing until "ВЫБОР"; whatever was
// typed is stored before the navigator moves, before another window or a
// change opens and when the window closes; a refused store keeps the window
// and what was typed.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}
namespace lv::firm {
class FirmDetails;
}

namespace lv::app {

class RecordForm;
class ViewNavigator;
class ViewTableModel;

class FirmDetailsWindow : public QDialog {
    Q_OBJECT
public:
    // `pictureFolder`: where the logo's file browser opens.
    FirmDetailsWindow(store::rules::RuleContext& rules, firm::FirmDetails& details, const QString& pictureFolder,
                      QWidget* parent = nullptr);

    // 1 once "ВЫБОР" was pressed, 0 from the window's showing on.
    int tag() const { return m_tag; }
    RecordForm* form() const { return m_form; }
    ViewNavigator* navigator() const { return m_navigator; }
    QLabel* consignorName() const { return m_consignor; }
    // The firm shown (REKVIZ.KOD); 0 when none.
    qint64 firm();

    // The buttons, as they run.
    void chooseConsignor();
    void openLogo();
    void openBillText();
    void openWarranty();
    void choose();

    // Called with each window the buttons open, just before it is shown.
    std::function<void(QDialog&)> beforeShow;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showFirm();
    bool storePending();
    void openOver(QDialog& window);

    store::rules::RuleContext& m_rules;
    firm::FirmDetails& m_details;
    QString m_pictureFolder;
    store::View& m_firms;
    RecordForm* m_form;
    ViewTableModel* m_model;
    ViewNavigator* m_navigator;
    QLabel* m_consignor;
    int m_tag = 0;
};

} // namespace lv::app
