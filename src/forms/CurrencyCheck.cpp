/*
 * Writes the currency check file: it maps the fixed path into the data folder, creates that
 * folder, builds every line in memory, then writes through QSaveFile so the earlier file stays
 * until the commit succeeds.
 */
#include "forms/CurrencyCheck.h"

#include "platform/Error.h"
#include "forms/AmountInWords.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace lv::print {

QString writeCurrencyCheckFile(const platform::PathMapper& paths, int mode, int from)
{
    const QString path = paths.map(QString::fromUtf8(kCurrencyCheckFile));
    const auto failed = [&](const QString& reason) {
        return platform::Error(QStringLiteral("Не удается записать файл проверки валюты %1: %2").arg(path, reason));
    };
    // The mapped drive is a folder of the data folder that may not exist yet.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) throw failed(QStringLiteral("не удается создать каталог %1").arg(folder));

    QByteArray text;
    // Counts down, so the file starts with the largest amount; a `from` of 0 or less writes an
    // empty file.
    for (int n = from; n >= 1; --n)
        text += (QString::number(n) + QStringLiteral(" = ") + amountInWords(mode, n) + QLatin1Char('\n')).toUtf8();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw failed(file.errorString());
    if (file.write(text) != text.size()) {
        const QString reason = file.errorString();
        // Cancelling drops the partial write, leaving the old file as it was.
        file.cancelWriting();
        throw failed(reason);
    }
    if (!file.commit()) throw failed(file.errorString());
    return path;
}

} // namespace lv::print
