#pragma once
// The reports window's buttons and menu entries as one table: caption,
// module right, and what pressing it does (its questions, then the report
// of the catalogue it chooses). The window makes a button of each; the main
// menu presses them by caption. A report not built yet says so plainly.

#include "reports/ReportCatalogue.h"
#include "reports/ReportChoices.h"
#include "reports/ui/ReportRunner.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::reports::ui {

class ReportButtons {
public:
    enum class Place { Button, Menu, Hidden };   // Hidden: pressed by another control (the income filter list)
    struct Button {
        QString caption;   // also the path of a menu entry ("Упрощенные|Касса без входящего остатка")
        int right = 0;
        Place place = Place::Button;
        std::function<void(ReportButtons&)> press;   // none: not built yet
    };

    ReportButtons(store::rules::RuleContext& rules, QWidget* parent, std::function<ReportChoices()> choices);

    static const std::vector<Button>& table();
    // Presses the button or menu entry with this caption; false when there is none.
    bool press(const QString& caption);

    // Runs a report of the catalogue (none: nothing) with the window's
    // choices; a collapsed balance list then offers to carry its balances.
    bool runEntry(const ReportEntry* entry);
    bool runEntry(const ReportEntry* entry, const ReportChoices& choices);
    // Runs the catalogue's report `name` with the window's choices.
    bool runReport(const char* name);
    bool runReport(const char* name, const ReportChoices& choices);
    ReportChoices choices() const { return m_choices(); }
    ReportRunner& runner() { return m_runner; }
    store::rules::RuleContext& rules() { return m_rules; }
    QWidget* parent() const { return m_parent; }

    // Set by the window: the day's record changed; the journal window.
    std::function<void()> dayChanged;
    std::function<void()> openJournal;
    std::function<void()> closeWindow;
    // The Yes/No/Cancel question of a report (the trade report's "Обычный"
    // or "Авто"): Yes true, No false, Cancel none.
    std::function<std::optional<bool>(const QString& caption, const QString& text)> askYesNoCancel;

private:
    store::rules::RuleContext& m_rules;
    QWidget* m_parent;
    std::function<ReportChoices()> m_choices;
    ReportRunner m_runner;
};

// "Функция «caption» будет доступна в следующей версии программы."
QString notBuiltYet(const QString& caption);

} // namespace lv::reports::ui
