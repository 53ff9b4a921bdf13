#pragma once
// The number window "Ввод или смена номера": a digit keypad for a document
// number of at most 11 digits. A leading 0 is ignored; choosing with no
// digit says so and keeps the window open.

#include <QDialog>
#include <optional>

class QLineEdit;

namespace lv::platform {
class Prompt;
}

namespace lv::app {

class NumberWindow : public QDialog {
    Q_OBJECT
public:
    // `note`, when given, says above the keypad what the number is for.
    NumberWindow(qint64 current, platform::Prompt& prompt, QWidget* parent = nullptr, const QString& note = {});

    // Adds a digit as its key does; ignored past 11 digits and for a leading 0.
    void press(int digit);
    void clear();
    // "В&ыбрать": accepts a number, or warns and stays while there is none.
    void choose();
    QString digits() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    platform::Prompt& m_prompt;
    QLineEdit* m_display;
};

// Opens the window on `current` (0: empty); the number chosen, or none.
std::optional<qint64> askNumber(qint64 current, platform::Prompt& prompt, QWidget* parent, const QString& note = {});

} // namespace lv::app
