// Every command checks its own rights: run directly, as any window, key or
// script might run it, by a user without one of the rights it needs, it is
// refused naming that module, asks nothing, opens nothing and writes
// nothing. The main window's commands take their rights from the command
// catalogue; the receipt window's and the catalogue window's commands, and
// the operations behind the printed lists, certificates and pictures, from
// the tables below.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "RightsFixture.h"
#include "ScriptedPrompt.h"
#include "ScriptedQuestions.h"

#include "access/UserChange.h"
#include "app/startup/Session.h"
#include "datamodule/JournalBrowse.h"
#include "ScriptedFirmQuestions.h"
#include "firm/ChartOfAccounts.h"
#include "firm/FirmDetails.h"
#include "firm/FirmRights.h"
#include "firm/ui/FirmCommands.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "money/ui/MoneyCommands.h"
#include "print/InvoiceForms.h"
#include "sales/Invoices.h"
#include "print/PeriodForms.h"
#include "print/ReceiptForms.h"
#include "print/ui/DocumentPrintCommands.h"
#include "print/ui/PrintCommands.h"
#include "receipts/ui/ReceiptCommands.h"
#include "sales/CommandCatalogue.h"
#include "sales/LotList.h"
#include "sales/ui/SalesCommands.h"
#include "stock/CatalogueReports.h"
#include "stock/Certificates.h"
#include "stock/GoodsPictures.h"
#include "stock/ui/CatalogueCommands.h"
#include "stock/ui/ReferenceBookCommands.h"
#include "store/Store.h"
#include "store/View.h"

#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using lv::store::DmView;
using namespace lv;

namespace {

// Converts a UTF-8 string_view to a QString using its explicit length, so the view need not end in
// a null character.
QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The rights each handler's catalogue entries name, over every place it stands.
QMap<QString, std::set<int>> catalogueRights()
{
    // Maps each handler name to every right its catalogue entries ask for. Each CommandDef adds
    // module and module2, and 0 means no right. A handler standing in several entries collects all
    // their rights, and the set keeps each right once. For example, entries {h, 5, 0} and {h, 7,
    // 5} give h → {5, 7}. A handler whose entries name only zeros gets no key.
    QMap<QString, std::set<int>> rights;
    for (const sales::CommandDef& d : sales::commandCatalogue())
        for (int m : {d.module, d.module2})
            if (m != 0) rights[qs(d.handler)].insert(m);
    // Returned by value; the caller adds the invoice forms' rights to this map.
    return rights;
}

using test::firstCode;

} // namespace

