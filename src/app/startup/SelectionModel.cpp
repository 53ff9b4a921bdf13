/*
 * Keeps the selection window's state over the BOX table of trading point directories. openBox
 * binds the fixed database and opens a view on BOX, and it must run before any call that touches
 * that view. Every move, and locatePoint on success, goes through recordChanged, which lets a
 * record's non-blank IP replace the reference directory. choose copies the current record's
 * directory and code into caption and tag, and restoreChoice puts the view back on that tag. The
 * reference directory and the hashed administrator password share one settings key.
 */
#include "app/startup/SelectionModel.h"

#include "platform/PasswordHash.h"
#include "store/StoreError.h"
#include "store/schema/Catalogue.h"
#include "store/schema/Keys.h"

#include <QDir>
#include <QFileInfo>

namespace lv::app {

using store::Db;
using store::StoreError;

SelectionModel::SelectionModel(store::Store& store, const platform::PathMapper& paths,
                               platform::SettingsStore& settings, platform::Prompt& prompt)
    : m_store(store), m_paths(paths), m_settings(settings), m_prompt(prompt)
{
    // Reading at construction: a stored value replaces the built-in default, and when none is
    // stored the call falls through to writing the default out, so the first start leaves the key
    // filled.
    exchangeRegistry(true);
}

void SelectionModel::openBox(bool flash, const QString& flashRoot)
{
    m_flash = flash;
    m_flashRoot = flashRoot;
    // On a flash drive BOX lives under the given root, e.g. root "E:/" gives "E:/db". Otherwise
    // the fixed database's default directory is mapped through the path mapper.
    m_boxDir = flash ? QDir(flashRoot).filePath(QStringLiteral("db")) : m_paths.map(store::defaultDirectory(Db::Fixed));
    // The previous view is dropped before the fixed database is bound again, so no view of the old
    // directory outlives the rebinding.
    m_box.reset();
    // Binding refuses a directory without its table file: opening BOX
    // never creates a database where there is none.
    m_store.bind(Db::Fixed, m_boxDir);
    m_box = std::make_unique<store::View>(m_store, Db::Fixed, store::keys::Box::table);
    m_box->open();
    // Until choose runs, the caption is the directory of the record the view opened on.
    m_caption = m_box->asString(store::keys::Box::Dir);
    // The reference directory follows that first record from the start, as it does after each
    // move.
    recordChanged();
}

void SelectionModel::recordChanged()
{
    const QString ip = m_box->asString(store::keys::Box::IP).trimmed();
    // A blank IP leaves the reference directory as it was, so records without one keep whatever
    // was read or typed.
    if (!ip.isEmpty()) m_edit1 = ip;
}

void SelectionModel::first() { m_box->first(); recordChanged(); }
void SelectionModel::prior() { m_box->prior(); recordChanged(); }
void SelectionModel::next() { m_box->next(); recordChanged(); }
void SelectionModel::last() { m_box->last(); recordChanged(); }

bool SelectionModel::locatePoint(int code)
{
    const bool found = m_box->locate(store::keys::Box::Kod, code);
    // A failed locate leaves the reference directory untouched.
    if (found) recordChanged();
    return found;
}

void SelectionModel::choose()
{
    m_mark = true;
    m_caption = m_box->asString(store::keys::Box::Dir);
    // A code of 0 or below reads as "nothing chosen" to restoreChoice.
    m_tag = int(m_box->asInt(store::keys::Box::Kod));
}

QString SelectionModel::currentDir() const { return m_box->asString(store::keys::Box::Dir).trimmed(); }
QString SelectionModel::currentName() const { return m_box->asString(store::keys::Box::Name).trimmed(); }
int SelectionModel::currentCode() const { return int(m_box->asInt(store::keys::Box::Kod)); }

void SelectionModel::applyCurrentDirAsReference()
{
    m_edit1 = currentDir();
}

void SelectionModel::exchangeRegistry(bool read)
{
    // Only a read that finds the value stops here. A write, or a read with no value stored, stores
    // the current reference directory.
    if (read && m_settings.contains(platform::Hive::LocalMachine, kFormBdKey, kEdit1)) {
        m_edit1 = m_settings.value(platform::Hive::LocalMachine, kFormBdKey, kEdit1).toString();
        return;
    }
    // A failed write or sync is shown through the prompt and not thrown, so the caller goes on
    // with the value in memory.
    if (!m_settings.setValue(platform::Hive::LocalMachine, kFormBdKey, kEdit1, m_edit1) || !m_settings.sync())
        m_prompt.error(QStringLiteral("Ошибка"), QStringLiteral("Ошибка работы в компоненте и параметре реестра ") + kEdit1);
}

void SelectionModel::saveReferencePath()
{
    exchangeRegistry(false);
}

void SelectionModel::setRegenerateIndexes(bool on)
{
    m_regIdx = on;
    // Packing requires regeneration, so turning regeneration off also clears packing.
    if (!on) m_pack = false;
}

void SelectionModel::setPackTables(bool on)
{
    // For example, asking for packing while regeneration is off leaves packing off.
    m_pack = on && m_regIdx;
}

bool SelectionModel::askAdminPassword()
{
    const auto typed = m_prompt.askText(QStringLiteral("Контроль"), QStringLiteral("Введите пароль"), {}, true);
    // A cancelled prompt is a refusal and leaves the settings untouched.
    if (!typed) return false;
    QString stored = m_settings.value(platform::Hive::LocalMachine, kFormBdKey, kAdminPasswordHash).toString();
    // With no hash stored, the default password is hashed and saved before the check, so it works
    // as the first password.
    if (stored.isEmpty()) {
        // The administrator password starts as the program's default, kept hashed from the first use on.
        stored = platform::hashPassword(kDefaultAdminPassword);
        m_settings.setValue(platform::Hive::LocalMachine, kFormBdKey, kAdminPasswordHash, stored);
        m_settings.sync();
    }
    return platform::verifyPassword(*typed, stored);
}

void SelectionModel::changeAdminPassword(const QString& newPassword)
{
    m_settings.setValue(platform::Hive::LocalMachine, kFormBdKey, kAdminPasswordHash, platform::hashPassword(newPassword));
    m_settings.sync();
}

bool SelectionModel::toggleDetails()
{
    if (!askAdminPassword()) return false;
    m_expanded = !m_expanded;
    return true;
}

void SelectionModel::restoreChoice(const QString& referenceDir)
{
    // The view returns to the chosen point only when a positive tag is still found. The mark is
    // left as it is, and the reference directory is always replaced.
    if (m_tag > 0 && m_box->locate(store::keys::Box::Kod, m_tag)) {
        m_caption = m_box->asString(store::keys::Box::Dir);
    }
    m_edit1 = referenceDir;
}

} // namespace lv::app
