#pragma once
// The look of the current goods item: its code, name and manufacturer, its
// picture record ("pictovar", linked to the shared goods view) with a
// navigator, and the picture, centred and stretched as the person toggles.
//
// Invariants:
//  1. The picture and its size line always show the stored picture of the
//     record shown; a file that is no readable image changes neither.
//  2. Leaving stores a pending edit; a refused one keeps the window open
//     with the edit.
//  3. Nothing is printed here yet: "Отчет" says so plainly.

#include <QDialog>
#include <QImage>

class QLabel;
class QMenuBar;
class QPushButton;

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class RecordForm;
class ViewNavigator;
class ViewTableModel;
class PictureCanvas;

class PictureWindow : public QDialog {
    Q_OBJECT
public:
    PictureWindow(store::rules::RuleContext& ctx, QWidget* parent = nullptr);

    RecordForm* form() const { return m_form; }
    ViewNavigator* navigator() const { return m_navigator; }
    QLabel* sizeLabel() const { return m_size; }
    QMenuBar* menu() const { return m_menu; }
    QPushButton* centreButton() const { return m_centre; }
    QPushButton* stretchButton() const { return m_stretch; }
    // The picture as shown; null when the record has none.
    QImage shownImage() const;

    // The load button, after the person picked `path`.
    void loadFrom(const QString& path);
    // "Отчет".
    void report();
    // The entries of "Сервис".
    void loadCurrentName();
    void loadAllNames();

    void done(int result) override;

private:
    void showRecord();
    bool storePending();

    store::rules::RuleContext& m_ctx;
    store::View& m_pictures;
    RecordForm* m_form;
    ViewTableModel* m_model;
    ViewNavigator* m_navigator;
    PictureCanvas* m_canvas;
    QLabel* m_size;
    QMenuBar* m_menu;
    QPushButton* m_centre;
    QPushButton* m_stretch;
};

} // namespace lv::app
