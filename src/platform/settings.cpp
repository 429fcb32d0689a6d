#include "platform/settings.h"

#include "platform/file_io.h"
#include "platform/file_kind.h"
#include "platform/file_trust.h"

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

// Lets `read` look at an INI file's content through the settings reader (see ReadSetting in the
// header for why not through the file's name). A descriptor number is used again, so every
// reading gets a modification time of its own: the reader must not take it for the last one.
bool ReadThroughSettingsReader(const QByteArray &iniContent,
                               const std::function<void(const QSettings &reader)> &read)
{
    const int fd = ::memfd_create("pemberic-settings", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    static qint64 readings = 0;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(++readings), 0}};
    const bool given =
        WriteAll(fd, iniContent.constData(), iniContent.size(), 0) && ::futimens(fd, times) == 0;
    if (given)
        read(QSettings(QStringLiteral("/proc/self/fd/%1").arg(fd), QSettings::IniFormat));
    ::close(fd);
    return given;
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
    const TrustedPath place = WalkTrustedPath(SettingsPath());
    if (!place.refused.isEmpty()) {
        result.othersMayChange = place.refused;
        result.mend = place.mend;
        return result;
    }
    if (place.error != 0) {
        // Nothing there (a missing folder, or a file where a folder was to be): the defaults.
        if (place.error != ENOENT && place.error != ENOTDIR)
            result.problem = systemReason(place.error);
        return result;
    }
    if (!place.exists) {
        if (place.throughLink)
            result.problem = QStringLiteral("it is a link that leads nowhere");
        return result; // nothing there: the defaults, and the file is made when written
    }
    if (!S_ISREG(place.info.st_mode)) {
        result.problem = DescribeNotRegular(place.info.st_mode);
        return result;
    }
    // Without waiting, and through the folder the walk opened: the name is not looked up again.
    const int fd = OpenInFolder(place.folder, place.name, O_RDONLY);
    struct stat info;
    if (fd < 0) {
        result.problem =
            errno == ENXIO ? QStringLiteral("it is not a regular file") : systemReason(errno);
        return result;
    }
    if (::fstat(fd, &info) != 0) {
        result.problem = systemReason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = DescribeNotRegular(info.st_mode);
    } else if (info.st_size > kLargestSettingsFile) {
        result.problem = QStringLiteral("it is far too large to be a settings file");
    } else {
        result.othersMayChange = WhoElseMayChange(info, kNoOtherOwner, fd);
        result.exists = true;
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
    if (!result.problem.isEmpty() || !result.othersMayChange.isEmpty()) {
        result.exists = false;
        result.bytes.clear();
    }
    return result;
}

SettingInContent ReadSetting(const QByteArray &iniContent, const QString &key)
{
    SettingInContent found;
    if (iniContent.isEmpty())
        return found;
    const bool given = ReadThroughSettingsReader(iniContent, [&](const QSettings &reader) {
        found.present = reader.contains(key);
        found.value = reader.value(key);
        // The reader parses a section when a key of it is first asked for, so its status
        // speaks of the key's section alone.
        found.damagedLine = reader.status() == QSettings::FormatError;
    });
    if (!given)
        found.problem =
            QStringLiteral("it could not be given to the settings reader: ") + systemReason(errno);
    return found;
}

namespace
{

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
    // Only where nobody else could change the file or put another in its place; a fresh
    // account's missing folders are made on the way, each readable by its owner alone.
    const TrustedPath place = WalkTrustedPath(SettingsPath(), kNoOtherOwner, MissingFolders::Make);
    if (!place.refused.isEmpty()) {
        result.problem = place.refused;
        return result;
    }
    if (place.error != 0) {
        result.problem = systemReason(place.error);
        return result;
    }
    if (!place.exists && place.throughLink) {
        result.problem = QStringLiteral("it is a link that leads nowhere");
        return result;
    }
    const int fd = place.exists ? OpenInFolder(place.folder, place.name, O_RDWR)
                                : OpenInFolder(place.folder, place.name, O_RDWR | O_CREAT | O_EXCL);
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
    else if (const QString others = WhoElseMayChange(info, kNoOtherOwner, fd); !others.isEmpty())
        result.problem = others;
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
        const QString why = looked.problem.isEmpty() ? looked.othersMayChange : looked.problem;
        if (why.isEmpty()) {
            settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        } else {
            // A settings object with no file: it reads as empty and keeps nothing.
            settings = std::make_unique<QSettings>(QString(), QSettings::IniFormat);
            pendingNotice() = QStringLiteral("The settings file\r\n") + path +
                              QStringLiteral("\r\nwas ignored: ") + why + u'.';
            if (looked.problem.isEmpty())
                pendingNotice() +=
                    QStringLiteral(" Settings count only from a file that this account (or root) "
                                   "owns and nobody else may change, in folders nobody else may "
                                   "change, so nothing in it is used and nothing is written to "
                                   "it.") +
                    (looked.mend.isEmpty() ? QString()
                                           : QStringLiteral(" To mend it: ") + looked.mend + u'.');
            pendingNotice() +=
                QStringLiteral("\r\n\r\nThe program goes on with the default settings.");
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
    ReadThroughSettingsReader(file.bytes, [&written](const QSettings &reader) {
        for (const QString &key : reader.allKeys())
            written.settings.append({key, reader.value(key), false});
    });
    // A reader that is asked for one key reads only that key's section: each key is asked of a
    // reader of its own, as the program's first question would find it.
    for (WrittenSettings::Setting &setting : written.settings)
        ReadThroughSettingsReader(file.bytes, [&setting](const QSettings &reader) {
            setting.read =
                reader.contains(setting.key) && reader.value(setting.key) == setting.value;
        });
    const auto readAs = [&written](const QString &key) {
        for (const WrittenSettings::Setting &setting : written.settings)
            if (setting.key == key)
                return setting.read;
        return false;
    };
    QList<WrittenSettings::Setting> outside; // see below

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
        if (!line.contains(u'=')) {
            written.notSettings.append({section, line});
            continue;
        }
        // A key written with its section outside any section ("records/mode=3" at the top) is
        // listed by the reader under the same key as the section's own "mode=" line: when both
        // stand in the file, the listing shows one of them, read. The other is never read, so
        // it is listed here as it stands.
        const QString key = line.left(line.indexOf(u'=')).trimmed().replace(u'\\', u'/');
        if (section.isEmpty() && key.contains(u'/') && readAs(key))
            outside.append({key, line.mid(line.indexOf(u'=') + 1).trimmed(), false});
    }
    written.settings.append(outside);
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
