// Finding the invoice that sold an item: by the lot number of its sticker,
// and by its serial number (article) with the list to choose from.

#include "RulesFixture.h"
#include "TestSupport.h"

#include "sales/SoldItems.h"
#include "store/View.h"

using namespace lv;
using namespace lv::store;
using lv::test::RulesFixture;

namespace {

using Fields = std::initializer_list<std::pair<const char*, QVariant>>;

// Fixture for the sold-item searches: it puts one client, three invoices and their sold lines into
// the store, then turns the invoice list to today's invoices so that a successful search has to
// switch that filter off before it can show its invoice.
class SoldItemsTest : public RulesFixture {
protected:
    // The clock is pinned to the test day, and all three invoices are dated earlier, so the list's
    // today filter hides every one of them.
    test::ClockAt clock{test::kTestDay};

    void SetUp() override
    {
        // The base fixture's set-up runs before any record is put, because the store, the context
        // and the prompt used below come from it.
        RulesFixture::SetUp();
        // Three invoices, none of them today's: the list, switched to today's
        // invoices, shows none of them until a search switches its filter off.
        anna = put(Db::Basa, "KLIENT_", {{"NAME", QStringLiteral("Анна Петрова")}});
        // Only the first invoice gets a client, so in the serial list only its row carries a
        // client name and the second invoice's row is left blank.
        first = put(Db::RedoRazuSpider, "NAKLAD", {{"Data", QDate(2026, 6, 1)}, {"N_nakladnoi", 41}, {"Kod_Klienta", anna}});
        second = put(Db::RedoRazuSpider, "NAKLAD", {{"Data", QDate(2026, 6, 2)}, {"N_nakladnoi", 42}});
        third = put(Db::RedoRazuSpider, "NAKLAD", {{"Data", QDate(2026, 6, 3)}, {"N_nakladnoi", 43}});
        // A line of another lot comes first in the first invoice, so the sticker search has to
        // match the lot number and not just take the invoice's first line.
        line(first, {{"Name", QStringLiteral("Кабель")}, {"KodPrihoda", 502}});
        // Lot 501 is sold here and again in the second invoice; the sticker test expects this
        // earlier line, firstSold.
        firstSold = line(first, {{"Name", QStringLiteral("Дрель")}, {"KodPrihoda", 501}, {"Artikul", QStringLiteral("SN-1")}});
        // A second line with the same serial in the same invoice; the serial list must still show
        // this invoice only once, through firstSold, its first such line.
        line(first, {{"Name", QStringLiteral("Дрель, второй чехол")}, {"Artikul", QStringLiteral("SN-1")}});
        secondSold = line(second, {{"Name", QStringLiteral("Дрель")}, {"KodPrihoda", 501}, {"Artikul", QStringLiteral("SN-1")}});
        // SN-10 begins with SN-1, so the serial search for SN-1 must compare the whole serial and
        // not just its start.
        line(third, {{"Name", QStringLiteral("Пила")}, {"KodPrihoda", 503}, {"Artikul", QStringLiteral("SN-10")}});
        // A line left of an invoice that is gone sells nothing any more.
        line(999999, {{"Name", QStringLiteral("Сирота")}, {"KodPrihoda", 777}, {"Artikul", QStringLiteral("SN-1")}});

        // The today switch is set and the list refreshed before the search is built; the two
        // asserts confirm that the list starts filtered and empty.
        ctx->windows.invoiceList.today = true;
        View& n = view("Naklad");
        n.refresh();
        ASSERT_TRUE(n.filtered());
        ASSERT_TRUE(n.isEmpty());
        search = std::make_unique<sales::SoldItemSearch>(*ctx, questions);
    }

