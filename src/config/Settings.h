#pragma once
// The live system parameters. Operations read a setting by its component
// name at the moment they run; the settings window edits the same values.
// Stored per user, program path and trading point under
//   Software\Quorvex\<program path>\<point code>\FormAdmCFG
// loaded at the points the program names and saved only by "&Применить".

#include "config/SettingDef.h"
#include "platform/SettingsStore.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

namespace lv::config {

class Settings {
public:
    Settings(platform::SettingsStore& store, QString programPath);

    // Switches to a trading point: its settings start from the defaults and
    // then take what is stored for that point.
    void setPointCode(int code);
    int pointCode() const { return m_point; }
    QString registryKey() const;

    // Load direction: stored values win; missing ones are written with the
    // current value. Save direction ("&Применить"): every value is written.
    void load();
    void save();
    void resetToDefaults();

    // A failure for one value; the text is the message to show.
    std::function<void(const QString&)> onError;

    bool checked(const QString& name) const;
    int number(const QString& name) const;
    QString text(const QString& name) const;
    QString caption(const QString& name) const;   // check boxes
    void setChecked(const QString& name, bool on);
    void setNumber(const QString& name, int value);   // clamped to the range
    void setText(const QString& name, const QString& value);
    void setCaption(const QString& name, const QString& caption);
    // НАКЛАДНАЯ → ТОВАРНЫЙ ЧЕК → ТРЕБОВАНИЕ → НАКЛАДНАЯ; any other caption stays.
    void cycleCaption(const QString& name);

    static const SettingDef& definition(const QString& name);   // throws std::invalid_argument

private:
    struct Value {
        bool checked = false;
        int number = 0;
        QString text;      // text setting, or a check box's caption
    };
    Value& value(const QString& name, SettingKind kind);
    const Value& value(const QString& name, SettingKind kind) const;
    void exchange(bool load);

    platform::SettingsStore& m_store;
    QString m_programPath;
    int m_point = 0;
    QHash<QString, Value> m_values;   // by component name
};

} // namespace lv::config
