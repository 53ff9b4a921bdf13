/*
 * Edits the picture record of the current goods item in the shared "pictovar" view. The item's
 * code, name and manufacturer come from the shared "Tovar" view and are shown read-only. The
 * record's text fields are bound through a RecordForm. After each navigator action, showRecord
 * reloads those fields and decodes the stored "Pict" bytes onto the canvas. Loading a picture
 * file, loading names from the "Сервис" menu, and closing the window all first write what was
 * typed into the form; closing also posts the record through the navigator.
 */
#include "stock/ui/PictureWindow.h"

#include "widgets/PictureCanvas.h"
#include "widgets/ScreenFit.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "stock/GoodsPictures.h"
#include "stock/StockKeys.h"
#include "stock/ui/RecordForm.h"
#include "store/View.h"
#include "widgets/ViewNavigator.h"
#include "widgets/ViewTableModel.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using lv::store::DmView;

namespace lv::app {

using Goods = stock::keys::Goods;

namespace {

// Pairs a field of the picture view with its caption; the caption labels the edit and also names
// the field in RecordForm's message when a text is refused.
struct PictureFieldRow {
    const char* field;
    const char* label;
};

// The constructor lays these out four to a row as label and edit pairs; for example, "Massa" at
// index 5 goes to row 2, with its label in column 2 and its edit in column 3.
const PictureFieldRow kFields[] = {
    {"Num_Katalog", "№ в каталоге"}, {"Num_Pict", "Рис. №"}, {"X", "Ширина"},     {"Y", "Длина"},
    {"Z", "Высота"},                 {"Massa", "Нетто"},     {"Brutto", "Брутто"},
};

// The walk's progress in a plain progress dialog over the window.
class DialogProgress : public platform::Progress {
public:
    // The range is 0 to 100, and there is no cancel button, so the walk cannot be stopped from the
    // dialog. The dialog appears only after 300 ms and blocks this window while it is shown.
    explicit DialogProgress(QWidget* parent) : m_dialog(QString(), QString(), 0, 100, parent)
    {
        m_dialog.setWindowTitle(QStringLiteral("Подождите"));
        m_dialog.setCancelButton(nullptr);
        m_dialog.setMinimumDuration(300);
        m_dialog.setWindowModality(Qt::WindowModal);
    }
    // Values above 100 are clamped, so a reported 130 shows as 100.
    void setValue(int value) override { m_dialog.setValue(std::min(value, 100)); }
    int value() const override { return m_dialog.value(); }
    void setLabel(const QString& text) override { m_dialog.setLabelText(text); }

private:
    QProgressDialog m_dialog;
};

// Shows the start of a long text by moving the cursor to position 0.
QLineEdit* shownOnly(const QString& text, const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setCursorPosition(0);
    return e;
}

// A narrow, checkable button that Enter never presses as the default.
QPushButton* toggle(const QString& text, const QString& hint, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setCheckable(true);
    b->setToolTip(hint);
    b->setFixedWidth(34);
    b->setAutoDefault(false);
    return b;
}

} // namespace

PictureWindow::PictureWindow(store::rules::RuleContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_pictures(ctx.dm.view(DmView::pictovar))
{
    setObjectName(QStringLiteral("FormPictTovar"));
    setWindowTitle(QStringLiteral("Внешний вид товара, габариты и краткое описание"));
    // The shared view may be closed when the window opens, so it is opened here first.
    if (!m_pictures.isOpen()) m_pictures.open();
    auto* root = new QVBoxLayout(this);

    m_menu = new QMenuBar(this);
    QMenu* service = m_menu->addMenu(QStringLiteral("Сервис"));
    service->addAction(QStringLiteral("Загрузить текущее наименование"), this, &PictureWindow::loadCurrentName);
    service->addAction(QStringLiteral("Загрузить все наименования"), this, &PictureWindow::loadAllNames);
    root->setMenuBar(m_menu);

    // The goods item, shown only.
    store::View& goods = ctx.dm.view(DmView::Tovar);
    // When the goods view is empty, its fields are left blank instead of being read.
    const bool any = !goods.isEmpty();
    auto* item = new QGridLayout;
    item->addWidget(new QLabel(QStringLiteral("Код"), this), 0, 0);
    auto* code = shownOnly(any ? QString::number(goods.asInt(Goods::Kod)) : QString(), QStringLiteral("Kod"), this);
    code->setMaximumWidth(100);
    item->addWidget(code, 0, 1);
    item->addWidget(new QLabel(QStringLiteral("Наименование"), this), 0, 2);
    item->addWidget(shownOnly(any ? goods.asString(Goods::Name) : QString(), QStringLiteral("Name"), this), 0, 3);
    item->addWidget(new QLabel(QStringLiteral("Производитель"), this), 1, 2);
    item->addWidget(shownOnly(any ? goods.asString(Goods::Fab) : QString(), QStringLiteral("Fab"), this), 1, 3);
    item->setColumnStretch(3, 1);
    root->addLayout(item);

    // The picture record.
    m_form = new RecordForm(m_pictures, ctx.prompt, this);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Краткое описание"), this), 0, 0);
    // The description spans columns 1 to 7, which is the width of the four label and edit pairs
    // below it.
    fields->addWidget(m_form->bind(QStringLiteral("PS"), this), 0, 1, 1, 7);
    int at = 0;
    for (const PictureFieldRow& f : kFields) {
        const int row = 1 + at / 4;
        const int column = (at % 4) * 2;
        const QString label = QString::fromUtf8(f.label);
        fields->addWidget(new QLabel(label, this), row, column);
        // The edit stays writable, and its caption is passed so that a refused text is named in
        // the error message.
        fields->addWidget(m_form->bind(QString::fromLatin1(f.field), this, false, label), row, column + 1);
        ++at;
    }
    root->addLayout(fields);

    m_model = new ViewTableModel(m_pictures, this);
    // The navigator shares the table model, so reload() after bulk changes keeps both in step with
    // the view.
    m_navigator = new ViewNavigator(m_pictures, *m_model, ctx.prompt, this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    connect(m_navigator, &ViewNavigator::acted, this, [this] { showRecord(); });

    auto* tools = new QHBoxLayout;
    tools->addWidget(m_navigator, 1);
    m_centre = toggle(QStringLiteral("Ц"), QStringLiteral("Центровать"), this);
    m_centre->setObjectName(QStringLiteral("ButtonCentre"));
    m_stretch = toggle(QStringLiteral("Р"), QStringLiteral("Растянуть"), this);
    m_stretch->setObjectName(QStringLiteral("ButtonStretch"));
    auto* load = new QPushButton(QStringLiteral("Загрузить картинку…"), this);
    load->setObjectName(QStringLiteral("ButtonLoad"));
    load->setToolTip(QStringLiteral("Картинка из файла JPEG или PNG"));
    load->setAutoDefault(false);
    auto* print = new QPushButton(QStringLiteral("Отчет"), this);
    print->setObjectName(QStringLiteral("ButtonReport"));
    print->setToolTip(QStringLiteral("печатать картинку"));
    print->setAutoDefault(false);
    tools->addWidget(m_centre);
    tools->addWidget(m_stretch);
    tools->addWidget(load);
    tools->addWidget(print);
    root->addLayout(tools);

    m_canvas = new PictureCanvas(this);
    root->addWidget(m_canvas, 1);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("LabelSize"));
    root->addWidget(m_size);

    // The toggles act directly on the canvas; their state is not stored with the record.
    connect(m_centre, &QPushButton::toggled, m_canvas, [this](bool on) { m_canvas->setCentred(on); });
    connect(m_stretch, &QPushButton::toggled, m_canvas, [this](bool on) { m_canvas->setStretched(on); });
    connect(load, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Картинка товара"), QString(),
                                                          QStringLiteral("Картинки (*.jpg *.jpeg *.png);;Все файлы (*)"));
        // Cancelling the file dialog gives an empty path, and nothing is loaded.
        if (!path.isEmpty()) loadFrom(path);
    });
    connect(print, &QPushButton::clicked, this, &PictureWindow::report);

