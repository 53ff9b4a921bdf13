#pragma once
// The sales desk's answers to its operations' questions: each question
// opens its dialog or chooser over the desk window.

#include "sales/SalesQuestions.h"

#include "widgets/Choosers.h"

#include <functional>

class QWidget;

namespace lv::platform {
class Prompt;
}
namespace lv::access {
class Access;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class DeskQuestions : public sales::SalesQuestions {
public:
    DeskQuestions(store::rules::RuleContext& ctx, access::Access& access, platform::Prompt& prompt, QWidget* parent);

    std::optional<qint64> chooseGoods() override;
    std::optional<sales::LotQuantity> lotQuantity(const sales::LotQuantityAsk& ask) override;
    std::optional<double> productQuantity(const sales::ProductQuantityAsk& ask) override;
    std::optional<sales::SaleEvent> editSaleEvent(qint64 event, const sales::SaleEvent& current) override;
    std::optional<qint64> chooseClient(qint64 current) override;
    std::optional<QDate> chooseDate(const QDate& initial) override;
    void showPayments(const QString& caption, const QList<sales::PaymentRow>& rows) override;
    std::optional<qint64> invoiceNumber(qint64 invoice) override;
    std::optional<qint64> chooseSoldInvoice(const QString& serial, const QList<sales::SoldInvoice>& rows) override;
    bool supervisorPassword() override;

    // The goods catalogue as chooser; unset: a plain list of the goods.
    std::function<std::optional<qint64>(QWidget* parent)> goodsCatalogue;
    // The client directory as chooser; unset: a plain list of the clients.
    ClientDirectoryChoice clientDirectory;

private:
    store::rules::RuleContext& m_ctx;
    access::Access& m_access;
    platform::Prompt& m_prompt;
    QWidget* m_parent;
};

} // namespace lv::app
