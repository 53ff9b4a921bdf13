#include "store/legacy/Cp1251.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace lv::store::legacy {

namespace {

// One conversion through iconv; a byte the code page lacks (0x98) becomes
// U+FFFD and the conversion goes on, so no text is lost around it.
// A conversion descriptor kept per direction and thread: the import converts
// every text field of every record.
struct Descriptor {
    Descriptor(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Descriptor()
    {
        if (cd != iconv_t(-1)) iconv_close(cd);
    }
    iconv_t cd;
};

QByteArray convert(const Descriptor& d, const char* bytes, qsizetype size, const char* replacement)
{
    iconv_t cd = d.cd;
    if (cd == iconv_t(-1)) return {};
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    QByteArray out;
    std::vector<char> buffer(size_t(size) * 4 + 16);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = size_t(size);
    while (inLeft > 0) {
        char* o = buffer.data();
        size_t oLeft = buffer.size();
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buffer.data(), qsizetype(buffer.size() - oLeft));
        if (r == size_t(-1) && errno != E2BIG) {
            out.append(replacement);
            ++in;
            --inLeft;
        }
    }
    return out;
}

const Descriptor& fromDescriptor()
{
    thread_local const Descriptor d("UTF-8", "CP1251");
    return d;
}

const Descriptor& toDescriptor()
{
    thread_local const Descriptor d("CP1251", "UTF-8");
    return d;
}

} // namespace

QString fromCp1251(const char* bytes, qsizetype size)
{
    if (size <= 0) return {};
    return QString::fromUtf8(convert(fromDescriptor(), bytes, size, "\xEF\xBF\xBD"));
}

QByteArray toCp1251(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return convert(toDescriptor(), utf8.constData(), utf8.size(), "?");
}

} // namespace lv::store::legacy
