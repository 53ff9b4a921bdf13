#pragma once
// Dials a phone number: through an external dialler program started with
// an argument list (never a shell), or by writing the modem's dial command
// to a serial device. The number may hold only dial characters.

#include <QString>
#include <QStringList>

namespace lv::platform {

struct DialSettings {
    bool useProgram = false;      // an external dialler program
    QString programFolder;        // its folder
    QString programFile;          // its file name
    QString programParameters;    // extra arguments, split like a command line
    int comPort = 1;              // 2, 3, 4: COM2..COM4; anything else COM1
    QString dialCommand = QStringLiteral("ATDT");
    bool confirm = false;
    bool toneMode = true;
};

class Dialler {
public:
    // Digits, space and + - ( ) * # , w p (either case).
    static bool isDialable(const QString& number);
    // /dev/ttyS0 for COM1 ... /dev/ttyS3 for COM4; overridable for tests.
    static QString deviceForPort(int comPort);

    explicit Dialler(QString deviceOverride = {}) : m_deviceOverride(std::move(deviceOverride)) {}

    // The arguments the external program receives.
    static QStringList programArguments(const DialSettings& s, const QString& number);

    // Returns the text to show the user: what was done or why not.
    QString dial(const DialSettings& s, const QString& number) const;

private:
    QString m_deviceOverride;
};

} // namespace lv::platform
