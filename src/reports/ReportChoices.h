#pragma once
// What a report is run with: the period and the choices the reports window
// holds ("Экран", the payment method, the firm, "ПО", "Доход"). A report
// reads only these; the window, the main menu's period prompts and the
// command line each fill them in their own way.

#include <QDate>
#include <QString>

namespace lv::platform {
class PathMapper;
}

namespace lv::reports {

struct ReportChoices {
    QDate from;
    QDate to;
    bool screen = true;    // "Экран": preview, else straight to the printer
    qint64 method = 1;     // the payment method the window's method list stands on (Met.Kod)
    qint64 firm = 0;       // the firm the window's firm list stands on (0: none)
    bool legal = true;     // "ПО"
    bool income = false;   // "Доход"
    qint64 client = 0;     // the client of a client's statement
    // Where the trading points' directories (BOX.Dir) lie, for the reports
    // over every point; none: the program's data folder.
    const platform::PathMapper* paths = nullptr;

    bool oneDay() const { return from == to; }
};

// "dd.MM.yyyy", the short date every report title prints.
inline QString shortDate(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// A title of a period: `text` + start + " по " + end, or `oneDayText` + start
// when the period is one day and the report has such a form.
inline QString periodTitle(const QString& text, const ReportChoices& c, const QString& oneDayText = {})
{
    if (c.oneDay() && !oneDayText.isEmpty()) return oneDayText + shortDate(c.from);
    return text + shortDate(c.from) + QStringLiteral(" по ") + shortDate(c.to);
}

} // namespace lv::reports
