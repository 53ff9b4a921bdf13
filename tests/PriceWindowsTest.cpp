// The discount window and the invoice note window over an invoice of the
// demo shop: a discount typed in the window reprices the lines, the note is
// kept when the window is left, and pictures of both.

#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "BareCommandHost.h"

#include "sales/Invoices.h"
#include "sales/LotList.h"
#include "sales/ui/SalesCommands.h"
#include "store/StoredRow.h"
#include "sales/ui/DeskQuestions.h"
#include "sales/ui/DiscountWindow.h"
#include "sales/ui/InvoiceNoteWindow.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lv;
namespace keys = store::keys;

namespace {

// Each test gets a fresh demo shop in its own temporary folder. Members are destroyed in reverse
// order of declaration, so `invoices` goes before `questions`, which it holds by reference, and
// `session` goes before `data`.
class PriceWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt);
        // An invoice of the administrator with lines whose goods allow discounts.
        store::View lines(session->store(), keys::Rashod::table.db, keys::Rashod::table);
        lines.open();
        // The loop stops at the first line whose Naklad row belongs to the current user and has
        // `KodPoruch` of zero or less. A fresh Naklad view is opened for each line it checks.
        for (lines.first(); !lines.eof() && !invoice; lines.next()) {
            store::View n(session->store(), keys::Naklad::table.db, keys::Naklad::table);
            n.open();
            if (n.locate(keys::Naklad::Kod, lines.asInt(keys::Rashod::Kod_Nakladnoi)) &&
                n.asInt(keys::Naklad::Operator) == ctx().userCode() && n.asDouble(keys::Naklad::KodPoruch) <= 0)
                invoice = n.asInt(keys::Naklad::Kod);
        }
        // A fatal assertion here ends `SetUp`, and gtest then skips the test body.
        ASSERT_NE(invoice, 0) << "the demo shop has an invoice of the administrator with lines";
        // The data module's Naklad view is taken off its filter and refreshed, so the `locate`
        // below can reach the chosen invoice whatever the filter would have hidden.
        store::View& n = session->dataModule().viewNamed(QStringLiteral("Naklad"));
        n.setFiltered(false);
        n.refresh();
        ASSERT_TRUE(n.locate(keys::Naklad::Kod, invoice));
        // `questions` must be built before `invoices`, because `Invoices` is handed a reference to
        // it.
        questions = std::make_unique<app::DeskQuestions>(ctx(), session->access(), prompt, nullptr);
        invoices = std::make_unique<sales::Invoices>(ctx(), *questions);
    }

    store::rules::RuleContext& ctx() { return session->rules(); }

    // Each line's CenaSkid and Cena_Prodagi, by line code.
    std::map<qint64, std::pair<double, double>> prices()
    {
        // Only lines whose `Kod_Nakladnoi` is the fixture's invoice are kept. `first` is the
        // stored `CenaSkid` and `second` is `Cena_Prodagi`.
        std::map<qint64, std::pair<double, double>> out;
        store::View lines(session->store(), keys::Rashod::table.db, keys::Rashod::table);
        lines.open();
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.asInt(keys::Rashod::Kod_Nakladnoi) == invoice)
                out[lines.asInt(keys::Rashod::Kod)] = {lines.asDouble(keys::Rashod::CenaSkid), lines.asDouble(keys::Rashod::Cena_Prodagi)};
        return out;
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::DeskQuestions> questions;
    std::unique_ptr<sales::Invoices> invoices;
    // Zero means no invoice was found, which `SetUp` asserts against.
    qint64 invoice = 0;
};

