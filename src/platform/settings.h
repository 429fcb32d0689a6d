#pragma once
// The program's settings: an INI file read through QSettings.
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

#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <functional>

namespace pf
{

// Record-keeping modes.
inline constexpr int kRecordModeSingleComputer = 2;
inline constexpr int kRecordModeNetwork = 3;

// The code of the character that opens the developer documentation from the main menu: the
// unit separator, which no ordinary key produces.
inline constexpr int kDefaultDocumentationKeyCode = 31;

// Placeholder only: the records code sets the real default offset of the scrambled passwords
// when it reads this setting.
inline constexpr int kDefaultPasswordOffset = 0;

// The settings; when the file was set aside, an empty set that keeps nothing it is given.
QSettings &Settings();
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
    QString mend; // a command that would mend that ("chmod go-w /srv"), or empty
};
SettingsFileContent ReadSettingsFile();

// A key of an INI file's content as the settings reader (QSettings) reads it, with every form it
// accepts (any line ends, escaped names, quotes). For content read from the settings file as
// above, so that what is read is what was looked at. The reader keeps what it parsed of a file
// by the file's name for every later reader of that name, so a reader of the file itself would
// neither see a damaged line that an earlier reader parsed, nor leave the program's own settings
// object as it was: the content reaches it as a file in memory that no folder holds, named
// through this process's own descriptor table (no copy is made in any folder).
struct SettingInContent {
    QString problem;          // the content could not be given to the reader, or empty
    bool damagedLine = false; // a line of the key's section that is no comment nor "name=value"
    bool present = false;
    QVariant value;
};
SettingInContent ReadSetting(const QByteArray &iniContent, const QString &key);

// Adds the line "key=text" to a section of the settings file (the text must need no escaping),
// in place: the file keeps its inode, owner, group and links, and every other line, comments
// included. The line goes after the last line of the section's first appearance, or into a new
// section at the end. A missing file is made, readable by its owner only, and so are the missing
// folders above it. Only a regular file (or a link to one) is written, never waited on, and only
// where the rule above trusts it: otherwise nothing is written or made, and the problem says why.
//
// Under the file's lock, mayAdd is asked with the file's content as it stands then: false leaves
// the file unchanged (a key that is to be added only where it is absent is checked there, so
// that two copies of the program cannot both add it). With ownerOnly, the file is made readable
// and writable by its owner alone before the line is added; a file this account may not make so
// (another account's, or one whose access list lets others write it) is left unchanged.
enum class SettingAdded { Added, Refused, Failed };
struct SettingAddResult {
    SettingAdded outcome = SettingAdded::Failed;
    QString problem; // why it failed, for a message ("Permission denied")
};
SettingAddResult AddSettingLine(const QString &section, const QString &key, const QString &text,
                                bool ownerOnly,
                                const std::function<bool(const QByteArray &content)> &mayAdd);

// What the settings file holds as it stands now, for the check of mistyped settings: every
// setting the settings reader finds in it, and every line it cannot take as a setting. Nothing
// for a missing, empty or set-aside file.
struct WrittenSettings {
    struct Setting {
        QString key; // section and name joined by "/", as in "records/mode"
        QVariant value;
        // Whether asking for the key gives this value, as the program asks for its settings:
        // the reader finds a key outside any section ("records/mode=3" at the top of the file)
        // when it lists them all, but not when it is asked for that key.
        bool read = false;
    };
    struct Line {
        QString section; // the section it stands in, as written; empty outside any section
        QString text;    // the line without surrounding blanks
    };
    QList<Setting> settings;
    QList<Line> notSettings; // neither "name=value", a [section] heading, a comment nor blank
};
WrittenSettings ReadWrittenSettings();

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
