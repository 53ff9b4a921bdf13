#pragma once
// The receipt window's answers to the receipt operations' questions: each
// opens its dialog or chooser over the window asking (the modal window in
// front).

#include "receipts/ReceiptQuestions.h"

#include "widgets/Choosers.h"

#include <functional>

class QWidget;

namespace lv::access {
class Access;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class ReceiptDialogs : public receipts::ReceiptQuestions {
public:
    ReceiptDialogs(store::rules::RuleContext& ctx, access::Access& access);

    std::optional<qint64> chooseGoods() override;
    std::optional<qint64> chooseSupplier(qint64 current) override;
    std::optional<QDate> chooseDate(const QDate& initial) override;
    std::optional<qint64> documentNumber(qint64 current) override;
    bool supervisorPassword() override;

    // The goods catalogue as chooser; unset: a plain list of the goods.
    std::function<std::optional<qint64>(QWidget* parent)> goodsCatalogue;
    // The client directory as chooser; unset: a plain list of the clients.
    ClientDirectoryChoice clientDirectory;
    // The compact client chooser, for the supplier; unset: the directory.
    ClientDirectoryChoice compactClients;

private:
    static QWidget* parent();

    store::rules::RuleContext& m_ctx;
    access::Access& m_access;
};

} // namespace lv::app
