/*
 * Checks the trimmed number, then either starts the configured dialler program detached, with the
 * split parameters followed by the number, or opens the serial device and writes a single AT dial
 * line. Every outcome, success or failure, comes back as a message string and never as an
 * exception.
 */
#include "platform/Dialler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace lv::platform {

bool Dialler::isDialable(const QString& number)
{
    if (number.trimmed().isEmpty()) return false;
    for (QChar c : number) {
        // Non-ASCII characters are refused first, because QChar::isDigit also accepts the digits
        // of other scripts.
        if (c.unicode() > 127) return false;
        if (c.isDigit()) continue;
        if (QStringLiteral(" +-()*#,wWpP").contains(c)) continue;
        return false;
    }
    return true;
}

QString Dialler::deviceForPort(int comPort)
{
    // Ports out of range fall back to COM1: 7 gives n = 1 and /dev/ttyS0, while 3 gives
    // /dev/ttyS2.
    const int n = (comPort >= 2 && comPort <= 4) ? comPort : 1;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

QStringList Dialler::programArguments(const DialSettings& s, const QString& number)
{
    QStringList args = QProcess::splitCommand(s.programParameters.trimmed());
    args << number.trimmed();
    return args;
}

QString Dialler::dial(const DialSettings& s, const QString& number) const
{
    const QString n = number.trimmed();
    if (!isDialable(n))
        return QStringLiteral("Номер \"%1\" содержит недопустимые символы: разрешены цифры, пробел и + - ( ) * # , w p").arg(n);

    // An empty program folder sends the call down the modem path even when useProgram is set.
    if (s.useProgram && !s.programFolder.trimmed().isEmpty()) {
        const QString program = QDir(s.programFolder.trimmed()).filePath(s.programFile.trimmed());
        if (!QFileInfo(program).isExecutable())
            return QStringLiteral("Программа набора номера не найдена: %1").arg(program);
        qint64 pid = 0;
        if (!QProcess::startDetached(program, programArguments(s, n), s.programFolder.trimmed(), &pid))
            return QStringLiteral("Не удалось запустить программу набора номера: %1").arg(program);
        return QStringLiteral("Набор номера %1 передан программе %2").arg(n, QFileInfo(program).fileName());
    }

    const QString device = m_deviceOverride.isEmpty() ? deviceForPort(s.comPort) : m_deviceOverride;
    QFile port(device);
    if (!port.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("Модем недоступен (%1): %2").arg(device, port.errorString());
    QString command = s.dialCommand.trimmed();
    // An empty dial command falls back on toneMode, so "12-34" in tone mode writes "ATDT12-34\r".
    if (command.isEmpty()) command = s.toneMode ? QStringLiteral("ATDT") : QStringLiteral("ATDP");
    const QByteArray line = (command + n + QLatin1Char('\r')).toLatin1();
    if (port.write(line) != line.size())
        return QStringLiteral("Ошибка записи в порт %1: %2").arg(device, port.errorString());
    return QStringLiteral("Набирается номер %1 (%2)").arg(n, device);
}

} // namespace lv::platform
