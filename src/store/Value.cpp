#include "store/Value.h"

#include "store/StoreError.h"

#include <cmath>

namespace lv::store {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDate parseDate(const QString& s)
{
    for (const char* f : {"yyyy-MM-dd", "dd.MM.yyyy", "dd.MM.yy", "dd/MM/yyyy", "dd/MM/yy"}) {
        QDate d = QDate::fromString(s.left(10).trimmed(), QLatin1String(f));
        if (d.isValid()) {
            if (QLatin1String(f).endsWith(QLatin1String(".yy")) || QLatin1String(f).endsWith(QLatin1String("/yy")))
                if (d.year() < 1950) d = d.addYears(100);  // two-digit years: 50..99 → 1950..1999
            return d;
        }
    }
    return {};
}

QTime parseTime(const QString& s)
{
    for (const char* f : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        QTime t = QTime::fromString(s.trimmed(), QLatin1String(f));
        if (t.isValid()) return t;
    }
    return {};
}

// Text typed into a number field: blank is empty, a comma is a decimal point.
template <typename Bad>
QVariant typedNumber(const QVariant& v, Bad bad)
{
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    bool ok = false;
    const double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) throw bad();
    return d;
}

} // namespace

bool isEmptyValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return true;
    return false;
}

qint64 toInt(const QVariant& v)
{
    if (isEmptyValue(v)) return 0;
    switch (v.typeId()) {
    case QMetaType::Double: return static_cast<qint64>(std::llround(v.toDouble()));
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        const QString s = v.toString().trimmed();
        qint64 i = s.toLongLong(&ok);
        if (ok) return i;
        double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? static_cast<qint64>(std::llround(d)) : 0;
    }
    default: return v.toLongLong();
    }
}

double toDouble(const QVariant& v)
{
    if (isEmptyValue(v)) return 0.0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? d : 0.0;
    }
    return v.toDouble();
}

QString toText(const QVariant& v)
{
    if (isEmptyValue(v)) return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: {
        double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    default: return v.toString();
    }
}

QDate toDate(const QVariant& v)
{
    if (isEmptyValue(v)) return kDateZero;
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        QDate d = parseDate(v.toString());
        return d.isValid() ? d : kDateZero;
    }
    return kDateZero;
}

QTime toTime(const QVariant& v)
{
    if (isEmptyValue(v)) return QTime(0, 0);
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    if (v.typeId() == QMetaType::QString) {
        QTime t = parseTime(v.toString());
        return t.isValid() ? t : QTime(0, 0);
    }
    return QTime(0, 0);
}

QDateTime toDateTime(const QVariant& v)
{
    if (isEmptyValue(v)) return QDateTime(kDateZero, QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString) {
        QDateTime dt = QDateTime::fromString(v.toString(), kStampFormat);
        if (dt.isValid()) return dt;
        return QDateTime(toDate(v), QTime(0, 0));
    }
    return QDateTime(kDateZero, QTime(0, 0));
}

bool toBool(const QVariant& v)
{
    if (isEmptyValue(v)) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1")
            || s == QStringLiteral("ДА");
    }
    return v.toBool();
}

int effectiveWidth(FieldType type, int width)
{
    if (type == FieldType::Alpha) return width > 0 ? width : 20;
    return 0;
}

bool isTextType(FieldType type)
{
    return type == FieldType::Alpha || type == FieldType::Memo || type == FieldType::FmtMemo;
}

bool isNumericType(FieldType type)
{
    switch (type) {
    case FieldType::AutoInc: case FieldType::Number: case FieldType::Money:
    case FieldType::Short: case FieldType::Long: case FieldType::Logical:
        return true;
    default:
        return false;
    }
}

QVariant normalizeForField(const QVariant& v, FieldType type, int width, const QString& fieldName)
{
    if (isEmptyValue(v)) return {};
    auto bad = [&]() {
        return StoreError(QStringLiteral("Недопустимое значение \"%1\" для поля %2").arg(v.toString(), fieldName));
    };
    switch (type) {
    case FieldType::Alpha: {
        QString s = toText(v);
        const int w = effectiveWidth(type, width);
        if (s.size() > w) s.truncate(w);
        return s;
    }
    case FieldType::Memo:
    case FieldType::FmtMemo:
        return toText(v);
    case FieldType::Number:
    case FieldType::Money: {
        if (v.typeId() == QMetaType::QString) return typedNumber(v, bad);
        if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok) throw bad();
        return d;
    }
    case FieldType::AutoInc:
    case FieldType::Short:
    case FieldType::Long: {
        qint64 i = 0;
        if (v.typeId() == QMetaType::QString) {
            const QVariant d = typedNumber(v, bad);
            if (!d.isValid()) return {};
            i = std::llround(d.toDouble());
        } else {
            i = toInt(v);
        }
        const qint64 lo = type == FieldType::Short ? -32768 : -2147483648LL;
        const qint64 hi = type == FieldType::Short ? 32767 : 2147483647LL;
        if (i < lo || i > hi)
            throw StoreError(QStringLiteral("Значение %1 вне допустимого диапазона поля %2").arg(i).arg(fieldName));
        return i;
    }
    case FieldType::Logical:
        return toBool(v);
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return {};
        QDate d = toDate(v);
        if (v.typeId() == QMetaType::QString && d == kDateZero) throw bad();
        return d;
    }
    case FieldType::Time: {
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return {};
        return toTime(v);
    }
    case FieldType::Timestamp:
        return toDateTime(v);
    case FieldType::Graphic:
    case FieldType::Binary:
        return v.toByteArray();
    }
    return v;
}

QVariant toStorage(const QVariant& v, FieldType type)
{
    if (isEmptyValue(v)) return {};
    switch (type) {
    case FieldType::Date: return toDate(v).toString(kDateFormat);
    case FieldType::Time: return toTime(v).toString(kTimeFormat);
    case FieldType::Timestamp: return toDateTime(v).toString(kStampFormat);
    case FieldType::Logical: return toBool(v) ? 1 : 0;
    default: return v;
    }
}

QVariant fromStorage(const QVariant& v, FieldType type)
{
    if (isEmptyValue(v)) return {};
    switch (type) {
    case FieldType::Date: return QDate::fromString(v.toString(), kDateFormat);
    case FieldType::Time: return QTime::fromString(v.toString(), kTimeFormat);
    case FieldType::Timestamp: return QDateTime::fromString(v.toString(), kStampFormat);
    case FieldType::Logical: return v.toLongLong() != 0;
    case FieldType::Number:
    case FieldType::Money: return v.toDouble();
    default: return v;
    }
}

} // namespace lv::store