    // Appends one record with the given fields to the table through a fresh View and returns the
    // record id that the post gave it.
    qint64 put(Db db, const char* table, Fields fields)
    {
        View v(store, db, QString::fromLatin1(table));
        v.open();
        v.append();
        for (const auto& [name, value] : fields) v.setValue(QString::fromLatin1(name), value);
        v.post();
        return v.recordId();
    }
    // Puts a sales line through put, then finds it by Kod and ties it to the invoice in a second
    // edit. This relies on the id returned by put being the row's Kod, and the Kod is also what
    // the tests compare lines against.
    qint64 line(qint64 invoice, Fields fields)
    {
        const qint64 kod = put(Db::RedoRazuSpider, "RASHOD", fields);
        View v(store, Db::RedoRazuSpider, "RASHOD");
        v.open();
        v.locate("Kod", kod);
        v.edit();
        v.setValue("Kod_Nakladnoi", invoice);
        v.post();
        return kod;
    }
    // Built at the end of SetUp, so it sees the list already filtered to today.
    std::unique_ptr<sales::SoldItemSearch> search;
    // Ids kept from SetUp for comparing against search results; anna is the client's record id.
    qint64 anna = 0, first = 0, second = 0, third = 0, firstSold = 0, secondSold = 0;
};

} // namespace

// The sticker text has spaces around the number, so bySticker must trim them; lot 501 was sold in
// two invoices and the first invoice's line wins.
TEST_F(SoldItemsTest, TheStickerFindsTheFirstLineSoldFromItsLotAndSwitchesTheListFilterOff)
{
    prompt.texts = {QStringLiteral(" 501 ")};
    const std::optional<sales::SoldLine> found = search->bySticker();
    // On failure, prints every prompt that was shown, to show why nothing was found.
    ASSERT_TRUE(found.has_value()) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(*found, (sales::SoldLine{first, firstSold}));
    // Only the text entry was shown, with no message box, so a search that succeeds says nothing.
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("text|Поиск по № стикера|Введите №")});
    // The invoice is listed whatever the switches say.
    View& n = view("Naklad");
    EXPECT_FALSE(n.filtered());
    EXPECT_TRUE(n.locate("Kod", first));
}

// Whatever the answer, a search that finds nothing says why (or, for no
// answer, nothing) and leaves the list and its filter as they were.
TEST_F(SoldItemsTest, AStickerThatSoldNothingOrIsNoNumberIsSaidAndNothingMoves)
{
    const struct {
        std::optional<QString> typed;
        QString said;   // empty: nothing
    } cases[] = {
        {QStringLiteral("999"), QStringLiteral("Стикер № 999 не найден ни в одной накладной.")},
        {QStringLiteral("777"), QStringLiteral("Стикер № 777 не найден ни в одной накладной.")},   // its invoice is gone
        {QStringLiteral("abc"), QStringLiteral("«abc» — не номер стикера: введите номер цифрами.")},
        {QStringLiteral("50 1"), QStringLiteral("«50 1» — не номер стикера: введите номер цифрами.")},
        {QStringLiteral("501.5"), QStringLiteral("«501.5» — не номер стикера: введите номер цифрами.")},
        // 0 would be every line sold without a sticker.
        {QStringLiteral("0"), QStringLiteral("«0» — не номер стикера: введите номер цифрами.")},
        {QStringLiteral("-501"), QStringLiteral("«-501» — не номер стикера: введите номер цифрами.")},
        {QStringLiteral("   "), {}},
        {std::nullopt, {}},
    };
    View& n = view("Naklad");
    // With the today switch off, the refreshed list shows all three invoices; the cursor is put on
    // the third so each case can check that it did not move.
    ctx->windows.invoiceList.today = false;   // the list shows every invoice, standing on the third
    n.refresh();
    ASSERT_TRUE(n.locate("Kod", third));
    // A snapshot of the invoice rows, compared at the end to show that no case wrote to the table.
    const auto before = rows(Db::RedoRazuSpider, "NAKLAD");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.value_or(QStringLiteral("<cancel>")).toStdString());
        // Cleared for each case, so prompt.of("inform") only sees this case's messages.
        prompt.shown.clear();
        prompt.texts = {c.typed};
        EXPECT_FALSE(search->bySticker().has_value());
        // Blank entry and cancel both expect no message at all; every other case expects exactly
        // its one line.
        EXPECT_EQ(prompt.of("inform"), c.said.isEmpty() ? QStringList() : QStringList{c.said});
        // The filter is still on, whereas a search that finds something switches it off.
        EXPECT_TRUE(n.filtered());
        EXPECT_EQ(n.asInt("Kod"), third);
    }
    EXPECT_EQ(rows(Db::RedoRazuSpider, "NAKLAD"), before);
}

