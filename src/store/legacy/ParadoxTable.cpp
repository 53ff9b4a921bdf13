// Paradox tables through pxlib; the memo and graphic fields' contents are
// read from the .MB file here, bounded by the file's size at every step, as
// pxlib's own blob reader does not survive every file it meets.

#include "store/legacy/Cp1251.h"
#include "store/legacy/LegacyTable.h"

#include "store/legacy/Pxlib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace lv::store::legacy {

namespace {

// Julian day of 1 January of year 1: Paradox counts days from there.
constexpr long kParadoxEpochSdn = 1721425;

struct TypeName {
    char type;
    const char* name;
    bool sized;      // the declared size is the field length
    bool blob;       // kept in the .MB file; declared size = length - 10
};

constexpr TypeName kTypes[] = {
    {pxfAlpha, "ftString", true, false},        {pxfDate, "ftDate", false, false},
    {pxfShort, "ftSmallint", false, false},     {pxfLong, "ftInteger", false, false},
    {pxfCurrency, "ftCurrency", false, false},  {pxfNumber, "ftFloat", false, false},
    {pxfLogical, "ftBoolean", false, false},    {pxfMemoBLOb, "ftMemo", false, true},
    {pxfBLOb, "ftBlob", false, true},           {pxfFmtMemoBLOb, "ftFmtMemo", false, true},
    {pxfOLE, "ftParadoxOle", false, true},      {pxfGraphic, "ftGraphic", false, true},
    {pxfTime, "ftTime", false, false},          {pxfTimestamp, "ftDateTime", false, false},
    {pxfAutoInc, "ftAutoInc", false, false},    {pxfBCD, "ftBCD", false, false},
    {pxfBytes, "ftBytes", true, false},
};

const TypeName* typeOf(char type)
{
    for (const TypeName& t : kTypes)
        if (t.type == type) return &t;
    return nullptr;
}

void collectError(pxdoc_t*, int, const char* msg, void* data)
{
    if (data && msg) *static_cast<QString*>(data) = QString::fromLocal8Bit(msg).trimmed();
}

bool isAllZero(const char* data, int length)
{
    for (int i = 0; i < length; ++i)
        if (data[i]) return false;
    return true;
}

QDate dateFromDays(long days)
{
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(days + kParadoxEpochSdn, &y, &m, &d);
    return QDate(y, m, d);
}

// The .MB file of a table, read whole: blobs are looked up by offset.
class BlobFile {
public:
    bool load(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        m_bytes = f.readAll();
        return true;
    }
    bool isLoaded() const { return !m_bytes.isEmpty(); }

