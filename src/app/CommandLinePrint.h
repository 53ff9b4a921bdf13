#pragma once
// Printing without a window, for scripts and batch printing:
//   laventa --print FORM --invoice CODE --pdf FILE --user NAME [--point N] [--force]
// The PDF is written whole or not at all; a link is refused, and an existing
// file is replaced only with --force. The password is read from the first line of standard input (never from
// the command line, where other users of the machine could read it). The
// form's module right is checked as the window checks it. A form that shows
// a number the invoice lacks gives it one as the window does; an internal
// invoice's number is typed in the window only, so such a print is refused.

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace lv::platform {
class PathMapper;
}

namespace lv::app {

// Exit codes.
inline constexpr int kPrinted = 0;
inline constexpr int kPrintFailed = 1;      // login refused, no such invoice, the file not written
inline constexpr int kPrintUsage = 2;       // a missing argument or an unknown form
inline constexpr int kFormNotBuilt = 3;     // a form this version does not print yet
inline constexpr int kPrintRefused = 4;     // the user lacks the form's right

// The forms `--print` knows, for `--help`: "name — caption" lines.
QStringList printableForms();

int printFromCommandLine(const QStringList& args, const platform::PathMapper& paths, QTextStream& input, QTextStream& errors);

} // namespace lv::app
