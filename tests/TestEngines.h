#pragma once
// The engine a TempStore's store runs on. Empty (the default): the store's
// own embedded engine; a test binary for another engine sets it before its
// tests run.

#include "store/engine/Engine.h"

#include <functional>
#include <memory>

namespace lv::test {

std::function<std::unique_ptr<store::Engine>()>& engineForTempStores();

} // namespace lv::test
