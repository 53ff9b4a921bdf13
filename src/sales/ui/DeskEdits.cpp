/*
 * Posts each open desk view among Naklad, Rashod and KartaOborot that is not browsing; Leave skips
 * Rashod, so the caller stores the line itself.
 */
#include "sales/ui/DeskEdits.h"

#include "datamodule/DataModule.h"
#include "store/View.h"

namespace lv::app {

void postDeskEdits(store::DataModule& dm, DeskLine line)
{
    for (const char* n : {"Naklad", "Rashod", "KartaOborot"}) {
        if (line == DeskLine::Leave && QLatin1String(n) == QLatin1String("Rashod")) continue;
        store::View* v = dm.findNamed(QLatin1String(n));
        if (v && v->isOpen() && v->state() != store::ViewState::Browse) v->post();
    }
}

} // namespace lv::app
