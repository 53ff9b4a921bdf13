#pragma once
// Reports without a window, for scripts and the evening's batch:
//   laventa --report NAME --from DATE --to DATE --pdf FILE --user NAME
//           [--client CODE] [--point N] [--force]
// Dates are yyyy-mm-dd or dd.mm.yyyy. The password is read from the first
// line of standard input. The report's module right is checked as the
// window checks it; without it nothing is written. The PDF is written whole
// or not at all, never through a link, and replaces a file only with --force.

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace lv::platform {
class PathMapper;
}

namespace lv::app {

// The reports `--report` knows, for `--help`: "name — caption" lines.
QStringList reportNames();

// Exit codes as for --print (CommandLinePrint.h).
int reportFromCommandLine(const QStringList& args, const platform::PathMapper& paths, QTextStream& input, QTextStream& errors);

} // namespace lv::app
