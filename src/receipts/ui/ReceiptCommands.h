#pragma once
// The receipt window attached to the window that hosts it ("Ввод товара").

#include "receipts/ui/ReceiptWindow.h"

namespace lv::app {

class CommandHost;

class ReceiptCommands {
public:
    ReceiptCommands(CommandHost& host, ReceiptSetup setup);

    void open(QWidget* parent);
    // Called with each window just before it is shown.
    std::function<void(ReceiptWindow&)> beforeShow;

private:
    CommandHost& m_host;
    ReceiptSetup m_setup;
};

} // namespace lv::app