    showRecord();
    lv::app::fitToScreen(*this, {900, 700});
}

QImage PictureWindow::shownImage() const
{
    return m_canvas->image();
}

// In edit or insert state the current value is read even when the view is empty; only an empty
// view in browse state counts as having no record. Bytes that are not a readable image give a null
// image, which clears the canvas and the size line.
void PictureWindow::showRecord()
{
    m_form->load();
    const bool none = m_pictures.state() == store::ViewState::Browse && m_pictures.isEmpty();
    QImage image;
    if (!none) image.loadFromData(m_pictures.value(QStringLiteral("Pict")).toByteArray());
    m_canvas->setImage(image);
    m_size->setText(image.isNull() ? QString() : stock::pictureSizeText(image.size()));
}

// After the typed texts are written, a view still in browse state has nothing pending. Otherwise
// the navigator's Post decides the result, and a refused post keeps the edit.
bool PictureWindow::storePending()
{
    if (!m_form->write()) return false;
    if (m_pictures.state() == store::ViewState::Browse) return true;
    return m_navigator->run(ViewNavigator::Post);
}

void PictureWindow::loadFrom(const QString& path)
{
    // A refused typed text stops the load before the file is touched. The record is shown again
    // whether or not the file loaded.
    if (!m_form->write()) return;
    if (stock::loadPictureFile(m_ctx, path)) m_model->reload();
    showRecord();
}

void PictureWindow::report()
{
    // Printing only shows this notice; nothing is printed.
    m_ctx.prompt.inform(QStringLiteral("Сообщение"),
                        QStringLiteral("Печать картинки пока недоступна: она появится вместе с отчётами программы."));
}

void PictureWindow::loadCurrentName()
{
    // Names are loaded only after any pending edit has been stored, so the pending edit is not
    // lost when the model reloads.
    if (!storePending()) return;
    stock::loadCurrentName(m_ctx);
    m_model->reload();
    showRecord();
}

void PictureWindow::loadAllNames()
{
    if (!storePending()) return;
    // The progress dialog lives on the stack for the whole walk and goes away when this method
    // returns.
    DialogProgress progress(this);
    stock::loadAllNames(m_ctx, &progress);
    m_model->reload();
    showRecord();
}

void PictureWindow::done(int result)
{
    // A refused store keeps the window open with the edit in place.
    if (!storePending()) return;
    QDialog::done(result);
}

} // namespace lv::app
