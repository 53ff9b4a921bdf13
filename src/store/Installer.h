#pragma once
// Creates a fresh installation in the data folder: BOX in its fixed
// directory with one trading point, and every catalogue table of the four
// logical databases in their default directories. Running it again only
// adds what is missing and never touches a record that exists.
//
// The rule every start follows, so that only the installer creates:
//  - an installation begins when the installer first creates BOX's table
//    file, and is complete once its marker is written, which is the
//    installer's very last step;
//  - a data folder holding neither is no installation: the program makes a
//    fresh one, a window-free session refuses it;
//  - an installation without the marker was interrupted (a killed --init):
//    the start runs the installer again, telling the person, before it
//    opens anything;
//  - on a database server the same holds, with the server's own mark in
//    place of the marker file and BOX's schema in place of its file;
//  - a complete installation is only opened; whatever it lacks then (a
//    directory, a table file, a table) is reported, never filled.

#include "platform/PathMapper.h"

#include <QString>
#include <functional>

namespace lv::store {

class Engine;
class Store;

struct InstallReport {
    int tablesCreated = 0;
    int tablesPresent = 0;
    bool boxRecordAdded = false;
};

enum class InstallationState { Absent, Unfinished, Complete };

// `step`, when given, hears each step as it begins ("Таблицы БД Basa"); it
// may throw to stop the installation there, which leaves it unfinished.
InstallReport createInstallation(Store& store, const platform::PathMapper& paths,
                                 const std::function<void(const QString& step)>& step = {});
// The state of the installation the data folder's database setting names
// (connecting to its server, when it names one).
InstallationState installationState(const platform::PathMapper& paths);
// The state of the installation in `engine`'s database, for a folder.
InstallationState installationState(const platform::PathMapper& paths, Engine& engine);
// The same for the installation `store` works on.
InstallationState installationState(const platform::PathMapper& paths, Store& store);
// True when the data folder holds an installation, complete or not.
bool installationExists(const platform::PathMapper& paths);
// The marker of a complete installation.
QString installationMarker(const platform::PathMapper& paths);

} // namespace lv::store
