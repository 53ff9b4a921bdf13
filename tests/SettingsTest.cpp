#include "config/Settings.h"
#include "platform/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using lv::config::Settings;
using lv::platform::Hive;
using lv::platform::SettingsStore;

TEST(Settings, RoundTripPerTradingPointAndNewPointsStartFromDefaults)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    Settings s(store, "/opt/laventa/laventa");
    EXPECT_EQ(s.registryKey(), QStringLiteral("Software\\Quorvex\\/opt/laventa/laventa\\0\\FormAdmCFG"));
    s.setPointCode(1);
    EXPECT_FALSE(s.checked("CheckBoxGurnal"));
    EXPECT_EQ(s.number("SpinEditCountry"), 1);
    EXPECT_EQ(s.text("EditPathDok"), QStringLiteral("c:\\Ziviz.db\\db\\out\\"));
    // The first load wrote every default.
    EXPECT_TRUE(store.contains(Hive::CurrentUser, s.registryKey(), "CheckBoxGurnalChecked"));
    EXPECT_EQ(store.value(Hive::CurrentUser, s.registryKey(), "CheckBoxGurnal").toString(), QStringLiteral("Журнализация событий"));

    s.setChecked("CheckBoxGurnal", true);
    s.setNumber("SpinEditCountry", 3);
    s.setText("EditPathDok", "d:\\buf\\");
    s.cycleCaption("CheckBoxDokName");
    s.load();   // not applied: the stored values come back
    EXPECT_FALSE(s.checked("CheckBoxGurnal"));
    EXPECT_EQ(s.caption("CheckBoxDokName"), QStringLiteral("НАКЛАДНАЯ"));

    s.setChecked("CheckBoxGurnal", true);
    s.setNumber("SpinEditCountry", 3);
    s.setText("EditPathDok", "d:\\buf\\");
    s.cycleCaption("CheckBoxDokName");
    s.save();   // "&Применить"

    // Another point starts from the defaults, not from point 1's live values.
    s.setPointCode(2);
    EXPECT_FALSE(s.checked("CheckBoxGurnal"));
    EXPECT_EQ(s.number("SpinEditCountry"), 1);
    // And point 1 keeps what was applied, also for a new program copy.
    Settings again(store, "/opt/laventa/laventa");
    again.setPointCode(1);
    EXPECT_TRUE(again.checked("CheckBoxGurnal"));
    EXPECT_EQ(again.number("SpinEditCountry"), 3);
    EXPECT_EQ(again.text("EditPathDok"), QStringLiteral("d:\\buf\\"));
    EXPECT_EQ(again.caption("CheckBoxDokName"), QStringLiteral("ТОВАРНЫЙ ЧЕК"));
    // Another program path keeps settings of its own.
    Settings other(store, "/srv/laventa");
    other.setPointCode(1);
    EXPECT_FALSE(other.checked("CheckBoxGurnal"));
}

TEST(Settings, CaptionsCycleNumbersStayInRangeAndUnknownNamesAreRefused)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    Settings s(store, "p");
    for (const char* expected : {"ТОВАРНЫЙ ЧЕК", "ТРЕБОВАНИЕ", "НАКЛАДНАЯ"}) {
        s.cycleCaption("CheckBoxDokName");
        EXPECT_EQ(s.caption("CheckBoxDokName"), QString::fromUtf8(expected));
    }
    const QString line = s.caption("CheckBoxDosLine");
    s.cycleCaption("CheckBoxDosLine");   // none of the three: stays
    EXPECT_EQ(s.caption("CheckBoxDosLine"), line);

    const auto& def = Settings::definition("SpinEditCountry");
    s.setNumber("SpinEditCountry", def.maximum + 100);
    EXPECT_EQ(s.number("SpinEditCountry"), def.maximum);
    // A stored value out of range is brought into it on load.
    store.setValue(Hive::CurrentUser, s.registryKey(), "SpinEditCountry", -50);
    s.load();
    EXPECT_EQ(s.number("SpinEditCountry"), def.minimum);

    EXPECT_THROW(s.checked("NoSuchSetting"), std::invalid_argument);
    EXPECT_THROW(s.number("CheckBoxGurnal"), std::invalid_argument);
}
