#pragma once
// The program's settings: an INI file, in the form QSettings' IniFormat writes.
//
// The file is, in order of preference: the path given to SetSettingsPath, the path in the
// environment variable PEMBERIC_SETTINGS (for tests and for programs the tests start), or
// pemberic.ini in the user's configuration folder (QStandardPaths::AppConfigLocation).
//
// Settings steer what the program runs and writes, so they are read from, and written to, only a
// file that nobody but this account (or root) could have changed or put in place: one it (or
// root) owns, that nobody else may write, reached through folders nobody else may change (a
// folder others may write counts only with the sticky bit, for a file of this account or root),
// and through no link another account made (platform/file_trust.h answers it, part by part).
// The file is looked at before it is read, as the record files are: opened without waiting and
// used only when it is a regular file or nothing at all. Anything else (a pipe, a folder, a link
// that leads nowhere, a file this user may not read, a file or folder another account could
// change) is set aside: the program runs on the defaults, writes nothing there (nor makes the
// file or its folders), and says once which file it ignored and why.
//
// The walk opens the folders and looks at the file; the file is then opened once, through the
// folder the walk opened, and used only when it is the file the walk looked at. It is read once
// through that descriptor and parsed once, by QSettings, from a sealed in-memory copy of what was
// read, which no other account but root can reach: the settings file's name is never opened
// again to read it, so what is used is what was looked at. The program's settings and the check of
// mistyped settings read the copy made at start; the teacher password is read from a reading of its
// own each time a tool asks for it (records/teacher_access.h).

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <sys/types.h>

namespace pf
{

struct TrustedPath;

// Record-keeping modes.
inline constexpr int kRecordModeSingleComputer = 2;
inline constexpr int kRecordModeNetwork = 3;

// The code of the character that opens the developer documentation from the main menu: the
// unit separator, which no ordinary key produces.
inline constexpr int kDefaultDocumentationKeyCode = 31;

// Placeholder only: the records code sets the real default offset of the scrambled passwords
// when it reads this setting.
inline constexpr int kDefaultPasswordOffset = 0;

// One parsed copy of an INI file's content, as QSettings' IniFormat reader parses it (it is the
// reader: see settings_content.cpp), with every key it lists read at once. Of a key written twice
// the last counts, and a key written with its section in its name outside any section
// ("records/mode=3" above the first heading) counts as that section's.
class SettingsCopy
{
  public:
    SettingsCopy() = default;
    explicit SettingsCopy(const QByteArray &iniContent);

    // The value of "section/name" (a name without a section: one outside any section).
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    bool contains(const QString &key) const;
    // Whether the reader found a line it could not read in the key's section (neither a setting
    // nor a comment), or a section heading with no "]", or could not parse the content at all,
    // or a value that runs on over its line's end took in a line of the key's section (or the
    // section's heading): the line may be the key's, so its value is in doubt.
    bool damagedAround(const QString &key) const;
    // Why the content could not be parsed at all (no value is then known), or empty.
    const QString &problem() const { return problem_; }

    struct Setting {
        QString section; // the key up to its first "/" ("records" for "[%72ecords]"); empty:
                         // outside any section
        QString key;     // section and name joined by "/", as in "records/mode"
        QVariant value;  // the value in effect (the last of a name written twice)
    };
    // Every setting, in the order the reader lists the keys.
    const QList<Setting> &settings() const { return settings_; }
    struct Line {
        QString section; // the heading it stands under, as written; empty outside any section
        QString text;    // the line without surrounding blanks
    };
    // Every line that the reader could not read: neither "name=value", a [section] heading, a
    // comment nor blank.
    const QList<Line> &notSettings() const { return notSettings_; }
    // Every line whose value runs on over its end (it ends in a backslash, or opens a quote it
    // never closes on that line) and so takes the lines after it, up to the quote's close or
    // the end of the file, into that value: settings there are not read.
    const QList<Line> &runsOn() const { return runsOn_; }

