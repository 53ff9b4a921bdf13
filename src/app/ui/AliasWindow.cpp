/*
 * Builds a dialog with one row for each of the first three names from AliasRegistry::names(). Each
 * row has a label, a path edit and a "..." button that opens a directory picker. Each edit starts
 * with the registry's pathOnShow text for its alias. "По умолчанию" resets the registry and
 * refills the edits with the default paths. "Принять" writes every edit back into the registry and
 * leaves the dialog open. Paths stay in Windows form; they are mapped to local directories only
 * when a picker opens.
 */
#include "app/ui/AliasWindow.h"

#include "app/startup/AliasRegistry.h"
#include "widgets/DirectoryPicker.h"
#include "platform/PathMapper.h"
#include "platform/Prompt.h"
#include "store/StoreError.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace lv::app {

namespace {
// Object names of the three edits. Index i belongs to names()[i], and the same index picks the
// design text below.
const char* kEditNames[] = {"EditRedoRazu", "EditBuhOVR", "EditAccount"};
// Second argument to pathOnShow for the alias at the same index.
const char* kDesignTexts[] = {"C:\\Ziviz.db\\db", "C:\\Ziviz.db\\BuhOVR", "C:\\Ziviz.db\\Account"};
}

AliasWindow::AliasWindow(AliasRegistry& aliases, platform::Prompt& prompt, const platform::PathMapper& paths,
                         QWidget* parent)
    : QDialog(parent), m_aliases(aliases), m_prompt(prompt), m_paths(paths)
{
    setWindowTitle(QStringLiteral("Путь к Базе Данных (Alias) "));
    auto* grid = new QGridLayout(this);
    auto* heading = new QLabel(QStringLiteral("Выбирите путь к Базе Данных"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    grid->addWidget(heading, 0, 0, 1, 3);
    // The loops read indexes 0 to 2 of this list, so its order fixes which edit and button belong
    // to which alias.
    const QStringList& names = AliasRegistry::names();
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(names[i], this), i + 1, 0);
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setObjectName(QLatin1String(kEditNames[i]));
        m_edits[i]->setMinimumWidth(300);
        m_edits[i]->setText(m_aliases.pathOnShow(names[i], QString::fromUtf8(kDesignTexts[i])));
        grid->addWidget(m_edits[i], i + 1, 1);
        auto* dots = new QPushButton(QStringLiteral("..."), this);
        dots->setFixedWidth(32);
        // i is captured by value, so each "..." button opens the picker for its own row.
        connect(dots, &QPushButton::clicked, this, [this, i] { pick(i); });
        grid->addWidget(dots, i + 1, 2);
    }
    auto* defaults = new QPushButton(QStringLiteral("По умолчанию"), this);
    auto* accept = new QPushButton(QStringLiteral("Принять"), this);
    auto* exit = new QPushButton(QStringLiteral("&Выход"), this);
    grid->addWidget(defaults, 4, 0);
    grid->addWidget(accept, 4, 1, Qt::AlignRight);
    grid->addWidget(exit, 4, 2);
    // The lambda holds its own copy of the name list. The registry is reset first, then each edit
    // gets its alias's default path.
    connect(defaults, &QPushButton::clicked, this, [this, names] {
        m_aliases.resetToDefaults();
        for (int i = 0; i < 3; ++i) m_edits[i]->setText(AliasRegistry::defaultPath(names[i]));
    });
    connect(accept, &QPushButton::clicked, this, [this, names] {
        for (int i = 0; i < 3; ++i) {
            // Each alias is removed and then set again from its edit. The lambda does not close
            // the dialog.
            m_aliases.remove(names[i]);
            m_aliases.set(names[i], m_edits[i]->text());
        }
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Maps the edit's text to a local directory; a mapping error leaves that directory empty. An empty
// or missing directory only triggers a warning: the picker still opens, starting there. The edit
// changes only when the picker is accepted with tag 1, and it then receives the chosen path in
// Windows form.
void AliasWindow::pick(int i)
{
    const QString current = m_edits[i]->text();
    QString local;
    try {
        local = m_paths.map(current);
    } catch (const lv::platform::Error&) {
    }
    if (local.isEmpty() || !QFileInfo(local).isDir())
        m_prompt.warn(QStringLiteral("Внимание!"), current + QStringLiteral(" - такого пути нет, выбирите другой!"));
    DirectoryPicker picker(m_paths, this);
    picker.setWindowTitle(QStringLiteral("Выбор пути к БД:  [%1]").arg(AliasRegistry::names()[i]));
    picker.setStartDirectory(local);
    if (picker.exec() == QDialog::Accepted && picker.tag() == 1) m_edits[i]->setText(picker.chosenWindowsPath());
}

} // namespace lv::app
