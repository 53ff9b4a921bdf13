#pragma once
// A box for an account's code (a cash order's or an advance report line's
// DT and KT): typed, or chosen in the chart of accounts opened standing on
// the code typed, by a double click on the box or by its "..." button.

#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class AccountCodeBox : public QWidget {
    Q_OBJECT
public:
    // `ownButton`: the box has a "..." button of its own; without one the
    // window calls choose() from a button of its own.
    AccountCodeBox(store::rules::RuleContext& rules, bool ownButton, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QPushButton* button() const { return m_button; }

    // The chart opened standing on the code typed; the code chosen is put in
    // and told. True when one was chosen.
    bool choose();

signals:
    void accountChosen(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    store::rules::RuleContext& m_rules;
    QLineEdit* m_edit;
    QPushButton* m_button = nullptr;
};

} // namespace lv::app
