/*
 * Registers the N34Click command, which opens the receipt window modally over the host's command
 * window.
 */
#include "receipts/ui/ReceiptCommands.h"

#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "receipts/ReceiptDocuments.h"
#include "widgets/CommandHost.h"

#include <memory>

namespace lv::app {

ReceiptCommands::ReceiptCommands(CommandHost& host, ReceiptSetup setup) : m_host(host), m_setup(std::move(setup))
{
    m_host.setCommand(QStringLiteral("N34Click"), [this] { open(m_host.commandWindow()); });
}

void ReceiptCommands::open(QWidget* parent)
{
    if (!receipts::admitReceiptWindow(m_setup.rules)) return;
    std::unique_ptr<ReceiptWindow> window;
    // A platform error thrown while the window is built is shown, and nothing opens.
    try {
        window = std::make_unique<ReceiptWindow>(m_setup, parent);
    } catch (const lv::platform::Error& e) {
        m_setup.rules.prompt.error(QStringLiteral("Ошибка"), e.message());
        return;
    }
    // When set, beforeShow sees the built window before its modal run; the window is destroyed
    // once exec returns.
    if (beforeShow) beforeShow(*window);
    window->exec();
}

} // namespace lv::app
