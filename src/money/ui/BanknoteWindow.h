#pragma once
// "Купюры": the cash in the drawer counted by denomination. The window
// keeps its counts while the program runs; "ОТЧЁТ" previews the count.

#include "money/BanknoteCount.h"

#include <QDialog>
#include <array>

class QLabel;
class QSpinBox;

namespace lv::money {

class BanknoteWindow : public QDialog {
    Q_OBJECT
public:
    explicit BanknoteWindow(QWidget* parent = nullptr);

    const BanknoteCount& count() const { return m_count; }
    QSpinBox* countBox(int line) const { return m_boxes[size_t(line)]; }
    QLabel* totalLabel() const { return m_total; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed(int line, int value);

    BanknoteCount m_count;
    std::array<QSpinBox*, BanknoteCount::kLines> m_boxes{};
    std::array<QLabel*, BanknoteCount::kLines> m_amounts{};
    QLabel* m_total = nullptr;
};

} // namespace lv::money
