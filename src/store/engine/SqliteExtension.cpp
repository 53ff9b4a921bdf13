// The loadable module "laventa_sqlite": the program's text functions and
// the collation RU_NOCASE for the engine's own shell, so an administrator
// can read and repair the data files outside the program:
//
//   sqlite3 -cmd '.load build/src/liblaventa_sqlite' c/Ziviz.Db/Db/tables.sqlite

#include "store/engine/RussianText.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" {

// The shell derives this name from the file name "liblaventa_sqlite.so".
__attribute__((visibility("default"))) int sqlite3_laventasqlite_init(sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    lv::store::registerRussianText(db);
    return SQLITE_OK;
}

} // extern "C"