// Every subsystem attaches its commands to one host, as the main window
// composes them; each command that stands in the catalogue with a right is
// run without it.
TEST(CommandRights, EveryCommandOfEverySubsystemRefusesAUserWithoutItsRightAndWritesNothing)
{
    // The demo shop opens in a temporary folder, which is removed with the test, so one run's
    // writes never reach another.
    QTemporaryDir data;
    // The same prompt is given to the session and to the refusals below, so the messages a refusal
    // shows are recorded in one place.
    test::ScriptedPrompt prompt;
    // The session supplies the rules, access and paths that every subsystem below shares.
    auto session = test::openDemoShop(data.path(), prompt);
    store::rules::RuleContext& rules = session->rules();
    sales::LotList lots(rules);
    // The bare host only collects what each subsystem attaches; host.commands maps handler names
    // to the actions run below.
    test::BareCommandHost host;
    test::ScriptedReceiptQuestions receiptQuestions;
    test::ScriptedMaintenanceQuestions maintenanceQuestions;
    // The lambda returns lots by reference, so lots must outlive sales; both live until the test
    // ends.
    app::SalesCommands sales(host, rules, session->access(), prompt, [&]() -> sales::LotList& { return lots; });
    app::ReferenceBookCommands books(host, rules);
    app::FirmCommands firmCommands(host, app::FirmSetup{.rules = rules, .openBook = {}, .pictureFolder = data.path()});
    app::PrintCommands printing(host, rules, sales.questions());
    app::DocumentPrintCommands documentPrinting(host, rules);
    app::MoneyCommands money(host, rules, session->access());
    app::MaintenanceCommands maintenance(host, rules, maintenanceQuestions);
    // Every subsystem attaches to the same host. The receipts and catalogue commands get the
    // reference books and a program path, as they would in the program.
    app::CatalogueCommands catalogue(host, rules, books, nullptr, QStringLiteral("/opt/laventa/laventa"));
    app::ReceiptCommands receipts(host, app::ReceiptSetup{.rules = rules,
                                                          .paths = session->paths(),
                                                          .questions = receiptQuestions,
                                                          .openBook = {},
                                                          .registry = nullptr,
                                                          .programPath = QStringLiteral("/opt/laventa/laventa")});
    // The money commands and the printed forms act on the invoice the list stands on.
    store::View& invoices = session->dataModule().view(DmView::Naklad);
    // The view is opened only if the session has not already opened it.
    if (!invoices.isOpen()) invoices.open();
    // An empty invoice list would let the money and form commands stop for lack of an invoice, so
    // it would no longer be the right that stopped them.
    ASSERT_FALSE(invoices.isEmpty());

    // The printed forms' commands need their form's right as well: a layout
    // the settings choose (the wide invoice) stands in no menu but still
    // needs it. Any other command outside the catalogue needs no right.
    QMap<QString, std::set<int>> rights = catalogueRights();
    // `*form.handler` tests the first character, so forms with an empty handler are skipped, as
    // are forms with no positive right. A form whose handler is also in the catalogue adds its
    // right to the catalogue's set for that handler.
    for (const print::InvoiceForm& form : print::invoiceForms())
        if (*form.handler && form.right > 0) rights[QString::fromLatin1(form.handler)].insert(form.right);
    // The only attached command expected to have neither a catalogue entry nor a form right.
    const QStringList outsideTheMenus = {QStringLiteral("ArchiveAtExit")};
    // Each expectRefused call below runs its action with the given right withheld and checks the
    // refusal, with nothing asked or written.
    test::Refusals refusals(*session, prompt);
    for (auto it = host.commands.cbegin(); it != host.commands.cend(); ++it) {
        // The UTF-8 bytes are held in a named QByteArray, so the string_view built from them stays
        // valid while findCommand runs.
        const QByteArray id = it.key().toUtf8();
        // A command found in the catalogue passes this check even when its entries name only
        // zeros. In that case rights has no key for it, and the loop at the next step runs
        // nothing.
        if (!sales::findCommand(std::string_view(id.constData(), size_t(id.size()))) && !rights.contains(it.key())) {
            EXPECT_TRUE(outsideTheMenus.contains(it.key())) << it.key().toStdString() << " stands in no menu";
            continue;
        }
        // The command runs once per right it needs, so a command needing two rights must refuse
        // when either one is missing.
        for (int module : rights.value(it.key())) refusals.expectRefused(it.key(), module, it.value());
    }
    // The subsystems attached their guarded commands: the desk's, the money's,
    // the printed forms', the books', maintenance's and the receipts'.
    for (const char* handler : {"ButtonAddClick", "N149Click", "N54Click", "N131Click", "N137Click", "Сервис|Справочники|Ед.Изм.",
                                "Сервис|Управление Базой Данных|Архив", "N34Click", "Сервис|Купюры", "N222Click",
                                "Сервис|Справочники|Реквизиты фирмы", "Сервис|Справочники|Расчетные счета фирмы"}) {
        // Spot checks for each subsystem. If a subsystem attached nothing, the loop above would
        // pass without testing it; here each named handler must be attached and must carry at
        // least one right.
        const QString h = QString::fromUtf8(handler);
        // Both conditions must hold: a handler that is attached but needs no right fails here too.
        EXPECT_TRUE(host.commands.contains(h) && !rights.value(h).empty()) << handler;
    }
    // A refused command asks for no password; the scripted questions record every question they
    // are asked.
    EXPECT_TRUE(receiptQuestions.passwords.asked().empty());
    EXPECT_TRUE(maintenanceQuestions.passwords.asked().empty());
}

