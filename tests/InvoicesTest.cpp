/*
 * Exercises sales::Invoices, the invoice filter builder and the list helpers against a real store
 * set up by RulesFixture. SetUp creates a seller firm and two clients with running totals, then
 * sets the invoice defaults. Every module-right query goes through checkModule, which logs the
 * module in `asked` and refuses those in `denied`. Helpers write NAKLAD headers and RASHOD lines
 * through views of their own and read fields back by key, so assertions see stored rows rather
 * than the desk views. Tests script answers through `prompt` and `questions`, then check counters
 * in system, GURNAL entries and clients' Rashod totals; two tests start peer program copies on the
 * same data directory.
 */
#include "RulesFixture.h"
#include "TestEngines.h"
#include "TestSupport.h"

#include "sales/InvoiceFilterBuilder.h"
#include "sales/Invoices.h"
#include "sales/DeskHelpers.h"
#include "store/View.h"
#include "datamodule/rules/Journal.h"
#include "datamodule/rules/RecordFilters.h"
#include "app/startup/Composition.h"
#include "store/schema/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <initializer_list>
#include <unistd.h>
#include <utility>

using namespace lv;
using namespace lv::store;
using lv::test::RulesFixture;

namespace {

using Fields = std::initializer_list<std::pair<const char*, QVariant>>;

// The exact inform text of a locked invoice; tests compare whole inform lists against it, so any
// change of wording fails them.
const QString kLocked = QStringLiteral("Текущий документ заблокирован - откройте новую накладную!");
// The inform text checkOperator shows when the invoice's Operator is not the current user.
const QString kOther = QStringLiteral("Документ введен другим оператором!");

// Fixture for every test below: each test starts with one firm, clients anna and boris, and no
// invoices, so keys and counters start from the store's first values.
class InvoicesTest : public RulesFixture {
protected:
    // A member rather than a local, so the fixed day already holds while SetUp runs; the new-year
    // test shifts it with moveTo.
    test::ClockAt clock{test::kTestDay};   // the day every date of the test falls on
    void SetUp() override
    {
        // Runs the base setup before anything here touches ctx, view(), settings or store.
        RulesFixture::SetUp();
        user = ctx->userCode();
        // Invoices are stamped with `user` and other operators are faked as user + 1, so a zero
        // user would make the owner checks meaningless.
        ASSERT_NE(user, 0);
        // Appended through the desk REKVIZ view; its key becomes the seller default below, and its
        // Kod_GruzOut of 77 is what a new invoice is expected to copy.
        View& f = view("REKVIZ");
        f.append();
        f.setValue("NAME", QStringLiteral("ООО Ромашка"));
        f.setValue("Kod_GruzOut", 77);
        f.post();
        firm = f.asInt("KOD");
        // The counter helper and the add defaults read the single system record, so it must exist
        // before any test runs.
        view("system").refresh();
        ASSERT_NE(view("system").recordId(), 0);
        // The seller and payment-type defaults that add() puts on a new invoice: Kod_Prodavca =
        // firm and Met = 3.
        settings->setNumber("SpinEditNakladKodProdavca", int(firm));
        settings->setNumber("SpinEditNakladMet", 3);
        // Starting totals that client and delete tests move sums between; with SumSkid 120, moving
        // an invoice from anna to boris gives 380 and 220.
        anna = put(Db::Basa, "KLIENT_", {{"NAME", QStringLiteral("Анна")}, {"Rashod", 500.0}});
        boris = put(Db::Basa, "KLIENT_", {{"NAME", QStringLiteral("Борис")}, {"Rashod", 100.0}});
        // Logs each module in call order, so a test can check which right an operation asks first,
        // and refuses any module in `denied`.
        ctx->checkModule = [this](int module) {
            asked << module;
            return !denied.contains(module);
        };
        // Created last, once the context has its right check and the defaults above are stored.
        invoices = std::make_unique<sales::Invoices>(*ctx, questions);
    }

    // Stores a record through a view of its own (no rules) and returns its key.
    qint64 put(Db db, const char* table, Fields fields)
    {
        // A separate View on the raw table, so the desk views' filters and positions are left
        // alone; the returned key is the one the store assigned at post.
        View v(store, db, QString::fromLatin1(table));
        v.open();
        v.append();
        for (const auto& [name, value] : fields) v.setValue(QString::fromLatin1(name), value);
        v.post();
        return v.recordId();
    }

    // An invoice of the current user dated today unless the fields say otherwise.
    qint64 invoice(Fields fields = {})
    {
        // The defaults are set before the caller's fields, so any of them can be overridden;
        // invoice({{"Operator", user + 1}}) yields another operator's invoice.
        View v(store, Db::RedoRazuSpider, "NAKLAD");
        v.open();
        v.append();
        v.setValue("Data", platform::Clock::today());
        v.setValue("Operator", user);
        v.setValue("Kod_Klienta", anna);
        for (const auto& [name, value] : fields) v.setValue(QString::fromLatin1(name), value);
        v.post();
        return v.recordId();
    }

    // Adds an invoice line tied only by Kod_Nakladnoi; client, date and the other header copies
    // stay null until a header change writes them, which later tests rely on.
    qint64 line(qint64 kod, Fields fields = {})
    {
        View v(store, Db::RedoRazuSpider, "RASHOD");
        v.open();
        v.append();
        v.setValue("Kod_Nakladnoi", kod);
        v.setValue("Name", QStringLiteral("Сок"));
        for (const auto& [name, value] : fields) v.setValue(QString::fromLatin1(name), value);
        v.post();
        return v.recordId();
    }

    // Makes `kod` the desk Naklad view's current record; refresh first so invoices written through
    // other views are visible before locate.
    void select(qint64 kod)
    {
        View& n = view("Naklad");
        n.refresh();
        ASSERT_TRUE(n.locate("Kod", kod)) << kod;
    }

    // A field of a record read by key, past every view.
    QVariant read(Db db, const char* table, qint64 key, const char* field)
    {
        // Returns the text "<missing>" when the key is absent, so a comparison with a number or
        // null fails visibly rather than matching an empty value.
        View v(store, db, QString::fromLatin1(table));
        v.open();
        // Takes the key field from the table's info instead of a fixed name, since tables here key
        // on different fields.
        const QString keyField = v.info().key;
        if (!v.locate(keyField, key)) return QStringLiteral("<missing>");
        return v.value(QString::fromLatin1(field));
    }
    QVariant head(qint64 kod, const char* field) { return read(Db::RedoRazuSpider, "NAKLAD", kod, field); }
    // A header snapshot compared before and after refused operations to prove nothing was written;
    // an absent invoice gives an empty string.
    QString image(qint64 kod)
    {
        View v(store, Db::RedoRazuSpider, "NAKLAD");
        v.open();
        return v.locate("Kod", kod) ? rules::salesHeaderImage(v) : QString();
    }

    // One field of every line of an invoice, by key.
    QVariantList lines(qint64 kod, const char* field)
    {
        // Uses the kod_naklad index restricted to exactly [kod, kod], so every line of the invoice
        // is found regardless of the desk Rashod view's filter, in index order.
        View v(store, Db::RedoRazuSpider, "RASHOD");
        v.setIndexName("kod_naklad");
        v.setRange({kod}, {kod});
        v.open();
        QVariantList out;
        for (v.first(); !v.eof(); v.next()) out << v.value(QString::fromLatin1(field));
        return out;
    }

    // Refreshes each time because operations and peer processes update the system record through
    // other views.
    qint64 counter(const char* field)
    {
        View& sys = view("system");
        sys.refresh();
        return sys.asInt(QString::fromLatin1(field));
    }

    // Journal entries as "InfoOld" texts, in order.
    QStringList journal()
    {
        // Reads GURNAL in table order; tests rely on entries appearing in the order the changes
        // were made.
        View g(store, Db::Basa, "GURNAL");
        g.open();
        QStringList out;
        for (g.first(); !g.eof(); g.next()) out << g.asString("InfoOld");
        return out;
    }

    // The manual lock works only in single-lock mode, and switching that mode toggles it, so it is
    // switched on (with an accepted password) only while it is off.
    void lockByHand(qint64 kod)
    {
        if (!invoices->singleLockEnabled()) {
            questions.passwords.answer(true);
            ASSERT_TRUE(invoices->switchSingleLock());
        }
        select(kod);
        ASSERT_TRUE(invoices->toggleManualLock(deskInvoice()));
    }

