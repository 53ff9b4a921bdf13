/*
 * Writes table files in the form an older installation kept them, so the import tests have real
 * legacy files to read. pxFieldOf turns a catalogue field into a Paradox field type and record
 * length. writeParadox creates the .DB file through pxlib, boots pxlib on its first call, and adds
 * a .MB file when any field holds memos or blobs. It converts each row's QVariants into pxlib
 * values, then reopens the file to write the true types of graphic and binary fields into the
 * header. writeDbase does the same for dBASE through shapelib, and truncateFile damages a file for
 * failure cases.
 */
#include "LegacyFixtures.h"

#include "store/legacy/Cp1251.h"

#include "store/legacy/Pxlib.h"
#include <shapefil.h>

#include <QDateTime>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <stdexcept>
#include <cstring>

namespace lv::test {

// Lengths are record bytes. Memo, formatted memo, graphic and binary fields take 11 (10 plus the
// leader byte), and an Alpha field with no width gets 20.
PxField pxFieldOf(const store::FieldDef& f)
{
    switch (f.type) {
    case store::F::AutoInc: return {f.name.data(), pxfAutoInc, 4};
    case store::F::Alpha: return {f.name.data(), pxfAlpha, f.width ? f.width : 20};
    case store::F::Number: return {f.name.data(), pxfNumber, 8};
    case store::F::Money: return {f.name.data(), pxfCurrency, 8};
    case store::F::Short: return {f.name.data(), pxfShort, 2};
    case store::F::Long: return {f.name.data(), pxfLong, 4};
    case store::F::Logical: return {f.name.data(), pxfLogical, 1};
    case store::F::Date: return {f.name.data(), pxfDate, 4};
    case store::F::Time: return {f.name.data(), pxfTime, 4};
    case store::F::Timestamp: return {f.name.data(), pxfTimestamp, 8};
    case store::F::Memo: return {f.name.data(), pxfMemoBLOb, 11};
    case store::F::FmtMemo: return {f.name.data(), pxfFmtMemoBLOb, 11};
    case store::F::Graphic: return {f.name.data(), pxfGraphic, 11};
    case store::F::Binary: return {f.name.data(), pxfBLOb, 11};
    }
    // Reached only for a type that no case above matches; it falls back to a 20-byte Alpha field.
    return {f.name.data(), pxfAlpha, 20};
}

namespace {

constexpr long kEpoch = 1721425;

// The serial day number from pxlib, less kEpoch. Date fields store this count, and Timestamp
// fields scale it to milliseconds.
long days(const QDate& d)
{
    return PX_GregorianToSdn(d.year(), d.month(), d.day()) - kEpoch;
}

// Where a data file's header lists the fields' types and lengths.
constexpr qint64 kFieldDescriptors = 0x78;

// These two types cannot be written as they are. They go out as memo, and the last loop of
// writeParadox puts their type byte back into the header.
bool isBinaryBlob(char type)
{
    return type == pxfGraphic || type == pxfBLOb;
}

} // namespace

void writeParadox(const QString& path, const std::vector<PxField>& fields, int keyFields, const Rows& rows)
{
    // The static's initializer runs only on the first call, so PX_boot happens once per process
    // however many tables are written.
    static const bool booted = (PX_boot(), true);
    Q_UNUSED(booted)
    QFile::remove(path);
    pxdoc_t* doc = PX_new();
    // pxlib takes the field array and its names over and frees them.
    auto* px = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "fields"));
    // Turns true as soon as any field needs the .MB file (memo, formatted memo, graphic or
    // binary); only then is a blob file set.
    bool blobs = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Names arrive as UTF-8 and are stored in CP1251. They are copied with PX_strdup so the
        // document owns the copies along with the field array.
        const QByteArray name = store::legacy::toCp1251(QString::fromUtf8(fields[i].name));
        px[i].px_fname = PX_strdup(doc, name.constData());
        // pxlib writes the contents of memo fields only: a graphic or binary
        // field is written as memo and its type put right in the header after.
        px[i].px_ftype = isBinaryBlob(fields[i].type) ? char(pxfMemoBLOb) : fields[i].type;
        px[i].px_flen = fields[i].length;
        px[i].px_fdc = 0;
        blobs = blobs || fields[i].type == pxfMemoBLOb || fields[i].type == pxfGraphic || fields[i].type == pxfBLOb ||
                fields[i].type == pxfFmtMemoBLOb;
    }
    const QByteArray file = QFile::encodeName(path);
    // A positive keyFields makes an indexed file type and 0 a non-indexed one; numprimkeys below
    // then marks how many leading fields form the key.
    if (PX_create_file(doc, px, int(fields.size()), file.constData(), keyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("PX_create_file failed");
    if (keyFields > 0) PX_set_value(doc, "numprimkeys", float(keyFields));
    // Matches the CP1251 conversion applied to names and text values.
    PX_set_parameter(doc, "codepage", "1251");
    // The table name is the file name without its last suffix, e.g. "KARTEG.DB" gives "KARTEG".
    PX_set_tablename(doc, QFileInfo(path).completeBaseName().toLatin1().constData());
    if (blobs) {
        // The blob file sits beside the table under the same base name, e.g. /x/KARTEG.DB gets
        // /x/KARTEG.MB.
        const QByteArray mb = QFile::encodeName(QFileInfo(path).dir().filePath(QFileInfo(path).completeBaseName() + ".MB"));
        if (PX_set_blob_file(doc, mb.constData()) < 0) throw std::runtime_error("PX_set_blob_file failed");
    }
    for (const auto& row : rows) {
        std::vector<pxval_t*> vals(fields.size());
        // Holds the CP1251 text or bytes that the string values point into. It lives for the whole
        // row, so the buffers still exist when PX_insert_record reads them.
        std::vector<QByteArray> keep(fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            pxval_t* v;
            MAKE_PXVAL(doc, v);
            vals[i] = v;
            // The value carries the header's type (memo for graphic and binary), while the switch
            // below goes by the field's real type.
            v->type = px[i].px_ftype;
            // A row shorter than the field list leaves its remaining fields null, which is written
            // as an empty value.
            const QVariant& x = i < row.size() ? row[i] : QVariant();
            if (x.isNull()) {
                v->isnull = 1;
                continue;
            }
            switch (fields[i].type) {
            case pxfAlpha: case pxfMemoBLOb: case pxfFmtMemoBLOb:
                keep[i] = store::legacy::toCp1251(x.toString());
                break;
            case pxfGraphic: {
                // A graphic is stored after eight bytes of its own: the second
                // four hold the picture's length.
                const QByteArray picture = x.toByteArray();
                // A 3-byte picture becomes 11 bytes: four zero bytes, then 3 as a little-endian
                // 32-bit length in bytes 4 to 7, then the picture itself.
                keep[i] = QByteArray(8, '\0') + picture;
                qToLittleEndian<quint32>(quint32(picture.size()), keep[i].data() + 4);
                break;
            }
            case pxfBLOb: case pxfBytes:
                keep[i] = x.toByteArray();
                break;
            case pxfDate: v->value.lval = days(x.toDate()); break;
            case pxfTime: v->value.lval = x.toTime().msecsSinceStartOfDay(); break;
            case pxfTimestamp: {
                const QDateTime t = x.toDateTime();
                // For example, day 1 at 00:00:01 gives 1 × 86,400,000 + 1,000 = 86,401,000.
                v->value.dval = double(days(t.date())) * 86400000.0 + t.time().msecsSinceStartOfDay();
                break;
            }
            case pxfNumber: case pxfCurrency: v->value.dval = x.toDouble(); break;
            case pxfLogical: v->value.lval = x.toBool() ? 1 : 0; break;
            // AutoInc, Short, Long and any other integer-like type take the value as an integer.
            default: v->value.lval = long(x.toLongLong()); break;
            }
            // Only the text and byte cases fill keep. A non-null buffer turns the value into a
            // string that points at it.
            if (!keep[i].isNull()) {
                v->value.str.val = keep[i].data();
                v->value.str.len = int(keep[i].size());
            }
        }
        if (PX_insert_record(doc, vals.data()) < 0) throw std::runtime_error("PX_insert_record failed");
        // Each value is freed once its record is inserted; the buffers in keep go with the row's
        // vector.
        for (pxval_t* v : vals) FREE_PXVAL(doc, v);
    }
    PX_close(doc);
    PX_delete(doc);
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) throw std::runtime_error("reopen failed");
    for (size_t i = 0; i < fields.size(); ++i)
        if (isBinaryBlob(fields[i].type)) {
            // After pxlib has closed the file, the real type byte overwrites the memo type.
            // Descriptors are two bytes per field (type, then length) starting at 0x78, so field
            // 3's type sits at 0x7E.
            f.seek(kFieldDescriptors + qint64(i) * 2);
            f.write(&fields[i].type, 1);
        }
}

