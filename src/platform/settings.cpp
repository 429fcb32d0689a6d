#include "platform/settings.h"

#include "platform/file_io.h"
#include "platform/file_kind.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace pf
{

namespace
{

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr qint64 kLargestSettingsFile = 1 << 20;

QString &explicitPath()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> &settingsInstance()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

QString &pendingNotice()
{
    static QString notice;
    return notice;
}

int intSetting(const QString &key, int defaultValue)
{
    bool ok = false;
    const int value = Settings().value(key).toInt(&ok);
    return ok ? value : defaultValue;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Who besides the owner may write a file, as its access list says.
enum class ListedWriters { NoList, None, Group, Named, Unreadable };

// The kernel keeps an access list as a version number and entries of a tag, a permission and
// an id (little-endian). An entry lets its account or group write when it has the write bit and
// the list's mask, which only the owner may change, does not withhold it.
ListedWriters WritersInAccessList(int fd)
{
    char list[4096];
    const ssize_t size = ::fgetxattr(fd, "system.posix_acl_access", list, sizeof list);
    if (size < 0)
        return errno == ENODATA || errno == EOPNOTSUPP ? ListedWriters::NoList
                                                       : ListedWriters::Unreadable;
    constexpr ssize_t kHeader = 4, kEntry = 8;
    constexpr unsigned kNamedUser = 0x02, kGroupObj = 0x04, kNamedGroup = 0x08, kMask = 0x10;
    constexpr unsigned kWrite = 0x02;
    if (size < kHeader || (size - kHeader) % kEntry != 0)
        return ListedWriters::Unreadable;
    const auto field = [&](ssize_t at) {
        return unsigned(static_cast<unsigned char>(list[at])) |
               unsigned(static_cast<unsigned char>(list[at + 1])) << 8;
    };
    bool maskWrites = true, groupWrites = false, namedWrites = false;
    for (ssize_t at = kHeader; at < size; at += kEntry) {
        const unsigned tag = field(at), writes = field(at + 2) & kWrite;
        if (tag == kMask)
            maskWrites = writes != 0;
        else if (tag == kGroupObj)
            groupWrites = writes != 0;
        else if (tag == kNamedUser || tag == kNamedGroup)
            namedWrites = namedWrites || writes != 0;
    }
    if (maskWrites && namedWrites)
        return ListedWriters::Named;
    return maskWrites && groupWrites ? ListedWriters::Group : ListedWriters::None;
}

// Why an account other than this one could change the open file, or empty.
QString OthersMayChange(int fd, const struct stat &info)
{
    if (info.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another account");
    if (info.st_mode & S_IWOTH)
        return QStringLiteral("every account may change it");
    switch (WritersInAccessList(fd)) {
    case ListedWriters::Unreadable:
        return QStringLiteral("its access list cannot be read");
    case ListedWriters::Named:
        return QStringLiteral("an entry of its access list lets another account change it");
    case ListedWriters::Group:
        return QStringLiteral("its group may change it");
    case ListedWriters::None:
        return QString();
    case ListedWriters::NoList:
        break;
    }
    return info.st_mode & S_IWGRP ? QStringLiteral("its group may change it") : QString();
}

} // namespace

QString SettingsPath()
{
    if (!explicitPath().isEmpty())
        return explicitPath();
    const QString fromEnvironment = qEnvironmentVariable("PEMBERIC_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/pemberic.ini");
}

SettingsFileContent ReadSettingsFile()
{
    SettingsFileContent result;
    const QByteArray native = QFile::encodeName(SettingsPath());
    // Without waiting: a pipe or a device at the path must not hold the program in open().
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        struct stat link;
        if (error == ENOENT && ::lstat(native.constData(), &link) == 0)
            result.problem = QStringLiteral("it is a link that leads nowhere");
        else if (error != ENOENT && error != ENOTDIR)
            result.problem =
                error == ENXIO ? QStringLiteral("it is not a regular file") : systemReason(error);
        return result; // nothing there: the defaults, and the file is made when written
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        result.problem = systemReason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = DescribeNotRegular(info.st_mode);
    } else if (info.st_size > kLargestSettingsFile) {
        result.problem = QStringLiteral("it is far too large to be a settings file");
    } else {
        result.exists = true;
        result.othersMayChange = OthersMayChange(fd, info);
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result.problem = systemReason(errno);
                break;
            }
            if (got == 0)
                break;
            result.bytes.append(buffer, got);
            if (result.bytes.size() > kLargestSettingsFile) {
                result.problem = QStringLiteral("it is far too large to be a settings file");
                break;
            }
        }
    }
    ::close(fd);
    if (!result.problem.isEmpty()) {
        result.exists = false;
        result.bytes.clear();
        result.othersMayChange.clear();
    }
    return result;
}

