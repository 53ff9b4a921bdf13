#pragma once
// The engine the tests' stores run on. Unset (the default): the store's own
// embedded engine; a test binary for another engine sets it before its
// tests run.

#include "store/engine/Engine.h"

#include <QString>
#include <functional>
#include <memory>

namespace lv::test {

std::function<std::unique_ptr<store::Engine>(const QString& dataFolder)>& engineForTempStores();

// An engine for a test's store; `dataFolder`: the installation's folder, for
// a store of an installation. Nothing: the store's default.
std::unique_ptr<store::Engine> storeEngine(const QString& dataFolder = {});

} // namespace lv::test
