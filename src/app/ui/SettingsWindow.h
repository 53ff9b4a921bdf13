#pragma once
// The system parameters window. Its pages are generated from the setting
// catalogue: one control per setting, named by the setting's component name,
// writing to the live settings at once. Showing the window loads the stored
// settings into it; "&Применить" saves them. Besides the settings it holds
// the users and rights editor (page "Доступ"), the database statistics and
// the trading point (page "Информация о БД"), the advertising text of the
// documents (page "Дополнительно") and the phone call (page "Телефон").

#include "platform/Dialler.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace lv::access {
class Access;
}
namespace lv::config {
class Settings;
struct SettingDef;
}
namespace lv::platform {
class PathMapper;
class Prompt;
}
namespace lv::store {
class DataModule;
class View;
}

namespace lv::app {

class UsersEditor;

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    // `pointInfo` gives the current trading point's name, directory, IP
    // address and address, in that order.
    SettingsWindow(config::Settings& settings, access::Access& access, store::DataModule& dm, platform::Prompt& prompt,
                   std::function<QStringList()> pointInfo, QWidget* parent = nullptr);

    // Sets every setting control from the live settings.
    void showSettings();
    // The tables "Статистика БД" counts, in the order it shows them.
    static const QStringList& statisticsTables();
    // "Статистика БД": the record count of every table, shown beside its name.
    void showStatistics();
    // "Позвонить по телефону через модем".
    void callPhone();
    // The dial settings as the settings say now.
    platform::DialSettings dialSettings() const;
    void setDialler(platform::Dialler dialler) { m_dialler = std::move(dialler); }
    // The data folder the currency check file ("c:\propis.txt") is mapped into.
    void setPaths(const platform::PathMapper& paths) { m_paths = &paths; }

    UsersEditor* usersEditor() const { return m_users; }
    QTabWidget* pages() const { return m_pages; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildPanel(const std::vector<const config::SettingDef*>& defs, QWidget* extra);
    QWidget* buildControl(const config::SettingDef& def, QWidget* parent);
    QWidget* buildDatabaseExtras();
    QWidget* buildAdditionalExtras();
    QWidget* buildPhoneExtras();
    void showPoint();
    void showAdvert();
    store::View* advert();

    config::Settings& m_settings;
    access::Access& m_access;
    store::DataModule& m_dm;
    platform::Prompt& m_prompt;
    std::function<QStringList()> m_pointInfo;
    const platform::PathMapper* m_paths = nullptr;
    platform::Dialler m_dialler;

    QTabWidget* m_pages = nullptr;
    UsersEditor* m_users = nullptr;
    std::vector<std::pair<const config::SettingDef*, QWidget*>> m_controls;
    QHash<QString, QLabel*> m_counts;   // by table
    std::vector<QLabel*> m_point;       // name, directory, IP, address
    QPlainTextEdit* m_advert = nullptr;
    bool m_updating = false;
    qint64 m_userAtShow = 0;
};

} // namespace lv::app