// The operations behind the printed lists, the invoice forms, the
// certificates, the pictures and the catalogue's reports, called directly:
// none leans on a window to check its right.
TEST(CommandRights, ThePrintedListsCertificatesAndPicturesRefuseByThemselves)
{
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    auto session = test::openDemoShop(data.path(), prompt);
    store::rules::RuleContext& ctx = session->rules();
    // Codes of the first records in the receipt, invoice, receipt-line and goods tables. These
    // give each operation below a real target, so a failure can come only from the withheld right.
    const qint64 receipt = firstCode(*session, store::Db::RedoRazuSpider, "DOK");
    const qint64 invoice = firstCode(*session, store::Db::RedoRazuSpider, "NAKLAD");
    const qint64 line = firstCode(*session, store::Db::RedoRazuSpider, "DETAIL");
    const qint64 goods = firstCode(*session, store::Db::Basa, "TOVAR");
    ASSERT_TRUE(receipt > 0 && invoice > 0 && line > 0 && goods > 0);
    // The goods view is placed on that record, because the operations that use the current goods
    // name read it from here.
    store::View& tovar = ctx.dm.view(DmView::Tovar);
    if (!tovar.isOpen()) tovar.open();
    ASSERT_TRUE(tovar.locate("Kod", goods));
    // The certificate's owner is found from the receipt line; without an owner the certificate
    // cases would have nothing to act on.
    const std::optional<stock::CertificateTarget> target = stock::resolveCertificateOwner(ctx, stock::CertificateOwner::receiptLine(line));
    ASSERT_TRUE(target.has_value());
    store::View& pictures = ctx.dm.view(DmView::pictovar);
    if (!pictures.isOpen()) pictures.open();
    store::View& certificates = ctx.dm.view(DmView::Sertif);
    // The certificates view is narrowed to the target's certificates before takeCertificate is
    // given that view.
    stock::showCertificatesOf(certificates, *target);
    const stock::CertificateRow certificate{.goods = goods, .name = QStringLiteral("Росстандарт"), .num = QStringLiteral("РОСС RU.1")};
    // A real 4×3 PNG is written, so picture and logo loading has a readable file and could succeed
    // if the right were given.
    const QString picture = data.filePath(QStringLiteral("goods.png"));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    // The dates span a wide range, so the movement reports would find the goods' demo movements.
    const QDate from(2000, 1, 1), to(2100, 1, 1);

    // A case pairs a label with the right to withhold and an action whose true result means the
    // operation did its work. Each action must return false while its right is withheld.
    struct Case {
        QString what;   // the operation and what it would write
        int right;
        std::function<bool()> act;
    };
    // Cases are gathered first and run later under one Refusals object; the captured locals stay
    // alive until then.
    std::vector<Case> cases;
    // Each receipt list kind has its own right, given by receiptListRight. The kind is captured by
    // value because the loop variable changes.
    for (print::ReceiptList kind : {print::ReceiptList::ControlList, print::ReceiptList::BySale, print::ReceiptList::AllPoints,
                                    print::ReceiptList::OnePoint, print::ReceiptList::Sales})
        cases.push_back({QStringLiteral("receipt list %1, a printout").arg(int(kind)), print::receiptListRight(kind),
                         [&, kind] { return print::receiptList(ctx, receipt, kind, 1).has_value(); }});
    cases.push_back({QStringLiteral("receipt journal, a printout"), print::kReceiptJournalRight,
                     [&] { return print::receiptJournal(ctx).has_value(); }});
    cases.push_back({QStringLiteral("goods received, a printout"), print::kReceivedGoodsRight,
                     [&] { return print::goodsMovements(ctx, goods, print::Movement::Received, from, to).has_value(); }});
    cases.push_back({QStringLiteral("goods sold, a printout"), print::kSoldGoodsRight,
                     [&] { return print::goodsMovements(ctx, goods, print::Movement::Sold, from, to).has_value(); }});
    // A refused form asks nothing: an unscripted question fails the test.
    test::ScriptedQuestions questions;
    // The invoices object takes the scripted questions, so a form that asked anything before
    // refusing would fail the test.
    sales::Invoices invoices(ctx, questions);
    // Only forms that need a right and have a prepare step are tried. The form is captured by
    // pointer to its entry in invoiceForms().
    for (const print::InvoiceForm& form : print::invoiceForms())
        if (form.right > 0 && form.prepare)
            cases.push_back({QStringLiteral("invoice form %1, the invoice's totals and numbers").arg(QString::fromUtf8(form.caption)),
                             form.right, [&ctx, &invoices, invoice, f = &form] {
                                 return print::prepareInvoiceForm(ctx, *f, invoice, {}, invoices).has_value();
                             }});
    // The certificate, picture and name operations report success as a bool or through done, which
    // the refusal must leave false.
    cases.push_back({QStringLiteral("take a certificate, SERTIF"), stock::kCertificatesRight,
                     [&] { return stock::takeCertificate(ctx, certificates, *target, certificate); }});
    cases.push_back({QStringLiteral("load a picture, PICTOVAR"), stock::kPicturesRight, [&] { return stock::loadPictureFile(ctx, picture); }});
    cases.push_back({QStringLiteral("the current name into the picture, PICTOVAR"), stock::kPicturesRight,
                     [&] { return stock::loadCurrentName(ctx).done; }});
    cases.push_back({QStringLiteral("every name into the pictures, PICTOVAR"), stock::kPicturesRight,
                     [&] { return stock::loadAllNames(ctx).done; }});
    // Reports with no right are skipped, since they have nothing to refuse.
    for (const stock::CatalogueReport& r : stock::catalogueReports())
        if (r.right > 0)
            cases.push_back({QStringLiteral("catalogue report %1, a printout").arg(QString::fromUtf8(r.caption)), r.right, [&ctx, report = &r] {
                                 // printCatalogueReport returns no result, so this action always
                                 // returns false. Its refusal is judged only by the checks
                                 // expectRefused makes.
                                 stock::printCatalogueReport(ctx, *report);
                                 return false;
                             }});

    // The chart of accounts' changes and the firm's details, asking nothing
    // (the scripted questions have no answers) and writing nothing.
    test::ScriptedFirmQuestions firmQuestions;
    // The chart and the details share firmQuestions. Because it has no answers, any question asked
    // before a refusal shows up in the checks at the end.
    firm::ChartOfAccounts chart(ctx, firmQuestions);
    firm::FirmDetails details(ctx, firmQuestions);
    // The firm details operations act on the session's firm, whose code must be positive for them
    // to have a target.
    const qint64 firmCode = ctx.firmCode();
    ASSERT_GT(firmCode, 0);
    // One existing account code serves the add-sub-account, edit, remove, recode and
    // delete-with-descendants cases.
    const QString sixty = QStringLiteral("60");
    cases.push_back({QStringLiteral("new account, accplan"), firm::kChartRight, [&] { return chart.addAccount({}).has_value(); }});
    cases.push_back({QStringLiteral("new sub-account, accplan"), firm::kChartRight, [&] { return chart.addSubAccount(sixty).has_value(); }});
    cases.push_back({QStringLiteral("edit an account, accplan"), firm::kChartRight, [&] { return chart.edit(sixty).has_value(); }});
    cases.push_back({QStringLiteral("delete an account, accplan"), firm::kChartRight, [&] { return chart.remove(sixty); }});
    cases.push_back({QStringLiteral("add 59, accplan"), firm::kChartRight, [&] { return chart.add({}, QStringLiteral("59"), {}); }});
    cases.push_back({QStringLiteral("recode 60, accplan"), firm::kChartRight, [&] { return chart.change(sixty, QStringLiteral("61"), {}); }});
    cases.push_back({QStringLiteral("delete 60 at once, accplan"), firm::kChartRight, [&] { return chart.removeWithDescendants(sixty); }});
    cases.push_back({QStringLiteral("the consignor, REKVIZ"), firm::kFirmDetailsRight, [&] { return details.chooseConsignor(firmCode); }});
    cases.push_back({QStringLiteral("the logo, PICT"), firm::kFirmDetailsRight, [&] { return details.loadLogo(firmCode, picture); }});
    cases.push_back({QStringLiteral("the bill text, REKVIZ"), firm::kFirmDetailsRight, [&] { return details.setBillText(firmCode, QStringLiteral("x")); }});
    cases.push_back({QStringLiteral("the warranty texts, garant"), firm::kFirmDetailsRight,
                     [&] { return details.setWarrantyTexts(firmCode, {QStringLiteral("x"), {}, {}, {}}); }});
    cases.push_back({QStringLiteral("the warranty picture, garant"), firm::kFirmDetailsRight,
                     [&] { return details.loadWarrantyPicture(firmCode, picture); }});

    // A new Refusals object is made for this test's session. Every case runs with its right
    // withheld and must report no work done.
    test::Refusals refusals(*session, prompt);
    for (const Case& c : cases) refusals.expectRefused(c.what, c.right, [&] { EXPECT_FALSE(c.act()); });
    // Neither the account questions nor the client questions were asked during any refusal.
    EXPECT_TRUE(firmQuestions.accounts.asked().empty());
    EXPECT_TRUE(firmQuestions.clients.asked().empty());

    // With the right, the same calls do their work: the refusals above were the rights'.
    prompt.yesNo = {true};
    // One Yes is scripted for any yes/no question these calls ask. With the rights present, the
    // same calls succeed, which shows the refusals above came from the withheld rights. On
    // failure, the shown messages are printed.
    EXPECT_TRUE(stock::takeCertificate(ctx, certificates, *target, certificate)) << prompt.shown.join('\n').toStdString();
    EXPECT_TRUE(stock::loadPictureFile(ctx, picture)) << prompt.shown.join('\n').toStdString();
    EXPECT_TRUE(print::receiptJournal(ctx).has_value());
}

