#pragma once
// Which lot a sale takes from when the operator names the goods item and not
// the lot (an order line, a production component, "++"). Each choice is a
// small named object the caller passes to the sale:
//  - DeskOrder: the lots as the desk's stock list shows them (its order and
//    filter), read again first; the list is left standing on the lot chosen;
//  - FifoByDate: the goods item's lots by their receipt date, oldest first
//    (the lot code decides between lots of one date), whatever any list shows.
// Either passes over a lot that can give nothing now (LotStock::available).

#include <QString>
#include <QtGlobal>

namespace lv::store {
class Store;
class View;
}

namespace lv::sales {

class LotChoice {
public:
    virtual ~LotChoice() = default;
    virtual QString name() const = 0;
    // The lot of goods item `goods` to sell from now; 0 when none can give.
    virtual qint64 next(qint64 goods) = 0;
};

class DeskOrder : public LotChoice {
public:
    explicit DeskOrder(store::View& stockList) : m_list(stockList) {}
    QString name() const override { return QStringLiteral("в порядке списка остатков"); }
    qint64 next(qint64 goods) override;

private:
    store::View& m_list;
};

class FifoByDate : public LotChoice {
public:
    explicit FifoByDate(store::Store& store) : m_store(store) {}
    QString name() const override { return QStringLiteral("по дате прихода, сначала старые"); }
    qint64 next(qint64 goods) override;

private:
    store::Store& m_store;
};

} // namespace lv::sales