    // Keys of the current user, the seller firm and the two clients, filled in SetUp.
    qint64 user = 0, firm = 0, anna = 0, boris = 0;
    // Module numbers checkModule was asked for, in order; tests clear it to look at one operation.
    QList<int> asked;
    // Modules checkModule refuses; empty means every right is granted.
    QSet<int> denied;
    std::unique_ptr<sales::Invoices> invoices;
};

} // namespace

TEST_F(InvoicesTest, AddingAnInvoiceFillsItsDefaultsAndMakesItCurrent)
{
    // Setting Sum_User to boris's key gives new invoices a default client, so no client chooser
    // opens.
    View& sys = view("system");
    sys.edit();
    sys.setValue("Sum_User", double(boris));
    sys.post();
    // DataReal fills the shipping date, the journal is switched on to show that a default client
    // is not logged, and the list's legal switch makes the new invoice Legal.
    settings->setChecked("CheckBoxDataReal", true);
    settings->setChecked("CheckBoxGurnal", true);
    ctx->windows.invoiceList.legal = true;

    // Declining the confirmation returns false and stores nothing; the right is still checked
    // first, which is why `asked` ends up holding two entries.
    prompt.yesNo = {false};
    EXPECT_FALSE(invoices->add());
    EXPECT_EQ(count(Db::RedoRazuSpider, "NAKLAD"), 0);

    prompt.yesNo = {true};
    ASSERT_TRUE(invoices->add());
    // Each add call asks the same confirmation, once per call.
    EXPECT_EQ(prompt.of("ask"), (QStringList{"Добавить накладную?", "Добавить накладную?"}));
    EXPECT_TRUE(prompt.shown.last().startsWith("ask|Подтверждение|"));
    EXPECT_EQ(asked, (QList<int>{11, 11}));
    ASSERT_EQ(count(Db::RedoRazuSpider, "NAKLAD"), 1);
    View& n = view("Naklad");
    const QDate today = platform::Clock::today();
    EXPECT_EQ(n.asDate("Data"), today);
    EXPECT_EQ(n.asDate("DateReal"), today);
    EXPECT_EQ(n.asDate("CreateDate"), today);
    EXPECT_EQ(n.asInt("Operator"), user);
    EXPECT_EQ(n.asInt("Kod_Prodavca"), firm);
    EXPECT_EQ(n.asInt("Kod_GruzOut"), 77);
    EXPECT_EQ(n.asInt("Met"), 3);
    EXPECT_EQ(n.asInt("Kod_Klienta"), boris);
    EXPECT_TRUE(n.asBool("Legal"));
    // Payment must be stored as 0, not left null.
    EXPECT_EQ(n.asDouble("Payment"), 0);
    EXPECT_FALSE(n.isNull("Payment"));
    EXPECT_EQ(n.asDouble("KodPoruch"), 0);
    EXPECT_TRUE(journal().isEmpty());   // a default client is no client change
}

// With no Sum_User the client chooser opens; CheckBoxKodvNomerNaklad makes both the invoice number
// and N_SHET equal to the new key.
TEST_F(InvoicesTest, WithoutADefaultClientTheChoiceIsJournalledAndCancellingLeavesNoClient)
{
    settings->setChecked("CheckBoxGurnal", true);
    settings->setChecked("CheckBoxKodvNomerNaklad", true);
    questions.clients.answer(boris);

    prompt.yesNo = {true};
    ASSERT_TRUE(invoices->add());
    const qint64 first = view("Naklad").asInt("Kod");
    // The chosen client also becomes the consignee, Kod_GruzPol.
    EXPECT_EQ(head(first, "Kod_Klienta").toLongLong(), boris);
    EXPECT_EQ(head(first, "Kod_GruzPol").toLongLong(), boris);
    EXPECT_EQ(head(first, "N_nakladnoi").toLongLong(), first);
    EXPECT_EQ(head(first, "N_SHET").toLongLong(), first);
    ASSERT_EQ(journal().size(), 1);
    EXPECT_TRUE(journal().first().startsWith(QStringLiteral("Смена клиента * Код док.расх.=%1 ").arg(first)));
    EXPECT_TRUE(journal().first().contains(QStringLiteral("Клиент= *")));

    // A cancelled chooser still adds the invoice, with client 0 and no journal entry; the chooser
    // count of 2 shows it opened once per add.
    questions.clients.cancel();
    prompt.yesNo = {true};
    ASSERT_TRUE(invoices->add());
    const qint64 second = view("Naklad").asInt("Kod");
    // Keys only grow: the second invoice's key is above the first.
    EXPECT_GT(second, first);
    EXPECT_EQ(head(second, "Kod_Klienta").toLongLong(), 0);
    EXPECT_EQ(head(second, "N_nakladnoi").toLongLong(), second);
    EXPECT_EQ(journal().size(), 1);
    EXPECT_EQ(questions.clients.asked().size(), 2u);
}

