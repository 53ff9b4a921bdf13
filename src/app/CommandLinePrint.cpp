#include "app/CommandLinePrint.h"

#include "app/ConsolePrompt.h"
#include "app/startup/Session.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "platform/PathMapper.h"
#include "platform/Prompt.h"
#include "platform/WholeFile.h"
#include "print/FormNumbers.h"
#include "print/InvoiceForms.h"
#include "report/Render.h"
#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "sales/SalesQuestions.h"


#include <optional>

namespace lv::app {

namespace {

// Printing without a window has nobody to type a number or choose
// anything: the one question printing can ask (the number of an internal
// invoice that has none) is answered by saying so.
class NobodyToAsk : public sales::SalesQuestions {
public:
    explicit NobodyToAsk(QTextStream& out) : m_out(out) {}
    std::optional<qint64> invoiceNumber(qint64 invoice) override
    {
        m_out << QStringLiteral("У внутренней накладной %1 нет номера: введите его в окне программы "
                                "(поле «№наклад.») и напечатайте снова.")
                     .arg(invoice)
              << Qt::endl;
        return std::nullopt;
    }
    std::optional<qint64> chooseGoods() override { return std::nullopt; }
    std::optional<sales::LotQuantity> lotQuantity(const sales::LotQuantityAsk&) override { return std::nullopt; }
    std::optional<double> productQuantity(const sales::ProductQuantityAsk&) override { return std::nullopt; }
    std::optional<sales::SaleEvent> editSaleEvent(qint64, const sales::SaleEvent&) override { return std::nullopt; }
    std::optional<qint64> chooseClient(qint64) override { return std::nullopt; }
    std::optional<QDate> chooseDate(const QDate&) override { return std::nullopt; }
    void showPayments(const QString&, const QList<sales::PaymentRow>&) override {}
    std::optional<qint64> chooseSoldInvoice(const QString&, const QList<sales::SoldInvoice>&) override { return std::nullopt; }
    bool supervisorPassword() override { return false; }

private:
    QTextStream& m_out;
};

} // namespace

QStringList printableForms()
{
    QStringList out;
    for (const print::InvoiceForm& f : print::invoiceForms())
        if (*f.name)
            out << QStringLiteral("%1 — %2%3").arg(QString::fromUtf8(f.name), QString::fromUtf8(f.caption),
                                                   f.prepare ? QString() : QStringLiteral(" (в следующей версии)"));
    return out;
}

int printFromCommandLine(const QStringList& args, const platform::PathMapper& paths, QTextStream& input, QTextStream& errors)
{
    const QString formName = argumentAfter(args, QStringLiteral("--print"));
    const QString invoiceText = argumentAfter(args, QStringLiteral("--invoice"));
    const QString file = argumentAfter(args, QStringLiteral("--pdf"));
    const QString user = argumentAfter(args, QStringLiteral("--user"));
    bool invoiceOk = false;
    const qint64 invoice = invoiceText.toLongLong(&invoiceOk);
    if (formName.isEmpty() || !invoiceOk || file.isEmpty() || user.isEmpty()) {
        errors << QStringLiteral("Использование: laventa --print ФОРМА --invoice КОД --pdf ФАЙЛ --user ИМЯ [--point N] [--force]; "
                                 "пароль читается из первой строки стандартного ввода.")
               << Qt::endl;
        return kPrintUsage;
    }
    const print::InvoiceForm* form = print::formByName(formName);
    if (!form) {
        errors << QStringLiteral("Неизвестная форма «%1». Формы: %2").arg(formName, printableForms().join(QStringLiteral("; ")))
               << Qt::endl;
        return kPrintUsage;
    }
    if (!form->prepare) {
        errors << QStringLiteral("Печать формы «%1» будет доступна в следующей версии программы.").arg(QString::fromUtf8(form->caption))
               << Qt::endl;
        return kFormNotBuilt;
    }
    // The file is written whole or not at all, never through a link, and an
    // existing one is replaced only when asked for.
    const platform::ExistingFile existing = existingFileChoice(args);
    if (refusedFile(file, existing, errors)) return kPrintFailed;
    const int point = pointArgument(args);
    const QString password = input.readLine();
    ConsolePrompt prompt(errors);
    // The numbers given to the invoice are said after what became of the file.
    QStringList given;
    auto sayGiven = [&] {
        for (const QString& text : given) errors << text << Qt::endl;
    };
    try {
        std::unique_ptr<Session> session = openSession(paths.dataFolder(), point, user, password, prompt);
        store::rules::RuleContext& ctx = session->rules();
        if (!print::admitInvoiceForm(ctx, *form)) {
            if (!prompt.said) errors << QStringLiteral("Нет права на печать формы «%1».").arg(QString::fromUtf8(form->caption)) << Qt::endl;
            return kPrintRefused;
        }
        // The form shows the totals as the lines give them now.
        if (!sales::recalculateInvoice(ctx, invoice, sales::Recalc::BeforePrint)) {
            if (!prompt.said) errors << QStringLiteral("Накладная с кодом %1 не найдена").arg(invoice) << Qt::endl;
            return kPrintFailed;
        }
        // The PDF carries the numbers the form shows; those given now are said.
        NobodyToAsk nobody(errors);
        sales::Invoices invoices(ctx, nobody);
        if (!print::giveNumbers(*form, ctx, invoices, invoice, [&given](const QString& text) { given << text; })) {
            sayGiven();
            return kPrintFailed;
        }
        // A script has no window: the print controls stand at their defaults.
        std::optional<print::PreparedForm> prepared = form->prepare(ctx, invoice, print::PrintOptions{});
        if (!prepared) {
            sayGiven();
            return kPrintFailed;
        }
        report::renderToPdf(prepared->reports, file, existing);
    } catch (const platform::Error& e) {
        errors << e.message() << Qt::endl;
        sayGiven();
        return kPrintFailed;
    }
    sayGiven();
    return kPrinted;
}

} // namespace lv::app
