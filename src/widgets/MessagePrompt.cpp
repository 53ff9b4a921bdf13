/*
 * Implements the program's prompt with Qt's standard message boxes and text input dialog, each
 * parented to the window set on the prompt. After every box or input dialog closes, a held-key
 * guard is armed, so the key that closed it cannot repeat into the window behind.
 */
#include "widgets/MessagePrompt.h"

#include "widgets/HeldKeyGuard.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace lv::app {

bool MessagePrompt::answerYesNo(const QString& caption, const QString& text, Answer byDefault)
{
    // The default button is the one that Enter presses in the question box.
    const QMessageBox::StandardButton enter = byDefault == Answer::Yes ? QMessageBox::Yes : QMessageBox::No;
    const bool yes =
        QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No, enter) == QMessageBox::Yes;
    HeldKeyGuard::arm();
    return yes;
}

void MessagePrompt::inform(const QString& caption, const QString& text)
{
    QMessageBox::information(m_parent, caption, text);
    HeldKeyGuard::arm();
}

void MessagePrompt::warn(const QString& caption, const QString& text)
{
    QMessageBox::warning(m_parent, caption, text);
    HeldKeyGuard::arm();
}

void MessagePrompt::error(const QString& caption, const QString& text)
{
    QMessageBox::critical(m_parent, caption, text);
    HeldKeyGuard::arm();
}

std::optional<QString> MessagePrompt::askText(const QString& caption, const QString& label, const QString& initial,
                                              bool masked)
{
    bool ok = false;
    // A masked entry never shows the initial text. A cancelled dialog gives none, even if text was
    // typed.
    const QString text = QInputDialog::getText(m_parent, caption, label, masked ? QLineEdit::Password : QLineEdit::Normal,
                                               masked ? QString() : initial, &ok);
    HeldKeyGuard::arm();
    if (!ok) return std::nullopt;
    return text;
}

} // namespace lv::app
