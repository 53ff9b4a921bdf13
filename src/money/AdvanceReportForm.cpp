/*
 * Builds the two-sided АО-1 advance report for printing. makeFront and makeBack describe the page
 * layouts as bands of positioned elements in millimetres. Each layout is built once and kept in a
 * function-local static, so the reports can point at it. advanceReportForm reads the report, its
 * person and the firm, and turns them into named parameters that the front's value elements print.
 * It feeds the report's expense lines to the back as rows of a vector source and puts both reports
 * into one PreparedForm, front first.
 */
#include "money/AdvanceReports.h"
#include "money/AdvanceReportForm.h"

#include "forms/Column.h"
#include "platform/Money.h"
#include "forms/AmountInWords.h"
#include "forms/Parties.h"
#include "store/RecordByCode.h"
#include "store/Store.h"
#include "store/View.h"
#include "store/schema/Keys.h"

#include <cmath>

namespace lv::money {

namespace {

using namespace report;
using A = store::keys::AvansKXO;
using D = store::keys::Document;
using S = store::keys::SprCivil;

// The firm whose details every printed document carries.
constexpr qint64 kFirm = 1;

// Font sizes step from 6 for the approval note up to 11 for the title. kBold is the normal size in
// bold.
const Font kTiny{.size = 6}, kSmall{.size = 7}, kNormal{.size = 8}, kBold{.size = 8, .bold = true},
    kTitle{.size = 11, .bold = true};
// Only the bottom edge is drawn, so a filled-in value looks as if it were written on a form's
// blank line.
constexpr Frame kUnder{.bottom = true};

// A fixed caption built from UTF-8 text that does not wrap. Callers set wrap afterwards where it
// is needed.
Element label(double x, double y, double w, double h, const char* text, Font font = kNormal, Align align = Align::Left,
              Frame frame = {})
{
    return {.x = x, .y = y, .w = w, .h = h, .text = QString::fromUtf8(text), .font = font, .align = align, .frame = frame, .wrap = false};
}
// An element that prints the named report parameter. It is underlined unless the caller passes
// another frame.
Element value(double x, double y, double w, double h, const char* name, Font font = kNormal, Align align = Align::Left,
              Frame frame = kUnder)
{
    return {.x = x, .y = y, .w = w, .h = h, .values = {param(QString::fromUtf8(name))}, .font = font, .align = align, .frame = frame};
}

// The received and spent table: caption, the balance rows' heading, sum.
// Rows of 5 mm from `y`.
void moneyTable(std::vector<Element>& e, double y)
{
    // Column widths are in mm: caption 100, balance heading 22 and sum 40. The table is therefore
    // 162 wide, and the sums sit at x = 122.
    const double cap = 100, head = 22, sum = 40;
    e.push_back(label(0, y, cap + head, 5, "Наименование показателя", kBold, Align::Center, kBox));
    e.push_back(label(cap + head, y, sum, 5, "Сумма, руб. коп.", kBold, Align::Center, kBox));
    struct Row {
        const char* caption;
        const char* param;
        bool bold;
        bool balance;   // the first of a balance's two rows
    };
    // Nine rows, each parameter filled by advanceReportForm. Captions containing %1 are the
    // received slots, whose text comes from the matching SlotNFrom parameter.
    const Row rows[] = {
        {"Предыдущий аванс", "OpenRest", false, true},
        {"", "OpenOver", false, false},
        {"Получен аванс 1. %1", "Slot1", false, false},
        {"                      2. %1", "Slot2", false, false},
        {"                      3. %1", "Slot3", false, false},
        {"Итого получено", "Received", true, false},
        {"Израсходовано", "Spent", false, false},
        {"Остаток после отчета", "CloseRest", false, true},
        {"", "CloseOver", false, false},
    };
    double r = y + 5;
    bool headed = false;   // the row under a balance's heading
    for (const Row& row : rows) {
        // A plain row's caption spans the heading column too, 122 mm. The two rows of a balance
        // stop at 100 so the shared heading fits beside them. Trace: "Предыдущий аванс" is a
        // balance row, width 100; OpenOver follows with headed true, width 100; "Получен аванс 1."
        // is plain, width 122.
        const bool plain = !row.balance && !headed;
        Element c{.x = 0, .y = r, .w = plain ? cap + head : cap, .h = 5, .text = QString::fromUtf8(row.caption),
                  .font = row.bold ? kBold : kNormal, .frame = kBox};
        if (QString::fromUtf8(row.caption).contains(QLatin1String("%1")))
            c.values = {param(QString::fromUtf8(row.param) + QStringLiteral("From"))};
        e.push_back(c);
        // Both rows of a balance share one heading cell, one word a row.
        if (row.balance) {
            // The heading is 10 mm high, covering two rows, and wrap splits its two words one
            // above the other.
            Element heading = label(cap, r, head, 10, "остаток перерасход", kNormal, Align::Center, kBox);
            heading.wrap = true;
            e.push_back(heading);
        }
        e.push_back(value(cap + head, r, sum, 5, row.param, row.bold ? kBold : kNormal, Align::Right, kBox));
        // Marks the next row as the second of the pair. Every other row resets this to false.
        headed = row.balance;
        r += 5;
    }
}

ReportDef makeFront()
{
    // A4 is 210 mm wide. Less the 12 and 8 mm margins, that leaves 190, the right edge that every
    // full-width element below reaches.
    ReportDef d{.name = QStringLiteral("АВАНСОВЫЙ ОТЧЕТ [АО-1]"),
                .page = {.orientation = Orientation::Portrait, .paper = Paper::A4, .left = 12, .top = 10, .right = 8, .bottom = 10}};
    std::vector<Element> e;
    e.push_back(label(110, 0, 80, 4, "Унифицированная форма № АО-1", kSmall, Align::Right));
    e.push_back(label(90, 4, 100, 4, "Утверждена постановлением Госкомстата России от 01.08.2001 №55", kTiny, Align::Right));
    // Codes.
    e.push_back(label(160, 10, 30, 4, "Коды", kSmall, Align::Center, kBox));
    e.push_back(label(120, 14, 40, 4, "Форма по ОКУД", kSmall, Align::Right));
    // The form's fixed OKUD code. The OKPO next to it comes from the firm.
    e.push_back(label(160, 14, 30, 4, "0302001", kSmall, Align::Center, kBox));
    e.push_back(label(120, 18, 40, 4, "по ОКПО", kSmall, Align::Right));
    e.push_back(value(160, 18, 30, 4, "FirmOkpo", kSmall, Align::Center, kBox));
    e.push_back(label(0, 18, 22, 4, "Организация", kSmall));
    e.push_back(value(22, 18, 96, 4, "FirmName", kNormal));
    e.push_back(label(0, 23, 22, 4, "Руководитель", kSmall));
    e.push_back(value(22, 23, 96, 4, "Boss", kNormal));
    // Title, number and date.
    e.push_back(label(0, 31, 120, 6, "АВАНСОВЫЙ ОТЧЕТ", kTitle, Align::Center));
    // %1 and %2 take Num and Date, in the order of values.
    e.push_back({.x = 0, .y = 37, .w = 120, .h = 5, .text = QStringLiteral("№ %1 от %2"), .values = {param("Num"), param("Date")},
                 .font = kBold, .align = Align::Center});
    // Approval.
    e.push_back(label(124, 28, 66, 4, "УТВЕРЖДАЮ", kBold));
    // The approved total is split into the Roubles and Kopecks parameters, so each prints as a
    // whole number.
    e.push_back({.x = 124, .y = 33, .w = 66, .h = 4, .text = QStringLiteral("Отчет в сумме %1 руб. %2 коп."),
                 .values = {param("Roubles"), param("Kopecks")}, .font = kSmall});
    e.push_back(label(124, 38, 22, 4, "Руководитель", kSmall));
    e.push_back(value(146, 38, 44, 4, "Boss", kSmall));
    e.back().wrap = true;   // a long name wraps under itself
    // The person.
    e.push_back(label(0, 46, 40, 4, "Структурное подразделение", kSmall));
    e.push_back(value(40, 46, 110, 4, "Department"));
    e.push_back(label(0, 51, 40, 4, "Подотчетное лицо", kSmall));
    e.push_back(value(40, 51, 100, 4, "Person"));
    e.push_back(label(144, 51, 28, 4, "Табельный номер", kSmall, Align::Right));
    e.push_back(value(172, 51, 18, 4, "PersonCode", kNormal, Align::Center, kBox));
    e.push_back(label(0, 56, 40, 4, "Назначение аванса", kSmall));
    e.push_back(value(40, 56, 150, 4, "Purpose"));
    moneyTable(e, 63);
    // After the table (63 + 5 + 9 × 5 = 113).
    e.push_back(label(0, 116, 40, 4, "Остаток внесен", kSmall));
    e.push_back(label(40, 116, 80, 4, "в сумме ________ руб. ___ коп. по кассовому ордеру № ____ от ________", kTiny));
    e.push_back(label(0, 121, 40, 4, "Перерасход выдан", kSmall));
    e.push_back(label(40, 121, 80, 4, "в сумме ________ руб. ___ коп. по кассовому ордеру № ____ от ________", kTiny));
    e.push_back({.x = 0, .y = 129, .w = 190, .h = 5, .text = QStringLiteral("Утверждаю отчет в сумме %1 руб. %2 коп."),
                 .values = {param("Roubles"), param("Kopecks")}, .font = kBold});
    // Words1 and Words2 are two underlined lines that wrap when the text is longer than 190 mm.
    e.push_back({.x = 0, .y = 136, .w = 190, .h = 5, .values = {param("Words1")}, .font = kNormal, .frame = kUnder, .wrap = true});
    e.push_back({.x = 0, .y = 143, .w = 190, .h = 5, .values = {param("Words2")}, .font = kNormal, .frame = kUnder, .wrap = true});
    e.push_back(label(0, 160, 95, 4, "Главный бухгалтер ______________ ______________________", kSmall));
    e.push_back(label(0, 166, 95, 4, "Бухгалтер ______________ ______________________", kSmall));
    e.push_back(label(100, 160, 90, 4, "Подотчетное лицо ______________", kSmall));
    e.push_back(value(130, 164, 60, 4, "Person", kSmall, Align::Left, {}));
    e.back().wrap = true;
    // The whole front is one Title band of 172 mm, so it prints once, ahead of the back's bands.
    d.bands.push_back({.kind = BandKind::Title, .height = 172, .elements = e});
    return d;
}

// "Number" prints the line's running number; "Num_Dok" is blank for a document without a number.
constexpr print::Column kBackColumns[] = {
    {.w = 10, .title = "№ п/п", .field = "Number", .align = Align::Center},
    {.x = 10, .w = 20, .title = "Дата документа", .field = "Date", .align = Align::Center},
    {.x = 30, .w = 18, .title = "Номер документа", .field = "Num_Dok", .align = Align::Center, .blankZero = true},
    {.x = 48, .w = 62, .title = "Наименование документа (расхода)", .field = "Contents", .align = Align::Left, .wrap = true},
    {.x = 110, .w = 26, .title = "Сумма расхода по отчету", .field = "SumAvans", .decimals = 2},
    {.x = 136, .w = 26, .title = "Сумма расхода принятая к учету", .field = "Sum", .decimals = 2},
    {.x = 162, .w = 28, .title = "Дебет счета", .field = "DT", .align = Align::Center},
};

ReportDef makeBack()
{
    ReportDef d{.name = QStringLiteral("Оборотная сторона формы № АО-1"),
                .page = {.orientation = Orientation::Portrait, .paper = Paper::A4, .left = 12, .top = 10, .right = 8, .bottom = 10}};
    d.bands.push_back({.kind = BandKind::Title,
                       .height = 10,
                       .elements = {label(0, 0, 190, 5, "Оборотная сторона формы № АО-1", kBold, Align::Right)}});
    std::vector<Element> header, row;
    // The columns sit side by side from x 0 to 190, since the last starts at 162 and is 28 wide,
    // so the 190 mm width holds on the back too. Each column gives one header cell 10 mm high and
    // one detail cell 5 mm high.
    for (const print::Column& c : kBackColumns) {
        header.push_back({.x = c.x, .w = c.w, .h = 10, .text = QString::fromUtf8(c.title), .font = kSmall, .align = Align::Center,
                          .frame = kBox, .wrap = true});
        // The Number column prints a running count over the report instead of the source's value.
        // That is why advanceReportForm leaves that value empty.
        const bool running = QLatin1String(c.field) == QLatin1String("Number");
        row.push_back(print::lineCell(c, running ? count(Scope::Report) : field(QString::fromUtf8(c.field)), 5, kNormal));
    }
    d.bands.push_back({.kind = BandKind::ColumnHeader, .height = 10, .elements = header});
    // The Detail band repeats once per source row.
    d.bands.push_back({.kind = BandKind::Detail, .height = 5, .elements = row});
    // The totals sit under the two sum columns at x 110 and 136. "Итого" spans the contents column
    // just before them.
    d.bands.push_back(
        {.kind = BandKind::Summary,
         .height = 30,
         .elements = {
             label(48, 0, 62, 5, "Итого", kBold, Align::Right, kBox),
             {.x = 110, .w = 26, .h = 5, .values = {sum(QStringLiteral("SumAvans"), Scope::Report)}, .decimals = 2, .font = kBold,
              .align = Align::Right, .frame = kBox},
             {.x = 136, .w = 26, .h = 5, .values = {sum(QStringLiteral("Sum"), Scope::Report)}, .decimals = 2, .font = kBold,
              .align = Align::Right, .frame = kBox},
             label(0, 14, 30, 4, "Подотчетное лицо", kSmall),
             label(32, 14, 30, 4, "______________", kSmall),
             label(32, 18, 30, 3, "подпись", kTiny, Align::Center),
             value(66, 14, 80, 4, "Person", kNormal),
             label(66, 18, 80, 3, "расшифровка подписи", kTiny, Align::Center),
         }});
    return d;
}

// Empty parts would leave double spaces after the join, and simplified collapses them. For
// example, Иванов, an empty name and Петрович give "Иванов Петрович".
QString fullName(store::View& p)
{
    return QStringList{p.asString(S::Surname_Fam).trimmed(), p.asString(S::Name).trimmed(), p.asString(S::Patronymic_Otch).trimmed()}
        .join(QLatin1Char(' '))
        .simplified();
}

} // namespace

const ReportDef& advanceFrontLayout()
{
    // Built on the first call only. The static lives for the whole program, so a Report's def
    // pointer to it never dangles.
    static const ReportDef layout = makeFront();
    return layout;
}

const ReportDef& advanceBackLayout()
{
    static const ReportDef layout = makeBack();
    return layout;
}

std::pair<QString, QString> balanceRows(double balance)
{
    // The balance is rounded first, so one that rounds to zero prints " - " in both rows. For
    // -150.5 the result is " - " and moneyText(150.5).
    const double b = platform::roundMoney(balance);
    const QString none = QStringLiteral(" - ");
    if (b > 0) return {platform::moneyText(b), none};
    if (b < 0) return {none, platform::moneyText(-b)};
    return {none, none};
}

print::PreparedForm advanceReportForm(store::Store& s, qint64 code)
{
    print::PreparedForm form;
    store::RecordByCode report(s, A::table, A::Kod, code);
    // A report that cannot be found gives a form with no reports.
    if (!report.found()) return form;
    store::View& r = report.view;

    QHash<QString, QVariant> p;
    // Every printed report takes the firm with code 1.
    const print::Party firm = print::firm(s, kFirm);
    p[QStringLiteral("FirmName")] = firm.name;
    p[QStringLiteral("FirmOkpo")] = firm.okpo;
    p[QStringLiteral("Boss")] = firm.boss;
    p[QStringLiteral("Num")] = r.asInt(A::Num);
    p[QStringLiteral("Date")] = r.asDate(A::Data).toString(QStringLiteral("dd.MM.yyyy"));
    p[QStringLiteral("Purpose")] = r.asString(A::Naznachenie);

    const qint64 personCode = r.asInt(A::KodRabotnika);
    store::RecordByCode person(s, S::table, S::Kod, personCode);
    QString name;
    if (person.found()) {
        name = fullName(person.view);
        const qint64 department = person.view.asInt(S::Otdel);
        // Department prints the employee's department code as a number. A code of 0 or below, or a
        // missing employee, leaves it blank, while PersonCode below still prints.
        p[QStringLiteral("Department")] = department > 0 ? QString::number(department) : QString();
    }
    p[QStringLiteral("Person")] = name;
    p[QStringLiteral("PersonCode")] = personCode;

    const auto [openRest, openOver] = balanceRows(r.asDouble(A::SumOstatokOpen));
    const auto [closeRest, closeOver] = balanceRows(r.asDouble(A::SumOstatokClose));
    p[QStringLiteral("OpenRest")] = openRest;
    p[QStringLiteral("OpenOver")] = openOver;
    p[QStringLiteral("CloseRest")] = closeRest;
    p[QStringLiteral("CloseOver")] = closeOver;
    // Slot1 to Slot3 and their From texts match the params that moneyTable's received rows ask
    // for. An empty slot, with a sum of 0 or below, prints blank in both.
    for (int i = 1; i <= 3; ++i) {
        const ReceivedSlot& at = kReceivedSlots[i - 1];
        const double sum = r.asDouble(at.sum);
        const QString slot = QStringLiteral("Slot%1").arg(i);
        p[slot] = sum > 0 ? platform::moneyText(sum) : QString();
        // Source and date are joined by a space and trimmed, so a slot without a source text shows
        // just its date.
        p[slot + QStringLiteral("From")] =
            sum > 0 ? (r.asString(at.from) + QLatin1Char(' ') + r.asDate(at.date).toString(QStringLiteral("dd.MM.yyyy"))).trimmed() : QString();
    }
    p[QStringLiteral("Received")] = platform::moneyText(r.asDouble(A::SumItogoPolucheno));
    const double spent = platform::roundMoney(r.asDouble(A::SumRashod));
    p[QStringLiteral("Spent")] = platform::moneyText(spent);
    // Kopecks are taken from the absolute amount, and the sign is put back on the roubles. 1234.56
    // gives 123456 kopecks, so Roubles 1234 and Kopecks 56. 12.05 gives Kopecks "05" through the
    // two-digit zero padding.
    const qint64 kopecks = std::llround(std::fabs(spent) * 100);
    p[QStringLiteral("Roubles")] = QString::number((spent < 0 ? -1 : 1) * (kopecks / 100));
    p[QStringLiteral("Kopecks")] = QStringLiteral("%1").arg(kopecks % 100, 2, 10, QLatin1Char('0'));
    // Roubles whatever country the shop is set to: the form is Russian.
    const QString words = print::amountInWords(print::kRoubles, spent);
    // Words1 repeats the amount in figures. Words2 repeats the same words, then adds the document
    // and sheet counts.
    p[QStringLiteral("Words1")] = words + QStringLiteral(" (") + platform::moneyText(spent) + QStringLiteral(")");
    p[QStringLiteral("Words2")] = words + QStringLiteral(". Количество документов ") + QString::number(r.asInt(A::KolDok)) +
                                  QStringLiteral(" на ") + QString::number(r.asInt(A::KolPages)) +
                                  QStringLiteral(" листах.");

    report::Report front{.def = &advanceFrontLayout()};
    // The front takes a copy of all the parameters; the back gets only Person.
    front.params = p;
    form.reports.push_back(std::move(front));

    std::vector<QVariantList> rows;
    store::View lines(s, D::table.db, D::table);
    // The view is indexed on KodSource then Kod, and the range is on KodSource alone, so the
    // report's lines come in code order.
    lines.setIndexFieldNames(D::KodSource.name() + QLatin1Char(';') + D::Kod.name());
    lines.setRange({code}, {code});
    lines.open();
    // The first column is an empty placeholder because the layout counts lines itself for Number.
    // The column order must match the names given to the source below.
    for (lines.first(); !lines.eof(); lines.next())
        rows.push_back({QVariant(), lines.asDate(D::DateDocument).toString(QStringLiteral("dd.MM.yyyy")), lines.asInt(D::Num_Dok),
                        lines.asString(D::Contents), lines.asDouble(D::SumAvans), lines.asDouble(D::Sum), lines.asString(D::DT)});
    report::Report back{.def = &advanceBackLayout()};
    // The form keeps the source it is given, and the back report reads its rows from what keep
    // returns.
    back.source = form.keep(std::make_unique<VectorSource>(
        QStringList{"Number", "Date", "Num_Dok", "Contents", "SumAvans", "Sum", "DT"}, std::move(rows)));
    back.params = {{QStringLiteral("Person"), name}};
    form.reports.push_back(std::move(back));
    return form;
}

} // namespace lv::money
