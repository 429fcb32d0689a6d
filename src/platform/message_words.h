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

// Whether a word (a file's name or path, as the system holds its bytes) can be printed in a
// command: all of it UTF-8, and every character one that plain single quotes carry as itself and
// a reader sees as it is. A control character (a line break, a tab, an escape), a format character
// (a direction mark, U+00AD), a line or paragraph separator or a byte that is not UTF-8 makes it
// unprintable: a shell would need $'...' for it, which dash reads as a `$` and a backslash, a name
// another account could make ("Math$\351" for "Math\xe9"). No command holding such a word is
// printed; it is said in words (UnprintableWordSaid).
bool PrintableWord(const QByteArray &bytes);
bool PrintableWord(const QString &word);

// A word as one word of a printed command, judged whole, to its last byte: a word of only the
// characters every shell reads as themselves (letters, digits, "%+,-./:@_" and any character
// shown as itself past ASCII) as it is; any other printable word (PrintableWord) in single quotes,
// each apostrophe as \' outside them, which every shell, dash too, reads back as the very bytes
// it was given. Braces are quoted (bash makes two words of a{b,c}), and a name whose only mark is
// an apostrophe is quoted as any other. A word that is not printable has no shell word: it comes
// back as ShownName shows it (its escapes written out, `$`, '`' and '!' escaped too), between two
// marks that BoundedMessage acts on: a command line (an indented one) that holds it becomes a
// shell comment saying in words that no command is given and why, and in any other line the marks
// are dropped. The text of a path carries its bytes that are not UTF-8 as PathOfNative does.
QString ShellWord(const QByteArray &bytes);
QString ShellWord(const QString &word);

// In place of a command that would name the unprintable path `path` (PrintableWord): which name
// on it is unprintable, whose it is (the owner of the folder or file at that name, where there is
// one), and that its owner renames it to a name of plain characters before any command is given.
QString UnprintableWordSaid(const QString &path);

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

// What the mend of a class's records does with a file of several names, as the program and every
// tool tell it (one clause, lower case, no full stop): the class's own is read and carried into a
// new file; another goes aside unread.
QString SecondNameMendSaid();

} // namespace pf
