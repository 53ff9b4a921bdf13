// Every top-level window opened as the program opens it, on a screen of
// 1024×768 (the screen SmallScreenMain gives the offscreen platform): each
// window stands inside the area the screen gives windows, and so does each
// of its buttons and the first columns of each of its grids; the desk keeps
// its invoice list and categories a few rows high.
// With LAVENTA_SHOTS set to a folder, the Shots test saves each window as it
// stands on the screen there (LAVENTA_SCREEN=1280x1024 for a larger screen).

#include "BareCommandHost.h"
#include "DemoSession.h"
#include "ScriptedPrompt.h"
#include "ScriptedQuestions.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "app/startup/Session.h"
#include "app/ui/JournalWindow.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/StartupWindows.h"
#include "firm/FirmDetails.h"
#include "firm/ui/AccountInputWindow.h"
#include "firm/ui/BillTextWindow.h"
#include "firm/ui/FirmCommands.h"
#include "firm/ui/FirmPictureWindow.h"
#include "firm/ui/WarrantyWindow.h"
#include "maintenance/ui/MaintenanceCommands.h"
#include "maintenance/ui/MaintenanceDialogs.h"
#include "clients/ui/ClientCommands.h"
#include "money/ui/MoneyCommands.h"
#include "receipts/ui/ReceiptCommands.h"
#include "reports/ui/ReportCommands.h"
#include "sales/LotList.h"
#include "sales/ui/SalesCommands.h"
#include "stock/ui/CatalogueCommands.h"
#include "stock/ui/ReferenceBookCommands.h"
#include "store/View.h"
#include "store/schema/Keys.h"
#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace lv;

namespace {

const QString kProgram = QStringLiteral("/opt/laventa/laventa");

qint64 firmOf(app::Session& session)
{
    store::View& firms = session.dataModule().view(store::DmView::REKVIZ);
    return firms.isOpen() && !firms.isEmpty() ? firms.asInt(store::keys::Rekviz::KOD) : 0;
}

QString text(const QRect& r)
{
    return QStringLiteral("%1×%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString nameOf(const QWidget& w)
{
    if (const auto* b = qobject_cast<const QPushButton*>(&w); b && !b->text().isEmpty()) return b->text();
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

// What of `window` lies outside the screen's area for windows, or outside the window.
QStringList outside(QWidget& window)
{
    const QRect area = app::availableArea(window);
    const QRect inner(window.mapToGlobal(QPoint(0, 0)), window.size());
    QStringList out;
    if (!area.contains(window.frameGeometry())) out << QStringLiteral("the window, %1").arg(text(window.frameGeometry()));
    auto place = [&](const QString& what, const QRect& r) {
        if (!area.contains(r) || !inner.contains(r)) out << QStringLiteral("%1, %2").arg(what, text(r));
    };
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->isVisible()) {
            place(QStringLiteral("button \"%1\"").arg(nameOf(*b)), QRect(b->mapToGlobal(QPoint(0, 0)), b->size()));
            // Cut by what holds it (a scroll area's edge): part of it is not shown.
            if (b->visibleRegion() != QRegion(b->rect())) out << QStringLiteral("button \"%1\" cut").arg(nameOf(*b));
        }
    for (QTableView* g : window.findChildren<QTableView*>()) {
        if (!g->isVisible()) continue;
        place(QStringLiteral("grid %1").arg(nameOf(*g)), QRect(g->viewport()->mapToGlobal(QPoint(0, 0)), QSize(1, 1)));
        // The first two columns shown, whole.
        const QHeaderView* header = g->horizontalHeader();
        for (int visual = 0, shown = 0; visual < header->count() && shown < 2; ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column)) continue;
            ++shown;
            const QPoint at = g->viewport()->mapToGlobal(QPoint(g->columnViewportPosition(column), 0));
            place(QStringLiteral("column %1 of grid %2").arg(g->model()->headerData(column, Qt::Horizontal).toString(), nameOf(*g)),
                  QRect(at, QSize(std::min(g->columnWidth(column), 120), 1)));
        }
    }
    return out;
}

// The demo shop with the commands of every subsystem that opens windows
// attached to a bare host, as the program attaches them to its main window.
class ScreenFitTest : public ::testing::Test {
protected:
    test::ClockAt clock{test::kTestDay};