TEST_F(InvoicesTest, EveryOperationFirstChecksItsModuleRight)
{
    const qint64 kod = invoice();
    line(kod);
    select(kod);
    const QString before = image(kod);
    // Both rights are refused, so whichever one an operation checks first, it must stop there.
    denied = {11, 5};
    // ScriptedPrompt throws on any question asked and ScriptedQuestions
    // fails on any chooser opened: none may be reached.
    struct Case { const char* name; std::function<bool()> run; };
    // Each case returns false on refusal; the filter builder is included because toggling its box
    // is also gated by a right.
    const Case cases[] = {
        {"add", [&] { return invoices->add(); }},
        {"remove", [&] { return invoices->remove(deskInvoice()); }},
        {"changeDate", [&] { return invoices->changeDate(deskInvoice()); }},
        {"changeClient", [&] { return invoices->changeClient(deskInvoice()); }},
        {"chooseShippingDate", [&] { return invoices->chooseShippingDate(deskInvoice()); }},
        {"shippingDateFromInvoiceDate", [&] { return invoices->shippingDateFromInvoiceDate(deskInvoice()); }},
        {"filter builder", [&] { return sales::InvoiceFilterBuilder(*ctx).toggleBox(); }},
    };
    // `asked` is cleared per case so its first element is that operation's first right check,
    // which must be a refused one.
    for (const Case& c : cases) {
        asked.clear();
        EXPECT_FALSE(c.run()) << c.name;
        ASSERT_FALSE(asked.isEmpty()) << c.name;
        EXPECT_TRUE(denied.contains(asked.first())) << c.name;
    }
    // After all refusals the header is unchanged, no row was added and no prompt of any kind was
    // shown.
    EXPECT_EQ(image(kod), before);
    EXPECT_EQ(count(Db::RedoRazuSpider, "NAKLAD"), 1);
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(InvoicesTest, AnotherUsersInvoiceRefusesTheOwnerOnlyChanges)
{
    // Legal and another operator's key: only the owner may change the date, client or status.
    const qint64 theirs = invoice({{"Operator", user + 1}, {"Legal", true}});
    line(theirs);
    select(theirs);
    EXPECT_FALSE(sales::checkOperator(*ctx, theirs));
    EXPECT_EQ(prompt.of("inform"), QStringList{kOther});

    // No chooser may open: an unscripted one fails the test.
    const QString before = image(theirs);
    using Run = bool (sales::Invoices::*)(qint64);
    // Calls each member by pointer with the invoice key, so none depends on the desk's current
    // record.
    for (Run run : {&sales::Invoices::changeDate, &sales::Invoices::changeClient, &sales::Invoices::toggleStatus}) {
        prompt.shown.clear();
        // Each refusal shows kOther once and asks nothing, so the check comes before any
        // confirmation.
        EXPECT_FALSE(((*invoices).*run)(theirs));
        EXPECT_EQ(prompt.of("inform"), QStringList{kOther});
        EXPECT_TRUE(prompt.of("ask").isEmpty());
    }
    EXPECT_EQ(image(theirs), before);
    // The single line's Legal is still null, showing toggleStatus reached no line.
    EXPECT_EQ(lines(theirs, "Legal"), QVariantList{QVariant()});

    const qint64 mine = invoice();
    select(mine);
    prompt.shown.clear();
    // On one's own invoice the check passes without any prompt.
    EXPECT_TRUE(sales::checkOperator(*ctx, mine));
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(InvoicesTest, NumbersAreDrawnInTurnAndNeverGivenTwice)
{
    // Journal on, so each number drawn through the box leaves an entry.
    settings->setChecked("CheckBoxGurnal", true);
    const qint64 a = invoice({{"Legal", true}});
    const qint64 b = invoice({{"Legal", true}});
    // An internal invoice (Legal false) with a number of its own; the box must not draw for it.
    const qint64 internal = invoice({{"Legal", false}, {"N_nakladnoi", 900}});
    line(a);
    line(a);

    select(a);
    // The text the journal entry of the number box is written under.
    ctx->operationText = QStringLiteral("Смена статуса");
    ASSERT_TRUE(invoices->enterInvoiceNumber(deskInvoice()));
    select(b);
    ASSERT_TRUE(invoices->enterInvoiceNumber(deskInvoice()));
    select(a);
    // a takes 1, b takes 2, then a again takes 3: system.N_po advances on each entry, so the older
    // number 1 is simply replaced.
    ASSERT_TRUE(invoices->enterInvoiceNumber(deskInvoice()));   // each entry into the box draws again
    EXPECT_EQ(head(a, "N_nakladnoi").toLongLong(), 3);
    EXPECT_EQ(head(b, "N_nakladnoi").toLongLong(), 2);
    // The drawn number is copied onto both of a's lines.
    EXPECT_EQ(lines(a, "N_Nakladnoi"), (QVariantList{3.0, 3.0}));
    EXPECT_EQ(counter("N_po"), 3);
    // The box journals under the text of the previous journalled change.
    ASSERT_EQ(journal().size(), 3);
    EXPECT_TRUE(journal().last().startsWith(QStringLiteral("Смена статуса * Код док.расх.=%1 ").arg(a)));

    select(internal);
    // Internal invoices draw neither kind of number, and the counters stay where they were;
    // setInvoiceNumber still takes an explicit number.
    EXPECT_FALSE(invoices->enterInvoiceNumber(deskInvoice()));
    EXPECT_FALSE(invoices->enterCertificateOrderNumber(deskInvoice()));
    EXPECT_EQ(head(internal, "N_nakladnoi").toLongLong(), 900);
    EXPECT_EQ(counter("N_po"), 3);
    EXPECT_EQ(counter("N_ScetFact"), 0);
    ASSERT_TRUE(invoices->setInvoiceNumber(deskInvoice(), 901));
    EXPECT_EQ(head(internal, "N_nakladnoi").toLongLong(), 901);

    // Tax invoice numbers for any invoice, journalled "Смена № с/ф".
    ASSERT_TRUE(invoices->enterTaxInvoiceNumber(deskInvoice()));
    // The tax invoice number is drawn for the internal invoice too, from a counter of its own,
    // starting at 1.
    EXPECT_EQ(head(internal, "N_SHET").toLongLong(), 1);
    EXPECT_TRUE(journal().last().startsWith(QStringLiteral("Смена № с/ф * ")));
    select(b);
    // The certificate order number comes from system.N_ScetFact, separate from the other two.
    ASSERT_TRUE(invoices->enterCertificateOrderNumber(deskInvoice()));
    EXPECT_EQ(head(b, "N_ScetFact").toLongLong(), 1);

    // A deleted invoice's number is not drawn again.
    prompt.yesNo = {true};
    // b is current after the select above, so b is removed; the next draw gives 4, not a reused
    // number.
    ASSERT_TRUE(invoices->remove(deskInvoice()));
    const qint64 c = invoice({{"Legal", true}});
    EXPECT_GT(c, b);
    select(c);
    ASSERT_TRUE(invoices->enterInvoiceNumber(deskInvoice()));
    EXPECT_EQ(head(c, "N_nakladnoi").toLongLong(), 4);
}

// A form about to be printed needs the invoice's number: one the invoice
// lacks is given as the number boxes give it, once, and a number it has stands.
TEST_F(InvoicesTest, APrintedFormsMissingNumberIsGivenOnceAsTheNumberBoxesGiveIt)
{
    using Kind = sales::Invoices::PrintedNumber;
    // Refusing module 5 shows that the print path does not check it; the external invoice is
    // another operator's, so ownership is not checked either.
    settings->setChecked("CheckBoxGurnal", true);
    // The print right is all it takes: neither the number right nor the
    // creating operator is asked for.
    denied.insert(5);
    const qint64 external = invoice({{"Legal", true}, {"Operator", user + 1}});
    const qint64 internal = invoice({{"Legal", false}});
    const qint64 numbered = invoice({{"Legal", true}, {"N_nakladnoi", 70}, {"N_SHET", 71}});
    line(external);
    line(external);
    line(internal);

    // An external invoice draws system.N_po onto its header and every line.
    std::optional<sales::Invoices::NumberForPrint> n = invoices->numberForPrint(external, Kind::Invoice);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->number, 1);
    EXPECT_TRUE(n->issued);
    EXPECT_EQ(head(external, "N_nakladnoi").toLongLong(), 1);
    EXPECT_EQ(lines(external, "N_Nakladnoi"), (QVariantList{1.0, 1.0}));
    EXPECT_TRUE(journal().last().startsWith(QStringLiteral("Номер при печати * Код док.расх.=%1 ").arg(external)));
    // Printed again, it keeps that number; so does an invoice numbered before.
    n = invoices->numberForPrint(external, Kind::Invoice);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->number, 1);
    EXPECT_FALSE(n->issued);
    n = invoices->numberForPrint(numbered, Kind::Invoice);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->number, 70);
    EXPECT_EQ(invoices->numberForPrint(numbered, Kind::TaxInvoice)->number, 71);
    EXPECT_EQ(counter("N_po"), 1);
    EXPECT_EQ(counter("N_SHET"), 0);

    // Every invoice, internal too, draws its tax invoice number from system.N_SHET.
    n = invoices->numberForPrint(internal, Kind::TaxInvoice);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->number, 1);
    EXPECT_EQ(head(internal, "N_SHET").toLongLong(), 1);
    EXPECT_EQ(counter("N_SHET"), 1);

    // An internal invoice takes the number the person types; cancelling
    // leaves it without one, and nothing is printed.
    questions.invoiceNumbers.cancel();
    EXPECT_FALSE(invoices->numberForPrint(internal, Kind::Invoice).has_value());
    EXPECT_EQ(head(internal, "N_nakladnoi"), QVariant());
    questions.invoiceNumbers.answer(808);
    // The typed 808 is stored on the header and its one line, `issued` is true, and N_po stays at
    // 1 because nothing was drawn.
    n = invoices->numberForPrint(internal, Kind::Invoice);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->number, 808);
    EXPECT_TRUE(n->issued);
    // The number question was opened twice, both times for the internal invoice.
    EXPECT_EQ(questions.invoiceNumbers.asked(), (std::vector<qint64>{internal, internal}));
    EXPECT_EQ(head(internal, "N_nakladnoi").toLongLong(), 808);
    EXPECT_EQ(lines(internal, "N_Nakladnoi"), QVariantList{808.0});
    EXPECT_EQ(counter("N_po"), 1);

    // A locked invoice gets no number, and says why.
    const qint64 locked = invoice({{"Legal", true}, {"KodPoruch", 3.0}});
    prompt.shown.clear();
    EXPECT_FALSE(invoices->numberForPrint(locked, Kind::Invoice).has_value());
    EXPECT_FALSE(invoices->numberForPrint(locked, Kind::TaxInvoice).has_value());
    EXPECT_EQ(prompt.of("inform").size(), 2);
    EXPECT_EQ(head(locked, "N_nakladnoi"), QVariant());
    EXPECT_EQ(counter("N_po"), 1);
    EXPECT_EQ(counter("N_SHET"), 1);
}

