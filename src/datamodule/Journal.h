#pragma once
// Plain records of the operations journal GURNAL (logins, switches of
// trading point, table-open failures). A failure to write is swallowed:
// the journal never stops the operation it records.

#include <QDateTime>
#include <QString>

#include "platform/Clock.h"

namespace lv::store {

class View;

// Date and time as journal texts show them: "dd.MM.yyyy hh:mm:ss".
QString journalStamp(const QDateTime& when = platform::Clock::now());

bool writeJournal(View& gurnal, const QString& text, int pointCode);

} // namespace lv::store
