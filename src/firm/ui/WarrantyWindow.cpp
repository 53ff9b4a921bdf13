/*
 * Edits the firm's warranty card: four texts in plain text boxes and one picture, all read through
 * firm::FirmDetails. m_stored holds the texts as last read or written, so storeTexts writes only
 * when the boxes differ. Loading a picture, previewing and closing all store the texts first and
 * stop if that is refused. After a picture is loaded, the whole card is read back, texts included.
 */
#include "firm/ui/WarrantyWindow.h"

#include "datamodule/rules/RuleContext.h"
#include "widgets/PictureCanvas.h"
#include "widgets/ScreenFit.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

namespace {

// The labels and object names run in the same order as m_texts and as the title, header, total and
// footer fields of WarrantyTexts.
const char* const kTextLabels[] = {"Заголовок №1", "Заголовок №2", "Текст внизу №3", "Текст внизу №4"};
const char* const kTextNames[] = {"DBRichEditTitle", "DBRichEditHeader", "DBRichEditItogo", "DBRichEditFooter"};

} // namespace

WarrantyWindow::WarrantyWindow(store::rules::RuleContext& rules, firm::FirmDetails& details, qint64 firm, QWidget* parent)
    : QDialog(parent), m_rules(rules), m_details(details), m_firm(firm)
{
    setObjectName(QStringLiteral("FormGarant"));
    setWindowTitle(QStringLiteral("Оформление гарантийного талона"));
    auto* root = new QHBoxLayout(this);

    auto* pictureBox = new QGroupBox(QStringLiteral("Рисунок"), this);
    auto* pictureLayout = new QVBoxLayout(pictureBox);
    m_picture = new PictureCanvas(pictureBox);
    m_picture->setMinimumSize(240, 200);
    m_picture->setCentred(true);
    m_picture->setStretchOnClick(true);
    m_picture->setToolTip(QStringLiteral("Щелчок — растянуть или показать в своём размере"));
    pictureLayout->addWidget(m_picture, 1);
    auto* load = new QPushButton(QStringLiteral("Загрузить рисунок…"), pictureBox);
    load->setObjectName(QStringLiteral("ButtonLoad"));
    load->setAutoDefault(false);
    pictureLayout->addWidget(load);
    root->addWidget(pictureBox, 2);

    auto* texts = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        // Text i has its label in row 2i and its box in row 2i+1, so the four pairs fill rows 0 to
        // 7 and the button takes row 8.
        texts->addWidget(new QLabel(QString::fromUtf8(kTextLabels[i]), this), 2 * i, 0);
        m_texts[i] = new QPlainTextEdit(this);
        m_texts[i]->setObjectName(QString::fromLatin1(kTextNames[i]));
        // At least three lines of text plus 12 pixels of frame.
        m_texts[i]->setMinimumHeight(m_texts[i]->fontMetrics().height() * 3 + 12);
        texts->addWidget(m_texts[i], 2 * i + 1, 0);
    }
    auto* show = new QPushButton(QStringLiteral("Просмотр отчета"), this);
    show->setObjectName(QStringLiteral("ButtonPreview"));
    show->setAutoDefault(false);
    texts->addWidget(show, 8, 0, Qt::AlignRight);
    root->addLayout(texts, 3);

    connect(load, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Рисунок гарантийного талона"), QString(),
                                                          QStringLiteral("Картинки (*.bmp *.jpg *.jpeg *.png *.gif);;Все файлы (*)"));
        // A cancelled file dialog returns an empty path, and nothing is loaded or stored.
        if (!path.isEmpty()) loadPicture(path);
    });
    connect(show, &QPushButton::clicked, this, &WarrantyWindow::preview);

    showCard();
    fitToScreen(*this, {860, 560});
}

firm::WarrantyTexts WarrantyWindow::typed() const
{
    return {m_texts[0]->toPlainText(), m_texts[1]->toPlainText(), m_texts[2]->toPlainText(), m_texts[3]->toPlainText()};
}

void WarrantyWindow::showCard()
{
    const firm::WarrantyCard card = m_details.warranty(m_firm);
    // The texts as read become the baseline that storeTexts compares against.
    m_stored = card.texts;
    const QString* shown[] = {&card.texts.title, &card.texts.header, &card.texts.total, &card.texts.footer};
    for (int i = 0; i < 4; ++i) m_texts[i]->setPlainText(*shown[i]);
    QImage image;
    image.loadFromData(card.picture);
    m_picture->setImage(image);
}

bool WarrantyWindow::storeTexts()
{
    const firm::WarrantyTexts now = typed();
    // Unchanged boxes count as stored without a write.
    if (now == m_stored) return true;
    // On a refused write the baseline stays old, so the next attempt writes again.
    if (!m_details.setWarrantyTexts(m_firm, now)) return false;
    m_stored = now;
    return true;
}

void WarrantyWindow::loadPicture(const QString& path)
{
    // The texts are stored before the picture, because showCard then refills the boxes from
    // storage.
    if (!storeTexts()) return;
    m_details.loadWarrantyPicture(m_firm, path);
    showCard();
}

void WarrantyWindow::preview()
{
    // Storing runs even though nothing is printed, so the texts are kept before the notice.
    if (!storeTexts()) return;
    m_rules.prompt.inform(QStringLiteral("Сообщение"),
                          QStringLiteral("Печать гарантийного талона пока не сделана: тексты и рисунок сохранены, "
                                         "талон можно будет напечатать, когда появится его отчёт."));
}

void WarrantyWindow::done(int result)
{
    // A refused store keeps the window open with the texts as typed.
    if (!storeTexts()) return;
    QDialog::done(result);
}

} // namespace lv::app
