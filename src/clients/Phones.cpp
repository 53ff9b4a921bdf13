/*
 * Cuts a phone text into numbers and reads the dialling settings by their setting names. A call
 * asks for the number, builds the settings, passes the trimmed number to the dialler and shows the
 * dialler's answer.
 */
#include "clients/Phones.h"

#include "config/Settings.h"
#include "platform/Prompt.h"

namespace lv::clients {

QStringList splitPhones(const QString& text, const QString& separator)
{
    QStringList parts;
    QString rest = text;
    // The loop stops at kPhoneBoxes parts, and any text left after the tenth part is dropped.
    while (!rest.isEmpty() && parts.size() < kPhoneBoxes) {
        const qsizetype at = separator.isEmpty() ? -1 : rest.indexOf(separator);
        // An at of 0 (the separator comes first) and an at of -1 (the separator is absent or
        // empty) both keep the whole rest as the last part. For example, "111;222" cut at ";"
        // gives "111" then "222", while ";111" gives ";111".
        if (at <= 0) {
            parts << rest;
            break;
        }
        parts << rest.left(at);
        rest = rest.mid(at + separator.size());
    }
    return parts;
}

QString phoneSeparator(const config::Settings& settings)
{
    return settings.text(QStringLiteral("EditFhoneSpais"));
}

platform::DialSettings dialSettings(const config::Settings& settings)
{
    platform::DialSettings s;
    s.useProgram = settings.checked(QStringLiteral("CheckBoxSoftDialer"));
    s.programFolder = settings.text(QStringLiteral("EditPathSoftDialer")).trimmed();
    s.programFile = settings.text(QStringLiteral("EditSoftDialerFile")).trimmed();
    s.programParameters = settings.text(QStringLiteral("EditSoftDialerParam")).trimmed();
    s.comPort = settings.number(QStringLiteral("SpinEditCOMPort"));
    s.dialCommand = settings.text(QStringLiteral("EditDialCommand")).trimmed();
    s.confirm = settings.checked(QStringLiteral("CheckBoxConfirm"));
    return s;
}

void callNumber(platform::Prompt& prompt, const config::Settings& settings, const platform::Dialler& dialler,
                const QString& proposed)
{
    const std::optional<QString> typed = prompt.askText(QStringLiteral("Позвонить"), QStringLiteral("Введите телефон"), proposed);
    if (!typed) return;
    const platform::DialSettings s = dialSettings(settings);
    if (s.useProgram && s.programFolder.isEmpty()) return;
    prompt.inform(QStringLiteral("Сообщение"), dialler.dial(s, typed->trimmed()));
}

} // namespace lv::clients
