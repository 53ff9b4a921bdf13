#pragma once
// The input window of an account, "Новый счет": the owner account it stands
// under ("Счет-владелец", "Наименование счета-владельца", shown only), the
// code box ("Счет") and the name ("Наименование счета").
//
// The code box is masked: the owner's code and its point stand fixed at its
// start, then one required and two optional letters or digits; at the top
// the three positions alone. What cannot fit the mask is never typed.

#include "firm/FirmQuestions.h"

#include <QDialog>
#include <QValidator>

class QLineEdit;

namespace lv::app {

// The code box's mask: the owner's code and a point fixed, then up to three
// letters or digits.
class AccountCodeValidator : public QValidator {
public:
    AccountCodeValidator(const QString& owner, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    QString m_prefix;
};

class AccountInputWindow : public QDialog {
    Q_OBJECT
public:
    AccountInputWindow(const firm::AccountAsk& ask, QWidget* parent = nullptr);

    QLineEdit* codeBox() const { return m_code; }
    QLineEdit* nameBox() const { return m_name; }
    // What the boxes hold: the code empty when nothing follows the owner's code.
    firm::TypedAccount typed() const;

private:
    QString m_prefix;
    QLineEdit* m_code;
    QLineEdit* m_name;
};

} // namespace lv::app