TEST_F(SoldItemsTest, TheSerialSearchListsOnlyTheInvoicesThatSoldItOnceEachAndGivesTheChosenOnesLine)
{
    // The EditMaskSN1 setting becomes the starting text of the serial entry, which the check on
    // prompt.initials confirms.
    settings->setText("EditMaskSN1", QStringLiteral("SN-"));
    prompt.texts = {QStringLiteral("SN-1")};
    // The scripted list answers with the second invoice, so the line returned must be the second
    // invoice's line.
    questions.soldInvoices.answer(second);
    const std::optional<sales::SoldItemSearch::SerialFound> found = search->bySerial();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(prompt.initials, QStringList{QStringLiteral("SN-")});
    // The list of invoices is shown exactly once, with the serial that was typed.
    ASSERT_EQ(questions.soldInvoices.asked().size(), 1u);
    const test::SoldInvoicesAsk& asked = questions.soldInvoices.asked().front();
    EXPECT_EQ(asked.serial, QStringLiteral("SN-1"));
    // Not "SN-10", not the orphan line; the first invoice once, by its first such line.
    ASSERT_EQ(asked.rows.size(), 2);
    EXPECT_EQ(asked.rows[0].invoice, first);
    EXPECT_EQ(asked.rows[0].line, firstSold);
    EXPECT_EQ(asked.rows[0].date, QDate(2026, 6, 1));
    // The invoice number comes into the list as text, not as a number.
    EXPECT_EQ(asked.rows[0].number, QStringLiteral("41"));
    EXPECT_EQ(asked.rows[0].client, QStringLiteral("Анна Петрова"));
    EXPECT_EQ(asked.rows[0].goods, QStringLiteral("Дрель"));
    EXPECT_EQ(asked.rows[1].invoice, second);
    // The second invoice has no client, so its client column is an empty string.
    EXPECT_EQ(asked.rows[1].client, QString());
    EXPECT_EQ(found->serial, QStringLiteral("SN-1"));
    ASSERT_TRUE(found->line.has_value());
    EXPECT_EQ(*found->line, (sales::SoldLine{second, secondSold}));
    // Picking from the list switches the invoice filter off, just as the sticker search does.
    EXPECT_FALSE(view("Naklad").filtered());
    EXPECT_TRUE(prompt.of("inform").isEmpty());
}

TEST_F(SoldItemsTest, ASerialNoInvoiceSoldIsSaidAndTheListClosedWithoutAChoiceMovesNothing)
{
    // A serial sold nowhere still gives a SerialFound, with no line: this tells "searched, found
    // nothing" apart from a cancelled entry.
    prompt.texts = {QStringLiteral("SN-404")};
    std::optional<sales::SoldItemSearch::SerialFound> found = search->bySerial();
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->line.has_value());
    EXPECT_EQ(prompt.of("inform"), QStringList{QStringLiteral("Изделие с SN «SN-404» не найдено ни в одной накладной.")});
    EXPECT_TRUE(questions.soldInvoices.asked().empty());

    // SN-10 is sold once, so the list is shown; it is then closed without a choice, which gives no
    // line, no message and a list that stays filtered.
    prompt.shown.clear();
    prompt.texts = {QStringLiteral("SN-10")};
    questions.soldInvoices.cancel();
    found = search->bySerial();
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->line.has_value());
    EXPECT_TRUE(view("Naklad").filtered());
    EXPECT_TRUE(prompt.of("inform").isEmpty());

    // A blank entry ends the search before it starts: bySerial returns no value at all.
    prompt.texts = {QStringLiteral("  ")};
    EXPECT_FALSE(search->bySerial().has_value());
}
