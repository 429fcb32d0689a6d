#pragma once
// Identifying the student at start-up: the login of the record-keeping mode, the lists the two
// logins fill, and the small pieces of the class and student files they read.

#include "platform/fixed_array.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QWidget;
class QListWidget;
class QListWidgetItem;

// One entry of a login list as read from a roster, student or class file. The name is what the
// student sees; the numbers and the stored password travel with the list item (item data), never
// in its text.
struct LoginListEntry {
    QString name;              // the name field with its padding (21 or 25 characters)
    int16_t number = 0;        // student number, or class number in the class list
    QString scrambledPassword; // network students only: the stored form, blank-padded to 6
    QString passingPercent;    // classes only: the 3-character percent field
};

// The roles of the item data a login list carries.
inline constexpr int kNameFieldRole = Qt::UserRole;             // the padded name field
inline constexpr int kNumberRole = Qt::UserRole + 1;            // student or class number
inline constexpr int kScrambledPasswordRole = Qt::UserRole + 2; // the stored password form
inline constexpr int kPassingPercentRole = Qt::UserRole + 3;    // the class's percent field

// The entries the logins read: students (single-computer roster or one network class) and the
// network classes, counted from 1. A file with more records fills the first 99 entries.
inline constexpr int kMaxLoginEntries = 99;
extern pf::FixedArray<LoginListEntry, 1, kMaxLoginEntries> gStudentList;
extern pf::FixedArray<LoginListEntry, 1, kMaxLoginEntries> gClassList;

// The outcome of the small dialogs (-1 OK, 0 otherwise): the password dialog sets it to -1 on the
// right password, the name dialog on OK. The caller sets it to 0 before showing them.
extern int16_t gDialogResult;
// The name typed in the name dialog, as code-page codes, without surrounding blanks.
extern QString gNewStudentName;

// Shows the login of the record-keeping mode modally: the single-computer login for mode 2, the
// network login for mode 3. When it returns, either a student is logged in (gClassNum,
// gStudentNum, gStudentName, and in network mode gClassName and the class's passing percent)
// with the student's progress read into the status grid, or the student skipped the login and
// gRecordKeepingEnabled is 0. A records file that cannot be read then (another program holds
// it locked for more than a few seconds, it is too long, it is no file) ends nobody's work: the
// student is told that progress can be neither shown nor saved now and to tell the teacher, and
// works on with gRecordsFileUsable false.
void RunLogin(int mode);

// The offset added to each character of a stored network password, shared with the class
// administration program; a setting (records/passwordOffset) with this default.
inline constexpr int kStandardPasswordOffset = 7;
// The offset in use: the setting when it is a whole number from 1 to 127, else the default.
int NetworkPasswordOffset();

// The plain password of a stored field: surrounding blanks removed, each character's code
// lowered by the offset. A blank field gives the empty string (no password).
QString DecodePassword(const QString &text, int offset);

// The passing percent of a class's 3-character percent field: the number it holds when it is
// written in digits (blanks around them allowed) and lies from 1 to 100, otherwise 60.
int ClassPassingPercent(const QString &field);

// Adds an item to a list kept in name order (without regard to case), after any equal names,
// as a sorted list box orders its entries.
void AddSortedItem(QListWidget *list, QListWidgetItem *item);

// A list item showing the entry's name, with its name field, number, password form and percent
// field as item data.
QListWidgetItem *MakeLoginItem(const LoginListEntry &entry);

// The records of a file in the data folder that a list shows, each as a string of code-page
// codes, read shared; a missing file has none. Only the first `most` of the records that `keep`
// accepts (every record when it is not given) are kept, in file order: no list shows more, and
// a file made long by anyone who may write it costs no more memory than a full list. The rest
// of the file is read all the same, so that a file that cannot be read is still told. False
// when the file could not be read.
bool ReadDataRecords(const QString &fileName, int recordLength, QStringList *records,
                     QString *problem = nullptr, qsizetype most = kMaxLoginEntries,
                     const std::function<bool(const char *record)> &keep = {});

// The message of a login list of the data folder that could not be read: the reason, the list
// named with its folder, and, for a list this account may not read, the command its owner runs
// to let the class read it.
QString ListReadFailedMessage(const QString &fileName, const QString &problem);

// What the class folder `classFolder` says to its owner's own login where accounts other than it
// and root may make names in it (an old class folder, 3770): the folder and the command that
// closes it (pf::OpenClassFolderSaid), the class's saves going on meanwhile. Empty where it is
// closed, or where this account is not its owner: a student's program saves as before.
QString OpenClassFolderForItsOwner(const QString &classFolder);
