#pragma once
// The count of the cash in the drawer by denomination: thirteen notes and
// coins, each with a whole count, its amount and the total. Amounts are
// kept in kopecks, so 3 × 0,05 is 0,15 exactly.

#include "forms/PreparedForm.h"

#include <QString>
#include <array>

namespace lv::money {

struct Denomination {
    const char* caption;   // as the window and the count print it
    qint64 kopecks;
};

// Largest first: the order of the window, of Enter, and of the printed count.
inline constexpr std::array<Denomination, 13> kDenominations{{{"5000", 500000}, {"1000", 100000}, {"500", 50000},
                                                              {"100", 10000}, {"50", 5000}, {"10", 1000}, {"5", 500},
                                                              {"2", 200}, {"1", 100}, {"0,50", 50}, {"0,10", 10},
                                                              {"0,05", 5}, {"0,01", 1}}};

class BanknoteCount {
public:
    static constexpr int kLines = int(kDenominations.size());

    // Counts below zero are taken as zero.
    void setCount(int line, int count);
    int count(int line) const { return m_counts[size_t(line)]; }

    qint64 lineKopecks(int line) const { return m_counts[size_t(line)] * kDenominations[size_t(line)].kopecks; }
    qint64 totalKopecks() const;

    // A line's amount: whole for the notes and rouble coins ("10000"), with
    // kopecks for the small coins ("0,15"); "0" for none.
    QString lineText(int line) const;
    // The total: "10000,01", or whole when it has no kopecks ("15000").
    QString totalText() const;

private:
    std::array<int, kLines> m_counts{};
};

const report::ReportDef& banknoteCountLayout();

// The printed count (A5): one row per denomination, a zero amount blank, the total.
print::PreparedForm banknoteReport(const BanknoteCount& count);

} // namespace lv::money
