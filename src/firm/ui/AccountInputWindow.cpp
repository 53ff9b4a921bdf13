/*
 * Builds the dialog that asks for an account's code and name. The owner's code and name are shown
 * read-only. The code edit starts with the owner's prefix, which its validator and two signal
 * handlers keep in front. The validator accepts only text that begins with that prefix and is
 * followed by at most kCodePartLength code characters. typed() then returns the whole code, or an
 * empty one when nothing follows the prefix.
 */
#include "firm/ui/AccountInputWindow.h"

#include "firm/AccountCodes.h"
#include "widgets/ScreenFit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lv::app {

AccountCodeValidator::AccountCodeValidator(const QString& owner, QObject* parent)
    : QValidator(parent), m_prefix(firm::codePrefix(owner))
{
}

QValidator::State AccountCodeValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos)
    if (!input.startsWith(m_prefix)) return Invalid;
    const QString part = input.mid(m_prefix.size());
    if (part.size() > firm::kCodePartLength) return Invalid;
    for (QChar c : part)
        if (!firm::isCodeCharacter(c)) return Invalid;
    // With prefix P: P alone is Intermediate, P followed by allowed characters is Acceptable, and
    // any text not starting with P is Invalid. As a result, no edit can delete or change the
    // prefix.
    return part.isEmpty() ? Intermediate : Acceptable;
}

namespace {

QLineEdit* shownOnly(const QString& text, const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

AccountInputWindow::AccountInputWindow(const firm::AccountAsk& ask, QWidget* parent)
    : QDialog(parent), m_prefix(firm::codePrefix(ask.owner))
{
    setObjectName(QStringLiteral("FormNewAcc"));
    setWindowTitle(ask.caption);
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Счет-владелец"), shownOnly(ask.owner, QStringLiteral("EditOwner"), this));
    form->addRow(QStringLiteral("Наименование счета-владельца"), shownOnly(ask.ownerName, QStringLiteral("EditOwnerName"), this));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("MaskEditCode"));
    m_code->setValidator(new AccountCodeValidator(ask.owner, m_code));
    // An empty ask.code, as for a new account, starts the box with the bare prefix.
    m_code->setText(ask.code.isEmpty() ? m_prefix : ask.code);
    // The box is wide enough for the prefix plus four wide characters.
    m_code->setMinimumWidth(m_code->fontMetrics().horizontalAdvance(m_prefix + QStringLiteral("WWWW")) + 16);
    m_name = new QLineEdit(ask.name, this);
    m_name->setObjectName(QStringLiteral("EditName"));
    // The name is limited to 255 characters.
    m_name->setMaxLength(255);
    m_name->setMinimumWidth(m_name->fontMetrics().averageCharWidth() * 50);
    form->addRow(QStringLiteral("Счет"), m_code);
    form->addRow(QStringLiteral("Наименование счета"), m_name);
    root->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(buttons);
    // The owner's code stands fixed: the cursor and a selection keep after it,
    // so typing never meets the fixed characters.
    const int fixed = int(m_prefix.size());
    // Moving the cursor into the prefix without a selection sends it back to just after the
    // prefix. When there is a selection, the handler below decides.
    connect(m_code, &QLineEdit::cursorPositionChanged, this, [this, fixed](int, int now) {
        if (now < fixed && !m_code->hasSelectedText()) m_code->setCursorPosition(fixed);
    });
    // A selection lying wholly in the prefix is dropped for a cursor after it. One that starts
    // inside the prefix and reaches past it is cut to begin at the prefix's end. With a prefix of
    // length 3, a selection from 1 of length 4 ends at 5 and becomes 3 with length 2.
    connect(m_code, &QLineEdit::selectionChanged, this, [this, fixed] {
        const int start = m_code->selectionStart();
        if (start < 0 || start >= fixed) return;
        const int end = start + int(m_code->selectedText().size());
        if (end <= fixed) m_code->setCursorPosition(fixed);
        else m_code->setSelection(fixed, end - fixed);
    });
    m_code->setFocus();
    // The cursor starts at the end, after any code already given.
    m_code->setCursorPosition(int(m_code->text().size()));
    fitToScreen(*this);
}

firm::TypedAccount AccountInputWindow::typed() const
{
    // The code is trimmed before its length is compared with the prefix's. The name is returned
    // untrimmed.
    const QString code = m_code->text().trimmed();
    // Nothing after the owner's code: no code typed.
    return {code.size() > m_prefix.size() ? code : QString(), m_name->text()};
}

} // namespace lv::app