    void SetUp() override
    {
        session = test::openDemoShop(data.path(), prompt, kProgram);
        books = std::make_unique<app::ReferenceBookCommands>(host, session->rules());
        catalogue = std::make_unique<app::CatalogueCommands>(host, session->rules(), *books, nullptr, kProgram);
        receipts = std::make_unique<app::ReceiptCommands>(host, app::ReceiptSetup{.rules = session->rules(),
                                                                                .paths = session->paths(),
                                                                                .questions = receiptQuestions,
                                                                                .openBook = {},
                                                                                .registry = nullptr,
                                                                                .programPath = kProgram});
        money = std::make_unique<app::MoneyCommands>(host, session->rules(), session->access());
        clients = std::make_unique<app::ClientCommands>(host, session->rules());
        maintenanceDialogs = std::make_unique<app::MaintenanceDialogs>(session->access());
        maintenance = std::make_unique<app::MaintenanceCommands>(host, session->rules(), *maintenanceDialogs);
        reports = std::make_unique<reports::ui::ReportCommands>(host, session->rules());
        reports->chooseClient = [this](qint64 current, QWidget* parent) { return clients->choose(current, parent); };
        firmCommands = std::make_unique<app::FirmCommands>(
            host, app::FirmSetup{.rules = session->rules(), .openBook = {}, .pictureFolder = session->paths().map(QStringLiteral("C:\\Ziviz.db"))});
        // The desk's commands on a host of their own: most of them ask before
        // any window opens, and only those that open windows are looked at.
        lots = std::make_unique<sales::LotList>(session->rules());
        desk = std::make_unique<app::SalesCommands>(deskHost, session->rules(), session->access(), prompt,
                                                    [this]() -> sales::LotList& { return *lots; });
    }

    using Look = std::function<void(const QString& opened, QWidget& window)>;

    static void close(QWidget& window)
    {
        if (auto* d = qobject_cast<QDialog*>(&window)) d->reject();
        else window.close();
    }

