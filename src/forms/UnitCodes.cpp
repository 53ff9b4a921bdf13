/*
 * Maps the name of a unit of measure to its classifier code. The lookup table is built once, and
 * the name is lowered, trimmed and stripped of one closing dot before the lookup.
 */
#include "forms/UnitCodes.h"

#include <QHash>

namespace lv::print {

QString okeiCode(const QString& unit)
{
    // A function-local static is initialized once, on the first call, even when threads call at
    // the same time. Each spelling in a row becomes its own key pointing at that row's code.
    static const QHash<QString, QString> codes = [] {
        const struct {
            const char* code;
            std::initializer_list<const char*> names;
        } table[] = {
            {"796", {"шт", "штук", "штука", "штуки"}},
            {"166", {"кг", "килограмм"}},
            {"163", {"г", "гр", "грамм"}},
            {"168", {"т", "тонна"}},
            {"112", {"л", "литр"}},
            {"006", {"м", "метр"}},
            {"055", {"м2", "кв.м", "кв. м", "м²"}},
            {"113", {"м3", "куб.м", "куб. м", "м³"}},
            {"778", {"уп", "упак", "упаковка"}},
            {"728", {"пач", "пачка"}},
            {"736", {"рул", "рулон"}},
            {"839", {"компл", "комплект", "к-т"}},
            {"704", {"набор", "наб"}},
            {"715", {"пар", "пара"}},
            {"625", {"лист"}},
            {"868", {"бут", "бутылка"}},
            {"812", {"ящ", "ящик"}},
        };
        QHash<QString, QString> out;
        for (const auto& row : table)
            for (const char* name : row.names) out.insert(QString::fromUtf8(name), QString::fromLatin1(row.code));
        return out;
    }();
    // Example: "Кв. м ." trims and lowers to "кв. м .", loses the dot to become "кв. м ", and the
    // second trim gives the key "кв. м".
    QString key = unit.trimmed().toLower();
    if (key.endsWith(QLatin1Char('.'))) key.chop(1);
    return codes.value(key.trimmed());
}

} // namespace lv::print
