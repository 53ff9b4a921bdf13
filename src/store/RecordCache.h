#pragma once
// The record images this program copy keeps so that a record it has just
// read or written need not be read again. One rule says when an image may
// stand for the record, and one entry point drops images.
//
// Validity rule: an image stands for the record only while it is certainly
// what the file holds —
//  a. an image taken outside the open transaction: no other connection has
//     committed to the file since (the engine's data version reads as it did
//     when the image was taken) and this connection has not written the row
//     since (every write the engine reports reaches forget()); kept only on
//     an engine whose data version is exact when read (not on a server,
//     where other copies' commits are told a moment late);
//  b. an image of a post inside the open transaction: nothing was rolled
//     back since (the transaction serial stands) and the row was not written
//     after the post (the engine's write mark). At the outermost commit the
//     posts still valid become images of kind a.
// Every image goes at a rollback, at a change of structures or directories,
// and at work that may renumber records without the engine reporting it.
// Bounded: past a few hundred images the oldest kind-a images all go.
//
// By the same rule (kind a) it keeps that a record is absent (dropped when
// this connection writes that id) and yes/no answers about a table's rows
// (dropped when this connection writes any row of that table).

#include "store/StoredRecord.h"

#include <QHash>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace lv::store {

class Engine;
struct TableInfo;

class RecordCache {
public:
    explicit RecordCache(Engine& engine) : m_engine(engine) {}

    // Off, nothing is kept and every record is read from the file.
    void setEnabled(bool on);
    bool enabled() const { return m_on; }

    // What is known of record `id` while the rule holds: its image (posts of
    // the open transaction, serial `serial` or 0 outside one, first), that it
    // is absent, or nothing; one check of the file's data version at most.
    struct Known {
        const StoredRecord* record = nullptr;
        bool absent = false;
    };
    Known find(const TableInfo& table, qint64 id, quint64 serial);
    // Only the image of a post of the open transaction.
    const StoredRecord* posted(const TableInfo& table, qint64 id, quint64 serial) const;

    // A record just read; `dataVersion` was read before the record was.
    void keep(const TableInfo& table, StoredRecord record, std::optional<quint64> dataVersion);
    // A record looked for and not found.
    void keepAbsence(const TableInfo& table, qint64 id, std::optional<quint64> dataVersion);

    // The answer to `question` about the rows of `table` (a question names
    // all it depends on besides the table), while the rule holds.
    std::optional<bool> answer(const TableInfo& table, const QString& question);
    void keepAnswer(const TableInfo& table, const QString& question, bool yes, std::optional<quint64> dataVersion);
    // A record just written by a post inside transaction `serial`.
    void notePost(const TableInfo& table, StoredRecord record, quint64 serial);
    // The outermost commit: posts still valid are taken with the data
    // versions the transaction saw (read them before the commit) ...
    struct Carried {
        const TableInfo* table;
        StoredRecord record;
        std::optional<quint64> dataVersion;
    };
    std::vector<Carried> takeValidPosts(quint64 serial);
    // ... and kept once it succeeded.
    void keepCarried(std::vector<Carried> carried);
    // Posts of a transaction that ended without them being carried.
    void dropPosts() { m_posted.clear(); }

    // The one way images go: one row written, or everything.
    void forget(const QString& schema, const QString& table, qint64 id);
    void forgetAll();

    // Versions this program wrote, so that a view holding an older copy of
    // a record a sibling view changed tells it from another copy's change.
    void noteOwnWrite(const QString& lockPath, qint64 id, qint64 version) { m_ownVersions.insert({lockPath, id}, version); }
    qint64 ownVersion(const QString& lockPath, qint64 id) const { return m_ownVersions.value({lockPath, id}, -1); }

private:
    struct Posted {
        quint64 serial = 0;   // transaction serial of the write
        quint64 mark = 0;     // the engine's write mark right after it
        StoredRecord record;
    };
    using RecordRef = std::pair<const TableInfo*, qint64>;
    bool stillAsPosted(const RecordRef& ref, const Posted& p, quint64 serial) const;

    Engine& m_engine;
    bool m_on = true;
    std::map<RecordRef, Posted> m_posted;   // posts of the open transaction
    struct Kept {
        const TableInfo* table = nullptr;
        quint64 dataVersion = 0;
        StoredRecord record;
        bool absent = false;   // the record was looked for and not found
    };
    // The entry of record `id` of `table` while the rule holds; a stale one goes.
    const Kept* valid(const TableInfo& table, qint64 id);
    void put(const TableInfo& table, qint64 id, StoredRecord record, bool absent, std::optional<quint64> dataVersion);
    struct KeptAnswer {
        const TableInfo* table = nullptr;
        quint64 dataVersion = 0;
        bool yes = false;
    };
    QHash<QString, KeptAnswer> m_answers;   // by the table's qualified name and the question
    QHash<qint64, std::vector<Kept>> m_kept;   // by record id: few tables share an id
    size_t m_keptCount = 0;
    QHash<std::pair<QString, qint64>, qint64> m_ownVersions;   // (table's lock path, id) → version
};

} // namespace lv::store
