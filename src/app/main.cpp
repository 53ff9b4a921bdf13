// Program entry.
//   laventa                 start; on a data folder without an installation, create one first
//   laventa --init          create (or complete) the installation and exit
//   laventa --init --demo   the same, and fill a fresh installation with a demo shop

#include "app/MainWindow.h"
#include "app/startup/AliasRegistry.h"
#include "app/startup/Startup.h"
#include "access/Access.h"
#include "config/Settings.h"
#include "sales/ui/DeskQuestions.h"
#include "sales/ui/FilterBuilderDialog.h"
#include "app/ui/JournalWindow.h"
#include "sales/LotList.h"
#include "sales/Returns.h"
#include "sales/WriteOff.h"
#include "sales/InvoiceFilterBuilder.h"
#include "sales/InvoiceTotals.h"
#include "sales/Invoices.h"
#include "widgets/MessagePrompt.h"
#include "app/ui/SettingsWindow.h"
#include "app/ui/StartupWindows.h"
#include "platform/PathMapper.h"
#include "platform/SettingsStore.h"
#include "app/DemoShop.h"
#include "store/Installer.h"
#include "store/Store.h"
#include "store/StoreError.h"
#include "datamodule/rules/RecordRules.h"
#include "datamodule/rules/RuleContext.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMenu>
#include <QMessageBox>
#include <QTextStream>
#include <cstdio>