    // Runs `open` and looks at every window it opens, the modal ones while
    // they are open, then closes each: the next window of the command opens.
    static void lookAtWindowsOf(const QString& name, const std::function<void()>& open, const Look& look)
    {
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) before.insert(w);
        QTimer watcher;
        watcher.setInterval(30);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible()) return;   // a closed window hides at once
            look(name, *w);
            close(*w);
        });
        watcher.start();
        open();
        watcher.stop();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w)) {
                look(name, *w);
                close(*w);
            }
    }

    // The windows of the desk's commands: "Сервис", the event administrator,
    // and the serial-number search's list and the history's preview.
    void lookAtDeskWindows(const Look& look)
    {
        store::View lines(session->store(), store::Db::RedoRazuSpider, QStringLiteral("RASHOD"));
        lines.open();
        ASSERT_FALSE(lines.isEmpty());
        lines.edit();
        lines.setValue("Artikul", QStringLiteral("STLB-0626-000001"));
        lines.post();
        store::View events(session->store(), store::Db::Basa, QStringLiteral("LOVE"));
        events.open();
        events.append();
        events.setValue("Sn1", QStringLiteral("STLB-0626-000001"));
        events.setValue("HistoryPS", QStringLiteral("Продан"));
        events.setValue("KodSklad", 1);
        events.post();
        for (const char* handler : {"Button4Click", "N160Click"})
            lookAtWindowsOf(QString::fromLatin1(handler), deskHost.commands.value(QString::fromLatin1(handler)), look);
        // The list closed without a choice, the history is asked for and previewed.
        prompt.texts = {QStringLiteral("STLB-0626-000001")};
        prompt.yesNo = {true};
        lookAtWindowsOf(QStringLiteral("sn1Click"), deskHost.commands.value(QStringLiteral("sn1Click")), look);
    }

    // Every window the subsystems' commands open, the settings and the
    // journal as the program opens them, and the main window with its desk.
    void lookAtEveryWindow(const Look& look)
    {
        const QSet<QString> notWindows{QStringLiteral("ArchiveAtExit"), QStringLiteral("Сервис|Управление Базой Данных|Архив"),
                                       QStringLiteral("OpenDayAtStart"), QStringLiteral("CloseDayAtExit")};
        prompt.texts = {std::nullopt, std::nullopt, std::nullopt};   // passwords asked on the way: cancelled
        for (auto c = host.commands.cbegin(); c != host.commands.cend(); ++c)
            if (!notWindows.contains(c.key())) lookAtWindowsOf(c.key(), c.value(), look);

        lookAtWindowsOf(QStringLiteral("settings"), [&] {
            app::SettingsWindow w(session->settings(), session->access(), session->dataModule(), prompt, [] { return QStringList(); },
                                  &host.window);
            w.exec();
        }, look);
        lookAtWindowsOf(QStringLiteral("client card"), [&] { clients->openCard(&host.window); }, look);
        lookAtWindowsOf(QStringLiteral("journal"), [&] {
            app::JournalWindow w(session->rules(), &host.window);
            w.exec();
        }, look);
        // The windows the firm window's buttons open, and the account's input window.
        lv::firm::FirmDetails details(session->rules(), firmCommands->questions());
        const qint64 firmCode = firmOf(*session);
        const QString pictures = session->paths().map(QStringLiteral("C:\\Ziviz.db"));
        lookAtWindowsOf(QStringLiteral("firm logo"), [&] {
            app::FirmPictureWindow w(session->rules(), details, firmCode, pictures, &host.window);
            w.exec();
        }, look);
        lookAtWindowsOf(QStringLiteral("firm bill text"), [&] {
            app::BillTextWindow w(session->rules(), details, &host.window);
            w.exec();
        }, look);
        lookAtWindowsOf(QStringLiteral("firm warranty"), [&] {
            app::WarrantyWindow w(session->rules(), details, firmCode, &host.window);
            w.exec();
        }, look);
        lookAtWindowsOf(QStringLiteral("account input"), [&] {
            app::AccountInputWindow w({.caption = QStringLiteral("Новый счет"), .owner = QStringLiteral("60"),
                                       .ownerName = QStringLiteral("Расчеты с поставщиками и подрядчиками")},
                                      &host.window);
            w.exec();
        }, look);

        lookAtDeskWindows(look);

        app::StartupWindows windows(prompt, session->registry(), session->paths());
        app::MainWindow main(session->composition(), windows);
        main.acceptLogin(QStringLiteral("1"));
        main.showMaximized();
        QApplication::processEvents();
        look(QStringLiteral("main window"), main);
        prompt.yesNo = {true, true};
        main.close();
    }

    QTemporaryDir data;
    test::ScriptedPrompt prompt;
    test::ScriptedReceiptQuestions receiptQuestions;
    std::unique_ptr<app::Session> session;
    test::BareCommandHost host;
    std::unique_ptr<app::ReferenceBookCommands> books;
    std::unique_ptr<app::CatalogueCommands> catalogue;
    std::unique_ptr<app::ReceiptCommands> receipts;
    std::unique_ptr<app::MoneyCommands> money;
    std::unique_ptr<app::ClientCommands> clients;
    std::unique_ptr<app::MaintenanceDialogs> maintenanceDialogs;
    std::unique_ptr<app::MaintenanceCommands> maintenance;
    std::unique_ptr<app::FirmCommands> firmCommands;
    std::unique_ptr<reports::ui::ReportCommands> reports;
    test::BareCommandHost deskHost;
    std::unique_ptr<sales::LotList> lots;
    std::unique_ptr<app::SalesCommands> desk;
};

} // namespace

