/*
 * Checks the dialler from outside. It covers which strings count as a number, how a serial port
 * number becomes a device path, how an external program receives its parameters and the number,
 * and what a modem is sent. The program test writes a script that records its arguments, and the
 * modem test reads back a plain file given as the device.
 */
#include "platform/Dialler.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using lv::platform::DialSettings;
using lv::platform::Dialler;

TEST(Dialler, AcceptsOnlyDialCharacters)
{
    // Digits, spaces, brackets, +, -, *, #, w, p and commas pass. Empty text, semicolons, &&, $(),
    // backticks, |, a newline and Cyrillic letters fail.
    for (const char* ok : {"8 (495) 123-45-67", "+7 900 000*1#", "9w123,p4"}) EXPECT_TRUE(Dialler::isDialable(ok)) << ok;
    for (const char* bad : {"", "123; rm -rf /", "123 && x", "$(reboot)", "12`id`", "12|3", "12\n3", "номер"})
        EXPECT_FALSE(Dialler::isDialable(QString::fromUtf8(bad))) << bad;
    // Port 3 gives /dev/ttyS2, while port 9 gives /dev/ttyS0.
    EXPECT_EQ(Dialler::deviceForPort(3), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(Dialler::deviceForPort(9), QStringLiteral("/dev/ttyS0"));
}

TEST(Dialler, ExternalProgramGetsTheNumberAsOneArgumentWithoutAShell)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("args.txt");
    const QString script = dir.filePath("dial.sh");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written aside and moved into place, so the file appears whole.
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '%1.part' && mv '%1.part' '%1'\n").arg(out).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    DialSettings s;
    s.useProgram = true;
    s.programFolder = dir.path();
    s.programFile = "dial.sh";
    s.programParameters = "-q \"line 2\"";
    const Dialler d;
    EXPECT_TRUE(d.dial(s, "8 (495) 123").startsWith(QStringLiteral("Набор номера")));
    // Waits up to 100 × 50 ms = 5 s for the script's file, since the program may still be running
    // when dial returns.
    for (int i = 0; i < 100 && !QFile::exists(out); ++i) QThread::msleep(50);
    QFile r(out);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(r.readAll()), QStringLiteral("[-q][line 2][8 (495) 123]"));

    EXPECT_TRUE(d.dial(s, "1; touch /tmp/x").startsWith(QStringLiteral("Номер")));   // refused, nothing run
}

TEST(Dialler, ModemGetsTheDialCommand)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("modem");
    // Created empty so the dialler can open it; what it writes is read back below.
    QFile(device).open(QIODevice::WriteOnly);
    DialSettings s;
    s.dialCommand = "ATDP";
    const Dialler d(device);
    EXPECT_TRUE(d.dial(s, "123-45").startsWith(QStringLiteral("Набирается номер")));
    QFile r(device);
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    // The dial command, the number as typed, then a carriage return.
    EXPECT_EQ(r.readAll(), QByteArray("ATDP123-45\r"));
    // A path that cannot be opened gives the unavailable message.
    EXPECT_TRUE(Dialler(dir.filePath("no/such")).dial(s, "1").startsWith(QStringLiteral("Модем недоступен")));
}
