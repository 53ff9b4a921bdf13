#pragma once
// The one way logic talks to a person: questions, messages and input.
// The program answers through message boxes; tests through a script.
// Message texts are the system's own, passed exactly.

#include <QString>
#include <optional>

namespace lv::platform {

// The captions of the program's messages.
inline const QString kMessageCaption = QStringLiteral("Сообщение");
inline const QString kInformationCaption = QStringLiteral("Информация!");

class Prompt {
public:
    // The answer that Enter gives to a Yes/No question.
    enum class Answer { Yes, No };

    virtual ~Prompt() = default;

    // Yes/No question (the program's confirmations are captioned "Подтверждение").
    bool askYesNo(const QString& caption, const QString& text, Answer byDefault = Answer::Yes)
    {
        return answerYesNo(caption, text, byDefault);
    }
    // Information ("Сообщение"), warning ("Внимание!") and error boxes.
    virtual void inform(const QString& caption, const QString& text) = 0;
    virtual void warn(const QString& caption, const QString& text) = 0;
    virtual void error(const QString& caption, const QString& text) = 0;
    // A line of text; `masked` hides what is typed. Empty optional on cancel.
    virtual std::optional<QString> askText(const QString& caption, const QString& label,
                                           const QString& initial = {}, bool masked = false) = 0;

protected:
    // Each prompt asks in its own way; Enter must give `byDefault`.
    virtual bool answerYesNo(const QString& caption, const QString& text, Answer byDefault) = 0;
};

// Progress of long work, shown by the program's progress windows.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setValue(int value) = 0;
    virtual int value() const = 0;
    virtual void setLabel(const QString& text) = 0;
};

} // namespace lv::platform
