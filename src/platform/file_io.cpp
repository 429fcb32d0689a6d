/*
 * Turns paths between the system's bytes and QString, keeping bytes that are not UTF-8, and reads
 * and writes open descriptors at given offsets. PathOfNative walks the bytes with Utf8At and
 * NativePath undoes its work; the text of the environment, the working folder and resolved paths
 * comes through PathOfNative. The read and write loops use pread and pwrite, so the descriptor's
 * own file position is neither used nor moved.
 */
#include "platform/file_io.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace pf
{

namespace
{

// The first of the lone surrogates that carry a byte that is not UTF-8, and the last.
constexpr char16_t kFirstCarried = 0xdc80;
constexpr char16_t kLastCarried = 0xdcff;

// Whether the code unit at `at` carries a byte: a lone surrogate of that range, not the second
// half of a character past U+FFFF.
bool CarriesByte(const QString &path, qsizetype at)
{
    const char16_t c = path.at(at).unicode();
    return c >= kFirstCarried && c <= kLastCarried &&
           (at == 0 || !path.at(at - 1).isHighSurrogate());
}

// UTF-8 bytes as text, every character kept: QString::fromUtf8 drops a U+FEFF that begins them,
// and a name that begins with one is another name than the one without it.
QString Utf8Text(const char *bytes, qsizetype size)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, size));
}

} // namespace

int Utf8At(const QByteArray &bytes, qsizetype at, char32_t *character)
{
    const auto byte = [&](qsizetype i) { return uchar(bytes.at(i)); };
    // `at` must lie within the bytes: the lead byte is read before the length is checked.
    const uchar lead = byte(at);
    int length = 1;
    char32_t value = lead;
    char32_t least = 0;
    if (lead < 0x80)
        length = 1;
    else if ((lead & 0xe0) == 0xc0)
        length = 2, value = lead & 0x1f, least = 0x80;
    else if ((lead & 0xf0) == 0xe0)
        length = 3, value = lead & 0x0f, least = 0x800;
    else if ((lead & 0xf8) == 0xf0)
        length = 4, value = lead & 0x07, least = 0x10000;
    else
        return 0;
    // A character cut off by the end counts as none, which also keeps the loop below within the
    // bytes.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3f);
    }
    // `least` catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 where two-byte forms
    // begin, so it is refused.
    if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 0;
    if (character)
        *character = value;
    return length;
}

QByteArray NativePath(const QString &path)
{
    if (!HoldsNonUtf8Bytes(path))
        return path.toUtf8();
    QByteArray bytes;
    qsizetype from = 0;
    for (qsizetype at = 0; at < path.size(); ++at) {
        const char16_t c = path.at(at).unicode();
        if (!CarriesByte(path, at))
            continue;
        // The ordinary text since the last carried byte is encoded in one piece, so that surrogate
        // pairs stay together.
        bytes += QStringView(path).mid(from, at - from).toUtf8();
        // U+DCFF gives back the byte 0xFF: 0xDCFF - 0xDC80 + 0x80.
        bytes += char(c - kFirstCarried + 0x80);
        from = at + 1;
    }
    return bytes + QStringView(path).mid(from).toUtf8();
}

QString PathOfNative(const QByteArray &bytes)
{
    QString text;
    qsizetype from = 0;
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = Utf8At(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        // The valid run before a bad byte is decoded first, then the byte is carried alone and the
        // walk resumes at the next one: 6D FF FE becomes "m", U+DCFF, U+DCFE.
        text += Utf8Text(bytes.constData() + from, at - from);
        text += QChar(char16_t(kFirstCarried + uchar(bytes.at(at)) - 0x80));
        from = ++at;
    }
    return text + Utf8Text(bytes.constData() + from, bytes.size() - from);
}

QString EnvironmentPath(const char *name)
{
    return PathOfNative(qgetenv(name));
}

QString HomeFolder()
{
    const QString home = EnvironmentPath("HOME");
    return home.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(home);
}

QString WorkingFolder()
{
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()))
            return PathOfNative(QByteArray(buffer.data()));
        // ERANGE means that the buffer was too small: it is doubled as long as it is no larger
        // than 1 MiB. Past that, or on another error, the result is empty.
        if (errno != ERANGE || buffer.size() > (std::size_t(1) << 20))
            return QString();
        buffer.resize(buffer.size() * 2);
    }
}

QString WholePath(const QString &path)
{
    // cleanPath works on the text alone: ".." is folded without a look at symbolic links, which
    // ResolvedPath follows.
    if (path.startsWith(u'/'))
        return QDir::cleanPath(path);
    return QDir::cleanPath(WorkingFolder() + u'/' + path);
}

QString ResolvedPath(const QString &path)
{
    char *resolved = ::realpath(NativePath(path).constData(), nullptr);
    if (!resolved)
        return QString();
    const QString text = PathOfNative(QByteArray(resolved));
    // Given no buffer, realpath allocates the result with malloc; it is freed once its text is
    // copied.
    std::free(resolved);
    return text;
}

bool HoldsNonUtf8Bytes(const QString &path)
{
    for (qsizetype at = 0; at < path.size(); ++at)
        if (CarriesByte(path, at))
            return true;
    return false;
}

bool WriteAll(int fd, const char *bytes, qint64 size, off_t at)
{
    while (size > 0) {
        const ssize_t put = ::pwrite(fd, bytes, static_cast<size_t>(size), at);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A call that returns 0 sets no errno, so without this the caller would read a stale
            // one.
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        // A short write is no failure: if 10 of 25 bytes were taken, the loop goes on with the
        // other 15, ten further on.
        bytes += put;
        size -= put;
        at += put;
    }
    return true;
}

bool ReadAll(int fd, char *bytes, qint64 size, off_t at)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, bytes, static_cast<size_t>(size), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO; // shorter than it said
            return false;
        }
        bytes += got;
        size -= got;
        at += got;
    }
    return true;
}

bool ReadUpTo(int fd, qint64 most, QByteArray *into)
{
    // Grown as the file proves long, so that a short file costs no buffer of the bound's size.
    into->resize(qsizetype(std::min<qint64>(most, qint64(64) << 10)));
    qint64 done = 0;
    while (done < most) {
        // Doubled only when full and never past the bound: with `most` at 100 KiB the sizes are 64
        // KiB, then 100 KiB.
        if (done == into->size())
            into->resize(qsizetype(std::min<qint64>(most, done * 2)));
        const ssize_t got = ::pread(fd, into->data() + done, size_t(into->size() - done), done);
        if (got < 0 && errno == EINTR)
            continue;
        // Here *into keeps its grown size, not cut to what was read, so its contents are of use
        // only after true.
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
    }
    into->truncate(qsizetype(done));
    return true;
}

} // namespace pf
