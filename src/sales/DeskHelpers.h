#pragma once
// The sales desk's helpers apart from its widgets: the operator check, the
// choice of the search box that takes the focus after a desk operation, the
// synchronised period pickers, the clock's caption, the client balance, the close question
// and the price in words of the price tags.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace lv::platform {
class SettingsStore;
}
namespace lv::store {
class Store;
class View;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::sales {

// ---- operator check
// True when invoice `invoice`, as stored, was entered by the logged-in user;
// otherwise shows "Документ введен другим оператором!" and returns false (an
// invoice that is not there, 0 among them, is nobody's).
bool checkOperator(store::rules::RuleContext& ctx, qint64 invoice);
// The same for an invoice entered by operator `entered` (-1: no invoice),
// for a caller that has read the header already.
bool operatorMay(store::rules::RuleContext& ctx, qint64 entered);

// ---- the search box after a desk operation
enum class SearchBox { None, Code, Name, LotList, ProductList, Categories };
// What a target can take the focus: shown and enabled.
struct SearchBoxes {
    bool code = true;
    bool name = true;
    bool lots = true;
    bool products = false;
    bool categories = true;
};
// SpinEditSeek: 1 the code search, 2 the name search, 3 the lot list in lot
// mode (else the product list), 4 the category grid. A target that cannot
// take the focus is skipped: None.
SearchBox searchBoxFor(int spinEditSeek, bool lotMode, const SearchBoxes& usable);

// ---- period pickers
// The window's period and its date pickers: tag 1 pickers show the start,
// tag 2 the end. While synchronisation is on, a change of any picker moves
// the period and every other picker with it.
class PeriodPickers {
public:
    struct Picker {
        QString name;
        int tag = 0;
        std::function<void(const QDate&)> show;   // may throw to report a failure
    };
    PeriodPickers();

    void add(Picker picker);
    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    // Sets every picker from the period when `synchronise` is on; a failure
    // is reported as "Ошибка изменения TDateTimePicker.DateTime " + name.
    void sync(bool synchronise);
    // A picker changed: tag 1 moves the start, tag 2 the end; then sync.
    void changed(int tag, const QDate& date, bool synchronise);

    std::function<void(const QString&)> onError;

private:
    QDate m_start;
    QDate m_end;
    std::vector<Picker> m_pickers;
    bool m_syncing = false;
};

// ---- clock
QString hourPhrase(int hour);
QString clockText(const QDateTime& now);   // "hh:mm:ss  dd.mm.yyyy"
// The window caption the clock shows: point name (or "ФЛЕШКА" in
// flash-drive mode), the invoice's client name and the phrase of the hour.
QString clockCaption(const QString& pointName, const QString& clientName, bool flashDrive, int hour);

// ---- client balance
// What the client is owed (positive) or owes up to `day`: receipts from it
// less their payments, less invoices to it, plus their payments; rounded.
double clientBalance(store::Store& store, qint64 client, const QDate& day);
// "[ B ]", or "[баланс клиента]" when there is no figure to show.
QString balanceText(const std::optional<double>& balance);

// What "в/+" did, said on the window after it: the sales tax mode it left
// (`taxAdded`: added on top) and the amount due before and after.
QString taxSwitchNote(bool taxAdded, double dueBefore, double dueAfter);

// ---- closing
// The window closes without the question when the user it stands on would
// no longer be admitted with the password typed at login.
bool closesWithoutQuestion(store::View& user, const QString& typedPassword, const QDateTime& now);
QString exitJournalText(const QString& userName, const QDateTime& when);

// ---- price tags
// "12,50" → "12 руб 50 коп" and the like: the decimal separator becomes the
// major currency word (1 roubles, 2 hryvnias, 3 tenge), the minor one follows.
QString formatPriceWords(const QString& price, int currency);

// ---- quantities
// The "#.000" picture: three decimals, no digit before the point when the
// whole part is 0 (17 → "17.000", 0.5 → ".500", -0.25 → "-.250").
QString formatThreeDecimals(double value);
// A quantity in a message: as few digits as it needs (2, 2.5, 0.125).
QString quantityText(double value);

} // namespace lv::sales