TEST_F(InvoicesTest, ACounterIsRaisedOnlyTogetherWithTheInvoiceThatTakesIt)
{
    const qint64 a = invoice({{"Legal", true}});
    // The desk view stands on `a` so enterInvoiceNumber(deskInvoice()) targets the record the peer
    // holds.
    select(a);
    const QString dataDir = data.path();
    // Another program copy holds the invoice in edit.
    test::Peer other([dataDir, a](test::Peer& self) {
        platform::PathMapper paths(dataDir);
        Store s{lv::test::storeEngine()};
        // Binds every database the program uses to the same mapped directories as the fixture, so
        // both copies share the same rows.
        for (Db db : {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account})
            s.bind(db, paths.map(defaultDirectory(db)));
        View n(s, Db::RedoRazuSpider, "NAKLAD");
        n.open();
        if (!n.locate("Kod", a)) return 1;
        // Holds a's header in edit, tells the test with 'E', and keeps the edit until any message
        // arrives.
        n.edit();
        self.send('E');
        self.receive();
        n.cancel();
        return 0;
    });
    ASSERT_EQ(other.receive(), 'E');
    // While the peer holds the record the draw fails with one error, N_po stays 0 and the desk
    // view is left browsing, not stuck in edit.
    EXPECT_FALSE(invoices->enterInvoiceNumber(deskInvoice()));
    EXPECT_EQ(prompt.of("error").size(), 1);
    EXPECT_EQ(counter("N_po"), 0);
    EXPECT_EQ(head(a, "N_nakladnoi"), QVariant());
    EXPECT_EQ(view("Naklad").state(), ViewState::Browse);
    // Once the peer cancels its edit, the same call succeeds and takes 1, so the failed attempt
    // used up no number.
    other.send('Q');
    EXPECT_EQ(other.wait(), 0);

    select(a);
    ASSERT_TRUE(invoices->enterInvoiceNumber(deskInvoice()));
    EXPECT_EQ(head(a, "N_nakladnoi").toLongLong(), 1);
}

TEST_F(InvoicesTest, TwoProgramCopiesNeverGiveTwoInvoicesTheSameNumber)
{
    // Draws per copy; both copies must together end with 2 * kEach distinct numbers.
    constexpr int kEach = 15;
    const qint64 mine[2] = {invoice({{"Legal", true}}), invoice({{"Legal", true}})};
    const QString dataDir = data.path();
    // Returns a peer body that numbers one invoice kEach times and writes each number to a file
    // named by its process id.
    auto numberer = [dataDir](qint64 kod) {
        return [dataDir, kod](test::Peer& self) {
            platform::PathMapper paths(dataDir);
            Store s{lv::test::storeEngine()};
            for (Db db : {Db::Fixed, Db::Basa, Db::RedoRazuSpider, Db::BuhOVR, Db::Account})
                s.bind(db, paths.map(defaultDirectory(db)));
            // Each copy gets its own settings directory, so the peers do not share setting values.
            platform::SettingsStore reg(dataDir + "/peer");
            config::Settings set(reg, "peer");
            DataModule dm(s);
            test::ScriptedPrompt pr;
            rules::RuleContext c(dm, pr, set);
            // Every right is granted, and the record rules and views are set up before Invoices is
            // built, as in the program.
            c.checkModule = [](int) { return true; };   // a user with every right
            app::Composition::bindRecordRules(c);
            dm.openAll(nullptr, nullptr);
            test::ScriptedQuestions asks;
            sales::Invoices inv(c, asks);
            // Exit code 1 means the invoice was not found; 2 means a draw failed.
            if (!dm.view(DmView::Naklad).locate("Kod", kod)) return 1;
            // 'R' says this copy is ready; it then waits for the test's go signal so both start
            // drawing at once.
            self.send('R');
            self.receive();
            QByteArray out;
            for (int i = 0; i < kEach; ++i) {
                if (!inv.enterInvoiceNumber(kod)) return 2;
                out += QByteArray::number(dm.view(DmView::Naklad).asInt("N_nakladnoi")) + ' ';
            }
            QFile f(dataDir + QStringLiteral("/numbers-%1.txt").arg(::getpid()));
            f.open(QIODevice::WriteOnly);
            f.write(out);
            return 0;
        };
    };
    // Both peers are released only after both report ready, so their draws overlap.
    test::Peer first(numberer(mine[0])), second(numberer(mine[1]));
    ASSERT_EQ(first.receive(), 'R');
    ASSERT_EQ(second.receive(), 'R');
    first.send('G');
    second.send('G');
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);
    // 30 numbers read, 30 distinct, and the counter at 30: no number was given twice or skipped.
    const QList<qint64> drawn = test::numbersWritten(dataDir, QStringLiteral("numbers-*.txt"));
    const int total = int(drawn.size());
    const QSet<qint64> seen(drawn.begin(), drawn.end());
    EXPECT_EQ(total, 2 * kEach);
    EXPECT_EQ(seen.size(), 2 * kEach);
    EXPECT_EQ(counter("N_po"), 2 * kEach);
    EXPECT_NE(head(mine[0], "N_nakladnoi"), head(mine[1], "N_nakladnoi"));
}

TEST_F(InvoicesTest, TheManualLockNeverTakesOrOverwritesACommissionsKey)
{
    // A commission owned by the firm; its key must differ from the manual lock value.
    const qint64 commission = put(Db::RedoRazuSpider, "PORUCH", {{"Kod_Prodavca", double(firm)}});
    ASSERT_EQ(commission, 1);   // the key the old manual lock value collided with
    const qint64 inCommission = invoice({{"KodPoruch", double(commission)}});
    const qint64 free = invoice();

    // Disabled until the password is given; a wrong one keeps it disabled.
    select(free);
    // Refused while single-lock mode is off, and a wrong password leaves it off; KodPoruch stays
    // 0.
    EXPECT_FALSE(invoices->toggleManualLock(deskInvoice()));
    questions.passwords.answer(false);
    EXPECT_FALSE(invoices->switchSingleLock());
    EXPECT_FALSE(invoices->toggleManualLock(deskInvoice()));
    EXPECT_EQ(head(free, "KodPoruch").toDouble(), 0);

    lockByHand(free);
    // The manual lock writes kManualLock into KodPoruch; lockOf reads it back as Manual.
    EXPECT_EQ(head(free, "KodPoruch").toDouble(), double(sales::kManualLock));
    select(free);
    EXPECT_EQ(sales::lockOf(view("Naklad")), sales::InvoiceLock::Manual);
    EXPECT_EQ(sales::lockText(view("Naklad")), QStringLiteral("Код поручения [1]"));

    // Commission 1 holds its own invoice only, not the manually locked one.
    EXPECT_EQ(count(Db::RedoRazuSpider, "NAKLAD", QStringLiteral("KodPoruch = %1").arg(commission)), 1);
    EXPECT_EQ(head(inCommission, "KodPoruch").toDouble(), double(commission));

    select(inCommission);
    EXPECT_EQ(sales::lockOf(view("Naklad")), sales::InvoiceLock::Commission);
    // An invoice held by a real commission cannot be toggled, and its KodPoruch stays the
    // commission's key.
    EXPECT_FALSE(invoices->toggleManualLock(deskInvoice()));
    EXPECT_EQ(head(inCommission, "KodPoruch").toDouble(), double(commission));

    select(free);
    // Toggling a manual lock again clears KodPoruch to 0.
    ASSERT_TRUE(invoices->toggleManualLock(deskInvoice()));   // unlocks
    EXPECT_EQ(head(free, "KodPoruch").toDouble(), 0);
    EXPECT_FALSE(invoices->switchSingleLock());  // "x" disables without a question
}

