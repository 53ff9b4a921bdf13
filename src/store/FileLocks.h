#pragma once
// Locks between program copies that share a directory, on one lock file
// per table ("<dir>/.laventa-locks/<TABLE>"), with open-file-description
// locks: they belong to this process's open file, vanish when a copy dies,
// and work alike for every copy on the machine.
//
//   byte 0         shared while any view of the table is open in this copy;
//                  exclusive for maintenance (refused while another copy has it open)
//   byte 1 + id    exclusive while the record with that id is being edited

#include "store/Locks.h"

#include <QHash>
#include <QString>

namespace lv::store {

class FileLocks final : public Locks {
public:
    FileLocks() = default;
    ~FileLocks() override;
    FileLocks(const FileLocks&) = delete;
    FileLocks& operator=(const FileLocks&) = delete;

    // The table's lock file.
    QString keyFor(const QString& directory, const QString& table) const override;

    void openTable(const QString& lockPath) override;
    void closeTable(const QString& lockPath) override;
    bool tryExclusive(const QString& lockPath) override;
    void endExclusive(const QString& lockPath) override;
    bool tryLockRecord(const QString& lockPath, qint64 id) override;
    void unlockRecord(const QString& lockPath, qint64 id) override;
    bool lockedElsewhere(const QString& lockPath, qint64 id) override;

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
