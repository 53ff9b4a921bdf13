/*
 * Registers the catalogue's host commands and opens the catalogue window. The menu entry and other
 * windows both go through choose. choose builds a CatalogueWindow from setup(), lets beforeShow
 * adjust it, runs it modally, and reads the chosen item from the goods view.
 */
#include "stock/ui/CatalogueCommands.h"
#include "stock/GoodsPictures.h"
#include "stock/ui/PictureWindow.h"
#include "store/schema/Keys.h"

#include "datamodule/DataModule.h"
#include "datamodule/rules/RuleContext.h"
#include "platform/Error.h"
#include "stock/ui/ReferenceBookCommands.h"
#include "store/View.h"
#include "widgets/CommandHost.h"

using lv::store::DmView;

namespace lv::app {

CatalogueCommands::CatalogueCommands(CommandHost& host, store::rules::RuleContext& rules, ReferenceBookCommands& books,
                                     platform::SettingsStore* registry, QString programPath)
    : m_host(host), m_rules(rules), m_books(books), m_registry(registry), m_programPath(std::move(programPath))
{
    m_host.setCommand(QStringLiteral("Сервис|Справочники|Товар"), [this] { choose(m_host.commandWindow()); });
    // "Изображение товара" (Ctrl+I): the picture and description of the goods of the desk's current lot.
    m_host.setCommand(QStringLiteral("GoodsPicture"), [this] {
        // Nothing opens without the picture right, an open non-empty lot view and a catalogue
        // record for the lot's goods code. The picture window works on the goods view, so locate
        // moves that view first.
        if (!stock::admitPictures(m_rules)) return;
        store::View& lots = m_rules.dm.view(DmView::KartaOborot);
        if (!lots.isOpen() || lots.isEmpty()) return;
        store::View& goods = m_rules.dm.view(DmView::Tovar);
        if (!goods.isOpen()) goods.open();
        if (!goods.locate(store::keys::Tovar::Kod, lots.asInt(store::keys::Karta::Kod_Tovar))) {
            m_rules.prompt.inform(QStringLiteral("Сообщение"), QStringLiteral("Товар остатка не найден в справочнике товара."));
            return;
        }
        PictureWindow window(m_rules, m_host.commandWindow());
        window.exec();
    });
}

CatalogueSetup CatalogueCommands::setup()
{
    CatalogueSetup s{.rules = m_rules, .registry = nullptr, .programPath = {}, .openBook = {}};
    s.registry = m_registry;
    s.programPath = m_programPath;
    // Book requests from the window go to the shared book commands, with the caption the window
    // passes.
    s.openBook = [this](std::string_view book, const QString& caption) { m_books.open(book, caption); };
    s.printMovements = printMovements;
    return s;
}

std::optional<qint64> CatalogueCommands::choose(QWidget* parent)
{
    std::unique_ptr<CatalogueWindow> window;
    try {
        // A platform::Error thrown while the window is built is shown, and the choice ends with no
        // item.
        window = std::make_unique<CatalogueWindow>(setup(), parent);
    } catch (const lv::platform::Error& e) {
        m_rules.prompt.error(QStringLiteral("Ошибка"), e.message());
        return std::nullopt;
    }
    if (beforeShow) beforeShow(*window);
    window->exec();
    // Only choosing sets tag 1; exit, Escape and closing give none.
    if (window->tag() != 1) return std::nullopt;
    return m_rules.dm.view(DmView::Tovar).recordId();
}

} // namespace lv::app