TEST_F(InvoicesTest, ThePeriodLockLocksFreeInvoicesOfThePeriodAndLeavesCommissionsAlone)
{
    // Bounds are inclusive: invoices dated on `from` and on `to` are both locked.
    const QDate from(2007, 3, 1), to(2007, 3, 31);
    const qint64 free1 = invoice({{"Data", from}});
    const qint64 free2 = invoice({{"Data", to}, {"Operator", user + 1}});
    const qint64 commissioned = invoice({{"Data", QDate(2007, 3, 10)}, {"KodPoruch", 5.0}});
    const qint64 manual = invoice({{"Data", QDate(2007, 3, 11)}, {"KodPoruch", double(sales::kManualLock)}});
    const qint64 before = invoice({{"Data", QDate(2007, 2, 28)}});
    const qint64 after = invoice({{"Data", QDate(2007, 4, 1)}});
    // The list shows today's invoices only: the lock works by date all the same.
    sales::applyListSwitches(*ctx, {.legal = false, .today = true, .byOperator = true});
    sales::InvoiceFilterBuilder builder(*ctx);
    builder.setExpression(QStringLiteral("Kod = %1").arg(after));
    ASSERT_TRUE(builder.apply());

    // -1 means the period lock is not enabled; once the password is accepted it returns how many
    // invoices it locked.
    EXPECT_EQ(invoices->lockPeriod(from, to), -1);   // not enabled
    questions.passwords.answer(true);
    ASSERT_TRUE(invoices->switchPeriodLock());
    // 2 = free1 and free2 (another operator's too); the commission keeps 5, the manual one is not
    // counted again, and the dates outside stay 0.
    EXPECT_EQ(invoices->lockPeriod(from, to), 2);
    EXPECT_EQ(head(free1, "KodPoruch").toDouble(), double(sales::kManualLock));
    EXPECT_EQ(head(free2, "KodPoruch").toDouble(), double(sales::kManualLock));
    EXPECT_EQ(head(commissioned, "KodPoruch").toDouble(), 5);
    EXPECT_EQ(head(manual, "KodPoruch").toDouble(), double(sales::kManualLock));
    EXPECT_EQ(head(before, "KodPoruch").toDouble(), 0);
    EXPECT_EQ(head(after, "KodPoruch").toDouble(), 0);
    // The list keeps its switches and filter.
    EXPECT_TRUE(sales::listSwitches(*ctx).today);
    EXPECT_EQ(view("Naklad").filter(), QStringLiteral("Kod = %1").arg(after));
}