void writeDbase(const QString& path, const std::vector<DbfField>& fields, const Rows& rows)
{
    QFile::remove(path);
    const QByteArray file = QFile::encodeName(path);
    // Text fields are filled with CP1251 bytes, converted from each QString below.
    DBFHandle h = DBFCreateEx(file.constData(), "LDID/201");
    if (!h) throw std::runtime_error("DBFCreate failed");
    // Fields are added in the given order, so index i in the write calls below is the field's
    // position in fields.
    for (const DbfField& f : fields) DBFAddNativeFieldType(h, f.name, f.type, f.width, f.decimals);
    int r = 0;
    for (const auto& row : rows) {
        for (int i = 0; i < int(fields.size()); ++i) {
            // A row shorter than the field list writes NULL attributes for its remaining fields.
            const QVariant& x = size_t(i) < row.size() ? row[size_t(i)] : QVariant();
            if (x.isNull()) {
                DBFWriteNULLAttribute(h, r, i);
                continue;
            }
            // Types other than C, N, L and D are left unwritten.
            switch (fields[size_t(i)].type) {
            case 'C': DBFWriteStringAttribute(h, r, i, store::legacy::toCp1251(x.toString()).constData()); break;
            case 'N': DBFWriteDoubleAttribute(h, r, i, x.toDouble()); break;
            case 'L': DBFWriteLogicalAttribute(h, r, i, x.toBool() ? 'T' : 'F'); break;
            case 'D': {
                // A date is written as eight digits, e.g. 5 March 2007 becomes "20070305".
                QByteArray d = x.toDate().toString("yyyyMMdd").toLatin1();
                DBFWriteAttributeDirectly(h, r, i, d.data());
                break;
            }
            }
        }
        // r is the record index, starting at 0 and advancing once per row.
        ++r;
    }
    DBFClose(h);
}

void truncateFile(const QString& path, qint64 size)
{
    QFile f(path);
    // Throws when the file cannot be opened or resized. The tests use it to cut bytes off the end
    // of a table.
    if (!f.open(QIODevice::ReadWrite) || !f.resize(size)) throw std::runtime_error("truncate failed");
}

} // namespace lv::test
