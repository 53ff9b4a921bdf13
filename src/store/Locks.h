#pragma once
// Locks between program copies that share a directory, on one lock file
// per table ("<dir>/.laventa-locks/<TABLE>"), with open-file-description
// locks: they belong to this process's open file, vanish when a copy dies,
// and work alike for every copy on the machine.
//
//   byte 0         shared while any view of the table is open in this copy;
//                  exclusive for maintenance (refused while another copy has it open)
//   byte 1 + id    exclusive while the record with that id is being edited

#include <QHash>
#include <QString>

namespace lv::store {

class Locks {
public:
    Locks() = default;
    ~Locks();
    Locks(const Locks&) = delete;
    Locks& operator=(const Locks&) = delete;

    static QString lockPathFor(const QString& directory, const QString& table);

    // A view opened or closed the table in this copy.
    void openTable(const QString& lockPath);
    void closeTable(const QString& lockPath);

    // Exclusive access for maintenance; false while another copy has the table open.
    bool tryExclusive(const QString& lockPath);
    void endExclusive(const QString& lockPath);

    // False when another copy edits the record.
    bool tryLockRecord(const QString& lockPath, qint64 id);
    void unlockRecord(const QString& lockPath, qint64 id);
    // True when another copy holds the record's lock now. Takes no lock: for
    // a writer inside a write transaction, which no copy can edit under,
    // since an edit begun after the test is refused by the record's version.
    bool lockedElsewhere(const QString& lockPath, qint64 id);

private:
    struct File {
        int fd = -1;
        int opens = 0;
        bool exclusive = false;
        QHash<qint64, int> records;   // id → nesting count within this copy
    };
    File& file(const QString& lockPath);
    void closeIfUnused(const QString& lockPath);
    bool setLock(int fd, short type, qint64 start, bool wait);

    QHash<QString, File> m_files;
};

} // namespace lv::store