TEST_F(InvoicesTest, ALockedInvoiceRefusesEveryHeaderChange)
{
    settings->setChecked("CheckBoxGurnal", true);
    const qint64 manual = invoice({{"Legal", true}});
    lockByHand(manual);
    // Locked by a commission value, next to the manually locked one.
    const qint64 commissioned = invoice({{"Legal", true}, {"KodPoruch", 3.0}});
    // No chooser may open: an unscripted one fails the test.
    struct Case { const char* name; std::function<bool()> run; };
    // Every header change, number entry included; none may ask or open a chooser before refusing.
    const Case cases[] = {
        {"remove", [&] { return invoices->remove(deskInvoice()); }},
        {"changeDate", [&] { return invoices->changeDate(deskInvoice()); }},
        {"changeClient", [&] { return invoices->changeClient(deskInvoice()); }},
        {"changeSeller", [&] { return invoices->changeSeller(deskInvoice(), firm + 1); }},
        {"changePaymentType", [&] { return invoices->changePaymentType(deskInvoice(), 7); }},
        {"chooseShippingDate", [&] { return invoices->chooseShippingDate(deskInvoice()); }},
        {"shippingDateFromInvoiceDate", [&] { return invoices->shippingDateFromInvoiceDate(deskInvoice()); }},
        {"toggleStatus", [&] { return invoices->toggleStatus(deskInvoice()); }},
        {"enterInvoiceNumber", [&] { return invoices->enterInvoiceNumber(deskInvoice()); }},
        {"setInvoiceNumber", [&] { return invoices->setInvoiceNumber(deskInvoice(), 5); }},
        {"enterTaxInvoiceNumber", [&] { return invoices->enterTaxInvoiceNumber(deskInvoice()); }},
        {"enterCertificateOrderNumber", [&] { return invoices->enterCertificateOrderNumber(deskInvoice()); }},
    };
    for (qint64 kod : {manual, commissioned}) {
        const QString before = image(kod);
        for (const Case& c : cases) {
            // Selected anew for each case, so a refusal cannot move the desk to another record.
            select(kod);
            prompt.shown.clear();
            EXPECT_FALSE(c.run()) << c.name << " on " << kod;
            // Each refusal shows exactly one inform, kLocked.
            EXPECT_EQ(prompt.of("inform"), QStringList{kLocked}) << c.name;
        }
        EXPECT_EQ(image(kod), before);
    }
    // No counter moved and, with the journal on, nothing was logged; the manual lock from
    // lockByHand leaves no entry.
    EXPECT_EQ(counter("N_po"), 0);
    EXPECT_EQ(counter("N_SHET"), 0);
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(InvoicesTest, DeletingCountsLinesAndPaymentsByKeyAndTakesTheNotesAlong)
{
    // With the client total switch on, deleting an invoice subtracts its SumSkid from the client's
    // Rashod.
    settings->setChecked("CheckBoxNakladSumKlient", true);
    // Lines the line view's own filter hides still hold the invoice.
    const qint64 withLines = invoice({{"SumSkid", 50.0}});
    line(withLines, {{"Kod_Tovar1", 42}});
    put(Db::RedoRazuSpider, "HISTORYP", {{"KOD_SHETA", double(withLines)}, {"SUM", 10.0}});
    select(withLines);
    // The desk line view hides the line, yet removal counts lines by key and refuses with the
    // goods message.
    view("Rashod").setFiltered(true);
    ASSERT_TRUE(view("Rashod").isEmpty());
    prompt.yesNo = {true};
    EXPECT_FALSE(invoices->remove(deskInvoice()));
    EXPECT_EQ(prompt.of("inform"), QStringList{"В документе имеется товар!"});
    // This invoice also has a payment, but only the goods message appears, so lines are checked
    // before payments.
    EXPECT_EQ(head(withLines, "Kod").toLongLong(), withLines);

    // Payments: listed with their total, nothing deleted.
    const qint64 paid = invoice({{"Payment", 150.5}});
    put(Db::RedoRazuSpider, "HISTORYP",
        {{"KOD_SHETA", double(paid)}, {"SUM", 100.0}, {"DATA", QDate(2007, 3, 5)}, {"PS", QStringLiteral(" аванс ")}});
    put(Db::RedoRazuSpider, "HISTORYP", {{"KOD_SHETA", double(paid)}, {"SUM", 50.5}, {"DATA", QDate(2007, 3, 6)}});
    select(paid);
    prompt.yesNo = {true};
    EXPECT_FALSE(invoices->remove(deskInvoice()));
    // Payments are shown in one list, captioned, with nothing deleted and the invoice kept.
    ASSERT_EQ(questions.paymentsShown.size(), 1u);
    EXPECT_EQ(questions.paymentsShown[0].caption, QStringLiteral("Удалите сначала оплаты по накладной"));
    const QList<sales::PaymentRow>& rows = questions.paymentsShown[0].rows;
    ASSERT_EQ(rows.size(), 3);
    // Rows show dates as dd.MM.yyyy, sums with a comma decimal and without trailing zeros, and
    // notes trimmed; the last row is the total.
    EXPECT_EQ(rows[0].date, QStringLiteral("05.03.2007"));
    EXPECT_EQ(rows[0].sum, QStringLiteral("100"));
    EXPECT_EQ(rows[0].note, QStringLiteral("аванс"));
    EXPECT_EQ(rows[1].sum, QStringLiteral("50,5"));
    EXPECT_EQ(rows[2].date, QStringLiteral("ИТОГО"));
    EXPECT_EQ(rows[2].sum, QStringLiteral("150,5"));
    EXPECT_EQ(rows[2].note, QStringLiteral("150,5 по расчету в документе"));
    EXPECT_EQ(count(Db::RedoRazuSpider, "NAKLAD", QStringLiteral("Kod = %1").arg(paid)), 1);

    // A free invoice goes with every note of its own; the client's total loses its sum.
    const qint64 gone = invoice({{"SumSkid", 200.0}});
    const qint64 kept = invoice();
    // Two notes for the invoice being deleted and one for another, to check that only its own go.
    for (qint64 k : {gone, gone, kept}) put(Db::RedoRazuSpider, "PS", {{"kod_shet", double(k)}, {"ps", QStringLiteral("примечание")}});
    select(gone);
    // A declined confirmation keeps the invoice.
    prompt.yesNo = {false};
    EXPECT_FALSE(invoices->remove(deskInvoice()));
    EXPECT_EQ(count(Db::RedoRazuSpider, "NAKLAD", QStringLiteral("Kod = %1").arg(gone)), 1);
    prompt.yesNo = {true};
    ASSERT_TRUE(invoices->remove(deskInvoice()));
    EXPECT_EQ(count(Db::RedoRazuSpider, "NAKLAD", QStringLiteral("Kod = %1").arg(gone)), 0);
    EXPECT_EQ(count(Db::RedoRazuSpider, "PS", QStringLiteral("kod_shet = %1").arg(gone)), 0);
    EXPECT_EQ(count(Db::RedoRazuSpider, "PS", QStringLiteral("kod_shet = %1").arg(kept)), 1);
    // anna's total drops by the SumSkid of 200: 500 - 200 = 300.
    EXPECT_EQ(read(Db::Basa, "KLIENT_", anna, "Rashod").toDouble(), 300);
}

TEST_F(InvoicesTest, HeaderChangesReachEveryLineByKeyAndAreJournalled)
{
    settings->setChecked("CheckBoxGurnal", true);
    settings->setChecked("CheckBoxNakladSumKlient", true);
    // Internal, so toggleStatus later makes it Legal; SumSkid 120 is moved between client totals.
    const qint64 kod = invoice({{"SumSkid", 120.0}, {"Legal", false}});
    line(kod, {{"Kod_Tovar1", 1}});
    line(kod, {{"Kod_Tovar1", 2}});
    // A payment and a production batch tied to the invoice by key; header changes must reach them
    // too.
    const qint64 pay = put(Db::RedoRazuSpider, "HISTORYP", {{"KOD_SHETA", double(kod)}, {"KOD_PLAT", double(anna)}, {"SUM", 20.0}});
    const qint64 batch = put(Db::RedoRazuSpider, "PRODCUST", {{"Nakladnaj", double(kod)}, {"NAME", QStringLiteral("Сок")}});
    const qint64 elsewhere = invoice();
    // A line of another invoice, to check that no change spills onto it.
    const qint64 foreignLine = line(elsewhere);
    select(kod);
    // Hides the invoice's lines from the window; changes must still reach them by key.
    view("Rashod").setFiltered(true);   // hides both lines from the window

    const QDate date(2006, 12, 31);
    questions.dates.answer(date);
    prompt.yesNo = {true};
    ASSERT_TRUE(invoices->changeDate(deskInvoice()));
    // The calendar opens on the invoice's current date, today's here.
    EXPECT_EQ(questions.dates.asked(), std::vector<QDate>{platform::Clock::today()});   // the calendar opens on the invoice's date
    EXPECT_EQ(prompt.of("ask"), QStringList{"Изменить дату документа ?"});
    EXPECT_EQ(head(kod, "Data").toDate(), date);
    EXPECT_EQ(lines(kod, "Data"), (QVariantList{date, date}));
    // The production batch takes the new date as well as the lines.
    EXPECT_EQ(read(Db::RedoRazuSpider, "PRODCUST", batch, "Data").toDate(), date);

    questions.clients.answer(boris);
    select(kod);
    ASSERT_TRUE(invoices->changeClient(deskInvoice()));
    EXPECT_EQ(head(kod, "Kod_Klienta").toLongLong(), boris);
    EXPECT_EQ(head(kod, "Kod_GruzPol").toLongLong(), boris);
    // The new client reaches both lines and the payment's payer; totals move 120: anna 500 to 380,
    // boris 100 to 220.
    EXPECT_EQ(lines(kod, "Kod_klienta"), (QVariantList{double(boris), double(boris)}));
    EXPECT_EQ(read(Db::RedoRazuSpider, "HISTORYP", pay, "KOD_PLAT").toLongLong(), boris);
    EXPECT_EQ(read(Db::Basa, "KLIENT_", anna, "Rashod").toDouble(), 380);
    EXPECT_EQ(read(Db::Basa, "KLIENT_", boris, "Rashod").toDouble(), 220);

    select(kod);
    ASSERT_TRUE(invoices->toggleStatus(deskInvoice()));
    EXPECT_TRUE(head(kod, "Legal").toBool());
    EXPECT_EQ(lines(kod, "Legal"), (QVariantList{true, true}));

    const qint64 other = put(Db::Basa, "REKVIZ", {{"NAME", QStringLiteral("Фирма 2")}, {"Kod_GruzOut", 88}});
    select(kod);
    // The seller's own Kod_GruzOut of 88 replaces the header's, and both lines take the new
    // seller.
    ASSERT_TRUE(invoices->changeSeller(deskInvoice(), other));
    EXPECT_EQ(head(kod, "Kod_Prodavca").toLongLong(), other);
    EXPECT_EQ(head(kod, "Kod_GruzOut").toLongLong(), 88);
    EXPECT_EQ(lines(kod, "Kod_Prodavca"), (QVariantList{double(other), double(other)}));

    select(kod);
    ASSERT_TRUE(invoices->changePaymentType(deskInvoice(), 2));
    EXPECT_EQ(lines(kod, "Met"), (QVariantList{2.0, 2.0}));

    select(kod);
    // The shipping date becomes the new invoice date, 2006-12-31, with an inform saying so.
    ASSERT_TRUE(invoices->shippingDateFromInvoiceDate(deskInvoice()));
    EXPECT_EQ(head(kod, "DateReal").toDate(), date);
    EXPECT_EQ(prompt.of("inform").last(), QStringLiteral("Вы поменяли дату реализации=дате выписки!"));

    // The journal names each change; the payment type reuses the text before it.
    QStringList ops;
    // Takes the text before the first " * " of each entry; six changes produce four entries.
    for (const QString& entry : journal()) ops << entry.section(QStringLiteral(" * "), 0, 0);
    EXPECT_EQ(ops, (QStringList{"Изменить дату документа", "Смена клиента", "Смена статуса", "Смена статуса"}));
    // Nothing of another invoice moved.
    EXPECT_EQ(read(Db::RedoRazuSpider, "RASHOD", foreignLine, "Kod_klienta"), QVariant());
    EXPECT_EQ(read(Db::RedoRazuSpider, "RASHOD", foreignLine, "Data"), QVariant());
}

TEST_F(InvoicesTest, ClientAndSellerChangesRefuseProductionAndGoodsSentElsewhere)
{
    settings->setChecked("CheckBoxNakladSumKlient", true);
    // The client directory never opens: the refusals come first.
    struct Case { const char* name; bool produced; bool sent; QString clientMessage; QString sellerMessage; };
    // A production batch with Met_Raznoski refuses a client change but allows a seller change;
    // goods moved on from the second line refuse both.
    const Case cases[] = {
        {"produced", true, false, "Данная накладная задействована в производстве изменения недопустимы!", {}},
        {"sent", false, true, "Товар разнесен на другие склады -\rДля возврата верните товар с других складов!",
         "Товар разнесен на другие склады -\rДля возврата верните товар с других складов\rи произведите корректировку продавца!"},
    };
    for (const Case& c : cases) {
        const qint64 kod = invoice({{"SumSkid", 10.0}});
        line(kod);
        // The line the goods went from is not the first line, so the check must look at every line
        // by key.
        const qint64 second = line(kod);   // not the grid's current line
        if (c.produced) put(Db::RedoRazuSpider, "PRODCUST", {{"Nakladnaj", double(kod)}, {"Met_Raznoski", true}});
        if (c.sent) put(Db::RedoRazuSpider, "SKLAD_R", {{"KodPrihoda", double(second)}, {"Move_", true}});
        select(kod);
        const QString before = image(kod);
        prompt.shown.clear();
        EXPECT_FALSE(invoices->changeClient(deskInvoice())) << c.name;
        EXPECT_EQ(prompt.of("inform"), QStringList{c.clientMessage}) << c.name;
        prompt.shown.clear();
        const bool seller = invoices->changeSeller(deskInvoice(), firm + 1);
        if (c.sellerMessage.isEmpty()) {
            EXPECT_TRUE(seller) << c.name;
        } else {
            EXPECT_FALSE(seller) << c.name;
            EXPECT_EQ(prompt.of("inform"), QStringList{c.sellerMessage}) << c.name;
            // The refused seller change leaves the header as it was.
            EXPECT_EQ(image(kod), before) << c.name;
        }
        EXPECT_EQ(head(kod, "Kod_Klienta").toLongLong(), anna) << c.name;
    }
    // No client change went through, so anna's total is still 500.
    EXPECT_EQ(read(Db::Basa, "KLIENT_", anna, "Rashod").toDouble(), 500);
}

TEST_F(InvoicesTest, TheFilterBuilderRefusesMalformedAndHostileTextAndKeepsThePreviousFilter)
{
    const qint64 a = invoice({{"Kod_Klienta", double(anna)}, {"Data", QDate(2002, 1, 15)}});
    const qint64 b = invoice({{"Kod_Klienta", double(boris)}});
    sales::InvoiceFilterBuilder builder(*ctx);
    // Toggling the box checks right 5 only.
    ASSERT_TRUE(builder.toggleBox());
    EXPECT_EQ(asked, QList<int>{5});
    auto listed = [&] {
        View& n = view("Naklad");
        n.refresh();
        QList<qint64> out;
        for (n.first(); !n.eof(); n.next()) out << n.asInt("Kod");
        return out;
    };

    // Off: a refused text leaves the list unfiltered and the builder off.
    builder.setExpression(QStringLiteral("1=1; DROP TABLE NAKLAD"));
    EXPECT_FALSE(builder.toggleActive());
    EXPECT_EQ(builder.caption(), QStringLiteral("[фильтр на расход выкл.]"));
    EXPECT_EQ(view("Naklad").filter(), QString());
    EXPECT_EQ(listed(), (QList<qint64>{a, b}));

    // Composed from the lists and buttons.
    builder.chooseReady(QStringLiteral("Kod_Klienta="));
    builder.appendField(QStringLiteral("no_such_field"));
    builder.setExpression(builder.expression() + QString::number(boris));
    builder.pressButton(QStringLiteral("Or"));
    builder.appendField(QStringLiteral("kod"));
    builder.pressButton(QStringLiteral("="));
    builder.pressButton(QStringLiteral("DELETE"));
    builder.setExpression(builder.expression() + QStringLiteral(" 0"));
    EXPECT_EQ(builder.expression(), QStringLiteral("Kod_Klienta=%1 Or Kod = 0").arg(boris));
    ASSERT_TRUE(builder.toggleActive());
    EXPECT_EQ(builder.caption(), QStringLiteral("[фильтр на расход вкл.]"));
    // The filter that every refused text below must leave in place.
    const QString good = view("Naklad").filter();
    EXPECT_EQ(listed(), QList<qint64>{b});

    // Statement chaining, comments, subqueries, unknown names, unbalanced parentheses, empty text,
    // an embedded NUL and 300-deep nesting, each to be refused on its own.
    const QString hostile[] = {
        QStringLiteral("1=1; DROP TABLE NAKLAD"),
        QStringLiteral("Kod_Klienta = 'x' OR 1=1 --"),
        QStringLiteral("Kod_Klienta = 1; DELETE FROM NAKLAD"),
        QStringLiteral("Kod_Klienta = 1 OR 1=1"),
        QStringLiteral("Kod_Klienta = 1 /* */"),
        QStringLiteral("Kod_Klienta IN (1, 2)"),
        QStringLiteral("Kod_Klienta = (SELECT Kod FROM USER)"),
        QStringLiteral("Kod_Klienta = 1 UNION SELECT * FROM USER"),
        QStringLiteral("Kod_Klienta = Kod_Klienta + 1"),
        QStringLiteral("[Kod_Klienta] = 1 OR [sqlite_master] = 1"),
        QStringLiteral("Kod_Klienta = 'x'"),
        QStringLiteral("Data >= 'завтра'"),
        QStringLiteral("NoSuchField = 1"),
        QStringLiteral("Клиент = 1"),
        QStringLiteral("(Kod_Klienta = 1"),
        QStringLiteral("Kod_Klienta = 1)"),
        QStringLiteral("((Kod_Klienta = 1) and (Kod = 2)"),
        QStringLiteral("Kod_Klienta = 1 OR"),
        QStringLiteral("Not"),
        QStringLiteral("Kod_Klienta = 'abc"),
        QStringLiteral("1=1"),
        QStringLiteral(""),
        QStringLiteral("Kod_Klienta = 1 ") + QChar(0),
        QString(300, QLatin1Char('(')) + QStringLiteral("Kod = 1") + QString(300, QLatin1Char(')')),
    };
    const int nakladRows = count(Db::RedoRazuSpider, "NAKLAD");
    for (const QString& text : hostile) {
        prompt.shown.clear();
        builder.setExpression(text);
        // Each refusal shows one error with the filter message, keeps the previous filter and
        // leaves the builder on.
        EXPECT_FALSE(builder.apply()) << text.toStdString();
        const QStringList errors = prompt.of("error");
        ASSERT_EQ(errors.size(), 1) << text.toStdString();
        EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Ошибка в выражении фильтра"))) << errors.first().toStdString();
        EXPECT_EQ(view("Naklad").filter(), good) << text.toStdString();
        EXPECT_TRUE(builder.active());
    }
    EXPECT_EQ(listed(), QList<qint64>{b});
    // Neither NAKLAD nor USER lost a row.
    EXPECT_EQ(count(Db::RedoRazuSpider, "NAKLAD"), nakladRows);
    EXPECT_EQ(count(Db::Account, "USER"), 1);

    // A ready date range works; switching off clears text and filter.
    builder.chooseReady(QStringLiteral("Data>='01.01.02' and Data<='31.01.02'"));
    ASSERT_TRUE(builder.apply());
    EXPECT_EQ(listed(), QList<qint64>{a});
    // Switching off clears both the expression and the list's filter.
    EXPECT_FALSE(builder.toggleActive());
    EXPECT_EQ(builder.expression(), QString());
    EXPECT_EQ(view("Naklad").filter(), QString());
    EXPECT_EQ(listed(), (QList<qint64>{a, b}));
}

TEST_F(InvoicesTest, TheFilterBuilderTakesLongChainsAndRefusesOversizedOnes)
{
    const qint64 a = invoice();
    const qint64 b = invoice();
    const qint64 c = invoice();
    sales::InvoiceFilterBuilder builder(*ctx);
    auto listed = [&] {
        View& n = view("Naklad");
        n.refresh();
        QList<qint64> out;
        for (n.first(); !n.eof(); n.next()) out << n.asInt("Kod");
        return out;
    };
    auto codes = [](int n, qint64 among) {
        QStringList terms;
        // Term n/2 names `among`; the others name keys from 1000000 up, which the listed result
        // shows match none of the three.
        for (int i = 0; i < n; ++i) terms << QStringLiteral("Kod = %1").arg(i == n / 2 ? among : 1000000 + i);
        return terms.join(QStringLiteral(" Or "));
    };

    // A few thousand terms are a filter like any other.
    builder.setExpression(codes(3000, b) + QStringLiteral(" Or Kod = %1").arg(c));
    ASSERT_TRUE(builder.apply());
    const QString good = view("Naklad").filter();
    EXPECT_EQ(listed(), (QList<qint64>{b, c}));

    // About 40,000 are refused with the parser's message; the list keeps its filter.
    prompt.shown.clear();
    // 40000 terms are refused with the filter error, and the previous filter and list stay.
    builder.setExpression(codes(40000, a));
    EXPECT_FALSE(builder.apply());
    const QStringList errors = prompt.of("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Ошибка в выражении фильтра"))) << errors.first().toStdString();
    EXPECT_EQ(view("Naklad").filter(), good);
    EXPECT_EQ(listed(), (QList<qint64>{b, c}));
}

