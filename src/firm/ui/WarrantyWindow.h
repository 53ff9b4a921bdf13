#pragma once
// "Оформление гарантийного талона": the warranty card of the current firm
// (its garant record): the picture "Рисунок" (a click toggles its
// stretching; "Загрузить рисунок…" takes it from a file) and the texts
// "Заголовок №1", "Заголовок №2", "Текст внизу №3", "Текст внизу №4",
// stored through firm::FirmDetails when the window closes or the card is
// previewed. The warranty card is not printed yet: "Просмотр отчета" says so.

#include "firm/FirmDetails.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class PictureCanvas;

class WarrantyWindow : public QDialog {
    Q_OBJECT
public:
    WarrantyWindow(store::rules::RuleContext& rules, firm::FirmDetails& details, qint64 firm, QWidget* parent = nullptr);

    PictureCanvas* picture() const { return m_picture; }
    // The four texts in their order.
    QPlainTextEdit* textBox(int i) const { return m_texts[i]; }
    firm::WarrantyTexts typed() const;

    // "Загрузить рисунок…" after the person picked `path`.
    void loadPicture(const QString& path);
    // "Просмотр отчета".
    void preview();

    void done(int result) override;

private:
    void showCard();
    bool storeTexts();

    store::rules::RuleContext& m_rules;
    firm::FirmDetails& m_details;
    qint64 m_firm;
    firm::WarrantyTexts m_stored;
    PictureCanvas* m_picture;
    QPlainTextEdit* m_texts[4];
};

} // namespace lv::app
