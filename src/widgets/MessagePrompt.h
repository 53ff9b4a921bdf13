/*
 * Declares the Qt-backed prompt. Its parent window can be changed after construction, so later
 * boxes belong to another window.
 */
#pragma once
// The program's prompt: message boxes and input dialogs.

#include "platform/Prompt.h"

class QWidget;

namespace lv::app {

class MessagePrompt : public platform::Prompt {
public:
    explicit MessagePrompt(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void inform(const QString& caption, const QString& text) override;
    void warn(const QString& caption, const QString& text) override;
    void error(const QString& caption, const QString& text) override;
    std::optional<QString> askText(const QString& caption, const QString& label, const QString& initial,
                                   bool masked) override;

protected:
    bool answerYesNo(const QString& caption, const QString& text, Answer byDefault) override;

private:
    // May be null; the boxes then open without a parent window.
    QWidget* m_parent;
};

} // namespace lv::app
