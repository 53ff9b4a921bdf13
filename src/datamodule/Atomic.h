#pragma once
// A change made as one transaction, its failure said where it happens: the
// one helper every operation runs its writes through.
//
// Invariants:
//  1. The writes of `body` are committed together or not at all: a refusal,
//     an error, or a body that returns false leaves the files as they were.
//  2. A failure is said once, through the prompt, after the rollback: a
//     Refusal as information ("Сообщение"), any other error as "Ошибка".
//  3. A refusal the body said itself (it returns false) is not said again.

#include "store/StoreError.h"

#include <QString>
#include <functional>
#include <type_traits>

namespace lv::store::rules {

class RuleContext;

// A refusal found inside a transaction: rolled back and shown as
// information, not as a failure.
class Refusal : public StoreError {
public:
    using StoreError::StoreError;
};

struct OnFailure {
    // The text said for an error's message; none: the message itself.
    std::function<QString(const QString& message)> text;
    // Runs before the rollback, e.g. to drop edits the failure left open.
    std::function<void()> cleanUp;
};

// Runs `body` as one transaction: committed when it returns true, rolled
// back when it returns false or throws. True when committed.
bool atomically(RuleContext& ctx, const std::function<bool()>& body, const OnFailure& onFailure = {});

// The same for a body that does not refuse by its result.
template <class Body>
    requires std::is_void_v<std::invoke_result_t<Body&>>
bool atomically(RuleContext& ctx, Body&& body, const OnFailure& onFailure = {})
{
    return atomically(ctx, std::function<bool()>([&body] {
                          body();
                          return true;
                      }),
                      onFailure);
}

} // namespace lv::store::rules
