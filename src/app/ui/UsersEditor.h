#pragma once
// The users and module rights editor of the settings window (page "Доступ"):
// it gathers what is typed and shows the result; every change of a user is
// made by access::UserAdmin, which checks who may make it.
// "Пользователи" edits the users of the data module's User view, their
// password, period, hours and access string; "Модули и права" edits the
// module descriptions of PassMod.
//
// The access string is shown in five lines of 51 characters; the module
// number spin marks the module's column and line and stands PassMod on it.

#include "store/schema/FieldKey.h"

#include <QWidget>

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableView;
class QTimeEdit;

namespace lv::access {
class Access;
class UserAdmin;
}
namespace lv::platform {
class Prompt;
}
namespace lv::store {
class DataModule;
class View;
}

namespace lv::app {

class ViewNavigator;
class ViewTableModel;

class UsersEditor : public QWidget {
    Q_OBJECT
public:
    UsersEditor(access::Access& access, store::DataModule& dm, platform::Prompt& prompt, QWidget* parent = nullptr);

    // Re-reads both grids and what the editor shows of the current records.
    void reload();
    // Unposted changes of the users and modules are dropped.
    void cancelPending();

    int moduleNumber() const;
    void setModuleNumber(int module);

    // The access memo's menu: character N of the current user's string to
    // "1" or "0", posted; or every "0" to "1" / every "1" to "0", posted.
    void setModuleRight(bool allowed);
    void setWholeAccess(bool full);
    // The password edit: a whole number of up to 15 digits is kept as a hash
    // in the record being edited; anything else is refused with a message.
    bool applyPassword(const QString& typed);
    // Double click on the users grid: the supervisor password, then the new name.
    void renameCurrentUser();

    // Five lines of 51 characters, as the access memo shows the string.
    static QString accessLines(const QString& access);

private:
    store::View& users();
    store::View& modules();
    QWidget* buildUsersPage();
    QWidget* buildModulesPage();
    bool hasUserRecord();
    // The user the editor stands on; 0 while one is being added.
    qint64 currentUser();
    access::UserAdmin admin();
    void afterUserChange();
    void showUser();
    void showModule();
    void showMarkers();
    void syncUserGrid();
    void syncModuleGrid();
    void onUserRowChosen(int row);
    void onModuleRowChosen(int row);
    void onModuleSpin(int module);
    void onMemoClicked();
    void writeUserField(store::FieldKey field, const QVariant& value);

    access::Access& m_access;
    store::DataModule& m_dm;
    platform::Prompt& m_prompt;

    ViewTableModel* m_userModel = nullptr;
    ViewTableModel* m_moduleModel = nullptr;
    QTableView* m_userGrid = nullptr;
    QTableView* m_moduleGrid = nullptr;
    ViewNavigator* m_userNav = nullptr;
    ViewNavigator* m_moduleNav = nullptr;
    QLineEdit* m_password = nullptr;
    QDateEdit* m_dateOpen = nullptr;
    QDateEdit* m_dateClose = nullptr;
    QTimeEdit* m_timeOpen = nullptr;
    QTimeEdit* m_timeClose = nullptr;
    QPlainTextEdit* m_columnRuler = nullptr;
    QPlainTextEdit* m_rowRuler = nullptr;
    QPlainTextEdit* m_accessMemo = nullptr;
    QSpinBox* m_module = nullptr;
    QLabel* m_moduleText = nullptr;
    QPlainTextEdit* m_moduleMemo = nullptr;
    bool m_updating = false;     // widgets are being filled from the records
    bool m_keepModule = false;   // the spin follows PassMod instead of moving it
};

} // namespace lv::app
