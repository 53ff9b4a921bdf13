/*
 * Runs a body inside one store transaction. A false result rolls back without a prompt, and each
 * caught exception rolls back and then shows one prompt.
 */
#include "datamodule/Atomic.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "store/Transaction.h"

#include <optional>

namespace lv::store::rules {

bool atomically(RuleContext& ctx, const std::function<bool()>& body, const OnFailure& onFailure)
{
    // Optional so that if the Transaction constructor throws, it stays empty and undo skips the
    // rollback.
    std::optional<Transaction> tx;
    const auto undo = [&] {
        // Runs before the rollback, while the edits the failure left open still exist.
        if (onFailure.cleanUp) onFailure.cleanUp();
        if (tx) tx->rollback();
    };
    try {
        tx.emplace(ctx.dm.store());
        if (!body()) {
            tx->rollback();
            return false;
        }
        tx->commit();
        return true;
    } catch (const Refusal& e) {
        undo();
        ctx.prompt.inform(QStringLiteral("Сообщение"), e.message());
    } catch (const platform::Error& e) {
        undo();
        ctx.prompt.error(QStringLiteral("Ошибка"), onFailure.text ? onFailure.text(e.message()) : e.message());
    } catch (const std::exception& e) {
        undo();
        const QString message = QString::fromLocal8Bit(e.what());
        ctx.prompt.error(QStringLiteral("Ошибка"), onFailure.text ? onFailure.text(message) : message);
    }
    return false;
}

} // namespace lv::store::rules
