#pragma once
// What a reader of a printed PDF gets: its pages as text, laid out as on
// paper (pdftotext from poppler-utils).

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace lv::test {

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted()) {
        ADD_FAILURE() << program.toStdString() << " is needed (package poppler-utils)";
        return {};
    }
    p.waitForFinished(-1);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page.
inline QStringList pdfPages(const QString& file)
{
    QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

} // namespace lv::test
