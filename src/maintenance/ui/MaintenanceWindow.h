#pragma once
// "Регламентные работы": the period-end routine in the order of its
// numbered buttons. The archive comes first: the transfer and the two
// deletions stay disabled until an archive has been made and verified in
// this window.

#include "maintenance/MonthStart.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::maintenance {

class MaintenanceWindow : public QDialog {
    Q_OBJECT
public:
    // `directory`: the trading point's directory, the one archived.
    MaintenanceWindow(store::rules::RuleContext& ctx, const QString& directory, QWidget* parent = nullptr);
    ~MaintenanceWindow() override;

    // The numbered buttons, 1 to 7.
    QPushButton* button(int number) const { return m_buttons[size_t(number - 1)]; }
    PeriodEnd periodEnd() const;
    void setPeriodEnd(const PeriodEnd& period);

private:
    void archive();
    void transfer();
    void deleteDocuments(int number);
    void notBuilt(int number);

    class Gauge;
    store::rules::RuleContext& m_ctx;
    QString m_directory;
    QDateEdit* m_date;
    QCheckBox* m_useDate;
    QProgressBar* m_bar;
    QLabel* m_hint;
    std::unique_ptr<Gauge> m_gauge;
    std::array<QPushButton*, 7> m_buttons{};
};

} // namespace lv::maintenance
