#pragma once
// Receipt lines into stock. A line's quantity is distributed over rows
// (SKLAD), one per trading point; each row is then sent: at the current
// point it becomes a stock lot (KARTA) here, at another point the supplier's
// document, the line, the row and the lot are copied into that point's
// tables. A row is returned (its lot deleted) only while nothing was issued
// from the lot.
//
// Invariants:
//  1. A row is marked sent exactly when its lot exists: a send or return at
//     this point is one transaction, which a failure rolls back whole. One
//     into another point's file, where a transaction is not atomic across
//     the two files, records its intent here first and settles it from what
//     that file holds (store/Intents.h): a crash at any moment leaves the
//     row unsent with no copy there or sent with one, once settled.
//  2. A row never gives two lots. A remote send finds the copy an earlier,
//     interrupted send left by the keys it carries (the receiving document's
//     NDS10 = the source document, the receiving line's
//     BeginOstatok_Sum_SkladN2 = the source row) and only marks the row.
//  3. The supplier table is shared by every point: a remote send adds nothing
//     to the supplier's balance, which the source receipt already holds.
//  4. Every refusal leaves every table as it was.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lv::platform {
class PathMapper;
}
namespace lv::store {
class View;
class Intents;
struct Intent;
}
namespace lv::store::rules {
class RuleContext;
}

namespace lv::receipts {

using store::rules::RuleContext;

inline constexpr int kPostRight = 12;
inline constexpr int kReturnRight = 141;

inline constexpr const char* kOverDistributed = "Вы превысили количество! Уменьшите количество!";
inline constexpr const char* kUndistributed = "У Вас осталься неразнесенным товар = ";
inline constexpr const char* kDistributed = "Товар распределен между складами!";
inline constexpr const char* kNoRows = "Сделайте разноску по складам!";
inline constexpr const char* kLotGone = "Товар удален во время регалментных работ!";
inline constexpr const char* kLotIssued = "Товар уже отпускался со склада! Произведите возврат из расхода!";

class Posting {
public:
    // `paths` maps a trading point's directory (BOX.Dir) to the local one.
    Posting(RuleContext& ctx, const platform::PathMapper& paths);

    // "V": when the rows of line `line` add up to its quantity, the line is
    // marked distributed and every row is sent. Returns the monitor's text.
    QString finishDistribution(qint64 line);

    // "Склад (.)": one row; true when it was sent now.
    bool sendRow(qint64 row);
    // "Склады (...)" and "Склады": every row of a line / of a document.
    int sendLine(qint64 line);
    int sendDocument(qint64 document);

    // "База (.)": one sent row back; true when its lot was deleted.
    bool returnRow(qint64 row);
    int returnLine(qint64 line);
    // "Приход": every line of a document, by who entered it.
    int returnDocument(qint64 document);

    // "Редактировать товар": after "Редактировать?", the line is opened for
    // editing; when a row is sent, every row is returned first instead.
    bool reopenLine(qint64 line);

    // Finishes or undoes every send and return into another point that a
    // crash left half-done, from what that point's file holds; the start-up
    // runs it. One whose row another program copy holds is its running
    // operation and stays; one whose point is out of reach stays for later.
    // Returns how many were settled.
    int settleInterrupted();

private:
    // The faults that keep a row from being sent, in the order shown; empty: sendable.
    QStringList faultsOf(store::View& row, store::View& line);
    // The other trading point's tables: the schema of its directory, or none
    // (shown) when the directory or a table cannot be opened. Called outside
    // a transaction, as attaching a file is.
    std::optional<QString> pointSchema(int point, QString& dir);
    // Writes the other point's file; `markRow`: the row too, in the same
    // transaction (only where one transaction covers both files).
    bool sendElsewhere(store::View& row, store::View& line, int point, const QString& schema, bool markRow);
    bool returnHere(store::View& row);
    bool returnElsewhere(store::View& row, const QString& schema, const QString& dir, bool markRow);
    // A send or return of row `row` into the other point's file at `schema`:
    // one transaction where one covers both files, else the intent's three
    // steps. True when the row changed to sent (send) or unsent (return).
    bool acrossPoints(const QString& kind, qint64 row, int point, const QString& dir, const QString& schema,
                      const std::function<bool(store::View& row, bool markRow)>& work);
    // The intent's last step: the row marked sent exactly when its copy is
    // in the other point's file, and the intent removed. False when the
    // other point is out of reach or the store refused (shown).
    bool settle(const store::Intent& intent, store::Intents& intents);
    // Whether the other point's file at `schema` holds the copy of `row`,
    // found as a send and a return find it.
    bool copyThere(store::View& row, const QString& schema);
    void addHistory(store::View& row, store::View& line);
    void renameRest(store::View& line);

    RuleContext& m_ctx;
    const platform::PathMapper& m_paths;
};

} // namespace lv::receipts
