// dBASE tables through shapelib. Its memo fields live in a .DBT file that
// shapelib does not read: they are listed with their type and read empty.

#include "store/legacy/Cp1251.h"
#include "store/legacy/LegacyTable.h"

#include <shapefil.h>

#include <QFile>
#include <QFileInfo>

namespace lv::store::legacy {

namespace {

// The last message from shapelib's error hook in this thread. Callers clear it before each call
// that may fail, so an older message is not reported.
thread_local QString t_lastError;

void collectError(const char* message)
{
    t_lastError = QString::fromLocal8Bit(message).trimmed();
}

// Closes the file when destroyed. As a member it is also destroyed if the constructor leaves by an
// exception.
struct Handle {
    ~Handle()
    {
        if (h) DBFClose(h);
    }
    DBFHandle h = nullptr;
};

class DbaseTable final : public LegacyTable {
public:
    explicit DbaseTable(const QString& path) : LegacyTable(path)
    {
        SAHooks hooks;
        SASetupDefaultHooks(&hooks);
        hooks.Error = collectError;
        t_lastError.clear();
        const QByteArray name = QFile::encodeName(path);
        // Passing the hooks routes shapelib's errors into collectError, and the message is shown
        // when the open fails.
        m_handle.h = DBFOpenLL(name.constData(), "rb", &hooks);
        if (!m_handle.h) fail(t_lastError.isEmpty() ? QStringLiteral("файл не открывается") : t_lastError);
        DBFHandle h = m_handle.h;
        if (h->nFields <= 0 || h->nRecordLength <= 0) fail(QStringLiteral("заголовок таблицы поврежден"));
        // Past 2^31 the library reads the count as negative and gives no record at all.
        if (h->nRecords < 0)
            fail(QStringLiteral("заголовок называет %1 записей, больше, чем может быть в файле").arg(quint32(h->nRecords)));
        // The header plus every record must fit in the file. A header of 194 bytes with 1000
        // records of 50 bytes needs 50194 bytes; a smaller file is refused as truncated.
        const qint64 expected = qint64(h->nHeaderLength) + qint64(h->nRecords) * h->nRecordLength;
        if (QFileInfo(path).size() < expected) fail(QStringLiteral("файл обрезан"));
        for (int i = 0; i < h->nFields; ++i) {
            char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
            int width = 0, decimals = 0;
            const DBFFieldType t = DBFGetFieldInfo(h, i, fieldName, &width, &decimals);
            const char native = DBFGetNativeFieldType(h, i);
            LegacyField f;
            f.name = fromCp1251(fieldName, qsizetype(qstrlen(fieldName)));
            switch (native) {
            case 'C': f.type = QStringLiteral("ftString"); f.size = width; break;
            case 'N':
            // N and F fields share one native class. shapelib's own FTInteger classification
            // decides between integer and float.
            case 'F': f.type = (t == FTInteger) ? QStringLiteral("ftInteger") : QStringLiteral("ftFloat"); break;
            case 'L': f.type = QStringLiteral("ftBoolean"); break;
            case 'D': f.type = QStringLiteral("ftDate"); break;
            case 'M': f.type = QStringLiteral("ftMemo"); f.size = 10; break;
            default: f.type = QStringLiteral("ftUnknown"); break;
            }
            // m_native runs parallel to m_fields by index, keeping the file's type letter for
            // read().
            m_native.push_back(native);
            m_fields.push_back(f);
        }
    }

    QString tableType() const override { return QStringLiteral("ttBase"); }
    int recordCount() const override { return m_handle.h->nRecords; }

    bool read(int recno, std::vector<QVariant>& values) override
    {
        DBFHandle h = m_handle.h;
        t_lastError.clear();
        if (!DBFReadTuple(h, recno))
            fail(QStringLiteral("запись %1 не читается%2").arg(recno + 1).arg(t_lastError.isEmpty() ? QString() : QStringLiteral(": ") + t_lastError));
        // A deleted record returns false and leaves values untouched.
        if (DBFIsRecordDeleted(h, recno)) return false;
        values.assign(m_fields.size(), QVariant());
        for (int i = 0; i < int(m_fields.size()); ++i) {
            // Memo fields and null attributes stay null.
            if (m_native[size_t(i)] == 'M' || DBFIsAttributeNULL(h, recno, i)) continue;
            const char* raw = DBFReadStringAttribute(h, recno, i);
            if (!raw) continue;
            const QString text = fromCp1251(raw, qsizetype(qstrlen(raw)));
            switch (m_native[size_t(i)]) {
            // Empty text stays null rather than an empty string.
            case 'C': if (!text.isEmpty()) values[size_t(i)] = text; break;
            case 'N':
            case 'F': {
                bool ok = false;
                const double v = text.trimmed().toDouble(&ok);
                // A value in an integer field is cut to qint64; one that does not parse stays
                // null.
                if (ok) values[size_t(i)] = (m_fields[size_t(i)].type == QLatin1String("ftInteger")) ? QVariant(qint64(v)) : QVariant(v);
                break;
            }
            // True for text starting with T or Y in any case; anything else reads as false.
            case 'L': values[size_t(i)] = text.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) || text.startsWith(QLatin1Char('Y'), Qt::CaseInsensitive); break;
            case 'D': {
                // Dates are stored as yyyyMMdd; an invalid one stays null.
                const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyyMMdd"));
                if (d.isValid()) values[size_t(i)] = d;
                break;
            }
            default: break;
            }
        }
        return true;
    }

private:
    Handle m_handle;
    std::vector<char> m_native;
};

} // namespace

std::unique_ptr<LegacyTable> openDbase(const QString& path)
{
    return std::make_unique<DbaseTable>(path);
}

} // namespace lv::store::legacy
