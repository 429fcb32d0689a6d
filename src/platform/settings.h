#pragma once
// The program's settings: an INI file read through QSettings.
//
// The file is, in order of preference: the path given to SetSettingsPath, the path in the
// environment variable PEMBERIC_SETTINGS (for tests and for programs the tests start), or
// pemberic.ini in the user's configuration folder (QStandardPaths::AppConfigLocation).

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

QSettings &Settings();
// Switches to another settings file (an empty path: back to the default choice above).
void SetSettingsPath(const QString &path);
QString SettingsPath();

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
