// Every command's operation checks its own rights: run directly, as any
// window or key might run it, by a user without one of the rights its entry
// names, it is refused naming that module, asks nothing and writes nothing.
// The desk's commands and the main menu's entries take their rights from the
// command catalogue; the receipt window's and the catalogue window's
// commands from the tables below.

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "ScriptedPrompt.h"

#include "ScriptedQuestions.h"

#include "app/startup/Session.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "receipts/ui/ReceiptCommands.h"
#include "stock/ui/CatalogueCommands.h"
#include "stock/ui/ReferenceBookCommands.h"
#include "sales/CommandCatalogue.h"
#include "sales/LotList.h"
#include "sales/ui/SalesCommands.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/engine/Engine.h"

#include <QApplication>
#include <QMap>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <set>

using lv::store::DmView;

using namespace lv;

namespace {

QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The rights each handler's catalogue entries name, over every place it stands.
QMap<QString, std::set<int>> catalogueRights()
{
    QMap<QString, std::set<int>> rights;
    for (const sales::CommandDef& d : sales::commandCatalogue())
        for (int m : {d.module, d.module2})
            if (m != 0) rights[qs(d.handler)].insert(m);
    return rights;
}

// Runs commands by a user without one right each: every run must be refused
// naming that module, with nothing written and no window or menu opened.
class Refusals {
public:
    Refusals(app::Session& session, test::ScriptedPrompt& prompt) : m_session(session), m_prompt(prompt)
    {
        // An operation that opened a window or a menu before its check would
        // wait for a person here: close it and count that as a fault.
        QObject::connect(&m_watchdog, &QTimer::timeout, [] {
            for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activePopupWidget()}) {
                if (!w) continue;
                ADD_FAILURE() << "opened " << w->metaObject()->className() << " before checking the right";
                w->close();
            }
        });
        m_watchdog.start(50);
    }

    void expectRefused(const QString& command, int module, const std::function<void()>& run)
    {
        SCOPED_TRACE(command.toStdString() + " without module " + std::to_string(module));
        store::View& user = m_session.dataModule().view(DmView::User);
        ASSERT_TRUE(user.locate("Kod", m_session.access().loggedInUser()));
        QString access(255, QLatin1Char('1'));
        access[module - 1] = QLatin1Char('0');
        user.edit();
        user.setValue("XFile", access);
        user.post();
        const quint64 written = m_session.dataModule().store().engine().writeMark();
        m_prompt.shown.clear();
        run();
        EXPECT_EQ(m_session.dataModule().store().engine().writeMark(), written);
        ASSERT_FALSE(m_prompt.of("inform").isEmpty());
        EXPECT_TRUE(m_prompt.of("inform").first().contains(QStringLiteral(" у Вас нет доступа к модулю:")))
            << m_prompt.shown.join('\n').toStdString();
        EXPECT_TRUE(m_prompt.of("inform").first().endsWith(QStringLiteral("[ %1 ]").arg(module)))
            << m_prompt.of("inform").first().toStdString();
        ++checked;
    }

    int checked = 0;

private:
    app::Session& m_session;
    test::ScriptedPrompt& m_prompt;
    QTimer m_watchdog;
};

} // namespace