// The list's "today" is the program's clock: an invoice added in the last
// second of a year is dated and listed on that day; at the first second of
// the next, the list shows only what is added from then on.
TEST_F(InvoicesTest, TodaysListFollowsTheClockOverNewYear)
{
    View& sys = view("system");
    sys.edit();
    // A default client keeps add() from opening the client chooser.
    sys.setValue("Sum_User", double(boris));
    sys.post();
    // Empty switches mean today's invoices of the current user only.
    sales::applyListSwitches(*ctx, {});   // today's, own
    auto listed = [&] {
        View& n = view("Naklad");
        n.refresh();
        QList<qint64> out;
        for (n.first(); !n.eof(); n.next()) out << n.asInt("Kod");
        return out;
    };
    // Adds through the confirmation and returns the key the desk view moved to.
    auto add = [&] {
        prompt.yesNo = {true};
        EXPECT_TRUE(invoices->add()) << prompt.shown.join('\n').toStdString();
        return view("Naklad").asInt("Kod");
    };

    // One second before midnight: the invoice and its creation date take 2026-12-31, and it is
    // listed as today's.
    clock.moveTo(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    const qint64 lastOfYear = add();
    EXPECT_EQ(head(lastOfYear, "Data").toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(head(lastOfYear, "CreateDate").toDate(), QDate(2026, 12, 31));
    EXPECT_EQ(listed(), QList<qint64>{lastOfYear});

    clock.moveTo(QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    // At midnight the same list, refreshed, shows nothing, because "today" is read from the clock
    // again.
    EXPECT_EQ(listed(), QList<qint64>{});   // yesterday's is no longer today's
    const qint64 firstOfYear = add();
    EXPECT_EQ(head(firstOfYear, "Data").toDate(), QDate(2027, 1, 1));
    EXPECT_EQ(listed(), QList<qint64>{firstOfYear});
}

TEST_F(InvoicesTest, ListSwitchesSearchesAndLayout)
{
    const qint64 old = invoice({{"Data", QDate(2007, 3, 5)}, {"N_nakladnoi", 17}, {"SumSkid", 99.5}});
    const qint64 todays = invoice({{"Legal", true}});
    // Default switches: the `listed` lambda here does not refresh, so it shows what the switches
    // leave.
    sales::applyListSwitches(*ctx, {});
    auto listed = [&] {
        View& n = view("Naklad");
        QList<qint64> out;
        for (n.first(); !n.eof(); n.next()) out << n.asInt("Kod");
        return out;
    };
    EXPECT_EQ(listed(), QList<qint64>{todays});   // default: today's, own
    sales::setListFiltered(*ctx, false);
    // Turning the filter off moves the current record to the last row, `todays`.
    EXPECT_EQ(view("Naklad").asInt("Kod"), todays);   // off moves to the last
    EXPECT_EQ(listed(), (QList<qint64>{old, todays}));
    sales::setListFiltered(*ctx, true);
    // Today switched off: the current user's invoices of every date are listed.
    sales::applyListSwitches(*ctx, {.legal = false, .today = false, .byOperator = true});
    EXPECT_EQ(listed(), (QList<qint64>{old, todays}));

    struct Case { sales::InvoiceSearch search; QString text; qint64 expected; };
    // Whitespace, empty or non-numeric text leaves the current record where it is; totals use a
    // comma decimal and dates dd.MM.yyyy.
    const Case cases[] = {
        {sales::InvoiceSearch::Code, "  ", todays},   // empty: stays where it is
        {sales::InvoiceSearch::Number, "17", old},
        {sales::InvoiceSearch::Code, "", old},
        {sales::InvoiceSearch::Code, "abc", old},
        {sales::InvoiceSearch::Code, QString::number(todays), todays},
        {sales::InvoiceSearch::Total, "99,5", old},
        {sales::InvoiceSearch::Date, platform::Clock::today().toString("dd.MM.yyyy"), todays},
        {sales::InvoiceSearch::Date, "05.03.2007", old},
    };
    // Starts on the last row, `todays`, so the first, blank search proves it stays put.
    view("Naklad").last();
    for (const Case& c : cases) {
        sales::findInvoice(*ctx, c.search, c.text);
        EXPECT_EQ(view("Naklad").asInt("Kod"), c.expected) << c.text.toStdString();
    }

    sales::ListLayout l = sales::ListLayout::Lines;
    QStringList captions;
    // Three layouts in a cycle: the fourth caption repeats the first.
    for (int i = 0; i < 4; ++i, l = sales::nextLayout(l)) captions << sales::layoutCaption(l);
    EXPECT_EQ(captions, (QStringList{"Н/[Р]", "[Н]/Р", "[Н/Р]", "Н/[Р]"}));
}

// A caller without a window names the invoice; the list stands on another
// and stays there, while the named one changes where it is stored.
TEST_F(InvoicesTest, AnInvoiceNamedByCodeIsChangedWhereItIsStoredAndTheListStaysWhereItStands)
{
    settings->setChecked("CheckBoxGurnal", true);
    settings->setChecked("CheckBoxNakladSumKlient", true);
    // Named by key while the desk shows `shown`; SumSkid 120 moves between client totals as in the
    // desk test.
    const qint64 kod = invoice({{"SumSkid", 120.0}, {"Legal", false}});
    line(kod);
    line(kod);
    const qint64 empty = invoice();
    const qint64 shown = invoice({{"Legal", false}});
    const QString shownBefore = image(shown);
    select(shown);

    const QDate date(2006, 12, 31);
    questions.dates.answer(date);
    prompt.yesNo = {true};
    // The calendar opens on the named invoice's date, not the desk's.
    ASSERT_TRUE(invoices->changeDate(kod)) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(questions.dates.asked(), std::vector<QDate>{platform::Clock::today()});   // the named invoice's date
    EXPECT_EQ(head(kod, "Data").toDate(), date);
    EXPECT_EQ(lines(kod, "Data"), (QVariantList{date, date}));

    questions.clients.answer(boris);
    ASSERT_TRUE(invoices->changeClient(kod)) << prompt.shown.join('\n').toStdString();
    EXPECT_EQ(head(kod, "Kod_Klienta").toLongLong(), boris);
    EXPECT_EQ(lines(kod, "Kod_klienta"), (QVariantList{double(boris), double(boris)}));
    EXPECT_EQ(read(Db::Basa, "KLIENT_", anna, "Rashod").toDouble(), 380);
    EXPECT_EQ(read(Db::Basa, "KLIENT_", boris, "Rashod").toDouble(), 220);

    // Status reaches the named invoice's lines too.
    ASSERT_TRUE(invoices->toggleStatus(kod));
    EXPECT_TRUE(head(kod, "Legal").toBool());
    EXPECT_EQ(lines(kod, "Legal"), (QVariantList{true, true}));
    // Changed through a view of its own, the header is journalled all the same.
    QStringList ops;
    for (const QString& entry : journal()) ops << entry.section(QStringLiteral(" * "), 0, 0);
    // Three changes through the invoice's own view, three entries.
    EXPECT_EQ(ops, (QStringList{"Изменить дату документа", "Смена клиента", "Смена статуса"}));

    prompt.yesNo = {true};
    // An invoice with no lines or payments, removed by key.
    ASSERT_TRUE(invoices->remove(empty));
    EXPECT_EQ(count(Db::RedoRazuSpider, "NAKLAD", QStringLiteral("Kod = %1").arg(empty)), 0);

    // The list never moved, and its invoice is as it was.
    EXPECT_EQ(view("Naklad").asInt("Kod"), shown);
    EXPECT_EQ(image(shown), shownBefore);
}

// The number operations check right 5 and the operator rule themselves,
// whichever window calls them; a refusal changes nothing.
TEST_F(InvoicesTest, NumberChangesCheckTheirRightAndTheOperatorThemselves)
{
    const qint64 mine = invoice({{"Legal", true}});
    const qint64 theirs = invoice({{"Operator", user + 1}, {"Legal", true}});
    struct Case {
        const char* name;
        std::function<bool(qint64)> run;
    };
    // Each takes the invoice key directly, so no desk selection is involved.
    const std::vector<Case> cases{
        {"enterInvoiceNumber", [&](qint64 k) { return invoices->enterInvoiceNumber(k); }},
        {"setInvoiceNumber", [&](qint64 k) { return invoices->setInvoiceNumber(k, 4242); }},
        {"enterTaxInvoiceNumber", [&](qint64 k) { return invoices->enterTaxInvoiceNumber(k); }},
        {"enterCertificateOrderNumber", [&](qint64 k) { return invoices->enterCertificateOrderNumber(k); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A whole-table snapshot, so any write to any header shows up.
        const auto before = rows(Db::RedoRazuSpider, "NAKLAD");
        // Right 5 refused on one's own invoice, then granted on another's: both must fail and
        // leave the table as it was.
        denied = {5};
        EXPECT_FALSE(c.run(mine));
        denied = {};
        EXPECT_FALSE(c.run(theirs));
        EXPECT_EQ(rows(Db::RedoRazuSpider, "NAKLAD"), before);
        // With the right, on one's own invoice, the number changes.
        EXPECT_TRUE(c.run(mine)) << prompt.shown.join('\n').toStdString();
        EXPECT_NE(rows(Db::RedoRazuSpider, "NAKLAD"), before);
    }
}
