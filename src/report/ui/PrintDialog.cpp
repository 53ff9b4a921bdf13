#include "report/ui/PrintDialog.h"

#include "platform/PathMapper.h"

#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

namespace lv::report {

namespace {

QString& folderSetting()
{
    static QString folder;
    return folder;
}

} // namespace

void setFileFolder(const QString& folder)
{
    folderSetting() = folder;
}

QString fileFolder()
{
    const QString& set = folderSetting();
    return set.isEmpty() ? platform::PathMapper::defaultDataFolder() : set;
}

QString proposedPdfFile(const QString& name)
{
    QString file;
    for (const QChar c : name.trimmed()) {
        const bool unfit = c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        file += unfit ? QLatin1Char('_') : c;
    }
    // No hidden file and no name of nothing.
    while (file.startsWith(QLatin1Char('.'))) file.remove(0, 1);
    file = file.left(120).trimmed();
    if (file.isEmpty()) file = QStringLiteral("Документ");
    return QDir(fileFolder()).filePath(file + QStringLiteral(".pdf"));
}

std::unique_ptr<QPrintDialog> printDialog(QPrinter& printer, const QString& name, QWidget* parent)
{
    auto dialog = std::make_unique<QPrintDialog>(&printer, parent);
    // The dialog fills its file box from the printer's own file, else from
    // the home folder: the data folder is proposed in place of the latter.
    if (printer.outputFileName().isEmpty())
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) file->setText(proposedPdfFile(name));
    return dialog;
}

} // namespace lv::report
