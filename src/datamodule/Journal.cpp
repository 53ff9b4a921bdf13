/*
 * Formats journal time stamps and appends one GURNAL record per call. If any step throws, it
 * cancels the insert and returns false.
 */
#include "datamodule/Journal.h"
#include "platform/Clock.h"

#include "store/StoreError.h"
#include "store/View.h"

namespace lv::store {

QString journalStamp(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

bool writeJournal(View& gurnal, const QString& text, int pointCode)
{
    // A closed journal is not opened here. The record is dropped and false is returned.
    if (!gurnal.isOpen()) return false;
    try {
        const QDateTime now = platform::Clock::now();
        gurnal.append();
        gurnal.setValue(QStringLiteral("InfoOld"), text);
        gurnal.setValue(QStringLiteral("DateTimeOpen"), now.date());
        gurnal.setValue(QStringLiteral("TimeOpen"), now.time());
        gurnal.setValue(QStringLiteral("NumSklad"), pointCode);
        gurnal.post();
        return true;
    } catch (const lv::platform::Error&) {
        // Cancel may itself throw, and that error is swallowed too.
        try {
            gurnal.cancel();
        } catch (const lv::platform::Error&) {
        }
        return false;
    }
}

} // namespace lv::store
