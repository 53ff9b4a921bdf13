#pragma once
// Records left in edit when the program closes. Closing never drops a
// change silently: the person chooses once whether every open edit is
// saved or cancelled, and a save that fails keeps the program open with
// the record still in edit, so nothing is lost.

#include "platform/Prompt.h"

#include <vector>

namespace lv::store {

class DataModule;
class View;

std::vector<View*> viewsInEdit(DataModule& dm);

// True when the program may close: nothing was in edit, or every edit was
// saved or cancelled as the person chose.
bool settleOpenEdits(DataModule& dm, platform::Prompt& prompt);

} // namespace lv::store
