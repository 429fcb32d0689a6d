#include "platform/settings.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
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

QString notRegularReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a pipe");
    return QStringLiteral("it is not a regular file");
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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
            result.problem = error == ENXIO ? QStringLiteral("it is not a regular file")
                                            : systemReason(error);
        return result; // nothing there: the defaults, and the file is made when written
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        result.problem = systemReason(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = notRegularReason(info.st_mode);
    } else if (info.st_size > kLargestSettingsFile) {
        result.problem = QStringLiteral("it is far too large to be a settings file");
    } else {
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
    if (!result.problem.isEmpty()) {
        result.exists = false;
        result.bytes.clear();
    }
    return result;
}

StoredSettingText FindStoredText(const QByteArray &iniContent, const QString &section,
                                 const QString &key)
{
    StoredSettingText found;
    const QList<QByteArray> lines = iniContent.split('\n');
    const bool cutOff = !iniContent.isEmpty() && !iniContent.endsWith('\n');
    QString current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            current = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            continue;
        }
        if (current != section)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QString name = (equals < 0 ? line : line.left(equals)).trimmed();
        const bool lastLine = i == lines.size() - 1;
        if (name == key) {
            ++found.occurrences;
            found.complete = equals >= 0;
            found.text = equals < 0 ? QString() : line.mid(equals + 1).trimmed();
        } else if (equals < 0 && lastLine && cutOff && key.startsWith(name)) {
            // The file ends part-way through this key's name.
            ++found.occurrences;
            found.complete = false;
            found.text.clear();
        }
    }
    return found;
}

bool WriteStoredText(const QString &section, const QString &key, const QString &text)
{
    const QByteArray native = QFile::encodeName(SettingsPath());
    const auto openNonBlocking = [&](int flags) {
        int fd;
        do {
            fd = ::open(native.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        return fd;
    };
    int fd = openNonBlocking(O_RDWR);
    if (fd < 0 && errno == ENOENT)
        fd = openNonBlocking(O_RDWR | O_CREAT | O_EXCL); // never where a dead link points
    if (fd < 0)
        return false;
    struct stat info;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    QByteArray content;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              info.st_size <= kLargestSettingsFile && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    if (ok) {
        content.resize(qsizetype(info.st_size));
        qsizetype done = 0;
        while (ok && done < content.size()) {
            const ssize_t got = ::pread(fd, content.data() + done, size_t(content.size() - done),
                                        done);
            if (got < 0 && errno == EINTR)
                continue;
            ok = got > 0;
            done += got > 0 ? got : 0;
        }
    }
    if (!ok) {
        ::close(fd);
        return false;
    }

    // The new content: the key's lines in the section dropped, the new line after the
    // section's last line (or a new section at the end).
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QByteArray newLine = key.toUtf8() + '=' + text.toUtf8();
    const auto sectionOf = [](const QByteArray &raw, QString *name) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(u'['))
            return false;
        const qsizetype close = line.indexOf(u']');
        *name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
        return true;
    };
    QString current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (sectionOf(lines[i], &current) || current != section)
            continue;
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        const bool comment = line.startsWith(u';') || line.startsWith(u'#');
        if (!comment && !line.isEmpty() && (equals < 0 ? line : line.left(equals)).trimmed() == key)
            lines.removeAt(i--);
    }
    // After the last line of the section's first appearance.
    qsizetype insertAt = -1;
    current.clear();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (sectionOf(lines[i], &current)) {
            if (insertAt >= 0)
                break;
            if (current == section)
                insertAt = i + 1;
        } else if (insertAt >= 0 && !lines[i].trimmed().isEmpty()) {
            insertAt = i + 1;
        }
    }
    if (insertAt >= 0) {
        lines.insert(insertAt, newLine);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append('[' + section.toUtf8() + ']');
        lines.append(newLine);
    }
    const QByteArray written = lines.join('\n') + '\n';

    qsizetype done = 0;
    while (ok && done < written.size()) {
        const ssize_t put =
            ::pwrite(fd, written.constData() + done, size_t(written.size() - done), done);
        if (put < 0 && errno == EINTR)
            continue;
        ok = put > 0;
        done += put > 0 ? put : 0;
    }
    ok = ok && ::ftruncate(fd, written.size()) == 0 && ::fsync(fd) == 0;
    if (!ok) {
        // Part of the new content may be written: put the old back (its blocks are the file's
        // already), so that a full disk leaves the settings as they were.
        (void)!::pwrite(fd, content.constData(), size_t(content.size()), 0);
        (void)!::ftruncate(fd, content.size());
    }
    ok = ::close(fd) == 0 && ok;
    return ok;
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