// The main window's own commands, the change of user and the journal, are
// refused by their operations before the login or the journal window opens.
TEST(CommandRights, TheChangeOfUserAndTheJournalRefuseByThemselves)
{
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    auto session = test::openDemoShop(data.path(), prompt);
    // The counters record whether the login window or the journal window was opened.
    access::Access& access = session->access();
    int logins = 0;
    int journals = 0;
    // The login window, answered: nobody admitted.
    const access::AskLogin askLogin = [&]() -> std::optional<QString> {
        ++logins;
        return std::nullopt;
    };
    const auto showJournal = [&] { ++journals; };

    test::Refusals refusals(*session, prompt);
    // A refused change of user returns no value and must not call askLogin.
    refusals.expectRefused(QStringLiteral("change of user, the login"), access::kChangeUserRight,
                           [&] { EXPECT_FALSE(access::changeUser(access, askLogin).has_value()); });
    refusals.expectRefused(QStringLiteral("the journal, its window"), store::kJournalRight,
                           [&] { EXPECT_FALSE(store::browseJournal(session->rules(), showJournal)); });
    // Zero calls prove that both operations refused before opening their windows.
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(journals, 0);

    // With the rights, the login is asked and, nobody admitted, the user who
    // was logged in stays current, wherever the login window left the users;
    // the journal is shown.
    const qint64 user = access.loggedInUser();
    qint64 guest = 0;
    {
        // A separate view adds a guest user. The inner scope ends that view before the shared user
        // view is refreshed.
        store::View users(session->store(), store::Db::Account, QStringLiteral("USER"));
        users.open();
        users.append();
        users.setValue("Name", QStringLiteral("Гость"));
        users.post();
        guest = users.asInt("Kod");
    }
    store::View& shownUsers = session->dataModule().view(DmView::User);
    // Refreshed so that the shared view holds the new guest record for locate to find.
    shownUsers.refresh();
    // Cleared so the final check sees only the messages from the calls below.
    prompt.shown.clear();
    // The login callback moves the shown users onto the guest and then declines. The current user
    // must stay the one logged in, not the record the list was left on.
    EXPECT_FALSE(access::changeUser(access, [&]() -> std::optional<QString> {
                     EXPECT_TRUE(shownUsers.locate("Kod", guest));
                     return askLogin();
                 }).has_value());
    // The login was asked exactly once, and only now that the right is present.
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(access.userCode(), user);
    // An accepted login's answer is returned unchanged.
    EXPECT_EQ(access::changeUser(access, [] { return std::optional<QString>(QStringLiteral("1")); }), QStringLiteral("1"));
    EXPECT_TRUE(store::browseJournal(session->rules(), showJournal));
    EXPECT_EQ(journals, 1);
    // Browsing the journal opens the journal view of the data module.
    EXPECT_TRUE(session->dataModule().view(DmView::Gurnal).isOpen());
    // None of the successful calls showed a message.
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

TEST(CommandRights, EachReceiptWindowCommandRefusesAUserWithoutItsRightAndWritesNothing)
{
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    auto session = test::openDemoShop(data.path(), prompt);
    // Any question asked before the refusal fails the test: none is scripted.
    test::ScriptedReceiptQuestions questions;
    // The receipt window is built directly from its setup, with no main window around it, and
    // given questions that have no answers.
    app::ReceiptWindow window(app::ReceiptSetup{.rules = session->rules(),
                                                .paths = session->paths(),
                                                .questions = questions,
                                                .openBook = {},
                                                .registry = nullptr,
                                                .programPath = QStringLiteral("/opt/laventa/laventa")});
    // The window stands on a demo receipt's line with its distribution rows.
    store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("DETAIL"));
    // The first receipt line gives the document it belongs to and its own code.
    lines.open();
    ASSERT_FALSE(lines.isEmpty());
    lines.first();
    const qint64 doc = lines.asInt("Nakladnaj");
    const qint64 line = lines.asInt("Kod");
    lines.close();
    // The supplier is read from the line's document. The window is then moved to supplier,
    // document and line in that order, so the commands have a current line.
    store::View docs(session->store(), store::Db::RedoRazuSpider, QStringLiteral("DOK"));
    docs.open();
    ASSERT_TRUE(docs.locate("Kod", doc));
    window.showSupplier(docs.asInt("Kod_Klienta"));
    docs.close();
    window.showDocument(doc);
    window.showLine(line);
    // A window that did not reach the line would let the line commands stop for lack of a line,
    // not for lack of a right.
    ASSERT_EQ(window.currentLine(), line);

    // Each caption is run through runCommand with its right withheld; the module numbers are the
    // rights listed for these commands.
    const struct {
        const char* caption;
        int module;
    } commands[] = {
        {"Добавить документ", 12},
        {"Удалить документ", 12},
        {"Удалить документ со строками", 12},
        {"Смена номера", 12},
        {"Смена даты", 14},
        {"Смена даты создания", 14},
        {"Смена клиента", 13},
        {"Пересчет текущего документа", 12},
        {"Пересчет документа в $", 12},
        {"Пересчет группы документов", 12},
        {"Добавить товар", 12},
        {"Удалить товар", 12},
        {"Авто цена", 12},
        {"Пересчет согласно %", 12},
        {"$", 12},
        {"Редактирование цены закупки", 2},
        {"Сохранить и отправить", 12},
        {"Отправить товар", 12},
        {"Склады (...)", 12},
        {"Склады", 12},
        {"Вернуть товар", 141},
        {"Приход (...)", 141},
        {"Приход", 141},
        {"Редактировать товар", 12},
        {"Пересчет нового прихода=>расхода", 191},
        {"Пересчет старого прихода=>расхода", 190},
        {"Сертификат", 73},
        {"Пересчет документов", 192},
        {"Новая оплата", 74},
        {"Список оплат", 74},
    };
    // Refusals is built after the window is positioned, so positioning the window is not counted
    // as a command's action.
    test::Refusals refusals(*session, prompt);
    for (const auto& c : commands) {
        const QString caption = QString::fromUtf8(c.caption);
        // runCommand must return true for every caption, even when it refuses; a false result
        // fails the test.
        refusals.expectRefused(caption, c.module, [&] { EXPECT_TRUE(window.runCommand(caption)); });
    }
}

