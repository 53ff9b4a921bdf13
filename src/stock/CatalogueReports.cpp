/*
 * Lists the catalogue's report menu entries, each paired with a module right, and handles a
 * request to print one. The request is answered only with a message.
 */
#include "stock/CatalogueReports.h"

#include "datamodule/rules/RuleContext.h"
#include "platform/Prompt.h"

namespace lv::stock {

const std::vector<CatalogueReport>& catalogueReports()
{
    // The list is built once on the first call and shared after that. A right of 0 means that
    // entry is not gated.
    static const std::vector<CatalogueReport> reports = {
        {"Карта", 114}, {"Приход", 112}, {"Расход", 113}, {"Прайс", 39}, {"Заказ (Мин>Остатки)", 0}, {"Выгрузка справочника", 0},
    };
    return reports;
}

void printCatalogueReport(store::rules::RuleContext& ctx, const CatalogueReport& report)
{
    // When the user lacks the entry's right, the check refuses it and no message follows.
    if (report.right != 0 && !ctx.checkModule(report.right)) return;
    ctx.prompt.inform(QStringLiteral("Сообщение"),
                      QStringLiteral("Печать «%1» будет доступна в следующей версии программы.").arg(QString::fromUtf8(report.caption)));
}

} // namespace lv::stock
