/*
 * Chooses the lot a sale draws from for a goods item. DeskOrder walks the desk's stock list from
 * the row it locates for that item, returns the first lot that can give now, and leaves the list
 * there. FifoByDate reads the item's lots on a view of its own and keeps the earliest-received one
 * that can give. Either returns 0 when no lot qualifies.
 */
#include "sales/LotChoice.h"

#include "sales/StockMovement.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <QDate>

namespace lv::sales {

namespace keys = store::keys;
using store::View;

qint64 DeskOrder::next(qint64 goods)
{
    View& list = m_list;
    if (!list.isOpen()) return 0;
    if (list.state() == store::ViewState::Browse) list.refresh();
    if (!list.locate(keys::Karta::Kod_Tovar, goods)) return 0;
    // The walk runs to the end of the list, passing over rows of other goods, so with no lot found
    // the list is left at its end.
    for (; !list.eof(); list.next())
        if (list.asInt(keys::Karta::Kod_Tovar) == goods && readLotStock(list).available() > 0) return list.asInt(keys::Karta::Kod);
    return 0;
}

qint64 FifoByDate::next(qint64 goods)
{
    View lots(m_store, keys::Karta::table.db, keys::Karta::table);
    lots.setIndexName(QStringLiteral("KodTovar"));
    lots.setRange({goods}, {goods});
    lots.open();
    qint64 chosen = 0;
    QDate oldest;
    for (lots.first(); !lots.eof(); lots.next()) {
        if (readLotStock(lots).available() <= 0) continue;
        const QDate received = lots.asDate(keys::Karta::Data);
        const qint64 code = lots.asInt(keys::Karta::Kod);
        // An empty date is the oldest; between equal dates the lower code.
        const bool older = chosen == 0 || (received.isValid() != oldest.isValid() ? !received.isValid()
                                                                                    : received < oldest || (received == oldest && code < chosen));
        // For example, codes 9 and 4 both received on one day give 4; a lot with no date beats any
        // dated lot.
        if (older) {
            chosen = code;
            oldest = received;
        }
    }
    return chosen;
}

} // namespace lv::sales
