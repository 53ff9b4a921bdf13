/*
 * Holds three modal dialogs, each built on the stack and run with exec, each returning an empty
 * optional when left without choosing. askLotQuantity shows a stock lot with its shelf-life
 * warning and package count. It takes packages or pieces and an optional price level, and checks
 * the pieces with sales::quantityAccepted against a remainder that can be read again at the click.
 * askProductQuantity takes a piece count for a price-list item within its remainder, and
 * editEventNote edits a date, time and reason. PriceGroup and EnterFilter are wired to the lot
 * dialog's state by callbacks.
 */
#include "sales/ui/QuantityDialogs.h"

#include "platform/Prompt.h"
#include "platform/Clock.h"
#include "sales/WriteOff.h"

#include <QDateEdit>
#include <QDoubleValidator>
#include <QLocale>
#include <QRegularExpression>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>

namespace lv::app {

namespace {


// An empty date field reads as day 0 of the store's calendar (30.12.1899).
bool isSet(const QDate& d)
{
    // Invalid dates and day 0 or earlier all count as unset.
    return d.isValid() && d > QDate(1899, 12, 30);
}

QString dateText(const QDate& d)
{
    // Unset dates show as an empty label.
    return isSet(d) ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString number(double v)
{
    // Three decimals with trailing zeros and a bare dot cut off: 2.500 gives "2.5", 10.000 gives
    // "10", 0.000 gives "0".
    return QString::number(v, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// A price group of the dialog: clicking it or its price chooses its level.
class PriceGroup : public QGroupBox {
public:
    // The group's title is its level and its label the price with two decimals; a press anywhere
    // in the group calls choose with the level.
    PriceGroup(int level, double price, std::function<void(int)> choose, QWidget* parent)
        : QGroupBox(QString::number(level), parent), m_level(level), m_choose(std::move(choose))
    {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(4, 2, 4, 2);
        m_price = new QLabel(QString::number(price, 'f', 2), this);
        m_price->setAlignment(Qt::AlignRight);
        l->addWidget(m_price);
    }
    void setChosen(bool chosen)
    {
        // The chosen level is drawn in red, the others in black with a grey border; the top margin
        // keeps room for the title.
        setStyleSheet(chosen ? QStringLiteral("QGroupBox { color: red; border: 1px solid red; margin-top: 6px; } QLabel { color: red; }")
                             : QStringLiteral("QGroupBox { color: black; border: 1px solid grey; margin-top: 6px; } QLabel { color: black; }"));
    }

protected:
    void mousePressEvent(QMouseEvent*) override { m_choose(m_level); }

private:
    int m_level;
    std::function<void(int)> m_choose;
    QLabel* m_price;
};

// Enter in the packages box moves on; Enter in the pieces box chooses.
class EnterFilter : public QObject {
public:
    EnterFilter(std::function<void()> onEnter, QObject* parent) : QObject(parent), m_onEnter(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Only Return and Enter presses are handled, and they are swallowed, so they reach neither
        // the widget nor the dialog; every other event passes on.
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        m_onEnter();
        return true;
    }

private:
    std::function<void()> m_onEnter;
};

} // namespace

std::optional<sales::LotQuantity> askLotQuantity(const sales::LotQuantityAsk& ask, const std::function<double()>& remainderNow,
                                                 platform::Prompt& prompt, QWidget* parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("TFOborot"));
    d.setWindowTitle(QStringLiteral("Текущая позиция товара на складе"));
    auto* column = new QVBoxLayout(&d);

    auto* info = new QFormLayout;
    // Expired when a set best-before date is before today; the warning applies only when not
    // expired and a set warning date is today or earlier. With a warning from day 1, best-before
    // day 20 and today day 10, the orange warning shows.
    const bool expired = isSet(ask.maxDate) && ask.maxDate < platform::Clock::today();
    const bool warned = !expired && isSet(ask.minDate) && ask.minDate <= platform::Clock::today();
    auto* remainder = new QLabel(number(ask.remainder) + (expired ? QStringLiteral("  (срок годности истёк)")
                                                          : warned ? QStringLiteral("  (срок годности подходит к концу)") : QString()), &d);
    if (expired || warned) remainder->setStyleSheet(expired ? QStringLiteral("color: red") : QStringLiteral("color: #b06000"));
    info->addRow(QStringLiteral("Код"), new QLabel(QString::number(ask.lot), &d));
    info->addRow(QStringLiteral("Дата"), new QLabel(dateText(ask.date), &d));
    auto* name = new QLabel(ask.name, &d);
    name->setStyleSheet(QStringLiteral("font-weight: bold"));
    info->addRow(QStringLiteral("Наименование"), name);
    info->addRow(QStringLiteral("Остаток"), remainder);
    info->addRow(QStringLiteral("Цена продажи"), new QLabel(QString::number(ask.salePrice, 'f', 2), &d));
    info->addRow(QStringLiteral("Срок годности до"), new QLabel(dateText(ask.maxDate), &d));
    info->addRow(QStringLiteral("Предупредить с"), new QLabel(dateText(ask.minDate), &d));
    info->addRow(QStringLiteral("Артикул"), new QLabel(ask.article, &d));
    info->addRow(QStringLiteral("В упаковке"), new QLabel(number(ask.packageSize), &d));
    // Whole packages only: remainder 25 with 10 in a package gives "2 уп. по 10". With no package
    // size the text is empty, which also avoids dividing by zero.
    const QString packs = ask.packageSize > 0 ? QStringLiteral("%1 уп. по %2").arg(number(std::floor(ask.remainder / ask.packageSize)),
                                                                                     number(ask.packageSize))
                                              : QString();
    info->addRow(QStringLiteral("Упаковок"), new QLabel(packs, &d));
    column->addLayout(info);

    auto* entry = new QFormLayout;
    auto* packages = new QSpinBox(&d);
    packages->setObjectName(QStringLiteral("Edit1"));
    packages->setRange(0, 999999);
    packages->setValue(0);
    auto* pieces = new QDoubleSpinBox(&d);
    pieces->setObjectName(QStringLiteral("DBEdit1"));
    pieces->setDecimals(3);
    pieces->setRange(0, 999999999);
    entry->addRow(QStringLiteral("Упаковки"), packages);
    entry->addRow(QStringLiteral("Всего Штук"), pieces);
    column->addLayout(entry);

    // Starts at zero quantities and the price level the caller proposed; the handlers below write
    // into it, and it is returned only on accept.
    sales::LotQuantity result{0, 0, ask.priceNumber};
    QObject::connect(packages, &QSpinBox::valueChanged, &d, [&, pieces](int value) {
        result.packages = value;
        // Packages set the pieces: 3 packages of 12 give 36. Pieces can still be typed by hand
        // afterwards, and only the pieces box gives the quantity taken.
        pieces->setValue(ask.packageSize * value);
    });

    std::vector<PriceGroup*> groups;
    if (ask.showPrices) {
        auto* panel = new QWidget(&d);
        auto* grid = new QGridLayout(panel);
        grid->setContentsMargins(0, 0, 0, 0);
        // Captures result and groups by reference; both outlive the dialog's run, since the
        // function returns only after exec.
        auto choose = [&](int level) {
            result.priceNumber = level;
            // Levels are 1-based against the 0-based list, so level 3 marks groups[2]; a level
            // outside 1 to 10 marks none.
            for (size_t i = 0; i < groups.size(); ++i) groups[i]->setChosen(int(i) + 1 == level);
        };
        for (int i = 0; i < 10; ++i) {
            // ask.prices is read at indexes 0 to 9, so it must hold ten prices whenever showPrices
            // is set.
            auto* g = new PriceGroup(i + 1, ask.prices[size_t(i)], choose, panel);
            groups.push_back(g);
            // Two rows of five: level 7 (i = 6) goes to row 1, column 1.
            grid->addWidget(g, i / 5, i % 5);
        }
        choose(ask.priceNumber);
        column->addWidget(panel);
    }

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("В Ы Б О Р"), &d);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    // Auto-default is off for both buttons so that Enter is left to the filters installed below.
    ok->setAutoDefault(false);
    auto* exit = new QPushButton(QStringLiteral("&ВЫХОД [Esc]"), &d);
    exit->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    column->addLayout(buttons);

    QObject::connect(exit, &QPushButton::clicked, &d, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        const double kol = pieces->value();
        // When the caller gives remainderNow, the remainder is read again at the click; otherwise
        // the one shown is used. sales::quantityAccepted decides.
        if (sales::quantityAccepted(kol, remainderNow ? remainderNow() : ask.remainder)) {
            result.kol = kol;
            d.accept();
            return;
        }
        prompt.inform(platform::kMessageCaption, QString::fromUtf8(sales::kQuantityError));
        // A refused quantity is cleared and focus returns to pieces for another try.
        pieces->setValue(0);
        pieces->setFocus();
    });
    packages->installEventFilter(new EnterFilter([pieces] { pieces->setFocus(); pieces->selectAll(); }, &d));
    pieces->installEventFilter(new EnterFilter([ok] { ok->click(); }, &d));

