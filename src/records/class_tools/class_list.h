#pragma once
// The teacher's plain class list, read into the network lists' records
// (`pemberic-class make-files`; docs/teachers.md, "Class files"). One entry a line; blank lines
// and lines that begin with # are skipped:
//   class   <number 1-98> <passing percent 1-100> <class name, up to 25 characters>
//   student <number 1-99> <password of 1-6 letters A-Z and digits, or -> <name, up to 21
//   characters>
// Each student belongs to the class above it. Passwords are stored scrambled with the password
// offset.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace class_tools
{

struct ParsedList {
    QByteArray classes; // the class records
    QByteArray students;
    int classCount = 0;
    int studentCount = 0;
    QStringList warnings;
    QStringList passwords; // the students given a password, as the login lists them
    QString problem;       // why the list is refused, in a whole message
};

// Reads the list's bytes (UTF-8, LF or CR LF line ends, with or without a byte-order mark):
// the records, or a problem naming the line (`shownList` names the list in messages). What is
// not text at all (a line over 1,000 bytes, a NUL byte, bytes that are not UTF-8) is refused
// first, without showing it.
ParsedList ParseList(const QByteArray &bytes, const QString &shownList, int offset);

// A number from 1 to `most`, of one to three digits, without sign or blanks; 0 when it is not.
int NumberIn(const QString &text, int most);

// Text in the files' code page, blank-padded to `width` (it was checked to fit).
QByteArray Field(const QString &text, int width);

// Why a name of up to `most` characters may not be written into the files, in words for a
// message ("the class has no name"), or an empty text. `what` names what it is the name of.
QString NameProblem(const QString &name, int most, const char *what);

} // namespace class_tools
