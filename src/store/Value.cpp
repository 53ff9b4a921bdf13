/*
 * Converts field values between three forms: what a user or rule supplies, the typed form the
 * program works with, and the text or number kept in a table file. normalizeForField checks and
 * coerces an incoming value for a field type, throwing StoreError with the offending text.
 * toStorage turns the typed value into its stored form, and fromStorage reverses that on read. The
 * to* readers read any value leniently as one type and map empty or unreadable input to a zero
 * value rather than failing. Stored dates and times are parsed and written by hand in fixed
 * widths, with the library parsers as fallback.
 */
#include "store/Value.h"

#include "store/StoreError.h"

#include <QStringList>

#include <cmath>

namespace lv::store {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The stored forms "yyyy-MM-dd" and "HH:mm:ss", read and written by hand:
// every record read converts its dates, and the format-driven parser of
// the library costs more than the rest of the row.
int digits(const QChar* c, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        // Any non-digit makes the whole group -1. At most four digits are read, so the value
        // cannot overflow.
        if (u < u'0' || u > u'9') return -1;
        v = v * 10 + (u - u'0');
    }
    return v;
}

QDate storedDate(const QString& s)
{
    if (s.size() == 10 && s[4] == u'-' && s[7] == u'-') {
        const int y = digits(s.constData(), 4), m = digits(s.constData() + 5, 2), d = digits(s.constData() + 8, 2);
        // Digits that form no real date, such as month 13, give an invalid QDate without trying
        // the library parser.
        if (y >= 0 && m >= 0 && d >= 0) return QDate(y, m, d);
    }
    return QDate::fromString(s, kDateFormat);
}

QTime storedTime(const QString& s)
{
    if (s.size() == 8 && s[2] == u':' && s[5] == u':') {
        const int h = digits(s.constData(), 2), m = digits(s.constData() + 3, 2), sec = digits(s.constData() + 6, 2);
        // Example: "09:05:07" gives 9, 5 and 7.
        if (h >= 0 && m >= 0 && sec >= 0) return QTime(h, m, sec);
    }
    return QTime::fromString(s, kTimeFormat);
}

QDateTime storedStamp(const QString& s)
{
    // The fast path needs exactly 19 characters with a space at position 10. Anything else goes to
    // the library parser.
    if (s.size() == 19 && s[10] == u' ') {
        const QDate d = storedDate(s.left(10));
        const QTime t = storedTime(s.mid(11));
        if (d.isValid() && t.isValid()) return QDateTime(d, t);
    }
    return QDateTime::fromString(s, kStampFormat);
}

void putDigits(QChar* out, int value, int n)
{
    // Writes the n lowest digits from right to left, padding with zeros. Example: 7 with n 2 gives
    // "07".
    for (int i = n - 1; i >= 0; --i, value /= 10) out[i] = QChar(u'0' + value % 10);
}

QString dateText(const QDate& d)
{
    // Years outside 1..9999 would not fit four digits, so the library formats those.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999) return d.toString(kDateFormat);
    QString s(10, u'-');
    putDigits(s.data(), d.year(), 4);
    putDigits(s.data() + 5, d.month(), 2);
    putDigits(s.data() + 8, d.day(), 2);
    return s;
}

QString timeText(const QTime& t)
{
    // Milliseconds are dropped; the text keeps seconds.
    if (!t.isValid()) return t.toString(kTimeFormat);
    QString s(8, u':');
    putDigits(s.data(), t.hour(), 2);
    putDigits(s.data() + 3, t.minute(), 2);
    putDigits(s.data() + 6, t.second(), 2);
    return s;
}

