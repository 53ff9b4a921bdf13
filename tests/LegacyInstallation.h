#pragma once
// An older installation written as Paradox files by the test: every
// catalogue table in its directory, with Cyrillic text, memo and graphic
// contents, dates and times, AutoInc codes with gaps, and passwords in clear.

#include "store/schema/TableDef.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace lv::test {

struct OldInstallation {
    // The codes every AutoInc table's records carry: gaps on purpose.
    static const std::vector<qint64>& codes();
    // Clear passwords of the USER and SYSTEM records, by row.
    static double userPassword(int row) { return 4321 + row; }
    static QString supervisorPassword(int row) { return QStringLiteral("пароль%1").arg(row); }

    // Writes the installation into `folder`; BOX's fixed directory goes
    // under the drive folder ("c/super.db/db"), the other directories
    // without it ("Ziviz.Db/Db"), as people copy them.
    static void write(const QString& folder);
    // The value the fixture wrote for a field (after the import: the value
    // expected, but for passwords, which are hashed).
    static QVariant value(const store::TableDef& table, const store::FieldDef& field, int row);
    // Where the fixture put a table's file.
    static QString fileOf(const QString& folder, const store::TableDef& table);
    static int rows() { return 4; }
};

} // namespace lv::test
