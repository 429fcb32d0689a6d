#pragma once
// The words every message shares: the system's reason for a failure, a path cut to a length a
// reader can take in, a command that is printed whole or not at all, and the line a message
// becomes on a terminal.

#include <QString>
#include <cstdio>

namespace pf
{

// The system's words for an errno value ("Permission denied").
QString SystemReason(int error);

// The longest path a message shows whole, in characters. A longer one, which only a prank or an
// accident makes, would bury the rest of the message.
inline constexpr int kLongestShownPath = 240;

// A path as a message shows it: whole when it is at most kLongestShownPath characters long;
// otherwise its start and its end with an ellipsis between, and that it was cut ("/srv/aa…/zz
// (cut: a path of 100000 characters)"), never longer than kLongestShownPath.
QString ShownPath(const QString &path);

// The longest name (of a process, a file, an account) a message shows whole, in characters of
// its shown form.
inline constexpr int kLongestShownName = 100;

// A name another account controls (a process's name, a file's name in a folder others may write,
// an account's name), as a message shows it: in double quotes, so that where it ends is plain,
// with every character that could make it look like more of the message written as an escape: a
// line break, a tab or any other control character (\n, \t, \x1b, \x7f, \u0085), a character
// that only steers the text (a direction mark, a line or paragraph separator: \u202e), a double
// quote and a backslash (\", \\), and each byte that is not UTF-8 (\xff). A shown form longer
// than kLongestShownName is cut after its start, saying how long the name was. The result never
// holds a line break, however the name was made.
QString ShownName(const QByteArray &bytes);
QString ShownName(const QString &text);

// A word (a file's name or path, as the system holds its bytes, an account's or a class's name)
// as one word of a printed command, written as `ls --quoting-style=shell-escape` writes a name,
// judged whole, to its last byte: a word of only the characters every shell reads as themselves
// (letters, digits, "%+,-./:@_" and any character shown as itself past ASCII) as it is; any other
// word in single quotes around its runs of characters shown as themselves, each apostrophe as \'
// outside the quotes, and each control character, format character (a direction mark, U+00AD),
// line or paragraph separator and byte that is not UTF-8 in $'...' of its own, as the escapes of
// its bytes ($'\n', $'\377'). Bash reads the word back as the very bytes it was given; a POSIX
// shell without $'...' (dash) reads a wrong name, one word and never code: nothing but
// backslash escapes stands in $'...', and nothing a name holds ends a quote. Where ls does
// otherwise, this is stricter: a format character is spelled out (ls prints it as itself, and a
// direction mark would turn the shown line around), braces are quoted (ls leaves a{b,c} bare,
// which bash makes two words of), and a name whose only mark is an apostrophe is quoted as any
// other (ls puts it in double quotes). The text of a path carries its bytes that are not UTF-8
// as PathOfNative does.
QString ShellWord(const QByteArray &bytes);
QString ShellWord(const QString &word);

// An account's name as a message shows it: as it is when it is a name the system's own tools make
// (letters, digits, '.', '_' and '-', not starting with '-', at most 32 characters), which nothing
// can be read into; any other name as ShownName shows it.
QString ShownAccountName(const QByteArray &name);

// A command as a message gives it: whole when no word of it had to be cut; otherwise a note that
// it cannot be shown whole, since a cut path would make it a wrong command.
QString ShownCommand(const QString &command);

// A whole message bounded: every run of characters without white space longer than
// kLongestShownPath (a path) is cut as ShownPath cuts it, and an indented line (a command the
// reader runs) that holds one is replaced by ShownCommand's note; a line still longer than a
// page is cut in its middle, saying so. A control character other than the line breaks and the
// tab (an escape that would steer a terminal) is written as ShownName writes it. Messages within
// the bounds pass unchanged.
QString BoundedMessage(const QString &text);

// Writes a line of text on `to` (standard output or error), bounded as BoundedMessage bounds it,
// in the system's encoding.
void Print(FILE *to, const QString &text);

} // namespace pf
