/*
 * Shows the firm's stored logo with its PS note, bound to the data module's PICT view, beside a
 * file browser built into the window and a preview of the browser's current file. Browsing only
 * previews. Opening a file first posts the typed note, then stores the file as the logo through
 * firm::FirmDetails and redraws from what is stored. Closing the browser or the window passes
 * through storePending, and a refused store keeps the window.
 */
#include "firm/ui/FirmPictureWindow.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "firm/FirmDetails.h"
#include "platform/Error.h"
#include "stock/ui/RecordForm.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/PictureCanvas.h"
#include "widgets/ScreenFit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lv::app {

namespace {

using P = store::keys::Pict;

// A file browser that stays in its window: opening a file tells of it and
// leaves the browser shown; its cancel button closes the window it stands in.
class EmbeddedFileBrowser : public QFileDialog {
public:
    EmbeddedFileBrowser(QWidget* parent, const QString& folder) : QFileDialog(parent, Qt::Widget)
    {
        // Only the non-native Qt dialog is a widget that can sit inside another window; the Widget
        // flag keeps it from opening as a top-level window.
        setOption(QFileDialog::DontUseNativeDialog);
        setWindowFlags(Qt::Widget);
        setFileMode(QFileDialog::ExistingFile);
        setAcceptMode(QFileDialog::AcceptOpen);
        setNameFilters({QStringLiteral("Картинки (*.bmp *.jpg *.jpeg *.png *.gif *.ico)"), QStringLiteral("Все файлы (*)")});
        setLabelText(QFileDialog::Accept, QStringLiteral("Загрузить"));
        setLabelText(QFileDialog::Reject, QStringLiteral("Закрыть"));
        setLabelText(QFileDialog::LookIn, QStringLiteral("Папка:"));
        setLabelText(QFileDialog::FileName, QStringLiteral("Файл:"));
        setLabelText(QFileDialog::FileType, QStringLiteral("Тип файлов:"));
        setDirectory(folder);
        setSizeGripEnabled(false);
    }
    std::function<void()> closeWindow;

    // The base done is never called, so the browser is never hidden. Only a reject reaches the
    // owning window.
    void done(int result) override
    {
        // The browser stays: an opened file was told by fileSelected.
        if (result == QDialog::Rejected && closeWindow) closeWindow();
    }
};

} // namespace

FirmPictureWindow::FirmPictureWindow(store::rules::RuleContext& rules, firm::FirmDetails& details, qint64 firm,
                                     const QString& startFolder, QWidget* parent)
    : QDialog(parent), m_rules(rules), m_details(details), m_firm(firm), m_pictures(rules.dm.view(store::DmView::Pict))
{
    setObjectName(QStringLiteral("FormPict"));
    setWindowTitle(QStringLiteral("Картинка"));
    if (!m_pictures.isOpen()) m_pictures.open();
    auto* root = new QGridLayout(this);

    // A start folder that is not an existing directory falls back to the home folder.
    const QString folder = QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath();
    auto* browser = new EmbeddedFileBrowser(this, folder);
    browser->setObjectName(QStringLiteral("FileListBox1"));
    browser->closeWindow = [this] { reject(); };
    m_files = browser;
    // The browser spans both grid rows in column 0. The preview and the logo stack in column 1,
    // with widths shared 3:2.
    root->addWidget(m_files, 0, 0, 2, 1);

    auto* previewBox = new QGroupBox(QStringLiteral("Просмотр"), this);
    auto* previewLayout = new QVBoxLayout(previewBox);
    m_preview = new QLabel(previewBox);
    m_preview->setObjectName(QStringLiteral("ImagePreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(220, 160);
    previewLayout->addWidget(m_preview);
    root->addWidget(previewBox, 0, 1);

    auto* logoBox = new QGroupBox(QStringLiteral("Логотип фирмы (щелчок — растянуть)"), this);
    auto* logoLayout = new QVBoxLayout(logoBox);
    m_logo = new PictureCanvas(logoBox);
    m_logo->setMinimumSize(220, 160);
    m_logo->setCentred(true);
    m_logo->setStretchOnClick(true);
    logoLayout->addWidget(m_logo, 1);
    m_form = new RecordForm(m_pictures, rules.prompt, this);
    auto* note = new QHBoxLayout;
    note->addWidget(new QLabel(QStringLiteral("PS"), logoBox));
    note->addWidget(m_form->bind(P::Ps, logoBox));
    logoLayout->addLayout(note);
    root->addWidget(logoBox, 1, 1);
    root->setColumnStretch(0, 3);
    root->setColumnStretch(1, 2);

    connect(m_files, &QFileDialog::currentChanged, this, &FirmPictureWindow::previewFile);
    connect(m_files, &QFileDialog::fileSelected, this, &FirmPictureWindow::loadFrom);

    // The logo is read from storage, so what is drawn is what the printed forms will get.
    showLogo();
    fitToScreen(*this, {980, 600});
}

void FirmPictureWindow::showLogo()
{
    m_form->load();
    QImage image;
    // No stored logo, or bytes that are not an image, leave a null image, so the canvas shows
    // nothing.
    image.loadFromData(m_details.logo(m_firm));
    m_logo->setImage(image);
}

void FirmPictureWindow::previewFile(const QString& path)
{
    QImageReader reader(path);
    // A folder or a missing path gives a null image without reading.
    const QImage image = QFileInfo(path).isFile() ? reader.read() : QImage();
    if (image.isNull()) {
        m_preview->setPixmap({});
        // Only a real file that failed to read is reported as not a picture. Selecting a folder
        // just clears the preview.
        m_preview->setText(QFileInfo(path).isFile() ? QStringLiteral("Не картинка") : QString());
        return;
    }
    // Scaled to the label's current size, keeping its proportions.
    m_preview->setPixmap(QPixmap::fromImage(image.scaled(m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool FirmPictureWindow::storePending()
{
    if (!m_form->write()) return false;
    // In browse state nothing is pending once the note is written, so nothing is posted.
    if (m_pictures.state() == store::ViewState::Browse) return true;
    try {
        m_pictures.post();
        return true;
    } catch (const platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
        return false;
    }
}

void FirmPictureWindow::loadFrom(const QString& path)
{
    // The typed note is posted before the logo is stored. If the post is refused, the file is not
    // taken.
    if (!storePending()) return;
    m_details.loadLogo(m_firm, path);
    showLogo();
}

void FirmPictureWindow::done(int result)
{
    // A refused store keeps the window open with the note as typed.
    if (!storePending()) return;
    QDialog::done(result);
}

} // namespace lv::app