TEST_F(PriceWindowsTest, APercentTypedInTheDiscountWindowRepricesEveryLineWhoseGoodsAllowIt)
{
    // Every goods item allows discounts here.
    store::View goods(session->store(), keys::Tovar::table.db, keys::Tovar::table);
    // Setting `Check` on every Tovar row makes every line of the invoice eligible for the
    // discount.
    goods.open();
    for (goods.first(); !goods.eof(); goods.next()) {
        goods.edit();
        goods.setValue(keys::Tovar::Check, true);
        goods.post();
    }
    app::DiscountWindow w(ctx(), invoice);
    // With the mark-up box unchecked, the window offers a discount.
    EXPECT_EQ(w.markupBox()->text(), QStringLiteral("Скидка"));
    w.valueBox()->setText(QStringLiteral("10"));
    w.apply();
    // The expected price is 90% of `Cena_Prodagi`, rounded to two decimals. For example, 123.45 ×
    // 90 = 11110.5, which rounds to 11111, giving 111.11. The tolerance just exceeds half a
    // hundredth.
    for (const auto& [line, p] : prices()) EXPECT_NEAR(p.first, std::round(p.second * 90) / 100, 0.0051) << line;
    // Applying must not raise any prompt; anything that was shown is printed on failure.
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();
    w.markupBox()->setChecked(true);
    EXPECT_EQ(w.markupBox()->text(), QStringLiteral("Наценка"));
}

TEST_F(PriceWindowsTest, TheNoteTypedIsKeptWhenTheWindowIsLeft)
{
    {
        // The scope destroys the window before the Ps table is read. `reject` leaves the window as
        // a cancel would, yet the typed note must still be stored.
        app::InvoiceNoteWindow w(ctx(), *invoices, invoice);
        w.noteBox()->setPlainText(QStringLiteral("Доставка до склада покупателя"));
        w.reject();
    }
    store::View notes(session->store(), keys::Ps::table.db, keys::Ps::table);
    notes.open();
    ASSERT_TRUE(notes.locate(keys::Ps::kod_shet, invoice));
    EXPECT_EQ(notes.asString(keys::Ps::ps), QStringLiteral("Доставка до склада покупателя"));
}

TEST_F(PriceWindowsTest, Shots)
{
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    // Pictures are taken only when the variable names a folder.
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS not set";
    QDir().mkpath(folder);
    app::DiscountWindow discount(ctx(), invoice);
    app::InvoiceNoteWindow note(ctx(), *invoices, invoice);
    for (auto [w, file] : {std::pair<QWidget*, const char*>{&discount, "discounts.png"}, {&note, "invoice-note.png"}}) {
        w->show();
        // Processing events lets the shown window lay itself out and paint before `grab` renders
        // it.
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(folder + QLatin1Char('/') + QLatin1String(file)));
        w->hide();
    }
}

TEST_F(PriceWindowsTest, RecalculationOfSalesFromTheMenuDatesEveryLineOfTheListedInvoicesAsItsInvoice)
{
    // A line dated apart from its invoice.
    store::View lines(session->store(), keys::Rashod::table.db, keys::Rashod::table);
    lines.open();
    // This takes the first line of the invoice and moves its date to 2001-01-01, apart from its
    // header's date.
    ASSERT_TRUE(lines.locate(keys::Rashod::Kod_Nakladnoi, invoice));
    const qint64 line = lines.asInt(keys::Rashod::Kod);
    lines.edit();
    lines.setValue(keys::Rashod::Data, QDate(2001, 1, 1));
    lines.post();
    test::BareCommandHost host;
    sales::LotList lots(ctx());
    // `SalesCommands` registers its commands on the bare host by menu path. The lambda hands it
    // the lot list created here.
    app::SalesCommands commands(host, ctx(), session->access(), prompt, [&]() -> sales::LotList& { return lots; });
    host.commands.value(QStringLiteral("Сервис|Управление Базой Данных|Пересчет расхода"))();
    // Both rows are read back from the store after the command, by their codes.
    const store::StoredRow header(session->store(), keys::Naklad::table.db, keys::Naklad::table, invoice);
    const store::StoredRow stored(session->store(), keys::Rashod::table.db, keys::Rashod::table, line);
    EXPECT_EQ(stored.asDate(keys::Rashod::Data), header.asDate(keys::Naklad::Data));
    // Only prompts of kind "error" fail the test; other messages may be shown.
    EXPECT_TRUE(prompt.of(QStringLiteral("error")).isEmpty()) << prompt.shown.join(QLatin1Char('\n')).toStdString();
}

} // namespace