    // The caller chooses where typing starts: packages when packagesFirst is set, otherwise
    // pieces.
    QWidget* first = ask.packagesFirst ? static_cast<QWidget*>(packages) : pieces;
    first->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return result;
}

std::optional<double> askProductQuantity(const sales::ProductQuantityAsk& ask, platform::Prompt& prompt, QWidget* parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("TFOborotPrais"));
    d.setWindowTitle(QStringLiteral("Текущая позиция товара в прайсе"));
    auto* column = new QVBoxLayout(&d);
    auto* info = new QFormLayout;
    info->addRow(QStringLiteral("Код"), new QLabel(QString::number(ask.goods), &d));
    auto* name = new QLabel(ask.name, &d);
    name->setStyleSheet(QStringLiteral("font-weight: bold"));
    info->addRow(QStringLiteral("Наименование"), name);
    info->addRow(QStringLiteral("Остаток"), new QLabel(number(ask.remainder), &d));
    if (ask.packageSize > 0)
        info->addRow(QStringLiteral("Упаковок"), new QLabel(number(std::floor(ask.remainder / ask.packageSize)), &d));
    info->addRow(QStringLiteral("Цена"), new QLabel(QString::number(ask.price, 'f', 2), &d));
    info->addRow(QStringLiteral("Категория"), new QLabel(QString::number(ask.category), &d));
    info->addRow(QStringLiteral("Ед."), new QLabel(ask.unit, &d));
    info->addRow(QStringLiteral("В упаковке"), new QLabel(number(ask.packageSize), &d));
    column->addLayout(info);
    auto* entry = new QFormLayout;
    auto* pieces = new QLineEdit(&d);
    pieces->setValidator(new QDoubleValidator(0, 1e12, 3, pieces));
    entry->addRow(QStringLiteral("Штук"), pieces);
    column->addLayout(entry);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&Выбор"), &d);
    // Default button, so Enter in the count box clicks it.
    ok->setDefault(true);
    auto* exit = new QPushButton(QStringLiteral("Вы&ход"), &d);
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    column->addLayout(buttons);
    double chosen = 0;
    QObject::connect(exit, &QPushButton::clicked, &d, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        bool okNumber = false;
        // The text is read in the current locale first, e.g. "2,5" in a Russian locale, and
        // failing that in the C locale, e.g. "2.5".
        const double q = QLocale().toDouble(pieces->text().trimmed(), &okNumber);
        const double q2 = okNumber ? q : pieces->text().trimmed().toDouble(&okNumber);
        // Only a positive count up to the remainder is taken: with remainder 10, 10 passes and 0
        // or 10.5 is refused.
        if (okNumber && q2 > 0 && q2 <= ask.remainder) {
            chosen = q2;
            d.accept();
            return;
        }
        prompt.inform(platform::kMessageCaption, QString::fromUtf8(sales::kQuantityError));
        pieces->clear();
        pieces->setFocus();
    });
    pieces->setFocus();
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    return chosen;
}

std::optional<EventNote> editEventNote(const EventNote& initial, QWidget* parent)
{
    QDialog d(parent);
    d.setWindowTitle(QStringLiteral("Введите: причину, дату и время события "));
    auto* form = new QFormLayout(&d);
    auto* date = new QDateEdit(initial.date, &d);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* time = new QTimeEdit(initial.time, &d);
    time->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    auto* note = new QLineEdit(initial.note, &d);
    note->setMaxLength(255);
    note->setMinimumWidth(420);
    form->addRow(QStringLiteral("Дата"), date);
    form->addRow(QStringLiteral("Время"), time);
    form->addRow(QStringLiteral("Событие"), note);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setDefault(true);
    form->addRow(ok);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // The three values come back as edited only on OK; Esc or closing the window gives no value.
    return EventNote{date->date(), time->time(), note->text()};
}

} // namespace lv::app
