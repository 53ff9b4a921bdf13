#pragma once
// A file written whole or not at all. The bytes go to a temporary file in the
// target's folder, every write and the flush to the disk are checked, and the
// temporary file takes the target's name only when it is complete: a full
// disk, a refused write or a crash never leaves a truncated file under the
// target's name, and a failure leaves no file at all. A link is never
// followed, nor anything but a regular file replaced.

#include <QByteArray>
#include <QString>
#include <functional>

namespace lv::platform {

enum class ExistingFile {
    Refuse,    // the target must not exist
    Replace,   // an existing regular file is replaced
};

// Why `target` cannot be written as `existing` asks, or an empty text when it
// can be tried (the folder and the disk are known only when writing).
QString wholeFileRefusal(const QString& target, ExistingFile existing);

// Throws platform::Error "Не удалось записать файл <path>: <why>".
void writeWholeFile(const QString& target, const QByteArray& bytes, ExistingFile existing);

// The same for a file too big to hold in memory: `fill` writes the temporary
// file at the path it is given (and may read it back to check it); it throws
// to give up, which leaves no file. Then the file is synced and takes the
// target's name. Throws as writeWholeFile does.
void writeWholeFileWith(const QString& target, ExistingFile existing, const std::function<void(const QString& pending)>& fill);

} // namespace lv::platform
