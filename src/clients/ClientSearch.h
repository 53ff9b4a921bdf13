#pragma once
// Finding clients in a client list: the search by name, code or INN that
// moves the list's current record as the text is typed, and the name filter
// that narrows the main client list (Klient_) to the clients holding the
// text. The mode caption cycles ">>Имя==>" → ">>Код==>" → ">>ИНН==>". The
// main list's mode and text are one state for the program's run
// (WindowState::clients), shared by the client directory, the main window's
// client tab and the receipt window; the filter switch is the list's own
// filtered flag, so every window that shows the list sees one switch.

#include <QString>

namespace lv::store {
class View;
}
namespace lv::store::rules {
class RuleContext;
struct ModeSearch;
}

namespace lv::clients {

using store::rules::RuleContext;

enum class SearchMode { Name, Code, Inn };

QString modeCaption(SearchMode mode);
// The mode a caption names; an empty or unknown caption searches by name.
SearchMode modeOf(const QString& caption);
SearchMode nextMode(SearchMode mode);

class ClientSearch {
public:
    // The main client list and the shared state.
    explicit ClientSearch(RuleContext& ctx);
    // Another list of clients with a state of its own (the compact chooser's);
    // it has no filter.
    ClientSearch(RuleContext& ctx, store::View& clients, store::rules::ModeSearch& state);

    SearchMode mode() const;
    QString caption() const { return modeCaption(mode()); }
    // The next mode, kept; returns it.
    SearchMode cycleMode();
    QString text() const;

    // Takes `typed` as the search text and moves the list to the first client
    // it names: by name, the name begins with the trimmed text (letter case
    // counts); by code, the code equals the trimmed text read as a whole
    // number; by INN, the INN begins with the trimmed text. A code search of
    // a text that is not a number shows "Неправильное значение параметра
    // поиска!" and moves nothing; an empty code text moves nothing and says
    // nothing. A filtered list is then read again (the running filter takes
    // the new text). True when a client was found.
    bool find(const QString& typed);

    // The name filter of the main list: on, only the clients whose field of
    // the current mode holds the text (as typed, letter case ignored); off,
    // every client. The text becomes the shared search text (emptied when
    // the filter goes off).
    bool filterOn() const;
    void setFilter(bool on, const QString& text);
    // The filter switched the other way with `text`; true when it is now on.
    bool toggleFilter(const QString& text);

private:
    RuleContext& m_ctx;
    store::View& m_clients;
    store::rules::ModeSearch& m_state;
    bool m_main;
};

} // namespace lv::clients
