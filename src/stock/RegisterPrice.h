#pragma once
// Price levels 1–3 of a goods item may not exceed its state-register price
// ("Цена ГР") where one is set; the catalogue draws an exceeding price in red.

namespace lv::stock {

// True for price levels 1..3 above a positive register price.
inline bool aboveRegisterPrice(int level, double price, double registerPrice)
{
    return level >= 1 && level <= 3 && registerPrice > 0 && price > registerPrice;
}

} // namespace lv::stock
