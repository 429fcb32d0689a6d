#include "platform/settings.h"

#include "platform/clean_up.h"
#include "platform/file_io.h"
#include "platform/file_replace.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/recordfile.h"
#include "platform/test_hooks.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pf
{

namespace
{

// A settings file is a few hundred bytes. The bound keeps a start with a file of junk short: a
// file that long is set aside whole, and the message says how to mend it.
constexpr qint64 kLargestSettingsFile = 64 * 1024;

QString &explicitPath()
{
    static QString path;
    return path;
}

// The reading the program's settings come from, once made.
std::unique_ptr<SettingsFileContent> &settingsReading()
{
    static std::unique_ptr<SettingsFileContent> reading;
    return reading;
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

// Why a file of `size` bytes is not read, with the command that mends it.
QString TooLong(qint64 size)
{
    const QString path = SettingsPath();
    return QStringLiteral("it holds %1 bytes or more, and a settings file may hold at most %2 "
                          "(its settings are a few lines). To mend it, the account that owns it "
                          "removes it, and the program starts on the defaults again: rm -- %3 "
                          "(or cuts it down to its settings in an editor)")
        .arg(QString::number(size), QString::number(kLargestSettingsFile), ShellWord(path));
}

// The mend of a settings file whose own mode lets others change it (it changed after the walk
// looked, or an access list lets them), which its owner runs: the others' write taken away.
QString OthersWriteTakenAway()
{
    return QStringLiteral("chmod go-w ") + ShellWord(SettingsPath());
}

} // namespace

QString SettingsPath()
{
    if (!explicitPath().isEmpty())
        return explicitPath();
    const QString fromEnvironment = EnvironmentPath("PEMBERIC_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/pemberic.ini");
}

SettingsFileContent ReadSettingsFile()
{
    SettingsFileContent result;
    const TrustedPath place = WalkToOwnFile(SettingsPath());
    if (!place.refused.isEmpty()) {
        result.othersMayChange = place.refused;
        result.mend = place.mend;
        result.mendBy = place.mendBy;
        return result;
    }
    if (place.error != 0) {
        // Nothing there (a missing folder, or a file where a folder was to be): the defaults.
        if (place.error != ENOENT && place.error != ENOTDIR)
            result.problem = SystemReason(place.error);
        return result;
    }
    if (!place.exists) {
        if (place.throughLink)
            result.problem = QStringLiteral("it is a link that leads nowhere");
        return result; // nothing there: the defaults, and the file is made when written
    }
    // Without waiting, through the folder the walk opened, and only the file the walk looked at.
    const int fd = OpenWhatTheWalkFound(place, O_RDONLY, &result.problem);
    if (fd < 0)
        return result;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        result.problem = SystemReason(errno);
    } else if (info.st_size > kLargestSettingsFile) {
        result.problem = TooLong(info.st_size);
    } else {
        result.othersMayChange = OthersWords(OthersWhoMayChange(info, kNoOtherOwner, fd));
        if (!result.othersMayChange.isEmpty()) {
            result.mend = OthersWriteTakenAway();
            result.mendBy = info.st_uid;
        }
        result.exists = true;
        // To its end, one byte past the bound at most: a file that grew meanwhile is refused as
        // too long.
        if (!ReadUpTo(fd, kLargestSettingsFile + 1, &result.bytes))
            result.problem = SystemReason(errno);
        else if (result.bytes.size() > kLargestSettingsFile)
            result.problem = TooLong(result.bytes.size());
    }
    ::close(fd);
    if (!result.problem.isEmpty() || !result.othersMayChange.isEmpty()) {
        result.exists = false;
        result.bytes.clear();
        return result;
    }
    result.settings = SettingsCopy(result.bytes);
    if (!result.settings.problem().isEmpty()) {
        result.problem =
            QStringLiteral("its content could not be parsed (") + result.settings.problem() + u')';
        result.exists = false;
        result.bytes.clear();
    }
    return result;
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

// Makes the file `name` in the open folder with the content, readable and writable by its owner
// alone: written in full under a scratch name there first, then given its name only while that
// is free, so that nobody ever reads it half written and nothing at the name is replaced.
// 0, or the errno of the failure (EEXIST: something came to the name meanwhile); a scratch file
// that could not be removed again is said in *left.
int MakeFileInFolder(int folder, const QByteArray &name, const QByteArray &content, QString *left)
{
    const ScratchFile scratch = MakeScratchFile(folder, name, O_WRONLY, 0600);
    if (scratch.fd < 0)
        return scratch.error;
    int error = 0;
    if (!WriteAll(scratch.fd, content.constData(), content.size(), 0) || ::fsync(scratch.fd) != 0)
        error = errno;
    if (error == 0)
        error = PutInPlace(folder, scratch.name, name, PutRule::OnlyWhereFree);
    if (error != 0) {
        const QString at =
            ShellWord(QFileInfo(SettingsPath()).path() + u'/' + pf::PathOfNative(scratch.name));
        *left = LeftAfterCleanUp(
            {QStringLiteral("unlinkat"), at, RemoveScratch(folder, scratch.name, scratch.fd)},
            QStringLiteral("A new settings file the program had begun"), ::geteuid(),
            RemoveCommand(at));
    }
    ::close(scratch.fd); // flushed already
    return error;
}

void (*gBeforeLock)() = nullptr;

// One try of AddSettingLine; `madeMeanwhile` says that the missing file appeared before the new
// one could take its name.
SettingAddResult AddSettingLineOnce(const QString &section, const QString &key, const QString &text,
                                    bool ownerOnly,
                                    const std::function<bool(const QByteArray &content)> &mayAdd,
                                    bool &madeMeanwhile)
{
    SettingAddResult result;
    // Only where nobody else could change the file or put another in its place; a fresh
    // account's missing folders are made on the way, each readable by its owner alone.
    const TrustedPath place = WalkToOwnFile(SettingsPath(), MissingFolders::Make);
    if (!place.refused.isEmpty()) {
        result.problem = place.refused;
        result.mend = place.mend;
        result.mendBy = place.mendBy;
        return result;
    }
    if (place.error != 0) {
        result.problem = SystemReason(place.error);
        return result;
    }
    if (!place.exists && place.throughLink) {
        result.problem = QStringLiteral("it is a link that leads nowhere");
        return result;
    }
    const QByteArray line = key.toUtf8() + '=' + text.toUtf8();
    if (!place.exists) {
        if (!mayAdd(QByteArray())) {
            result.outcome = SettingAdded::Refused;
            return result;
        }
        const int error = MakeFileInFolder(
            place.folder, place.name, WithLineAdded(QByteArray(), section, line), &result.left);
        madeMeanwhile = error == EEXIST;
        if (error == 0)
            result.outcome = SettingAdded::Added;
        else
            result.problem = SystemReason(error);
        return result;
    }
    // Only the regular file the walk looked at, through the folder it opened, never waiting.
    const int fd = OpenWhatTheWalkFound(place, O_RDWR, &result.problem);
    if (fd < 0)
        return result;
    struct stat info = {};
    QByteArray content;
    if (gBeforeLock)
        gBeforeLock();
    // Measured under the writers' lock, never waited for: a line another copy adds before it is
    // taken is kept whole.
    if (!TryRecordFileLock(fd, true))
        result.problem = IsLockHeldElsewhere(errno)
                             ? QStringLiteral("another copy of the program is changing it")
                             : SystemReason(errno);
    else if (::fstat(fd, &info) != 0)
        result.problem = SystemReason(errno);
    else if (const Others others = OthersWhoMayChange(info, kNoOtherOwner, fd); !others.nobody()) {
        result.problem = OthersWords(others);
        result.mend = OthersWriteTakenAway();
        result.mendBy = info.st_uid;
    } else if (info.st_size > kLargestSettingsFile)
        result.problem = TooLong(info.st_size);
    if (result.problem.isEmpty()) {
        content.resize(qsizetype(info.st_size));
        if (!ReadAll(fd, content.data(), content.size(), 0))
            result.problem = errno == EIO ? QStringLiteral("it became shorter while it was read")
                                          : SystemReason(errno);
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
                                          : SystemReason(refused);
    if (!result.problem.isEmpty()) {
        ::close(fd);
        return result;
    }

    const QByteArray written = WithLineAdded(content, section, line);
    // Rewritten in place, whole or put back: a stop meanwhile waits until it is done.
    const StopsWait wait;
    bool ok = WriteAll(fd, written.constData(), written.size(), 0) &&
              ::ftruncate(fd, written.size()) == 0 && ::fsync(fd) == 0;
    if (!ok) {
        result.problem = SystemReason(errno);
        // Part of the new content may be written: put the old back (its blocks are the file's
        // already), so that a full disk leaves the settings as they were.
        CleanUpFailure failure{QString(), ShellWord(SettingsPath()), 0};
        if (!WriteAll(fd, content.constData(), content.size(), 0))
            failure = {QStringLiteral("pwrite"), failure.path, errno};
        else if (::ftruncate(fd, content.size()) != 0)
            failure = {QStringLiteral("ftruncate"), failure.path, errno};
        else if (makePrivate && ::fchmod(fd, oldMode) != 0)
            failure = {QStringLiteral("fchmod"), failure.path, errno};
        if (failure.error != 0)
            result.left = QStringLiteral("The settings file could not be put back as it was: %1; "
                                         "it may hold part of the new line, or be left readable "
                                         "by this account alone.")
                              .arg(CleanUpFailed(failure));
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        result.problem = SystemReason(errno);
    }
    if (ok) {
        result.outcome = SettingAdded::Added;
        NoteChangedForStop(place.folder, place.name);
    }
    return result;
}

} // namespace

SettingAddResult AddSettingLine(const QString &section, const QString &key, const QString &text,
                                bool ownerOnly,
                                const std::function<bool(const QByteArray &content)> &mayAdd)
{
    // A file made at the missing name meanwhile (by another copy of the program) is then changed
    // as it stands, under its lock, or refused as any file there would be.
    for (int tries = 1;; ++tries) {
        bool madeMeanwhile = false;
        SettingAddResult result =
            AddSettingLineOnce(section, key, text, ownerOnly, mayAdd, madeMeanwhile);
        if (!madeMeanwhile || tries == 3)
            return result;
    }
}

void SetSettingsLockHookForTest(void (*hook)())
{
    gBeforeLock = hook;
}

const SettingsFileContent &SettingsAsRead()
{
    auto &reading = settingsReading();
    if (!reading) {
        reading = std::make_unique<SettingsFileContent>(ReadSettingsFile());
        const QString why =
            reading->problem.isEmpty() ? reading->othersMayChange : reading->problem;
        if (!why.isEmpty()) {
            pendingNotice() = QStringLiteral("The settings file\r\n") + SettingsPath() +
                              QStringLiteral("\r\nwas ignored: ") + why + u'.';
            if (reading->problem.isEmpty())
                pendingNotice() +=
                    QStringLiteral(" Settings count only from a file that this account (or root) "
                                   "owns and nobody else may change, in folders nobody else may "
                                   "change, so nothing in it is used and nothing is written to "
                                   "it.") +
                    (reading->mend.isEmpty()
                         ? QString()
                         : QStringLiteral(" To mend it, %1 runs: %2.")
                               .arg(MendRunner(reading->mendBy), reading->mend));
            pendingNotice() +=
                QStringLiteral("\r\n\r\nThe program goes on with the default settings.");
        }
    }
    return *reading;
}

const SettingsCopy &Settings()
{
    return SettingsAsRead().settings;
}

QString TakeSettingsNotice()
{
    Settings();
    return std::exchange(pendingNotice(), QString());
}

void SetSettingsPath(const QString &path)
{
    explicitPath() = path;
    settingsReading().reset(); // the new file is read at the next question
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
