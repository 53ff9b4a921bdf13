/*
 * Keeps one Value per catalogue setting, keyed by component name, starting from the catalogue
 * defaults and exchanged with a settings store under a key built from the program path and point
 * code. Typed getters and setters all go through value(), which rejects unknown names and a kind
 * that does not match by throwing std::invalid_argument. load and save share one pass over the
 * catalogue in its order. Store failures do not throw; each is reported through onError as a
 * message.
 */
#include "config/Settings.h"

#include <stdexcept>
#include "platform/Utf8.h"

namespace lv::config {

namespace {

const QHash<QString, const SettingDef*>& index()
{
    // Built once on first call from the names in settingCatalogue; both definition() and therefore
    // every typed access look names up here.
    static const QHash<QString, const SettingDef*> byName = [] {
        QHash<QString, const SettingDef*> h;
        for (const SettingDef& d : settingCatalogue()) h.insert(platform::utf8Text(d.name), &d);
        return h;
    }();
    return byName;
}

const QStringList kCycle{QStringLiteral("НАКЛАДНАЯ"), QStringLiteral("ТОВАРНЫЙ ЧЕК"), QStringLiteral("ТРЕБОВАНИЕ")};
// The failing value name, or the key when sync fails, is appended to this text.
const QString kError = QStringLiteral("Ошибка работы в компоненте и параметре реестра ");

} // namespace

Settings::Settings(platform::SettingsStore& store, QString programPath)
    : m_store(store), m_programPath(std::move(programPath))
{
    // Only defaults are set here; the point code is 0 until setPointCode, which is what loads.
    resetToDefaults();
}

const SettingDef& Settings::definition(const QString& name)
{
    const SettingDef* d = index().value(name);
    if (!d) throw std::invalid_argument("unknown setting " + name.toStdString());
    return *d;
}

void Settings::resetToDefaults()
{
    m_values.clear();
    for (const SettingDef& d : settingCatalogue()) {
        Value v;
        v.checked = d.checkDefault;
        v.number = d.numberDefault;
        // Text settings keep their default text; every other kind keeps its caption in the same
        // field, which check boxes use as the shown caption.
        v.text = platform::utf8Text(d.kind == SettingKind::Text ? d.textDefault : d.caption);
        m_values.insert(platform::utf8Text(d.name), v);
    }
}

void Settings::setPointCode(int code)
{
    m_point = code;
    // Resetting first makes values missing for the new point fall back to defaults instead of the
    // previous point's values.
    resetToDefaults();
    load();
}

QString Settings::registryKey() const
{
    // For point 3 the key ends with "\3\FormAdmCFG", under the program path.
    return QStringLiteral("Software\\Quorvex\\") + m_programPath + QLatin1Char('\\') + QString::number(m_point) +
           QStringLiteral("\\FormAdmCFG");
}

Settings::Value& Settings::value(const QString& name, SettingKind kind)
{
    const SettingDef& d = definition(name);
    if (d.kind != kind) throw std::invalid_argument("setting " + name.toStdString() + " is of another kind");
    // resetToDefaults inserted every catalogue name, so after definition() succeeds this finds an
    // existing entry.
    return m_values[name];
}

const Settings::Value& Settings::value(const QString& name, SettingKind kind) const
{
    // Shares the name and kind checks with the non-const overload.
    return const_cast<Settings*>(this)->value(name, kind);
}

bool Settings::checked(const QString& name) const { return value(name, SettingKind::Check).checked; }
int Settings::number(const QString& name) const { return value(name, SettingKind::Number).number; }
QString Settings::text(const QString& name) const { return value(name, SettingKind::Text).text; }
QString Settings::caption(const QString& name) const { return value(name, SettingKind::Check).text; }

void Settings::setChecked(const QString& name, bool on) { value(name, SettingKind::Check).checked = on; }

void Settings::setNumber(const QString& name, int v)
{
    const SettingDef& d = definition(name);
    // Range 1..99 with v = 150 stores 99; v = -5 stores 1.
    value(name, SettingKind::Number).number = std::clamp(v, d.minimum, d.maximum);
}

void Settings::setText(const QString& name, const QString& v) { value(name, SettingKind::Text).text = v; }
void Settings::setCaption(const QString& name, const QString& c) { value(name, SettingKind::Check).text = c; }

void Settings::cycleCaption(const QString& name)
{
    Value& v = value(name, SettingKind::Check);
    // A caption outside the cycle gives -1 and is left unchanged; "ТРЕБОВАНИЕ" is index 2 and (2 +
    // 1) % 3 wraps to "НАКЛАДНАЯ".
    const int i = int(kCycle.indexOf(v.text));
    if (i >= 0) v.text = kCycle[(i + 1) % kCycle.size()];
}

void Settings::load() { exchange(true); }
void Settings::save() { exchange(false); }

// With load false every branch skips the read and writes the current value, which is how save()
// writes everything.
void Settings::exchange(bool load)
{
    using platform::Hive;
    const QString key = registryKey();
    auto fail = [this](const QString& what) {
        if (onError) onError(kError + what);
    };
    for (const SettingDef& d : settingCatalogue()) {
        const QString name = platform::utf8Text(d.name);
        Value& v = m_values[name];
        switch (d.kind) {
        case SettingKind::Text:
            if (load && m_store.contains(Hive::CurrentUser, key, name))
                v.text = m_store.value(Hive::CurrentUser, key, name).toString();
            else if (!m_store.setValue(Hive::CurrentUser, key, name, v.text))
                fail(name);
            break;
        case SettingKind::Number:
            if (load && m_store.contains(Hive::CurrentUser, key, name)) {
                bool ok = false;
                const int n = m_store.value(Hive::CurrentUser, key, name).toInt(&ok);
                // A stored number is clamped to the range; a value that is not a number keeps the
                // current one and is reported.
                if (ok) v.number = std::clamp(n, d.minimum, d.maximum);
                else fail(name);
            } else if (!m_store.setValue(Hive::CurrentUser, key, name, v.number)) {
                fail(name);
            }
            break;
        case SettingKind::Check: {
            // A check box uses two entries: its name holds the caption, and the name plus
            // "Checked" holds the state, each read or written on its own.
            const QString state = name + QStringLiteral("Checked");
            if (load && m_store.contains(Hive::CurrentUser, key, name))
                v.text = m_store.value(Hive::CurrentUser, key, name).toString();
            else if (!m_store.setValue(Hive::CurrentUser, key, name, v.text))
                fail(name);
            if (load && m_store.contains(Hive::CurrentUser, key, state))
                v.checked = m_store.value(Hive::CurrentUser, key, state).toBool();
            else if (!m_store.setValue(Hive::CurrentUser, key, state, v.checked))
                fail(state);
            break;
        }
        }
    }
    // One sync after the pass; its failure is reported with the key.
    if (!m_store.sync()) fail(key);
}

} // namespace lv::config
