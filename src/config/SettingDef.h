#pragma once
// The system parameters, described once as data: each is one control of
// the settings window, named by its component name, with its kind, default,
// range, caption and the page it sits on.

#include <string_view>
#include <vector>

namespace lv::config {

enum class SettingKind { Check, Number, Text };

struct SettingDef {
    std::string_view name;              // component name ("CheckBoxGurnal")
    SettingKind kind;
    std::string_view page;              // page caption ("Приход товара")
    std::string_view subPage {};        // sub-page caption, or empty
    std::string_view caption {};        // check box caption, or the label beside the control
    bool checkDefault = false;          // Check: state
    int numberDefault = 0;              // Number: value
    int minimum = 0;                    // Number: range
    int maximum = 0;
    std::string_view textDefault {};    // Text: value
    bool captionCycles = false;         // Check: the caption cycles НАКЛАДНАЯ → ТОВАРНЫЙ ЧЕК → ТРЕБОВАНИЕ
    bool masked = false;                // Text: typed masked (passwords)
};

// Every setting, in the component order the store loads and saves them.
const std::vector<SettingDef>& settingCatalogue();
// Page captions in the order the window shows them; sub-pages follow their page.
struct PageDef {
    std::string_view page;
    std::vector<std::string_view> subPages;
};
const std::vector<PageDef>& settingPages();

} // namespace lv::config