  private:
    QList<Setting> settings_;
    QMap<QString, QVariant> values_;
    QList<Line> notSettings_;
    QList<Line> runsOn_;
    QStringList damagedSections_;    // as the reader names them; "" outside any section
    bool everyValueInDoubt_ = false; // a heading with no "]", or one QSettings could not name
    QString problem_;
};

// The program's settings: the parsed copy of the file as start-up read it (see SettingsAsRead);
// empty when the file was set aside or is missing. Read once, at the first call.
const SettingsCopy &Settings();
// Switches to another settings file (an empty path: back to the default choice above).
void SetSettingsPath(const QString &path);
QString SettingsPath();

// The message saying which settings file was ignored and why, the first time it is asked for
// after the file was looked at; an empty text when the file is usable or was reported already.
QString TakeSettingsNotice();

// The settings file's content as it stands on disk now, looked at as above.
struct SettingsFileContent {
    QString problem; // why the file cannot be used ("it is a link that leads nowhere"), or empty
    bool exists = false;
    QByteArray bytes;
    // Why an account other than the one running the program (or root) could have changed what
    // it holds or put another file in its place ("its group may change it", "the folder /srv
    // above it may be changed by another account (...)"), or empty when nobody else could. The
    // content of such a file is not read at all.
    QString othersMayChange;
    QString mend;             // a command that would mend that ("chmod go-w /srv"), or empty
    uid_t mendBy = uid_t(-1); // the account that runs it (see TrustedPath::mendBy)
    SettingsCopy settings;    // the parsed content; empty when the file was set aside
};
// Looks at the file (the walk of platform/file_trust.h), opens what the walk found, reads it
// once through that descriptor and parses what it read, once. A file longer than 64 KiB is set
// aside, and the problem names the command that mends it.
SettingsFileContent ReadSettingsFile();
// The reading the program's settings come from (see Settings), made at its first call.
const SettingsFileContent &SettingsAsRead();

// Adds the line "key=text" to a section of the settings file (the text must need no escaping),
// in place: the file keeps its inode, owner, group and links, and every other line, comments
// included. The line goes after the last line of the section's first appearance, or into a new
// section at the end. A missing file is made, readable by its owner only, and so are the missing
// folders above it: its content is written under a new name in the folder that looking at the
// path opened, and then given the file's name there, only while that name is still free. Only a
// regular file (or a link to one) is written, never waited on, and only where the rule above trusts
// it: otherwise nothing is written or made, and the problem says why.
//
// Under the file's lock, mayAdd is asked with the file's content as it stands then, or with an
// empty content for a missing file: should another copy of the program make the file meanwhile,
// the new one does not take its name, and mayAdd is asked again with that file's content, under
// its lock. False leaves the file unchanged (a key that is to be added only where it is absent
// is checked there, so that two copies of the program cannot both add it). With ownerOnly, the file
// is made readable and writable by its owner alone before the line is added; a file this account
// may not make so (another account's, or one whose access list lets others write it) is left
// unchanged.
enum class SettingAdded { Added, Refused, Failed };
struct SettingAddResult {
    SettingAdded outcome = SettingAdded::Failed;
    QString problem; // why it failed, for a message ("Permission denied")
    // Where another account could change the file or put another in its place: the command that
    // would mend that ("chmod go-w /home/jo/.config/Pemberic/pemberic.ini"), and the account that
    // runs it (see TrustedPath::mendBy); otherwise empty.
    QString mend;
    uid_t mendBy = uid_t(-1);
    // What a failed clean-up left, said whole: a new file begun and not given the name that could
    // not be removed again (LeftAfterCleanUp), or the old content that could not be put back
    // after a write failed part-way (CleanUpFailed); otherwise empty.
    QString left;
};
SettingAddResult AddSettingLine(const QString &section, const QString &key, const QString &text,
                                bool ownerOnly,
                                const std::function<bool(const QByteArray &content)> &mayAdd);

// "records/mode": 2 (single computer, the default) or 3 (network); anything else reads as 2.
int RecordKeepingMode();
// "shell/documentationKey": a character code 1-255; anything else reads as the default 31.
int DocumentationKeyCode();
// "records/passwordOffset": defaultOffset when missing or not a whole number.
int PasswordOffset(int defaultOffset = kDefaultPasswordOffset);
// "shell/launcher": the sibling launcher program; empty (the default) means OrvantaMenu.exe in
// the parent of the program's folder.
QString LauncherPath();

} // namespace pf
