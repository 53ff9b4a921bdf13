// A shop kept by the older version as Paradox files, moved across, opens in
// the program: the administrator logs in with the password the old files
// kept in clear, and a sale writes a lot off into an invoice.

#include "DemoSession.h"
#include "LegacyFixtures.h"
#include "ScriptedPrompt.h"
#include "ScriptedQuestions.h"

#include "platform/PasswordHash.h"
#include "sales/LotList.h"
#include "sales/WriteOff.h"
#include "store/View.h"
#include "store/legacy/LegacyImport.h"
#include "store/legacy/Pxlib.h"
#include "store/schema/Catalogue.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv;
using store::Db;
using store::F;
using store::View;

namespace {

QString text(std::string_view s)
{
    // Builds from pointer and length, so the view need not be NUL-terminated.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Writes every catalogue table of an installation as the older version kept
// it: Paradox files in the same directories, passwords in clear.
void writeAsOldVersion(const QString& installation, const QString& folder, const QHash<QString, QVariant>& clearPasswords)
{
    // from maps default directories into the demo installation and to maps the same directories
    // under folder.
    const platform::PathMapper from(installation), to(folder);
    store::Store s;
    QSet<QString> written;
    for (const store::TableDef& t : store::catalogue()) {
        const QString dir = from.map(store::defaultDirectory(t.db));
        const QString file = to.map(store::defaultDirectory(t.db)) + QLatin1Char('/') + text(t.name).toUpper() + QStringLiteral(".DB");
        // A file path already written is skipped, so each table file is written once.
        if (written.contains(file)) continue;
        written << file;
        // The store is rebound only when the table's database points to another directory, so
        // tables of one database reuse the binding.
        if (!s.isBound(t.db) || s.directory(t.db) != dir) s.bind(t.db, dir);
        std::vector<test::PxField> fields;
        QStringList names;
        for (const store::FieldDef& f : t.fields)
            if (!text(f.name).endsWith(QLatin1String("Hash"))) {
                fields.push_back(test::pxFieldOf(f));
                names << text(f.name);
            }
        test::Rows rows;
        View v(s, t.db, text(t.name));
        v.open();
        for (v.first(); !v.eof(); v.next()) {
            std::vector<QVariant> row;
            for (const QString& n : names) {
                const QString key = text(t.name) + QLatin1Char('.') + n;
                // A clear password keyed TABLE.Field replaces the stored value in every record, so
                // each USER record gets 1.0 as KodModule.
                row.push_back(clearPasswords.contains(key) ? clearPasswords[key] : v.value(n));
            }
            rows.push_back(row);
        }
        QDir().mkpath(QFileInfo(file).path());
        // The file is keyed only when the table's key is the first field written.
        const bool keyed = !t.key.empty() && text(t.key) == names.value(0);
        test::writeParadox(file, fields, keyed ? 1 : 0, rows);
    }
}

TEST(LegacySale, ShopMovedFromTheOlderVersionOpensAndSells)
{
    QTemporaryDir demo, old, data;
    {
        store::Store s;
        store::createInstallation(s, platform::PathMapper(demo.path()));
        ASSERT_TRUE(store::fillDemoShop(s));
    }
    // The demo's administrator has the password "1", the supervisor "1111".
    writeAsOldVersion(demo.path(), old.path(), {{"USER.KodModule", 1.0}, {"SYSTEM.Parol", QStringLiteral("1111")}});

    store::legacy::ImportHooks hooks;
    hooks.hash = [](const QString& p) { return platform::hashPassword(p); };
    // hash turns the clear passwords into hashed ones during the import; any note fails the test
    // and is printed.
    const store::legacy::ImportResult result = store::legacy::importInstallation(old.path(), platform::PathMapper(data.path()), hooks);
    EXPECT_TRUE(result.notes.isEmpty()) << result.notes.join('\n').toStdString();

    test::ScriptedPrompt prompt;
    // Logs in with the clear password 1 written above; if the login fails, session is empty and
    // the test stops.
    auto session = app::openSession(data.path(), 1, QStringLiteral("Администратор"), QStringLiteral("1"), prompt, "test");
    ASSERT_TRUE(session);
    store::rules::RuleContext& ctx = session->rules();

    // A lot with something left and an invoice to sell it into.
    qint64 lot = 0, invoice = 0;
    double before = 0;
    {
        View k(session->store(), Db::RedoRazuSpider, QStringLiteral("KARTA"));
        k.open();
        // Takes the first lot with at least one unit available, and before sums its stock in both
        // warehouse columns.
        for (k.first(); !k.eof() && lot == 0; k.next())
            if (sales::availableQuantity(ctx, k.asInt("Kod")) >= 1) {
                lot = k.asInt("Kod");
                before = k.asDouble("Ostatok_Kol_SkladN2") + k.asDouble("Ostatok_Kol_SkladN1");
            }
        View n(session->store(), Db::RedoRazuSpider, QStringLiteral("NAKLAD"));
        n.open();
        // The last invoice receives the sale.
        n.last();
        invoice = n.asInt("Kod");
    }
    ASSERT_NE(lot, 0);
    ASSERT_NE(invoice, 0);

    sales::LotList lots(ctx);
    test::ScriptedQuestions questions;
    sales::WriteOff writeOff(ctx, lots, questions);
    // sell returns the new write-off line's code; if it is not positive, the messages the prompt
    // showed are printed.
    const qint64 line = writeOff.sell(invoice, lot, 1.0);
    EXPECT_GT(line, 0) << prompt.shown.join('\n').toStdString();

    View k(session->store(), Db::RedoRazuSpider, QStringLiteral("KARTA"));
    k.open();
    ASSERT_TRUE(k.locate("Kod", lot));
    // Stock must fall by exactly the 1.0 sold, summed over both columns.
    EXPECT_DOUBLE_EQ(k.asDouble("Ostatok_Kol_SkladN2") + k.asDouble("Ostatok_Kol_SkladN1"), before - 1);
    View r(session->store(), Db::RedoRazuSpider, QStringLiteral("RASHOD"));
    r.open();
    ASSERT_TRUE(r.locate("Kod", line));
    // The new line in RASHOD must point at the invoice it was sold into.
    EXPECT_EQ(r.asInt("Kod_Nakladnoi"), invoice);
}

} // namespace