bool ReadThroughSettingsReader(const QByteArray &iniContent,
                               const std::function<void(const QSettings &reader)> &read,
                               QString *problem)
{
    // QSettings reads files only. It is given the content as a file in memory that no folder
    // holds, named through this process's own descriptor table, so that no other account can
    // reach it, let alone swap it, and nothing is left behind. A copy in a folder for temporary
    // files would be open to whoever owns that folder.
    const int fd = ::memfd_create("pemberic-settings", MFD_CLOEXEC);
    if (fd < 0) {
        *problem =
            QStringLiteral("it could not be given to the settings reader: ") + systemReason(errno);
        return false;
    }
    // QSettings keeps what it read of a file by the file's name, size and time: a descriptor
    // number used again for content of the same size must not read as before, so every reading
    // gets a time of its own.
    static qint64 readings = 0;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(++readings), 0}};
    const bool given =
        WriteAll(fd, iniContent.constData(), iniContent.size(), 0) && ::futimens(fd, times) == 0;
    if (!given)
        *problem =
            QStringLiteral("it could not be given to the settings reader: ") + systemReason(errno);
    else
        read(QSettings(QStringLiteral("/proc/self/fd/%1").arg(fd), QSettings::IniFormat));
    ::close(fd);
    return given;
}

SettingInContent ReadSetting(const QByteArray &iniContent, const QString &key)
{
    SettingInContent found;
    if (iniContent.isEmpty())
        return found;
    ReadThroughSettingsReader(
        iniContent,
        [&](const QSettings &reader) {
            found.present = reader.contains(key);
            found.value = reader.value(key);
            // The reader parses a section when a key of it is first asked for, so its status
            // speaks of the key's section alone.
            found.damagedLine = reader.status() == QSettings::FormatError;
        },
        &found.problem);
    return found;
}

namespace
{

// Makes the folder and any missing folder above it, each readable by its owner only. True when
// the folder is there afterwards (or something else is, which the open then reports).
bool MakeMissingFolders(const QByteArray &folder)
{
    if (folder.isEmpty() || ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT)
        return false;
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash <= 0 || !MakeMissingFolders(folder.left(slash)))
        return false;
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

// The content with the line added to the section, as AddSettingLine describes. Lines end at
// "\r\n", "\r" or "\n", as the settings reader reads them.
QByteArray WithLineAdded(const QByteArray &content, const QString &section, const QByteArray &line)
{
    qsizetype insertAt = -1; // after the section's last line so far
    bool inSection = false;
    for (qsizetype start = 0; start < content.size();) {
        qsizetype end = start;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n')
            ++end;
        qsizetype next = end;
        if (next < content.size() && content[next] == '\r')
            ++next;
        if (next < content.size() && content[next] == '\n')
            ++next;
        const QString text = QString::fromUtf8(content.mid(start, end - start)).trimmed();
        if (text.startsWith(u'[')) {
            if (insertAt >= 0)
                break; // the end of the section's first appearance
            const qsizetype close = text.indexOf(u']');
            inSection = text.mid(1, close < 0 ? -1 : close - 1).trimmed() == section;
            if (inSection)
                insertAt = next;
        } else if (inSection && !text.isEmpty()) {
            insertAt = next;
        }
        start = next;
    }
    const auto endsLine = [](const QByteArray &bytes) {
        return bytes.isEmpty() || bytes.endsWith('\n') || bytes.endsWith('\r');
    };
    if (insertAt >= 0) {
        const QByteArray before = content.left(insertAt);
        return before + (endsLine(before) ? "" : "\n") + line + '\n' + content.mid(insertAt);
    }
    QByteArray added = content;
    if (!endsLine(added))
        added += '\n';
    if (!added.isEmpty())
        added += '\n';
    return added + '[' + section.toUtf8() + "]\n" + line + '\n';
}

} // namespace

