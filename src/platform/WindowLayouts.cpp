/*
 * Builds the registry key names for grids and control windows, and moves grid column settings and
 * control values between the store and in-memory vectors. Each value is named grid + suffix +
 * column number, or by the component name. Every failed read or write goes through report. Each
 * exchange ends with one store.sync after its loop. Restore, and exchange in the read direction,
 * write back whatever the store lacks, so a first run seeds the store from the program's own
 * values.
 */
#include "platform/WindowLayouts.h"

namespace lv::platform {

namespace {

// Prefix of every error text; the failing value's name is appended to it, so each message names
// the exact registry value.
const QString kRegistryError = QStringLiteral("Ошибка работы в компоненте и параметре реестра ");

void report(const std::function<void(const QString&)>& onError, const QString& what)
{
    // With no callback the failure is dropped and the caller's loop goes on.
    if (onError) onError(kRegistryError + what);
}

// Converts through QVariant::toInt and touches out only on success, so a stored text such as "abc"
// leaves the current number as it was.
bool readInt(const QVariant& v, int& out)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok) out = n;
    return ok;
}

} // namespace

QString gridLayoutKey(const QString& programPath, int pointCode, const QString& form, const QString& grid)
{
    return windowValuesKey(programPath, pointCode, form) + QLatin1Char('\\') + grid;
}

void restoreGridLayout(SettingsStore& store, const QString& key, const QString& grid,
                       std::vector<GridColumn>& columns, const std::function<void(const QString&)>& onError)
{
    for (size_t n = 0; n < columns.size(); ++n) {
        GridColumn& c = columns[n];
        const QString no = QString::number(n);
        // Value names carry the column's index in the vector: grid "G", column 2 and "_Width_"
        // give "G_Width_2". Reordering the vector therefore changes which stored values a column
        // gets.
        auto name = [&](const char* suffix) { return grid + QLatin1String(suffix) + no; };
        // Position, width and title come back from the file.
        const struct {
            const char* suffix;
            std::function<bool(const QVariant&)> apply;
            // What is written when the store has no such value yet.
            QVariant current;
        } restored[] = {
            {"_Index_", [&](const QVariant& v) { return readInt(v, c.position); }, c.position},
            {"_Width_", [&](const QVariant& v) { return readInt(v, c.width); }, c.width},
            {"_Title_", [&](const QVariant& v) { c.title = v.toString(); return true; }, c.title},
        };
        for (const auto& r : restored) {
            const QString value = name(r.suffix);
            if (store.contains(Hive::CurrentUser, key, value)) {
                // A value that is stored but does not read as a number is reported, and the column
                // keeps its value; a title always converts.
                if (!r.apply(store.value(Hive::CurrentUser, key, value))) report(onError, value);
            } else if (!store.setValue(Hive::CurrentUser, key, value, r.current)) {
                report(onError, value);
            }
        }
        // The field and its editability are the program's: written when missing, never read.
        for (const auto& [suffix, current] : {std::pair<const char*, QVariant>{"_FieldName_", c.fieldName},
                                              std::pair<const char*, QVariant>{"_ReadOnly_", c.readOnly}}) {
            const QString value = name(suffix);
            if (!store.contains(Hive::CurrentUser, key, value) && !store.setValue(Hive::CurrentUser, key, value, current))
                report(onError, value);
        }
    }
    // One sync for the whole grid, after all values are read or set.
    store.sync();
}

void saveGridLayout(SettingsStore& store, const QString& key, const QString& grid,
                    const std::vector<GridColumn>& columns, const std::function<void(const QString&)>& onError)
{
    for (size_t n = 0; n < columns.size(); ++n) {
        const GridColumn& c = columns[n];
        const QString no = QString::number(n);
        const std::pair<const char*, QVariant> values[] = {
            {"_Index_", c.position}, {"_FieldName_", c.fieldName}, {"_Width_", c.width},
            {"_Title_", c.title},    {"_ReadOnly_", c.readOnly},
        };
        for (const auto& [suffix, v] : values) {
            const QString value = grid + QLatin1String(suffix) + no;
            if (!store.setValue(Hive::CurrentUser, key, value, v)) report(onError, value);
        }
    }
    store.sync();
}

QString windowValuesKey(const QString& programPath, int pointCode, const QString& form)
{
    // Example: path "P", point 7 and form "F" give the fixed prefix followed by "P\7\F".
    return QStringLiteral("Software\\Quorvex\\") + programPath + QLatin1Char('\\') + QString::number(pointCode) +
           QLatin1Char('\\') + form;
}

QString controlValuesKey(const QString& form)
{
    // Unlike windowValuesKey, this key has no program path or point code, so every point shares
    // one set of values per form.
    return QStringLiteral("Software\\Quorvex\\Laventa-2000+\\") + form;
}

void exchangeControlValues(SettingsStore& store, Hive hive, const QString& key, std::vector<ControlValue>& controls,
                           bool read, const std::function<void(const QString&)>& onError)
{
    for (ControlValue& c : controls) {
        if (read && store.contains(hive, key, c.name)) {
            const QVariant stored = store.value(hive, key, c.name);
            // The type the caller put in value picks the conversion. An Int is parsed and kept
            // only on success; anything else is replaced by the stored text, so a caller wanting a
            // number must seed value with an int.
            if (c.value.typeId() == QMetaType::Int) {
                int n = 0;
                if (readInt(stored, n)) c.value = n;
                else report(onError, c.name);
            } else {
                c.value = stored.toString();
            }
        } else if (!store.setValue(hive, key, c.name, c.value)) {
            report(onError, c.name);
        }
    }
    store.sync();
}

} // namespace lv::platform
