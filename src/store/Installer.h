#pragma once
// Creates a fresh installation in the data folder: BOX in its fixed
// directory with one trading point, and every catalogue table of the four
// logical databases in their default directories. Running it again only
// adds what is missing.

#include "platform/PathMapper.h"

#include <QString>

namespace lv::store {

class Store;

struct InstallReport {
    int tablesCreated = 0;
    int tablesPresent = 0;
    bool boxRecordAdded = false;
};

InstallReport createInstallation(Store& store, const platform::PathMapper& paths);
// True when the data folder already holds BOX.
bool installationExists(const platform::PathMapper& paths);

} // namespace lv::store
