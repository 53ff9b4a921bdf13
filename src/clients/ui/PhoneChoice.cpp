/*
 * Shows a modal window with kPhoneBoxes editable boxes, filled in order from the numbers
 * splitPhones finds in the text. Pressing a box's "ОК" or Enter in the box returns that box's text
 * as it stands.
 */
#include "clients/ui/PhoneChoice.h"

#include "clients/Phones.h"
#include "widgets/ScreenFit.h"

#include <QDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace lv::app {

std::optional<QString> choosePhone(const QString& text, const QString& separator, QWidget* parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("FFhoneChange"));
    d.setWindowTitle(QStringLiteral("Выберите телефон"));
    auto* grid = new QGridLayout(&d);
    const QStringList numbers = clients::splitPhones(text, separator);
    std::optional<QString> chosen;
    for (int i = 0; i < clients::kPhoneBoxes; ++i) {
        // Boxes past the last number start empty, and numbers past the last box are not shown.
        auto* box = new QLineEdit(i < numbers.size() ? numbers[i] : QString(), &d);
        box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        auto* ok = new QPushButton(QStringLiteral("ОК"), &d);
        ok->setObjectName(QStringLiteral("ButtonOk%1").arg(i + 1));
        ok->setAutoDefault(false);
        grid->addWidget(box, i, 0);
        grid->addWidget(ok, i, 1);
        // The lambda refers to d and chosen by reference; both live on this function's stack until
        // exec returns.
        auto pick = [&d, &chosen, box] {
            chosen = box->text();
            d.accept();
        };
        QObject::connect(ok, &QPushButton::clicked, &d, pick);
        QObject::connect(box, &QLineEdit::returnPressed, &d, pick);
    }
    lv::app::fitToScreen(d, {360, 0});
    d.exec();
    // Stays empty when the window is closed without any "ОК".
    return chosen;
}

} // namespace lv::app
