/*
 * Shows a keypad dialog for entering a document number as digits. The buttons and the number keys
 * both go through press, which keeps the display to at most kMaxDigits digits with no leading
 * zero. Backspace removes the last digit. Return or Enter, like the choose button, accepts only
 * when a digit is present. askNumber runs the dialog and converts the digits to a number.
 */
#include "widgets/NumberWindow.h"

#include "platform/Prompt.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

namespace {
// Eleven decimal digits always fit in qint64.
constexpr int kMaxDigits = 11;
}

NumberWindow::NumberWindow(qint64 current, platform::Prompt& prompt, QWidget* parent, const QString& note)
    : QDialog(parent), m_prompt(prompt)
{
    setObjectName(QStringLiteral("Form_Num"));
    setWindowTitle(QStringLiteral("Ввод или смена номера"));
    auto* outer = new QVBoxLayout(this);
    if (!note.isEmpty()) {
        auto* text = new QLabel(note, this);
        text->setObjectName(QStringLiteral("note"));
        text->setWordWrap(true);
        outer->addWidget(text);
    }
    // A current of 0 or less opens with an empty display.
    m_display = new QLineEdit(current > 0 ? QString::number(current) : QString(), this);
    // Read-only, so the text changes only through the keypad handling and the digit rules in press
    // hold.
    m_display->setReadOnly(true);
    m_display->setAlignment(Qt::AlignRight);
    QFont f = m_display->font();
    f.setPointSize(f.pointSize() + 4);
    m_display->setFont(f);
    outer->addWidget(m_display);
    auto* keys = new QGridLayout;
    for (int d = 0; d <= 9; ++d) {
        auto* b = new QPushButton(QString::number(d), this);
        // With autoDefault off, no button becomes the dialog's default, so Return and Enter reach
        // keyPressEvent, which runs choose.
        b->setAutoDefault(false);
        b->setMinimumSize(48, 40);
        connect(b, &QPushButton::clicked, this, [this, d] { press(d); });
        // Calculator layout. For d=7 the row is (9-7)/3=0 and the column (7-1)%3=0, so 7-8-9 is
        // the top row and 1-2-3 is row 2; 0 sits in row 3 under 2.
        if (d == 0) keys->addWidget(b, 3, 1);
        else keys->addWidget(b, (9 - d) / 3, (d - 1) % 3);
    }
    outer->addLayout(keys);
    auto* row = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("С&бросить"), this);
    auto* ok = new QPushButton(QStringLiteral("В&ыбрать"), this);
    auto* cancel = new QPushButton(QStringLiteral("О&тмена"), this);
    for (QPushButton* b : {reset, ok, cancel}) b->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &NumberWindow::clear);
    connect(ok, &QPushButton::clicked, this, &NumberWindow::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(reset);
    row->addWidget(ok);
    row->addWidget(cancel);
    outer->addLayout(row);
}

void NumberWindow::press(int digit)
{
    const QString now = m_display->text();
    // A digit past a full display, or a 0 on an empty one, is dropped silently. Example: an empty
    // display and 0 stays empty; "5" then 0 gives "50".
    if (now.size() >= kMaxDigits || (now.isEmpty() && digit == 0)) return;
    m_display->setText(now + QString::number(digit));
}

void NumberWindow::clear()
{
    m_display->clear();
}

QString NumberWindow::digits() const
{
    return m_display->text();
}

void NumberWindow::choose()
{
    if (digits().isEmpty()) {
        m_prompt.warn(QStringLiteral("Предупреждение"), QStringLiteral("Номер \r\nдолжен содержать\r\nхотя бы одну цифру!"));
        return;
    }
    accept();
}

void NumberWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Qt's key codes for 0 to 9 are consecutive, so subtracting Key_0 gives the digit.
        press(key - Qt::Key_0);
        return;
    }
    if (key == Qt::Key_Backspace) {
        m_display->backspace();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        choose();
        return;
    }
    // Other keys keep the dialog's own handling; Escape there rejects.
    QDialog::keyPressEvent(event);
}

std::optional<qint64> askNumber(qint64 current, platform::Prompt& prompt, QWidget* parent, const QString& note)
{
    NumberWindow w(current, prompt, parent, note);
    if (w.exec() != QDialog::Accepted) return std::nullopt;
    // The display holds only digits, and choose let it close only when there is at least one, so
    // toLongLong reads the number shown.
    return w.digits().toLongLong();
}

} // namespace lv::app
