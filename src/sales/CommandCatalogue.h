#pragma once
// Every command of the main window as data: the main menu tree, the sales
// desk's pop-up menu with its keyboard shortcuts, and the desk's buttons.
// Each names the handler the window runs it by and the module rights it
// checks first. The window builds its menus from this table, and a handler
// not attached yet says so when chosen.

#include <string_view>
#include <vector>

namespace lv::sales {

enum class CommandPlace {
    MainMenu,   // the menu bar; the path gives the menus from the bar down
    DeskMenu,   // the desk's pop-up menu, also its keyboard interface
    DeskButton, // a button of the desk (path: the button's caption)
    MoveMenu,   // the pop-up "Списать остаток в накладную" opens beside the stock list
    ReturnMenu, // the pop-up of the line grid's title row
};

struct CommandDef {
    CommandPlace place;
    std::string_view path;        // captions from the top down, separated by '|'
    std::string_view handler;     // the id the command registry runs it by
    int module = 0;               // module right checked first; 0: none
    int module2 = 0;              // a second right, checked after the first; 0: none
    std::string_view shortcut {}; // key sequence in portable text ("F4", "Ctrl+Del")
};

const std::vector<CommandDef>& commandCatalogue();
// The command of a handler id; nullptr when there is none. Where a handler
// stands at several places, the first one.
const CommandDef* findCommand(std::string_view handler);

// Separator of the captions in a path.
inline constexpr char kPathSeparator = '|';

} // namespace lv::sales
