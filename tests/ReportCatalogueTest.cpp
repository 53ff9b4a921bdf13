// The reports' common parts: the titles of a period, and the catalogue
// every window and the command line run reports from.

#include "reports/ReportCatalogue.h"

#include <QSet>
#include <gtest/gtest.h>

namespace lv::reports {
namespace {

// Checks the shared title rule and the report catalogue: periodTitle uses the one-day form only
// for a one-day period and only when that form is passed, and reportByName maps each catalogue
// name to exactly its own entry and an unknown name to null.
TEST(ReportTitles, OneDayFormOnlyWhenTheReportHasOne)
{
    const ReportChoices day{.from = QDate(2026, 3, 5), .to = QDate(2026, 3, 5)};
    const ReportChoices month{.from = QDate(2026, 3, 1), .to = QDate(2026, 3, 31)};
    EXPECT_EQ(periodTitle(QStringLiteral("Касса с "), day, QStringLiteral("Касса за ")), QStringLiteral("Касса за 05.03.2026"));
    EXPECT_EQ(periodTitle(QStringLiteral("Касса с "), month, QStringLiteral("Касса за ")),
              QStringLiteral("Касса с 01.03.2026 по 31.03.2026"));
    EXPECT_EQ(periodTitle(QStringLiteral("Оборотка за период с "), day), QStringLiteral("Оборотка за период с 05.03.2026 по 05.03.2026"));
}

TEST(ReportCatalogue, EveryNameIsOneReport)
{
    QSet<QString> names;
    for (const ReportEntry& e : reportEntries()) {
        const QString name = QString::fromUtf8(e.name);
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names.insert(name);
        // Compared by address, so the lookup must hand back the catalogue's own entry, not the
        // first of two entries that share a name.
        EXPECT_EQ(reportByName(name), &e);
        EXPECT_NE(e.prepare, nullptr) << name.toStdString();
    }
    EXPECT_EQ(reportByName(QStringLiteral("no-such-report")), nullptr);
}

} // namespace
} // namespace lv::reports