// The whole date part is read: cutting it to ten characters once turned
// "01.01.10000" into the year 1000. A time after a space is allowed.
QDate parseDate(const QString& s)
{
    // A date as stored ("yyyy-MM-dd") is read by its digits: reports read
    // one a row.
    if (s.size() == 10 && s[4] == u'-' && s[7] == u'-') {
        const QDate d = storedDate(s);
        if (d.isValid()) return d;
    }
    // Only the text before the first space is tried as a date, so a trailing time is ignored.
    const QString date = s.trimmed().section(QLatin1Char(' '), 0, 0);
    // Four-digit year formats are tried before their two-digit forms, and the first valid result
    // wins.
    for (const char* f : {"yyyy-MM-dd", "dd.MM.yyyy", "dd.MM.yy", "dd/MM/yyyy", "dd/MM/yy"}) {
        QDate d = QDate::fromString(date, QLatin1String(f));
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
    // Seconds are optional and the hour may have one digit. Example: "9:30" matches "H:mm".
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
    // Example: " 12,5 " gives 12.5. A blank string gives an empty value rather than 0.
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    bool ok = false;
    // Any other character, such as a space between thousands, fails the parse and throws.
    const double d = QString(s).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // "nan" and "inf" read as numbers but are no amount: the engine would keep
    // the one as empty and the other as a sum no report can add.
    if (!ok || !std::isfinite(d)) throw bad();
    return d;
}

// The dates the stored form "yyyy-MM-dd" can hold.
bool storableDate(const QDate& d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

} // namespace

bool isEmptyValue(const QVariant& v)
{
    // Both an invalid QVariant and a typed null count as empty, and every converter below handles
    // them first.
    if (!v.isValid() || v.isNull()) return true;
    return false;
}

qint64 toInt(const QVariant& v)
{
    if (isEmptyValue(v)) return 0;
    switch (v.typeId()) {
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    case QMetaType::Double: return static_cast<qint64>(std::llround(v.toDouble()));
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        const QString s = v.toString().trimmed();
        // Integer text is tried first. Decimal text follows, with a comma read as a point: "7,6"
        // gives 8. Unreadable text gives 0.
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
        // Unreadable text gives 0.0 rather than an error.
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
    // The time shows hours and minutes only, so seconds are lost in the text.
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: {
        double d = v.toDouble();
        // A whole number under 1e15 in magnitude is shown without a fraction: 3.0 gives "3".
        // Others use up to 15 significant digits: 0.1 gives "0.1".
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
        // Unreadable text gives kDateZero, the same value as an empty input.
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
        // The full stamp form is tried first. Failing that, the text is read as a date at
        // midnight.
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
        // Only these words are true, ignoring case and surrounding blanks. Any other text is
        // false.
        return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1")
            || s == QStringLiteral("ДА");
    }
    return v.toBool();
}

int effectiveWidth(FieldType type, int width)
{
    // An Alpha width of zero or less means 20. Other types have no width.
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
    // Empty input stays empty for every type. normalizeForField never turns empty into 0, false or
    // kDateZero.
    if (isEmptyValue(v)) return {};
    auto bad = [&]() {
        return StoreError(QStringLiteral("Недопустимое значение \"%1\" для поля %2").arg(v.toString(), fieldName));
    };
    switch (type) {
    case FieldType::Alpha: {
        QString s = toText(v);
        const int w = effectiveWidth(type, width);
        // Example: 25 characters in a field of width 0 keep the first 20.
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
        // Any other type must convert to a finite double or is refused.
        double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d)) throw bad();
        return d;
    }
    case FieldType::AutoInc:
    case FieldType::Short:
    case FieldType::Long: {
        // Short allows -32768..32767. Long and AutoInc allow the 32-bit signed range.
        const qint64 lo = type == FieldType::Short ? -32768 : -2147483648LL;
        const qint64 hi = type == FieldType::Short ? 32767 : 2147483647LL;
        // The range is checked before rounding into 64 bits, which would turn
        // a huge number into its own overflow and name that in the message.
        auto outOfRange = [&]() {
            return StoreError(QStringLiteral("Значение %1 вне допустимого диапазона поля %2 (от %3 до %4)")
                                  .arg(v.toString().trimmed(), fieldName).arg(lo).arg(hi));
        };
        double d = 0;
        if (v.typeId() == QMetaType::QString) {
            const QVariant typed = typedNumber(v, bad);
            if (!typed.isValid()) return {};
            d = typed.toDouble();
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            d = v.toDouble();
            if (!std::isfinite(d)) throw bad();
        } else {
            // Integers, bools and other types go through toInt and are range-checked exactly.
            const qint64 i = toInt(v);
            if (i < lo || i > hi) throw outOfRange();
            return i;
        }
        // The half-step margins allow values that round into range. Example for Short: 32767.4
        // becomes 32767, while 32767.5 is refused.
        if (d < static_cast<double>(lo) - 0.5 || d >= static_cast<double>(hi) + 0.5) throw outOfRange();
        return static_cast<qint64>(std::llround(d));
    }
    case FieldType::Logical:
        // Text other than the words for true and false is no answer: refused, never read as false.
        if (v.typeId() == QMetaType::QString) {
            static const QStringList kWords = {QStringLiteral("TRUE"), QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("ДА"),
                                               QStringLiteral("FALSE"), QStringLiteral("F"), QStringLiteral("0"), QStringLiteral("НЕТ")};
            const QString word = v.toString().trimmed().toUpper();
            // Blank text passes the check and is stored as false.
            if (!word.isEmpty() && !kWords.contains(word)) throw bad();
        }
        return toBool(v);
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return {};
        QDate d = toDate(v);
        // Text that reads as kDateZero is refused, whether it was unreadable or named that date
        // itself.
        if (v.typeId() == QMetaType::QString && d == kDateZero) throw bad();
        // Dates outside years 1..9999 cannot be written as "yyyy-MM-dd" and are refused.
        if (!storableDate(d)) throw bad();
        return d;
    }
    case FieldType::Time: {
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) return {};
        // Text must match one of parseTime's forms. Non-text values are taken as toTime reads
        // them.
        if (v.typeId() == QMetaType::QString && !parseTime(v.toString()).isValid()) throw bad();
        return toTime(v);
    }
    case FieldType::Timestamp: {
        // Unreadable text becomes kDateZero at midnight here, and is refused only if that date
        // cannot be stored.
        const QDateTime t = toDateTime(v);
        if (!storableDate(t.date())) throw bad();
        return t;
    }
    case FieldType::Graphic:
    case FieldType::Binary:
        return v.toByteArray();
    }
    // Field types not listed above pass through unchanged.
    return v;
}

QVariant toStorage(const QVariant& v, FieldType type)
{
    if (isEmptyValue(v)) return {};
    switch (type) {
    // Dates, times and stamps are stored as fixed-width text, which fromStorage reads back through
    // the fast paths above.
    case FieldType::Date: return dateText(toDate(v));
    case FieldType::Time: return timeText(toTime(v));
    case FieldType::Timestamp: return toDateTime(v).toString(kStampFormat);
    // Logical values are stored as 1 or 0 and read back as "not 0".
    case FieldType::Logical: return toBool(v) ? 1 : 0;
    default: return v;
    }
}

QVariant fromStorage(const QVariant& v, FieldType type)
{
    if (isEmptyValue(v)) return {};
    switch (type) {
    case FieldType::Date: return storedDate(v.toString());
    case FieldType::Time: return storedTime(v.toString());
    case FieldType::Timestamp: return storedStamp(v.toString());
    case FieldType::Logical: return v.toLongLong() != 0;
    case FieldType::Number:
    // Number and Money always read back as double, even when the file gives an integer.
    case FieldType::Money: return v.toDouble();
    default: return v;
    }
}

} // namespace lv::store
