// The chooser of a record by name, driven by keys: Enter after a search
// chooses the highlighted shown row, else the first shown one; what the
// search hides is never chosen, and with nothing to choose it stays open.

#include "widgets/NameChooser.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace lv;

namespace {

void typeInto(QWidget* w, const QString& text)
{
    for (const QChar c : text)   // keyClicks knows Latin letters only
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

TEST(NameChooserTest, EnterChoosesTheHighlightedOrFirstShownRowAndNeverAHiddenOne)
{
    const std::vector<app::NameChooser::Entry> clients{
        {1, QStringLiteral("Иванов")}, {2, QStringLiteral("Петров")}, {3, QStringLiteral("Петренко")}};
    struct Case {
        const char* what;
        qint64 current;
        const char* typed;
        int downs;   // Down presses from the search into the list
        std::optional<qint64> chosen;
    };
    const Case cases[] = {
        {"a search with nothing highlighted: the first shown", 0, "петр", 0, 2},
        {"the highlighted row the search keeps", 3, "петр", 0, 3},
        {"the search hides the highlighted row", 1, "петр", 0, 2},
        {"the search shows nothing", 1, "сидор", 0, std::nullopt},
        {"no search and nothing highlighted", 0, "", 0, std::nullopt},
        {"no search: the highlighted row", 1, "", 0, 1},
        {"Down steps onto the shown rows", 0, "петр", 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::NameChooser chooser(QStringLiteral("Выбор клиента"), clients, c.current);
        chooser.show();
        typeInto(chooser.search(), QString::fromUtf8(c.typed));
        QWidget* keys = chooser.search();
        for (int i = 0; i < c.downs; ++i) {
            QTest::keyClick(keys, Qt::Key_Down);
            keys = chooser.list();
        }
        QTest::keyClick(keys, Qt::Key_Return);
        EXPECT_EQ(chooser.isVisible(), !c.chosen.has_value());
        EXPECT_EQ(chooser.result(), c.chosen ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(chooser.chosen(), c.chosen);
    }
}

} // namespace
