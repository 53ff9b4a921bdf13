#pragma once
// Copies the whole installation the program is set up for (the data
// folder and its database setting) into an empty target, to move it
// between the embedded engine and a database server:
//  - a target address of a server (see isServerAddress) is copied to in
//    one transaction of that server, its installation mark written last,
//    inside it;
//  - any other target is a data folder: the copy is made in a staging
//    folder inside it and moved into place, the installation marker last.
// Every table each directory's structure records list is copied with its
// definition, every row with its codes; the fixed directory, each trading
// point's directories that BOX names, and the default directories.
// A target that holds anything of an installation is refused untouched; a
// failure or a stop midway leaves the target as it was. The code counter
// of each table ends past its largest code, so the next record added on
// the target never takes a code a copied one has.

#include "platform/PathMapper.h"

#include <QString>
#include <functional>

namespace lv::store {

struct CopyProgress {
    QString directory;   // as the data names it ("C:\\Ziviz.Db\\Db")
    QString table;       // as the directory's structure names it
    qint64 done = 0;
    qint64 total = 0;    // rows of the table
    bool finished = false;   // the table is copied whole
};

struct CopyResult {
    int tables = 0;
    qint64 records = 0;
    bool toServer = false;
    QString target;   // as it may be shown: a server's address without its password
};

// `progress` hears each table at its start, now and then while its rows go,
// and at its end; it may throw to stop the copy, which then leaves the
// target as it was and passes the exception on. Throws StoreError with a
// message for the person.
CopyResult copyInstallation(const platform::PathMapper& paths, const QString& target,
                            const std::function<void(const CopyProgress&)>& progress = {});

} // namespace lv::store