    // The blob a field points at; false when the pointer leads outside the
    // file or to a block of the wrong kind.
    bool read(quint32 offset, quint32 length, QByteArray& out) const
    {
        const qint64 block = offset & ~quint32(0xff);
        const int index = int(offset & 0xff);
        if (block + 12 > m_bytes.size()) return false;
        const char* b = m_bytes.constData() + block;
        if (index == 0xff) {
            // A blob of whole blocks: type 2, then its length, then the data.
            if (b[0] != 2) return false;
            const quint32 stored = qFromLittleEndian<quint32>(b + 3);
            if (stored < length || block + 9 + length > m_bytes.size()) return false;
            out = QByteArray(b + 9, length);
            return true;
        }
        // A blob sharing a block: type 3, a table of five-byte entries.
        if (b[0] != 3 || index > 63) return false;
        const unsigned char* entry = reinterpret_cast<const unsigned char*>(b + 12 + index * 5);
        const qint64 start = block + qint64(entry[0]) * 16;
        if (entry[0] == 0 || start + length > m_bytes.size() || start + length > block + 4096) return false;
        out = QByteArray(m_bytes.constData() + start, length);
        return true;
    }

private:
    QByteArray m_bytes;
};

// pxlib's document, closed and freed however the reading ends.
struct Document {
    ~Document()
    {
        if (!doc) return;
        if (opened) PX_close(doc);
        PX_delete(doc);
    }
    pxdoc_t* doc = nullptr;
    bool opened = false;
};

class ParadoxTable final : public LegacyTable {
public:
    explicit ParadoxTable(const QString& path) : LegacyTable(path)
    {
        static const bool booted = (PX_boot(), true);
        Q_UNUSED(booted)
        m_document.doc = m_doc = PX_new3(collectError, nullptr, nullptr, nullptr, &m_error);
        if (!m_doc) fail(QStringLiteral("недостаточно памяти"));
        const QByteArray name = QFile::encodeName(path);
        if (PX_open_file(m_doc, name.constData()) < 0)
            fail(m_error.isEmpty() ? QStringLiteral("файл не открывается") : m_error);
        m_document.opened = true;
        const pxhead_t* head = m_doc->px_head;
        if (!head || head->px_numfields <= 0 || head->px_recordsize <= 0)
            fail(QStringLiteral("заголовок таблицы поврежден"));
        if (head->px_filetype != pxfFileTypIndexDB && head->px_filetype != pxfFileTypNonIndexDB)
            fail(QStringLiteral("это не файл таблицы"));
        // Every block the header counts must be in the file.
        const qint64 expected = qint64(head->px_headersize) + qint64(head->px_fileblocks) * head->px_maxtablesize * 0x400;
        if (QFileInfo(path).size() < expected) fail(QStringLiteral("файл обрезан"));
        // A count past what the blocks hold (past 2^31 the library reads it as
        // negative and gives no record at all) is damage, not an empty table.
        const qint64 perBlock = qint64(head->px_maxtablesize) * 0x400 > 6 && head->px_recordsize > 0
                                    ? (qint64(head->px_maxtablesize) * 0x400 - 6) / head->px_recordsize : 0;
        const qint64 capacity = qint64(head->px_fileblocks) * perBlock;
        if (head->px_numrecords < 0 || head->px_numrecords > capacity)
            fail(QStringLiteral("заголовок называет %1 записей, а в файле их может быть не больше %2")
                     .arg(quint32(head->px_numrecords)).arg(capacity));

        int width = 0;
        for (int i = 0; i < head->px_numfields; ++i) {
            const pxfield_t& f = head->px_fields[i];
            const TypeName* t = typeOf(f.px_ftype);
            LegacyField field;
            field.name = fromCp1251(f.px_fname, qsizetype(std::strlen(f.px_fname)));
            field.type = t ? QString::fromLatin1(t->name) : QStringLiteral("ftUnknown");
            if (t && t->sized) field.size = f.px_flen;
            else if (t && t->blob) field.size = f.px_flen - 10;
            else if (f.px_ftype == pxfBCD) field.size = f.px_fdc;
            m_fields.push_back(field);
            m_offsets.push_back(width);
            width += f.px_flen;
        }
        if (width != head->px_recordsize) fail(QStringLiteral("описание полей не совпадает с длиной записи"));
        if (head->px_primarykeyfields > 0 && head->px_primarykeyfields <= head->px_numfields) {
            QStringList key;
            for (int i = 0; i < head->px_primarykeyfields; ++i) key << m_fields[size_t(i)].name;
            m_indexes.push_back({QString(), key.join(QLatin1Char(';')), QStringLiteral("ixPrimary, ixUnique")});
        }
        m_record.resize(size_t(width));
        loadBlobFile();
    }

    QString tableType() const override { return QStringLiteral("ttParadox"); }
    int recordCount() const override { return PX_get_num_records(m_doc); }

    bool read(int recno, std::vector<QVariant>& values) override
    {
        if (!PX_get_record(m_doc, recno, m_record.data()))
            fail(QStringLiteral("запись %1 не читается%2").arg(recno + 1).arg(m_error.isEmpty() ? QString() : QStringLiteral(": ") + m_error));
        values.resize(m_fields.size());
        const pxhead_t* head = m_doc->px_head;
        for (size_t i = 0; i < m_fields.size(); ++i)
            values[i] = value(head->px_fields[i], m_record.data() + m_offsets[i], int(i), recno);
        return true;
    }

private:
    void loadBlobFile()
    {
        bool hasBlobs = false;
        for (const LegacyField& f : m_fields)
            if (f.type == QLatin1String("ftMemo") || f.type == QLatin1String("ftBlob") || f.type == QLatin1String("ftFmtMemo") ||
                f.type == QLatin1String("ftGraphic") || f.type == QLatin1String("ftParadoxOle"))
                hasBlobs = true;
        if (!hasBlobs) return;
        // The .MB beside the table, whatever the letter case of its name.
        const QFileInfo info(m_path);
        const QString wanted = info.completeBaseName() + QStringLiteral(".MB");
        for (const QString& entry : info.dir().entryList(QDir::Files))
            if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
                m_blobPath = info.dir().filePath(entry);
                m_blobs.load(m_blobPath);
            }
    }

