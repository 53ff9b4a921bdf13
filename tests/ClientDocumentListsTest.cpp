// "Оборот в приходе" and "Оборот в расходе": one client's receipts and
// invoices of a period with what was paid and what is owed, on the small
// shop worked by hand.

#include "DemoSession.h"
#include "PdfText.h"
#include "ScriptedPrompt.h"
#include "SmallShop.h"
#include "TestSupport.h"

#include "app/startup/Session.h"
#include "report/Render.h"
#include "reports/ClientDocumentLists.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lv::reports {
namespace {

namespace shop = test::smallshop;

class ClientDocumentListsTest : public ::testing::Test {
protected:
    test::ClockAt clock{QDate(2026, 6, 4)};
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        codes = shop::fill(*session);
    }
    QString printed(const char* name, qint64 client)
    {
        const ReportEntry* entry = reportByName(QString::fromUtf8(name));
        EXPECT_NE(entry, nullptr);
        if (!entry) return {};
        std::optional<print::PreparedForm> form =
            runReport(session->rules(), *entry, {.from = shop::kDay1, .to = shop::kDay3, .client = client});
        EXPECT_TRUE(form);
        if (!form) return {};
        const QString file = data.filePath(QStringLiteral("list.pdf"));
        report::renderToPdf(form->reports, file);
        return test::pdfPages(file).join(QString());
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    shop::Codes codes;
};

// The last line's three amounts (sum, paid, owed) of a printed list.
QStringList totals(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QStringList words = it->simplified().split(QLatin1Char(' '));
        if (words.size() >= 3 && words.last().contains(QLatin1Char('.'))) return words.mid(words.size() - 3);
    }
    return {};
}

TEST_F(ClientDocumentListsTest, TheClientsInvoicesAndReceiptsWithWhatIsOwed)
{
    // Vetrov over D1..D3: the invoice I5 of 400 paid 120 (his 40 of D3 pays I2, an invoice
    // of before the period); the receipt R3 of 300 paid 150 + 100.
    const QString invoices = printed(clientDocumentList::kInvoices, codes.vetrov);
    EXPECT_TRUE(invoices.contains(QStringLiteral("Оборот в расходе: ") + shop::kVetrovName)) << invoices.toStdString();
    EXPECT_EQ(totals(invoices), (QStringList{"400.00", "120.00", "280.00"})) << invoices.toStdString();
    const QString receipts = printed(clientDocumentList::kReceipts, codes.vetrov);
    EXPECT_TRUE(receipts.contains(QStringLiteral("Оборот в приходе: ") + shop::kVetrovName)) << receipts.toStdString();
    EXPECT_EQ(totals(receipts), (QStringList{"300.00", "250.00", "50.00"})) << receipts.toStdString();
}

TEST_F(ClientDocumentListsTest, AnUnknownClientIsSaidAndNothingPrinted)
{
    const ReportEntry* entry = reportByName(QString::fromUtf8(clientDocumentList::kInvoices));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(runReport(session->rules(), *entry, {.from = shop::kDay1, .to = shop::kDay3, .client = 987654}));
    EXPECT_EQ(prompt.of(QStringLiteral("inform")), QStringList{QStringLiteral("Клиент с кодом 987654 не найден")});
}

} // namespace
} // namespace lv::reports
