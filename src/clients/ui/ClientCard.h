#pragma once
// The client card "Клиенты": every field of the main client list's current
// client (Klient_), a search by name, the list of clients, a navigator that
// adds and edits clients (clients are never deleted here), the client type
// and manager boxes, calling the client's phone or fax, and the client card
// reports.
//
// Invariants:
//  1. The fields show the list's current record; typing puts it into edit
//     (a new one after "+"); nothing typed is lost: leaving the record or the
//     window stores it first, and a refused store keeps the card on it with
//     the store's message.
//  2. The grid's current row is the list's current record.

#include "platform/Dialler.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;

namespace lv::store::rules {
class RuleContext;
}

namespace lv::app {

class PagedGrid;
class RecordForm;

class ClientCard : public QDialog {
    Q_OBJECT
public:
    enum NavAction { First, Prior, Next, Last, Insert, Edit, Post, Cancel, Refresh };

    ClientCard(store::rules::RuleContext& ctx, platform::Dialler dialler = platform::Dialler(), QWidget* parent = nullptr);

    // "Вид фирмы:": the client types' reference book.
    std::function<void()> editTypes;
    // "Карта клиента" (the client's code) and "Список карт" (0: every client).
    std::function<void(qint64 client)> printCards;

    bool navigate(NavAction action);
    // Stores what was typed; false (shown) when the store refused.
    bool store();
    void call(bool fax);          // a double click on "Телефоны:" or "Факс:"
    void dropManager();           // "X"
    void printCard(bool all);

    QLineEdit* field(const QString& name) const;
    QComboBox* typeBox() const { return m_type; }
    QComboBox* managerBox() const { return m_manager; }
    QPlainTextEdit* aboutBox() const { return m_about; }
    QLineEdit* searchBox() const { return m_search; }
    PagedGrid* grid() const { return m_grid; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRecord();
    void fillChoices();
    void setFromBox(const QString& field, QComboBox* box);
    bool startEdit();

    store::rules::RuleContext& m_ctx;
    platform::Dialler m_dialler;
    RecordForm* m_form = nullptr;
    QLabel* m_bigName = nullptr;
    QLabel* m_phoneLabel = nullptr;
    QLabel* m_faxLabel = nullptr;
    QLabel* m_typeLabel = nullptr;
    QComboBox* m_type = nullptr;
    QComboBox* m_manager = nullptr;
    QPlainTextEdit* m_about = nullptr;
    QLineEdit* m_search = nullptr;
    PagedGrid* m_grid = nullptr;
    bool m_showing = false;
    bool m_aboutTyped = false;
};

} // namespace lv::app
