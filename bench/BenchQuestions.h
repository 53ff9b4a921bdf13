#pragma once
// The sales questions of the benchmarks: the lot quantity dialog answers 1
// in the price group it opened with; any other question stops the run with
// an error, as a benchmark that asks it measures something else.

#include "sales/SalesQuestions.h"
#include "store/StoreError.h"

namespace lv::bench {

class BenchQuestions : public sales::SalesQuestions {
public:
    std::optional<sales::LotQuantity> lotQuantity(const sales::LotQuantityAsk& a) override
    {
        return sales::LotQuantity{1, 0, a.priceNumber};
    }
    std::optional<qint64> chooseGoods() override { unexpected("chooseGoods"); }
    std::optional<double> productQuantity(const sales::ProductQuantityAsk&) override { unexpected("productQuantity"); }
    std::optional<sales::SaleEvent> editSaleEvent(qint64, const sales::SaleEvent&) override { unexpected("editSaleEvent"); }
    std::optional<qint64> chooseClient(qint64) override { unexpected("chooseClient"); }
    std::optional<QDate> chooseDate(const QDate&) override { unexpected("chooseDate"); }
    void showPayments(const QString&, const QList<sales::PaymentRow>&) override { unexpected("showPayments"); }
    std::optional<qint64> invoiceNumber(qint64) override { unexpected("invoiceNumber"); }
    std::optional<qint64> chooseSoldInvoice(const QString&, const QList<sales::SoldInvoice>&) override { unexpected("chooseSoldInvoice"); }
    bool supervisorPassword() override { unexpected("supervisorPassword"); }

private:
    [[noreturn]] static void unexpected(const char* question)
    {
        throw store::StoreError(QStringLiteral("bench: unexpected question %1").arg(QLatin1String(question)));
    }
};

} // namespace lv::bench
