#pragma once
// The state and rules of the trading point selection window, apart from
// its widgets: the BOX table it moves over, the reference directory,
// the caption (chosen directory), the tag (chosen point code), the
// flash-drive flag and the start-up options.

#include "platform/PathMapper.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include "store/Store.h"
#include "store/View.h"

#include <QString>
#include <functional>
#include <memory>

namespace lv::app {

// Registry key and value of the reference directory.
inline const QString kFormBdKey = QStringLiteral("Software\\Quorvex\\Laventa-2000+\\FormBD");
inline const QString kEdit1 = QStringLiteral("Edit1");
// The administrator password of the selection window, kept hashed beside it.
inline const QString kAdminPasswordHash = QStringLiteral("AdminPasswordHash");
inline const QString kDefaultAdminPassword = QStringLiteral("tumo31");
inline const QString kFlashCaption = QStringLiteral("ФЛЕШКА");
inline const QString kChooseCaption = QStringLiteral("В Ы Б О Р");
inline const QString kMoreCaption = QStringLiteral("Подробнее  >>");
inline const QString kLessCaption = QStringLiteral("<< Сокращенно");

class SelectionModel {
public:
    SelectionModel(store::Store& store, const platform::PathMapper& paths, platform::SettingsStore& settings,
                   platform::Prompt& prompt);

    // Opens BOX from its fixed directory (flash drive: `flashRoot` + "/db").
    // Throws StoreError when it cannot be opened.
    void openBox(bool flash, const QString& flashRoot);
    bool flashMode() const { return m_flash; }
    QString flashRoot() const { return m_flashRoot; }
    QString boxDirectory() const { return m_boxDir; }
    store::View& box() { return *m_box; }
    store::Store& store() { return m_store; }

    // Moving over BOX; each move applies the reference directory rule.
    void first();
    void prior();
    void next();
    void last();
    bool locatePoint(int code);
    // Called by the window after any move it made on box() itself.
    void recordChanged();

    // "В Ы Б О Р": marks the choice and takes the current record.
    void choose();
    bool chosen() const { return m_mark; }
    void setMark(bool on) { m_mark = on; }
    QString caption() const { return m_caption; }     // chosen directory, as written in BOX
    int tag() const { return m_tag; }                  // chosen point code
    QString chooseButtonCaption() const { return m_flash ? kFlashCaption : kChooseCaption; }

    // "Путь к справочникам"
    QString referenceDirectory() const { return m_edit1; }
    void setReferenceDirectory(const QString& dir) { m_edit1 = dir; }
    void applyCurrentDirAsReference();   // "Применить"
    void saveReferencePath();            // "Сохранить путь к справочникам"
    // Registry exchange: read (the value wins when it exists) or write.
    void exchangeRegistry(bool read);

    // Options of the start-up.
    bool journalToFile = false;       // "Журнал БД"
    bool reportsMode = false;         // "Открыть режим "ОТЧЕТЫ" для регламента"
    bool regenerateIndexes() const { return m_regIdx; }
    bool packTables() const { return m_pack; }
    void setRegenerateIndexes(bool on);   // unchecking also unchecks packing
    void setPackTables(bool on);          // only while regeneration is checked
    bool startOptionsEnabled() const { return m_startOptions; }
    void setStartOptionsEnabled(bool on) { m_startOptions = on; }

    // Protected buttons: ask the administrator password (masked); true when right.
    bool askAdminPassword();
    void changeAdminPassword(const QString& newPassword);
    bool expanded() const { return m_expanded; }
    QString moreButtonCaption() const { return m_expanded ? kLessCaption : kMoreCaption; }
    // "Подробнее  >>": after the password, toggles the extended part.
    bool toggleDetails();

    // Values of the current BOX record, trimmed.
    QString currentDir() const;
    QString currentName() const;
    int currentCode() const;

    // Puts BOX and the reference directory back on the chosen point.
    void restoreChoice(const QString& referenceDir);

private:
    store::Store& m_store;
    const platform::PathMapper& m_paths;
    platform::SettingsStore& m_settings;
    platform::Prompt& m_prompt;
    std::unique_ptr<store::View> m_box;
    bool m_flash = false;
    QString m_flashRoot;
    QString m_boxDir;
    bool m_mark = false;
    QString m_caption;
    int m_tag = 0;
    QString m_edit1 = QStringLiteral("C:\\Ziviz.Db\\Db");
    bool m_regIdx = false;
    bool m_pack = false;
    bool m_startOptions = false;
    bool m_expanded = false;
};

} // namespace lv::app