    QVariant value(const pxfield_t& f, char* data, int field, int recno)
    {
        // An empty value is stored as zero bytes; a stored zero has its sign bit set.
        if (f.px_ftype != pxfAlpha && f.px_ftype != pxfBytes && isAllZero(data, f.px_flen)) return {};
        switch (f.px_ftype) {
        case pxfAlpha: {
            const qsizetype n = qsizetype(strnlen(data, size_t(f.px_flen)));
            return n == 0 ? QVariant() : QVariant(fromCp1251(data, n));
        }
        case pxfDate: {
            long v = 0;
            if (PX_get_data_long(m_doc, data, f.px_flen, &v) <= 0) return {};
            return dateFromDays(v);
        }
        case pxfTime: {
            long v = 0;
            if (PX_get_data_long(m_doc, data, f.px_flen, &v) <= 0) return {};
            return QTime::fromMSecsSinceStartOfDay(int(v));
        }
        case pxfTimestamp: {
            double v = 0;
            if (PX_get_data_double(m_doc, data, f.px_flen, &v) <= 0) return {};
            const double seconds = v / 1000.0;
            const long days = long(seconds / 86400);
            const qint64 ms = qint64(std::llround(v - double(days) * 86400000.0));
            return QDateTime(dateFromDays(days), QTime(0, 0)).addMSecs(ms);
        }
        case pxfShort: {
            short v = 0;
            if (PX_get_data_short(m_doc, data, f.px_flen, &v) <= 0) return {};
            return int(v);
        }
        case pxfLong:
        case pxfAutoInc: {
            long v = 0;
            if (PX_get_data_long(m_doc, data, f.px_flen, &v) <= 0) return {};
            return qint64(v);
        }
        case pxfNumber:
        case pxfCurrency: {
            double v = 0;
            if (PX_get_data_double(m_doc, data, f.px_flen, &v) <= 0) return {};
            return v;
        }
        case pxfLogical: {
            char v = 0;
            if (PX_get_data_byte(m_doc, data, f.px_flen, &v) <= 0) return {};
            return v != 0;
        }
        case pxfBCD: {
            char* text = nullptr;
            if (PX_get_data_bcd(m_doc, reinterpret_cast<unsigned char*>(data), f.px_fdc, &text) <= 0 || !text) return {};
            const double v = QString::fromLatin1(text).toDouble();
            m_doc->free(m_doc, text);
            return v;
        }
        case pxfBytes:
            return QByteArray(data, f.px_flen);
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
        case pxfBLOb:
        case pxfGraphic:
        case pxfOLE: {
            QByteArray bytes;
            if (!blob(f, data, field, recno, bytes)) return {};
            if (f.px_ftype == pxfMemoBLOb || f.px_ftype == pxfFmtMemoBLOb) return fromCp1251(bytes);
            return bytes;
        }
        default:
            return {};
        }
    }

    // The leader keeps the start of the blob; the last ten bytes point into
    // the .MB file (offset, length, modification number). A graphic's stored
    // length counts eight bytes of its own header before the picture.
    bool blob(const pxfield_t& f, const char* data, int field, int recno, QByteArray& out)
    {
        const int leader = f.px_flen - 10;
        if (leader < 0) return false;
        const quint32 offset = qFromLittleEndian<quint32>(data + leader);
        const quint32 length = qFromLittleEndian<quint32>(data + leader + 4);
        const quint32 header = f.px_ftype == pxfGraphic ? 8 : 0;
        if (length <= header) return false;
        if (length - header <= quint32(leader)) {
            out = QByteArray(data, qsizetype(length - header));
            return true;
        }
        if (!m_blobs.isLoaded())
            fail(QStringLiteral("нет файла %1.MB с содержимым поля %2").arg(QFileInfo(m_path).completeBaseName(), m_fields[size_t(field)].name));
        if (!m_blobs.read(offset, length, out))
            fail(QStringLiteral("поле %1 записи %2 указывает за пределы файла %3").arg(m_fields[size_t(field)].name).arg(recno + 1).arg(QFileInfo(m_blobPath).fileName()));
        out.remove(0, qsizetype(header));
        return true;
    }

    QString m_error;   // before the document: its error handler writes here
    Document m_document;
    pxdoc_t* m_doc = nullptr;
    std::vector<int> m_offsets;
    std::vector<char> m_record;
    BlobFile m_blobs;
    QString m_blobPath;
};

} // namespace

std::unique_ptr<LegacyTable> openParadox(const QString& path)
{
    return std::make_unique<ParadoxTable>(path);
}

} // namespace lv::store::legacy
