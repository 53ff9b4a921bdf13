#pragma once
// "Картинка": the logo of the current firm that the printed forms show (its
// PICT record) with its note "PS", and the files to take it from: a file
// browser over the data folder, starting in "C:\Ziviz.db", whose current
// file shows in the preview "Просмотр" without being stored. Opening a file
// (a double click, or "Загрузить") stores it as the firm's logo through
// firm::FirmDetails. A click on the logo toggles its stretching.
//
// Invariants: the logo shown is the stored one; leaving stores the note
// typed, and a refused store keeps the window open with the note.

#include <QDialog>

class QFileDialog;
class QLabel;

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

class PictureCanvas;
class RecordForm;

class FirmPictureWindow : public QDialog {
    Q_OBJECT
public:
    // `startFolder`: where the file browser opens.
    FirmPictureWindow(store::rules::RuleContext& rules, firm::FirmDetails& details, qint64 firm, const QString& startFolder,
                      QWidget* parent = nullptr);

    QFileDialog* files() const { return m_files; }
    PictureCanvas* logo() const { return m_logo; }
    QLabel* preview() const { return m_preview; }
    RecordForm* form() const { return m_form; }

    // The file browser opened `path`.
    void loadFrom(const QString& path);
    // The browser's current file, shown in the preview.
    void previewFile(const QString& path);

    void done(int result) override;

private:
    void showLogo();
    bool storePending();

    store::rules::RuleContext& m_rules;
    firm::FirmDetails& m_details;
    qint64 m_firm;
    store::View& m_pictures;
    QFileDialog* m_files;
    QLabel* m_preview;
    PictureCanvas* m_logo;
    RecordForm* m_form;
};

} // namespace lv::app
