#pragma once
// The program's settings: an INI file read through QSettings.
//
// The file is, in order of preference: the path given to SetSettingsPath, the path in the
// environment variable PEMBERIC_SETTINGS (for tests and for programs the tests start), or
// pemberic.ini in the user's configuration folder (QStandardPaths::AppConfigLocation).
//
// The file is looked at before it is read, as the record files are: opened without waiting and
// used only when it is a regular file (or a link to one) or nothing at all. Anything else there
// (a pipe, a folder, a link that leads nowhere, a file this user may not read) is set aside: the
// program runs on the defaults, writes nothing to that path, and says once which file it ignored
// and why.

#include <QByteArray>
#include <QSettings>
#include <QString>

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
    QString problem; // why the file cannot be used ("it is a pipe"), or empty
    bool exists = false;
    QByteArray bytes;
};
SettingsFileContent ReadSettingsFile();

// A key's text in an INI file's content exactly as it stands, without the settings reader's
// own reading of it (no lists, no variants, no escapes); surrounding blanks are dropped.
struct StoredSettingText {
    int occurrences = 0; // 0: absent; more than 1: written twice
    bool complete = true; // false: a line cut off before its "=", or the file cut off in the key
    QString text;         // the text after "=" on the last occurrence
};
StoredSettingText FindStoredText(const QByteArray &iniContent, const QString &section,
                                 const QString &key);

// Sets a key to a text in the settings file, written as it stands (the text must need no
// escaping), in place: the file keeps its inode, owner, group and links, and every other line,
// comments included. The key's lines in that section are replaced; a missing section is added at
// the end, a missing file is made. Only a regular file (or a link to one) is written, never
// waited on. False when the file could not be written.
bool WriteStoredText(const QString &section, const QString &key, const QString &text);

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
