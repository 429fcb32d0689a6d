// The settings file's content as QSettings' own INI reader parses it. That reader reads only a
// file it opens by name, so the bytes the program read go into an in-memory file in no folder:
// sealed so that nothing can change, grow or shrink it, and opened by QSettings through this
// process's own name for it, /proc/self/fd/N. No other account but root can reach it; this
// account's own programs can read it (through /proc/<pid>/fd), as they can read the settings
// file itself.

#include "platform/file_io.h"
#include "platform/file_trust.h"
#include "platform/message_words.h"
#include "platform/settings.h"

#include <QFile>
#include <QSet>
#include <QSettings>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf
{

namespace
{

// QSettings keeps what it parsed under the file's name, and when asked for that name again it
// parses the file anew only if its size or its time of change differ. Descriptor numbers are
// used again once closed, so each in-memory file gets a time of change that no earlier one had.
qint64 lastStamp = 0;

// A sealed in-memory file that holds the bytes, and its name for QSettings; -1 and the reason
// when it cannot be made.
int SealedCopy(const QByteArray &bytes, QString *name, QString *problem)
{
    const int fd = ::memfd_create("pemberic-settings", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        *problem = SystemReason(errno);
        return -1;
    }
    const qint64 stamp = ++lastStamp;
    const struct timespec times[2] = {{time_t(stamp), 0}, {time_t(stamp), 0}};
    struct stat made, named;
    *name = QStringLiteral("/proc/self/fd/%1").arg(fd);
    int byName = -1;
    const bool ok =
        WriteAll(fd, bytes.constData(), bytes.size(), 0) &&
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) == 0 &&
        ::futimens(fd, times) == 0 && ::fstat(fd, &made) == 0 &&
        // QSettings must find this very file at that name: without /proc it would find none and
        // read empty settings.
        (byName = ::open(pf::NativePath(*name).constData(), O_RDONLY | O_CLOEXEC)) >= 0 &&
        ::fstat(byName, &named) == 0;
    const int error = errno;
    if (byName >= 0)
        ::close(byName);
    if (ok && SameFile(named, made))
        return fd;
    if (!ok && byName < 0 && error == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
        *problem = QStringLiteral("/proc is not mounted, and the settings reader reads its copy "
                                  "of the content through /proc/self/fd; root mounts it: "
                                  "mount -t proc proc /proc");
    else
        *problem = ok ? QStringLiteral("%1 does not lead to the copy of its content").arg(*name)
                      : SystemReason(error);
    ::close(fd);
    return -1;
}

struct Parsed {
    QList<std::pair<QString, QVariant>> values; // in the order QSettings lists the keys
    bool formatError = false;
    QString problem;
};

Parsed ParseWithQSettings(const QByteArray &bytes)
{
    Parsed parsed;
    QString name;
    const int fd = SealedCopy(bytes, &name, &parsed.problem);
    if (fd < 0)
        return parsed;
    {
        QSettings reader(name, QSettings::IniFormat);
        const QStringList keys = reader.allKeys();
        parsed.values.reserve(keys.size());
        for (const QString &key : keys)
            parsed.values.append({key, reader.value(key)});
        if (reader.status() == QSettings::AccessError)
            parsed.problem = QStringLiteral("the copy of its content could not be read");
        parsed.formatError = reader.status() == QSettings::FormatError;
    }
    ::close(fd);
    return parsed;
}

// The program's own look at the lines, for the messages that name a line QSettings could not
// read: every line that is not blank, not a comment (";" first), not a [section] heading and has
// no "=" before any ";", with the heading it stands under as written.
struct LineScan {
    QList<SettingsCopy::Line> notSettings;
    QStringList damagedHeadings; // as written, each once
    bool headingCut = false;     // a line begins with "[" and has no "]"
};

LineScan ScanLines(QByteArrayView data)
{
    LineScan scan;
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    QString heading;
    QSet<QString> damaged;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = start;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        const QString text = QString::fromUtf8(data.sliced(start, end - start)).trimmed();
        start = end + 1;
        if (text.isEmpty() || text.startsWith(u';'))
            continue;
        if (text.startsWith(u'[')) {
            const qsizetype close = text.indexOf(u']');
            if (close < 0) {
                scan.headingCut = true;
                scan.notSettings.append({heading, text});
            }
            heading = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
            continue;
        }
        const qsizetype equals = text.indexOf(u'=');
        const qsizetype semicolon = text.indexOf(u';');
        if (equals >= 0 && (semicolon < 0 || equals < semicolon))
            continue;
        scan.notSettings.append({heading, text});
        if (!damaged.contains(heading)) {
            damaged.insert(heading);
            scan.damagedHeadings.append(heading);
        }
    }
    return scan;
}

// Lines whose value runs on over the line's end (a trailing backslash, a quote never closed), so
// that the reader takes the lines after it into that value, with no error: a setting among them
// is lost, and reads as missing. Found by asking the reader itself: a marker setting after every
// line, and a marker the reader did not list was taken into the value of the line before it.
struct RunOnScan {
    QList<SettingsCopy::Line> lines; // each line that takes in another line that is not blank
    QStringList headings;            // the headings, as written, of those lines and the ones taken
                                     // in (a heading taken in, the one it names)
    QString problem;
};

RunOnScan FindRunOnLines(QByteArrayView data)
{
    RunOnScan scan;
    if (!data.contains('\\') && !data.contains('"'))
        return scan; // nothing can run on
    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start < data.size();) {
        qsizetype end = start;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r')
            ++end;
        lines.append(data.sliced(start, end - start));
        if (end < data.size() && data[end] == '\r' && end + 1 < data.size() &&
            data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    static constexpr char kMarker[] = "pemberic-line-end-";
    QByteArray probe;
    for (qsizetype i = 0; i < lines.size(); ++i)
        probe += lines[i].toByteArray() + '\n' + kMarker + QByteArray::number(i) + "=1\n";
    const Parsed parsed = ParseWithQSettings(probe);
    if (!parsed.problem.isEmpty()) {
        scan.problem = parsed.problem;
        return scan;
    }
    QSet<qsizetype> ended;
    for (const auto &[key, value] : parsed.values) {
        const QString name = key.mid(key.lastIndexOf(u'/') + 1);
        if (name.startsWith(QLatin1String(kMarker)))
            ended.insert(name.mid(qsizetype(sizeof kMarker) - 1).toLongLong());
    }
    // The heading each line stands under as written (a heading line: the one it names).
    QStringList headingAt;
    QString heading;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArrayView line = lines[i];
        if (i == 0 && line.startsWith("\xEF\xBB\xBF"))
            line = line.sliced(3);
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(u'[')) {
            const qsizetype close = text.indexOf(u']');
            heading = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
        }
        headingAt.append(heading);
    }
    QSet<QString> named;
    const auto addHeading = [&](const QString &h) {
        if (!named.contains(h)) {
            named.insert(h);
            scan.headings.append(h);
        }
    };
    for (qsizetype i = 0; i + 1 < lines.size();) {
        if (ended.contains(i)) {
            ++i;
            continue;
        }
        qsizetype last = i + 1; // the last line taken in
        while (last + 1 < lines.size() && !ended.contains(last))
            ++last;
        bool takesInText = false;
        for (qsizetype j = i + 1; j <= last; ++j)
            takesInText = takesInText || !QString::fromUtf8(lines[j]).trimmed().isEmpty();
        if (takesInText) {
            scan.lines.append({headingAt[i], QString::fromUtf8(lines[i]).trimmed()});
            for (qsizetype j = i; j <= last; ++j)
                addHeading(headingAt[j]);
        }
        i = last + 1;
    }
    return scan;
}