SettingAddResult AddSettingLine(const QString &section, const QString &key, const QString &text,
                                bool ownerOnly,
                                const std::function<bool(const QByteArray &content)> &mayAdd)
{
    SettingAddResult result;
    const QByteArray native = QFile::encodeName(SettingsPath());
    const auto openNonBlocking = [&](int flags) {
        int fd;
        do {
            fd = ::open(native.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        return fd;
    };
    int fd = openNonBlocking(O_RDWR);
    if (fd < 0 && errno == ENOENT) {
        // A fresh account has no configuration folder yet. Never where a dead link points: the
        // folders are made only when the path's own folder is missing, and the file only where
        // nothing is.
        const qsizetype slash = native.lastIndexOf('/');
        struct stat folder;
        if (slash > 0 && ::stat(native.left(slash).constData(), &folder) != 0 && errno == ENOENT &&
            !MakeMissingFolders(native.left(slash))) {
            result.problem = QStringLiteral("its folder could not be made: ") + systemReason(errno);
            return result;
        }
        fd = openNonBlocking(O_RDWR | O_CREAT | O_EXCL);
    }
    if (fd < 0) {
        result.problem =
            errno == ENXIO ? QStringLiteral("it is not a regular file") : systemReason(errno);
        return result;
    }
    struct stat info;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    QByteArray content;
    if (::fstat(fd, &info) != 0)
        result.problem = systemReason(errno);
    else if (!S_ISREG(info.st_mode))
        result.problem = DescribeNotRegular(info.st_mode);
    else if (info.st_size > kLargestSettingsFile)
        result.problem = QStringLiteral("it is far too large to be a settings file");
    else if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
        result.problem = QStringLiteral("another copy of the program is changing it");
    if (result.problem.isEmpty()) {
        content.resize(qsizetype(info.st_size));
        if (!ReadAll(fd, content.data(), content.size(), 0))
            result.problem = errno == EIO ? QStringLiteral("it became shorter while it was read")
                                          : systemReason(errno);
    }
    if (result.problem.isEmpty() && !mayAdd(content)) {
        result.outcome = SettingAdded::Refused;
        ::close(fd);
        return result;
    }
    // Owner-only before anything private goes in; the mode is put back if nothing does.
    const mode_t oldMode = info.st_mode & 07777;
    const bool makePrivate = result.problem.isEmpty() && ownerOnly && oldMode != 0600;
    int refused = 0;
    if (result.problem.isEmpty() && ownerOnly) {
        // What is private to this account goes only into a file of its own. With an access
        // list, 0600 leaves the list's entries masked: none of them may read or write it.
        if (info.st_uid != ::geteuid())
            refused = EPERM;
        else if (makePrivate && ::fchmod(fd, 0600) != 0)
            refused = errno;
    }
    if (refused != 0)
        result.problem = refused == EPERM ? QStringLiteral("it belongs to another account, so "
                                                           "it cannot be made readable by its "
                                                           "owner only")
                                          : systemReason(refused);
    if (!result.problem.isEmpty()) {
        ::close(fd);
        return result;
    }

    const QByteArray written = WithLineAdded(content, section, key.toUtf8() + '=' + text.toUtf8());
    bool ok = WriteAll(fd, written.constData(), written.size(), 0) &&
              ::ftruncate(fd, written.size()) == 0 && ::fsync(fd) == 0;
    if (!ok) {
        result.problem = systemReason(errno);
        // Part of the new content may be written: put the old back (its blocks are the file's
        // already), so that a full disk leaves the settings as they were.
        (void)!::pwrite(fd, content.constData(), size_t(content.size()), 0);
        (void)!::ftruncate(fd, content.size());
        if (makePrivate)
            (void)!::fchmod(fd, oldMode);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        result.problem = systemReason(errno);
    }
    if (ok)
        result.outcome = SettingAdded::Added;
    return result;
}

QSettings &Settings()
{
    auto &settings = settingsInstance();
    if (!settings) {
        const QString path = SettingsPath();
        const SettingsFileContent looked = ReadSettingsFile();
        if (looked.problem.isEmpty()) {
            settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        } else {
            // A settings object with no file: it reads as empty and keeps nothing.
            settings = std::make_unique<QSettings>(QString(), QSettings::IniFormat);
            pendingNotice() = QStringLiteral("The settings file\r\n") + path +
                              QStringLiteral("\r\nwas ignored: ") + looked.problem +
                              QStringLiteral(".\r\n\r\nThe program goes on with the default "
                                             "settings.");
        }
    }
    return *settings;
}

QString TakeSettingsNotice()
{
    Settings();
    return std::exchange(pendingNotice(), QString());
}

void SetSettingsPath(const QString &path)
{
    explicitPath() = path;
    settingsInstance().reset(); // writes what was set in the old file, opens the new one lazily
    pendingNotice().clear();
}

WrittenSettings ReadWrittenSettings()
{
    WrittenSettings written;
    const SettingsFileContent file = ReadSettingsFile();
    if (!file.problem.isEmpty() || file.bytes.isEmpty())
        return written;
    QString unused;
    ReadThroughSettingsReader(
        file.bytes,
        [&written](const QSettings &reader) {
            for (const QString &key : reader.allKeys())
                written.settings.append({key, reader.value(key), false});
        },
        &unused);
    // A reader that is asked for one key reads only that key's section: each key is asked of a
    // reader of its own, as the program's first question would find it.
    for (WrittenSettings::Setting &setting : written.settings)
        ReadThroughSettingsReader(
            file.bytes,
            [&setting](const QSettings &reader) {
                setting.read =
                    reader.contains(setting.key) && reader.value(setting.key) == setting.value;
            },
            &unused);

    // The lines, as the reader splits them: at "\r\n", "\r" or "\n"; a line that ends in a
    // backslash goes on on the next one. A comment begins with ";".
    QString text = QString::fromUtf8(file.bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QString section;
    bool continued = false;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        const bool continues = line.endsWith(u'\\');
        if (continued || line.isEmpty() || line.startsWith(u';')) {
            continued = continues;
            continue;
        }
        continued = continues;
        if (line.startsWith(u'[') && line.contains(u']')) {
            section = line.mid(1, line.indexOf(u']') - 1).trimmed();
            continue;
        }
        if (!line.contains(u'='))
            written.notSettings.append({section, line});
    }
    return written;
}

int RecordKeepingMode()
{
    const int mode = intSetting(QStringLiteral("records/mode"), kRecordModeSingleComputer);
    return mode == kRecordModeNetwork ? kRecordModeNetwork : kRecordModeSingleComputer;
}

int DocumentationKeyCode()
{
    const int code =
        intSetting(QStringLiteral("shell/documentationKey"), kDefaultDocumentationKeyCode);
    return code >= 1 && code <= 255 ? code : kDefaultDocumentationKeyCode;
}

int PasswordOffset(int defaultOffset)
{
    return intSetting(QStringLiteral("records/passwordOffset"), defaultOffset);
}

QString LauncherPath()
{
    return Settings().value(QStringLiteral("shell/launcher")).toString();
}

} // namespace pf
