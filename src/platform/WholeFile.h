#pragma once
// A file written whole or not at all. The bytes go to a temporary file in the
// target's folder, every write and the flush to the disk are checked, and the
// temporary file takes the target's name only when it is complete: a full
// disk, a refused write or a crash never leaves a truncated file under the
// target's name, and a failure leaves no file at all. A link is never
// followed, nor anything but a regular file replaced.

#include <QByteArray>
#include <QString>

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

} // namespace lv::platform