TEST(CommandRights, EachDeskOperationRefusesAUserWithoutItsRightAndWritesNothing)
{
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    auto session = test::openDemoShop(data.path(), prompt);
    sales::LotList lots(session->rules());
    test::BareCommandHost host;
    app::SalesCommands commands(host, session->rules(), session->access(), prompt, [&]() -> sales::LotList& { return lots; });
    ASSERT_FALSE(host.commands.isEmpty());

    // The rights each handler's entries name, over every place it stands.
    QMap<QString, std::set<int>> rights;
    for (const sales::CommandDef& d : sales::commandCatalogue()) {
        const QString handler = QString::fromUtf8(d.handler.data(), qsizetype(d.handler.size()));
        for (int m : {d.module, d.module2})
            if (m != 0) rights[handler].insert(m);
    }

    // An operation that opened a window or a menu before its check would
    // wait for a person here: close it and count that as a fault.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activePopupWidget()}) {
            if (!w) continue;
            ADD_FAILURE() << "opened " << w->metaObject()->className() << " before checking the right";
            w->close();
        }
    });
    watchdog.start(50);

    store::View& user = session->dataModule().view(DmView::User);
    ASSERT_TRUE(user.locate("Kod", session->access().loggedInUser()));
    int checked = 0;
    for (auto it = host.commands.cbegin(); it != host.commands.cend(); ++it) {
        for (int module : rights.value(it.key())) {
            SCOPED_TRACE(it.key().toStdString() + " without module " + std::to_string(module));
            QString access(255, QLatin1Char('1'));
            access[module - 1] = QLatin1Char('0');
            user.edit();
            user.setValue("XFile", access);
            user.post();
            const quint64 written = session->dataModule().store().engine().writeMark();
            prompt.shown.clear();
            it.value()();
            EXPECT_EQ(session->dataModule().store().engine().writeMark(), written);
            ASSERT_FALSE(prompt.of("inform").isEmpty());
            EXPECT_TRUE(prompt.of("inform").first().contains(QStringLiteral(" у Вас нет доступа к модулю:")))
                << prompt.shown.join('\n').toStdString();
            EXPECT_TRUE(prompt.of("inform").first().endsWith(QStringLiteral("[ %1 ]").arg(module)));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(CommandRights, TheMenuEntriesOfTheReceiptsTheCatalogueAndMaintenanceRefuseAUserWithoutTheirRight)
{
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    auto session = test::openDemoShop(data.path(), prompt);
    test::BareCommandHost host;
    test::ScriptedReceiptQuestions receiptQuestions;
    test::ScriptedMaintenanceQuestions maintenanceQuestions;
    app::ReferenceBookCommands books(host, session->rules());
    app::CatalogueCommands catalogue(host, session->rules(), books, nullptr, QStringLiteral("/opt/laventa/laventa"));
    app::MaintenanceCommands maintenance(host, session->rules(), maintenanceQuestions);
    app::ReceiptCommands receipts(host, app::ReceiptSetup{.rules = session->rules(),
                                                          .paths = session->paths(),
                                                          .questions = receiptQuestions,
                                                          .openBook = {},
                                                          .registry = nullptr,
                                                          .programPath = QStringLiteral("/opt/laventa/laventa")});
    const QMap<QString, std::set<int>> rights = catalogueRights();
    Refusals refusals(*session, prompt);
    QStringList run;
    for (const char* handler : {"N34Click", "Сервис|Управление Базой Данных|Архив", "Сервис|Управление Базой Данных|Регламент БД",
                                "Сервис|Управление Базой Данных|Пересчет в приходе"}) {
        const QString h = QString::fromUtf8(handler);
        ASSERT_TRUE(host.commands.contains(h)) << handler;
        ASSERT_FALSE(rights.value(h).empty()) << handler;
        for (int module : rights.value(h)) refusals.expectRefused(h, module, host.commands.value(h));
    }
    EXPECT_EQ(receiptQuestions.passwords.asked().size() + maintenanceQuestions.passwords.asked().size(), 0u);
}

TEST(CommandRights, EachReceiptWindowCommandRefusesAUserWithoutItsRightAndWritesNothing)
{
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    auto session = test::openDemoShop(data.path(), prompt);
    // Any question asked before the refusal fails the test: none is scripted.
    test::ScriptedReceiptQuestions questions;
    app::ReceiptWindow window(app::ReceiptSetup{.rules = session->rules(),
                                                .paths = session->paths(),
                                                .questions = questions,
                                                .openBook = {},
                                                .registry = nullptr,
                                                .programPath = QStringLiteral("/opt/laventa/laventa")});
    // The window stands on a demo receipt's line with its distribution rows.
    store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("DETAIL"));
    lines.open();
    ASSERT_FALSE(lines.isEmpty());
    lines.first();
    const qint64 doc = lines.asInt("Nakladnaj");
    const qint64 line = lines.asInt("Kod");
    lines.close();
    store::View docs(session->store(), store::Db::RedoRazuSpider, QStringLiteral("DOK"));
    docs.open();
    ASSERT_TRUE(docs.locate("Kod", doc));
    window.showSupplier(docs.asInt("Kod_Klienta"));
    docs.close();
    window.showDocument(doc);
    window.showLine(line);
    ASSERT_EQ(window.currentLine(), line);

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
    };
    Refusals refusals(*session, prompt);
    for (const auto& c : commands) {
        const QString caption = QString::fromUtf8(c.caption);
        refusals.expectRefused(caption, c.module, [&] { EXPECT_TRUE(window.runCommand(caption)); });
    }
}

TEST(CommandRights, EachCatalogueCommandRefusesAUserWithoutItsRightAndWritesNothing)
{
    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    auto session = test::openDemoShop(data.path(), prompt);
    app::CatalogueWindow window(app::CatalogueSetup{.rules = session->rules(), .registry = nullptr, .programPath = {}, .openBook = {}});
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
    Refusals refusals(*session, prompt);
    for (const auto& c : commands) {
        const QString caption = QString::fromUtf8(c.caption);
        refusals.expectRefused(caption, c.module, [&] { EXPECT_TRUE(window.runCommand(caption)); });
    }
}