// The sections the headings name, as QSettings names them ("[%72ecords]" is "records", "[General]"
// is outside any section: ""), asked of QSettings itself with one key under each heading. False
// when a heading could not be named so (its key went missing), for then any section may be it.
bool NameSections(const QStringList &headings, QStringList *sections, QString *problem)
{
    QByteArray probe;
    for (qsizetype i = 0; i < headings.size(); ++i)
        probe += '[' + headings[i].toUtf8() + "]\nk" + QByteArray::number(i) + "=1\n";
    const Parsed parsed = ParseWithQSettings(probe);
    *problem = parsed.problem;
    for (const auto &[key, value] : parsed.values) {
        const qsizetype slash = key.lastIndexOf(u'/');
        sections->append(slash < 0 ? QString() : key.left(slash));
    }
    return sections->size() == headings.size();
}

} // namespace

SettingsCopy::SettingsCopy(const QByteArray &iniContent)
{
    const Parsed parsed = ParseWithQSettings(iniContent);
    problem_ = parsed.problem;
    if (!problem_.isEmpty())
        return;
    for (const auto &[key, value] : parsed.values) {
        const qsizetype slash = key.indexOf(u'/');
        values_.insert(key, value);
        settings_.append({slash < 0 ? QString() : key.left(slash), key, value});
    }
    // A value that takes in the lines after it raises no error: asked of the reader itself.
    const RunOnScan runOn = FindRunOnLines(iniContent);
    if (!runOn.problem.isEmpty()) {
        problem_ = runOn.problem;
        return;
    }
    runsOn_ = runOn.lines;
    QStringList damagedHeadings = runOn.headings;
    // Only what QSettings itself could not read is named, and only a line the look at the lines
    // finds: the two readers part on odd files (a quoted value over two lines), and what the
    // program uses is QSettings' answer.
    if (parsed.formatError) {
        LineScan scan = ScanLines(iniContent);
        notSettings_ = std::move(scan.notSettings);
        everyValueInDoubt_ = scan.headingCut;
        for (const QString &heading : scan.damagedHeadings)
            if (!damagedHeadings.contains(heading))
                damagedHeadings.append(heading);
    }
    if (!damagedHeadings.isEmpty() && !NameSections(damagedHeadings, &damagedSections_, &problem_))
        everyValueInDoubt_ = true;
}

QVariant SettingsCopy::value(const QString &key, const QVariant &defaultValue) const
{
    return values_.value(key, defaultValue);
}

bool SettingsCopy::contains(const QString &key) const
{
    return values_.contains(key);
}

bool SettingsCopy::damagedAround(const QString &key) const
{
    if (!problem_.isEmpty() || everyValueInDoubt_)
        return true;
    for (const QString &section : damagedSections_)
        if (section.isEmpty() ? !key.contains(u'/') : key.startsWith(section + u'/'))
            return true;
    return false;
}

} // namespace pf