TEST(CommandRights, EachCatalogueCommandRefusesAUserWithoutItsRightAndWritesNothing)
{
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    auto session = test::openDemoShop(data.path(), prompt);
    // The catalogue window is built directly with no registry, program path or book opener.
    app::CatalogueWindow window(app::CatalogueSetup{.rules = session->rules(), .registry = nullptr, .programPath = {}, .openBook = {}});
    // Each catalogue command caption paired with the right it needs.
    const struct {
        const char* caption;
        int module;
    } commands[] = {
        {"Копировать", 188},
        {"Редактировать", 187},
        {"Новая", 186},
        {"Сертификат", 73},
        {"Сертификаты товара", 73},
        {"Изображение товара", 131},
        {"Карта", 114},
        {"Приход", 112},
        {"Расход", 113},
        {"Прайс", 39},
        {"Обновить остаток", 121},
        {"Пересчет по курсу и % если Цена ГР>0", 122},
        {"Закачать цену из остатков (по коду товара)<<=", 123},
        {"Закачать все цены из остатков<<=", 124},
        {"Отправить цену в остаток (преоценка товара)=>>", 125},
        {"Отправить все цены в остатки=>>", 126},
        {"Синхронизировать категорию =>остатки", 127},
        {"Синхронизировать все категории =>остатки", 128},
        {"Удалить сертификаты в товаре, кроме последнего", 129},
        {"Удалить строки без наименования", 130},
    };
    test::Refusals refusals(*session, prompt);
    for (const auto& c : commands) {
        const QString caption = QString::fromUtf8(c.caption);
        // As with the receipt window, each caption must be accepted by runCommand while its right
        // is withheld, and refused with nothing written.
        refusals.expectRefused(caption, c.module, [&] { EXPECT_TRUE(window.runCommand(caption)); });
    }
}