namespace {

int initOnly(const lv::platform::PathMapper& paths, bool demo)
{
    QTextStream out(stdout);
    lv::store::Store store;
    const lv::store::InstallReport r = lv::store::createInstallation(store, paths);
    out << QStringLiteral("Каталог данных: %1\n").arg(paths.dataFolder());
    out << QStringLiteral("Создано таблиц: %1, уже было: %2\n").arg(r.tablesCreated).arg(r.tablesPresent);
    if (r.boxRecordAdded) out << QStringLiteral("Добавлена торговая точка 1\n");
    if (demo) {
        if (lv::store::fillDemoShop(store))
            out << QStringLiteral("Заполнен демонстрационный магазин\n");
        else
            out << QStringLiteral("Справочник товаров не пуст: демонстрационные данные не добавлены\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const lv::platform::PathMapper paths;

    if (args.contains(QStringLiteral("--init"))) {
        QCoreApplication core(argc, argv);
        try {
            return initOnly(paths, args.contains(QStringLiteral("--demo")));
        } catch (const lv::platform::Error& e) {
            std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
            return 1;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Лавента 2007"));
    QApplication::setApplicationDisplayName(QStringLiteral("Лавента 2007"));
    // Standard buttons and dialogs speak Russian, as the rest of the program does.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    lv::app::MessagePrompt prompt;
    try {
        if (!lv::store::installationExists(paths)) {
            lv::store::Store store;
            lv::store::createInstallation(store, paths);
        }
    } catch (const lv::platform::Error& e) {
        prompt.error(QStringLiteral("Ошибка"), e.message());
        return 1;
    }

    lv::store::Store store;
    lv::platform::SettingsStore registry(paths.dataFolder());
    lv::config::Settings settings(registry, QCoreApplication::applicationFilePath());
    settings.onError = [&prompt](const QString& text) { prompt.error(QStringLiteral("Ошибка"), text); };
    lv::app::AliasRegistry aliases(registry);
    lv::app::StartupWindows ui(prompt, aliases, paths);
    lv::app::Startup startup(store, paths, registry, prompt, ui);
    startup.setSettings(&settings);
    std::unique_ptr<lv::access::Access> access;
    std::unique_ptr<lv::store::rules::RuleContext> rules;
    startup.setOnDataModuleCreated([&](lv::store::DataModule& dm) {
        rules = std::make_unique<lv::store::rules::RuleContext>(dm, prompt, settings);
        rules->pointCode = [&startup] { return startup.pointCode(); };
        rules->checkModule = [&access](int module) { return access && access->checkModule(module); };
        lv::store::rules::bindRecordRules(*rules);
    });
    try {
        if (!startup.run(QDir::currentPath())) return 0;
    } catch (const lv::platform::Error& e) {
        prompt.error(QStringLiteral("Ошибка"), e.message());
        return 1;
    }
    access = std::make_unique<lv::access::Access>(startup.dataModule(), prompt, [&startup] { return startup.pointCode(); },
                                                  [&startup] { return startup.pointDirectory(); });
    lv::app::MainWindow w(startup, ui, *access, settings, prompt, *rules, registry, QCoreApplication::applicationFilePath());
    prompt.setParent(&w);
    // The settings window is created once and kept, as its values are live.
    std::unique_ptr<lv::app::SettingsWindow> settingsWindow;
    w.openSettingsWindow = [&] {
        if (!settingsWindow) {
            auto pointInfo = [&startup] {
                lv::store::View& box = startup.selection().box();
                QStringList info;
                for (const char* f : {"Name", "Dir", "IP", "Adres"}) info << box.asString(QLatin1String(f));
                return info;
            };
            settingsWindow = std::make_unique<lv::app::SettingsWindow>(settings, *access, startup.dataModule(), prompt,
                                                                       pointInfo, &w);
        }
        settingsWindow->exec();
    };
    // The journal's period pickers move with the window's period while they are synchronised.
    w.openJournalWindow = [&] {
        lv::app::JournalWindow journal(*rules, &w);
        journal.periodSource = [&]() -> std::optional<std::pair<QDate, QDate>> {
            if (!settings.checked(QStringLiteral("CheckBoxSinhroDat"))) return std::nullopt;
            return std::make_pair(w.periodPickers().start(), w.periodPickers().end());
        };
        journal.periodChanged = [&](int tag, const QDate& date) {
            w.periodPickers().changed(tag, date, settings.checked(QStringLiteral("CheckBoxSinhroDat")));
        };
        journal.exec();
    };
    // The desk answers what its operations, and the rules they set off, ask.
    lv::app::DeskQuestions questions(*rules, *access, prompt, &w);
    rules->setQuestions(questions);
    // The desk's invoice operations; the others attach here as they are built.
    lv::sales::Invoices invoices(*rules, questions);
    auto currentInvoice = [&] { return startup.dataModule().view(QStringLiteral("Naklad")).asInt(QStringLiteral("Kod")); };
    w.setCommand(QStringLiteral("ButAddClick"), [&] { invoices.add(); });
    w.setCommand(QStringLiteral("ButDelClick"), [&] { invoices.remove(); });
    w.setCommand(QStringLiteral("Button1Click"), [&] { invoices.changeDate(); });
    w.setCommand(QStringLiteral("Button2Click"), [&] { invoices.changeClient(); });
    w.setCommand(QStringLiteral("Button11Click"), [&] { invoices.chooseShippingDate(); });
    w.setCommand(QStringLiteral("Button26Click"), [&] {
        if (const qint64 kod = currentInvoice()) lv::sales::recalculateInvoice(*rules, kod, lv::sales::Recalc::Switch);
    });
    w.setCommand(QStringLiteral("N247Click"), [&] {
        if (const qint64 kod = currentInvoice()) lv::sales::removeVat(*rules, kod);
    });
    w.setCommand(QStringLiteral("SpeedButton1Click"), [&] { lv::sales::repriceCurrentLine(*rules); });
    w.setCommand(QStringLiteral("Button25Click"), [&] { invoices.toggleStatus(); });
    w.setInvoices(&invoices);
    // Selling from lots and returning lines. The services are made for each
    // command, as the window rebuilds its lot list when the point changes;
    // the clock is held while they ask.
    auto stockCommand = [&](const std::function<void()>& body) {
        const bool clock = w.clockRunning();
        if (clock) w.pauseClock();
        body();
        w.focusSearchBox();
        if (clock) w.resumeClock();
    };
    auto makeWriteOff = [&] { return std::make_unique<lv::sales::WriteOff>(*rules, w.lotList(), questions); };
    // The line just made becomes the current line of the desk.
    auto showLine = [&](qint64 line) {
        lv::store::View& lines = startup.dataModule().view(QStringLiteral("Rashod"));
        if (line != 0 && lines.isOpen()) lines.locate(QStringLiteral("Kod"), line);
    };
    // "+" while the product list is shown spreads a product over its lots, as "++".
    w.setCommand(QStringLiteral("ButtonAddClick"), [&] {
        stockCommand([&] {
            if (w.lotList().mode() == lv::sales::StockMode::Products) makeWriteOff()->addProduct();
            else showLine(makeWriteOff()->addLot());
        });
    });
    w.setCommand(QStringLiteral("ButtonAddPraisClick"), [&] { stockCommand([&] { makeWriteOff()->addProduct(); }); });
    w.setCommand(QStringLiteral("DBTextKolClick"), [&] { stockCommand([&] { showLine(makeWriteOff()->addWholeLot()); }); });
    w.setCommand(QStringLiteral("N9Click"), [&] { stockCommand([&] { makeWriteOff()->addAllLots(); }); });
    w.setCommand(QStringLiteral("ButtonDelClick"), [&] {
        stockCommand([&] { lv::sales::Returns(*rules, w.lotList()).returnLine(); });
    });
    w.setCommand(QStringLiteral("N11Click"), [&] {
        stockCommand([&] { lv::sales::Returns(*rules, w.lotList()).returnAll(); });
    });
    // "&№/[...]": a fresh number of the current invoice from its counter.
    w.setCommand(QStringLiteral("Button4Click"), [&] {
        QMenu menu(&w);
        menu.addAction(QStringLiteral("№наклад."), [&] { invoices.enterInvoiceNumber(); });
        menu.addAction(QStringLiteral("№с/факт."), [&] { invoices.enterTaxInvoiceNumber(); });
        menu.addAction(QStringLiteral("№ ПО за сертификат"), [&] { invoices.enterCertificateOrderNumber(); });
        menu.exec(QCursor::pos());
    });
    lv::sales::InvoiceFilterBuilder filterBuilder(*rules);
    w.setCommand(QStringLiteral("LabelFilterClick"), [&] {
        if (!filterBuilder.toggleBox()) return;   // refused, or the box was closed
        lv::app::FilterBuilderDialog dialog(filterBuilder, &w);
        dialog.exec();
        if (filterBuilder.boxOpen()) filterBuilder.toggleBox();
    });
    w.showMaximized();
    if (!w.firstLogin()) return 0;
    return app.exec();
}
