#pragma once
// Receipt lines into stock. A line's quantity is distributed over rows
// (SKLAD), one per trading point; each row is then sent: at the current
// point it becomes a stock lot (KARTA) here, at another point the supplier's
// document, the line, the row and the lot are copied into that point's
// tables. A row is returned (its lot deleted) only while nothing was issued
// from the lot.
//
// Invariants:
//  1. A row is marked sent exactly when its lot exists: each send and each
//     return is one transaction, which a failure rolls back whole.
//  2. A row never gives two lots. A remote send finds the copy an earlier,
//     interrupted send left by the keys it carries (the receiving document's
//     NDS10 = the source document, the receiving line's
//     BeginOstatok_Sum_SkladN2 = the source row) and only marks the row.
//  3. The supplier table is shared by every point: a remote send adds nothing
//     to the supplier's balance, which the source receipt already holds.
//  4. Every refusal leaves every table as it was.

#include <QString>
#include <QStringList>
#include <optional>

namespace lv::platform {
class PathMapper;
}
namespace lv::store {
class View;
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

private:
    // The faults that keep a row from being sent, in the order shown; empty: sendable.
    QStringList faultsOf(store::View& row, store::View& line);
    // The other trading point's tables: the schema of its directory, or none
    // (shown) when the directory or a table cannot be opened. Called outside
    // a transaction, as attaching a file is.
    std::optional<QString> pointSchema(int point, QString& dir);
    bool sendElsewhere(store::View& row, store::View& line, int point, const QString& schema);
    bool returnHere(store::View& row);
    bool returnElsewhere(store::View& row, const QString& schema, const QString& dir);
    void addHistory(store::View& row, store::View& line);
    void renameRest(store::View& line);

    RuleContext& m_ctx;
    const platform::PathMapper& m_paths;
};

} // namespace lv::receipts