TEST_F(ScreenFitTest, EveryWindowItsButtonsAndFirstColumnsStandOnTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1024, 768))
        << "the test program's screen, see SmallScreenMain";
    QStringList looked;
    lookAtEveryWindow([&](const QString& opened, QWidget& window) {
        looked << opened;
        const QStringList out = outside(window);
        EXPECT_TRUE(out.isEmpty()) << opened.toStdString() << ": \"" << window.windowTitle().toStdString() << "\" "
                                   << text(window.frameGeometry()).toStdString() << ", outside the screen:\n  "
                                   << out.join(QStringLiteral("\n  ")).toStdString();
    });
    // The windows the program is known by, each among those looked at.
    for (const char* opened : {"N34Click", "N149Click", "Сервис|Справочники|Товар", "Отчеты|Стандартные|Кассовый|Ордера (прочее)",
                               "Отчеты|Модуль аналитических отчетов",
                               "Сервис|Управление Базой Данных|Регламент БД", "Сервис|Справочники|Клиенты", "client card", "settings",
                               "journal", "main window", "N222Click", "Сервис|Справочники|Реквизиты фирмы",
                               "Сервис|Справочники|Расчетные счета фирмы", "firm logo", "firm bill text", "firm warranty",
                               "account input", "Button4Click", "N160Click", "sn1Click"})
        EXPECT_TRUE(looked.contains(QString::fromUtf8(opened))) << opened;
    EXPECT_EQ(looked.count(QStringLiteral("sn1Click")), 2) << "the serial's invoices and the history's preview";
}

TEST_F(ScreenFitTest, TheDeskKeepsItsInvoiceListAndCategoriesAFewRowsHigh)
{
    app::StartupWindows windows(prompt, session->registry(), session->paths());
    app::MainWindow main(session->composition(), windows);
    main.acceptLogin(QStringLiteral("1"));
    main.showMaximized();
    QApplication::processEvents();
    for (const char* name : {"DBGridNaklad", "DBGrid3"}) {
        auto* grid = main.findChild<QTableView*>(QLatin1String(name));
        ASSERT_NE(grid, nullptr) << name;
        EXPECT_TRUE(grid->isVisible()) << name;
        EXPECT_GE(grid->viewport()->height(), 2 * grid->verticalHeader()->defaultSectionSize()) << name;
    }
    prompt.yesNo = {true, true};
    main.close();
}

// A picture of each window as it stands on the screen, for a person to look at.
TEST_F(ScreenFitTest, Shots)
{
    const QString folder = qEnvironmentVariable("LAVENTA_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "LAVENTA_SHOTS names the folder for the pictures";
    QDir().mkpath(folder);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    int n = 0;
    lookAtEveryWindow([&](const QString& opened, QWidget& window) {
        QImage shot(screen, QImage::Format_RGB32);
        shot.fill(QColor(40, 60, 90));
        QPainter p(&shot);
        const QRect frame = window.frameGeometry();
        p.fillRect(frame, QColor(200, 200, 210));
        p.drawPixmap(window.mapToGlobal(QPoint(0, 0)), window.grab());
        p.setPen(Qt::white);
        p.drawText(QRect(frame.topLeft(), QSize(frame.width(), frame.y() >= 0 ? window.geometry().y() - frame.y() : 0)),
                   Qt::AlignCenter, window.windowTitle());
        p.end();
        QString file = opened;
        file.replace(QLatin1Char('|'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
        shot.save(QDir(folder).filePath(QStringLiteral("%1-%2-%3x%4.png").arg(++n, 2, 10, QLatin1Char('0')).arg(file).arg(screen.width()).arg(screen.height())));
    });
}
