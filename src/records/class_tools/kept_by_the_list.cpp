// What make-files' plain list must keep (class_files_run.h): every class and student that the
// lists it replaces hold, or that RECORDS.DAT holds records of. A list that leaves one out would
// leave its students unable to log in and its records under no name, to be given to whoever takes
// its number next; so the run is refused, naming each with the plain-list lines that keep it.

#include "records/class_tools/class_files_run.h"

#include "platform/cp1252.h"
#include "records/class_tools/numbers_with_records.h"
#include "records/record_files.h"

#include <QMap>
#include <QSet>

namespace class_tools
{

namespace
{

// A class or student the plain list leaves out: its number, its name and passing percent where
// a list held them, and how many records RECORDS.DAT holds of it.
struct LeftOut {
    int classNumber = 0;
    int student = 0; // 0: the class itself
    bool listed = false;
    QString name;
    int percent = 0;
    bool password = false;
    bool studentsListed = false; // a class the student list holds students of
    qint64 records = 0;
    QByteArray held; // a student no list names: its records, to say what they are
};

// The text of a fixed field of a list, without the blanks that fill it.
QString FieldText(const QByteArray &bytes, qsizetype at, int width)
{
    QString text = pf::CodesToUnicode(pf::DecodeCp1252Bytes(bytes.mid(at, width)));
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

int Number(const QByteArray &bytes, qsizetype at)
{
    return FieldNumber(bytes.constData() + at, 2);
}

// The key of a student: the class's number and the student's.
int Key(int classNumber, int student)
{
    return classNumber * 100 + student;
}

// What the records of a student no list names are (RecordsDescribed), so that the teacher can
// tell whose they are.
QString RecordsSaid(const LeftOut &left)
{
    return RecordsDescribed(left.held, left.classNumber);
}

// The plain-list line that keeps what was left out, as the teacher pastes it into the list; a
// value no list holds (a name, a passing percent) is given as what goes there, in angle brackets,
// which the list refuses until it is filled in.
QString LineThatKeeps(const LeftOut &left)
{
    const bool named = left.listed && NameProblem(left.name, left.student ? 21 : 25,
                                                  left.student ? "student" : "class")
                                          .isEmpty();
    const QString name = named ? left.name : QStringLiteral("<its name>");
    // A student no list names is the one whose records these are, whom only the teacher can tell
    // from them: no line gives it any name as if any would do.
    if (left.student != 0 && !left.listed && left.records > 0)
        return QStringLiteral("  # student %1 of class %2: the line of the student whose records "
                              "these are, given with --rename %2:%1")
            .arg(QString::number(left.student), QString::number(left.classNumber));
    if (left.student == 0)
        return QStringLiteral("  class %1 %2 %3")
            .arg(QString::number(left.classNumber),
                 left.listed ? QString::number(left.percent) : QStringLiteral("<passing percent>"),
                 name);
    return QStringLiteral("  student %1 %2 %3")
        .arg(QString::number(left.student),
             left.password ? QStringLiteral("<its password>") : QStringLiteral("-"), name);
}

// What was left out, in words, as an item of a list: "  - class 13, "Ones Period 5", with 1
// record".
QString LeftOutSaid(const LeftOut &left, const QString &shownLists)
{
    const QString which = left.student == 0 ? QStringLiteral("class %1").arg(left.classNumber)
                                            : QStringLiteral("student %1 of class %2")
                                                  .arg(QString::number(left.student),
                                                       QString::number(left.classNumber));
    const QString name =
        left.listed
            ? pf::ShownName(left.name)
            : QStringLiteral("%1 no list names (%2)")
                  .arg(left.student ? QStringLiteral("whom") : QStringLiteral("which"), shownLists);
    const QString records = left.records == 0 ? QStringLiteral("no records")
                                              : CountOf(left.records, QStringLiteral("record"),
                                                        QStringLiteral("records"));
    if (left.student != 0 && !left.listed && left.records > 0)
        return QStringLiteral("  - %1, %2, with %3").arg(which, name, RecordsSaid(left));
    return QStringLiteral("  - %1, %2, with %3").arg(which, name, records);
}

} // namespace

std::optional<int> ClassFilesRun::refuseWhatTheListRenames(const Old &students,
                                                           const ParsedList &parsed)
{
    // The names the plain list gives, and the ones the list there gives (only a list nobody else
    // could have changed is believed), by student.
    QMap<int, QString> given;
    for (qsizetype at = 0; at < parsed.students.size(); at += kNetworkStudentRecordLength)
        given.insert(Key(Number(parsed.students, at + 23), Number(parsed.students, at + 21)),
                     FieldText(parsed.students, at, 21));
    QMap<int, QString> named;
    if (students.exists && students.trusted)
        for (qsizetype at = 0; at < students.bytes.size(); at += kNetworkStudentRecordLength)
            named.insert(Key(Number(students.bytes, at + 23), Number(students.bytes, at + 21)),
                         FieldText(students.bytes, at, 21));
    // The records of each student the plain list names, by the one rule of a number's records.
    QMap<int, QByteArray> records;
    for (qsizetype at = 0; at < recordsHeld_.size(); at += kActivityRecordLength) {
        const RecordsOwner owner = NetworkRecordsOwner(recordsHeld_.constData() + at);
        const int key = Key(owner.classNumber, owner.student);
        if (owner.student != 0 && given.contains(key))
            records[key].append(recordsHeld_.constData() + at, kActivityRecordLength);
    }
    QStringList said;
    QStringList options;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        const int key = it.key();
        const QString now = given.value(key);
        const bool listed = named.contains(key);
        if ((listed && named.value(key) == now) || renames_.contains(key))
            continue;
        const QString which = QStringLiteral("student %1 of class %2")
                                  .arg(QString::number(key % 100), QString::number(key / 100));
        const qint64 count = it.value().size() / kActivityRecordLength;
        said.append(
            listed ? QStringLiteral("  - %1: %2 in %3, %4 in the plain list; it holds %5")
                         .arg(which, pf::ShownName(named.value(key)),
                              shownPath(kNetworkStudentsDat), pf::ShownName(now),
                              CountOf(count, QStringLiteral("record"), QStringLiteral("records")))
                   : QStringLiteral("  - %1: no list names it (%2), %3 in the plain list; it holds "
                                    "%4")
                         .arg(which, shownPath(kNetworkStudentsDat), pf::ShownName(now),
                              RecordsDescribed(it.value(), key / 100)));
        options << QStringLiteral("--rename")
                << QStringLiteral("%1:%2").arg(QString::number(key / 100),
                                               QString::number(key % 100));
    }
    if (said.isEmpty())
        return std::nullopt;
    QStringList all = options;
    for (const int key : std::as_const(renames_))
        all << QStringLiteral("--rename")
            << QStringLiteral("%1:%2").arg(QString::number(key / 100), QString::number(key % 100));
    if (drop_)
        all.prepend(QStringLiteral("--drop"));
    return notReplaced(
        QStringLiteral("the plain list %1 gives student numbers that hold records in %2 another "
                       "name than the lists give them, and at login, in the copy and in print "
                       "those records would be the new name's")
            .arg(pf::ShellWord(list_), recordsPath_),
        QStringLiteral("Given another name:\n%1\n\nA record's student is its number: the "
                       "number keeps its records whatever name the list gives it. Where the plain "
                       "list is wrong (two names swapped, a line on the wrong number, a lost list "
                       "written again from memory), mend its lines so that each number keeps the "
                       "name the lists give it. Only where the new name is the student whose "
                       "records these are (a name spelled anew, a student no list named), say so "
                       "for each such number with --rename and its class and number, before the "
                       "list:\n\n    %2")
            .arg(said.join(u'\n'), againWith(all)));
}

std::optional<int> ClassFilesRun::refuseWhatTheListDrops(const Old &classes, const Old &students,
                                                         const ParsedList &parsed)
{
    // What the new lists keep.
    QSet<int> newClasses;
    for (qsizetype at = 0; at < parsed.classes.size(); at += kClassRecordLength)
        newClasses.insert(Number(parsed.classes, at + 30));
    QSet<int> newStudents;
    for (qsizetype at = 0; at < parsed.students.size(); at += kNetworkStudentRecordLength)
        newStudents.insert(Key(Number(parsed.students, at + 23), Number(parsed.students, at + 21)));

    // What the old lists held (only a list nobody else could have changed is believed), and what
    // RECORDS.DAT holds records of: each class and student by its number, in order.
    QMap<int, LeftOut> held; // by Key(class, student), a class's own at student 0
    if (classes.exists && classes.trusted)
        for (qsizetype at = 0; at < classes.bytes.size(); at += kClassRecordLength) {
            LeftOut &one = held[Key(Number(classes.bytes, at + 30), 0)];
            one.classNumber = Number(classes.bytes, at + 30);
            one.listed = true;
            one.name = FieldText(classes.bytes, at, 25);
            one.percent = FieldNumber(classes.bytes.constData() + at + 27, 3);
        }
    if (students.exists && students.trusted)
        for (qsizetype at = 0; at < students.bytes.size(); at += kNetworkStudentRecordLength) {
            const int classNumber = Number(students.bytes, at + 23);
            LeftOut &one = held[Key(classNumber, Number(students.bytes, at + 21))];
            one.classNumber = classNumber;
            one.student = Number(students.bytes, at + 21);
            one.listed = true;
            one.name = FieldText(students.bytes, at, 21);
            one.password = !students.bytes.mid(at + 25, 6).trimmed().isEmpty();
            LeftOut &itsClass = held[Key(classNumber, 0)];
            itsClass.classNumber = classNumber;
            itsClass.studentsListed = true;
        }
    // A record is the student's the login shows it to (NetworkRecordsOwner).
    for (qsizetype at = 0; at < recordsHeld_.size(); at += kActivityRecordLength) {
        const RecordsOwner owner = NetworkRecordsOwner(recordsHeld_.constData() + at);
        if (owner.student == 0)
            continue;
        const int classNumber = owner.classNumber;
        const int student = owner.student;
        LeftOut &one = held[Key(classNumber, student)];
        one.classNumber = classNumber;
        one.student = student;
        ++one.records;
        if (!one.listed)
            one.held.append(recordsHeld_.constData() + at, kActivityRecordLength);
        LeftOut &itsClass = held[Key(classNumber, 0)];
        itsClass.classNumber = classNumber;
        ++itsClass.records;
    }

    QStringList said;
    QStringList lines;
    QStringList dropped;
    int below = 0; // the kept class whose students' lines follow
    for (const LeftOut &one : std::as_const(held)) {
        const bool kept = one.student == 0
                              ? newClasses.contains(one.classNumber)
                              : newStudents.contains(Key(one.classNumber, one.student));
        // A network class is 1 to 98: a record of any other number is none its writers wrote.
        if (kept || (!one.listed && one.records == 0 && !one.studentsListed) ||
            one.classNumber < 1 || one.classNumber > 98)
            continue;
        const QString shownList = shownPath(one.student ? kNetworkStudentsDat : kClassesDat);
        if (drop_ && one.records == 0 && recordsUnread_.isEmpty()) {
            dropped.append(LeftOutSaid(one, shownList));
            continue;
        }
        said.append(LeftOutSaid(one, shownList));
        // A student of a class the list keeps goes below that class's line, which a comment
        // says (the list skips it).
        if (one.student != 0 && newClasses.contains(one.classNumber) && below != one.classNumber)
            lines.append(QStringLiteral("  # below the line of class %1:").arg(one.classNumber));
        below = one.student != 0 && newClasses.contains(one.classNumber) ? one.classNumber : 0;
        lines.append(LineThatKeeps(one));
    }
    if (said.isEmpty()) {
        if (!dropped.isEmpty())
            notes_.append(QStringLiteral("Dropped, as --drop asked, what the plain list left out "
                                         "that %1 holds no record of:\n%2")
                              .arg(recordsPath_, dropped.join(u'\n')));
        return std::nullopt;
    }
    // --drop drops only what holds no records, which a records file that could not be read
    // cannot tell.
    const QString unread =
        drop_ && !recordsUnread_.isEmpty()
            ? QStringLiteral("; %1 could not be read (%2), so what it holds of each is not known, "
                             "and --drop drops none of them until it can be (its mend, "
                             "mend-records, makes it one this command reads)")
                  .arg(recordsPath_, recordsUnread_)
            : QString();
    return notReplaced(
        QStringLiteral("the plain list %1 leaves out classes or students that the lists hold or "
                       "%2 holds records of, and the new lists would drop them, their students "
                       "unable to log in and their records under no name%3")
            .arg(pf::ShellWord(list_), recordsPath_, unread),
        QStringLiteral(
            "Left out:\n%1\n\nThese lines of the plain list keep them (a value in "
            "angle brackets is the teacher's to give, as no list holds it so; a student no list "
            "names is given the name of the student whose records they are, which only the "
            "teacher can tell from them, with --rename and its class and number before the "
            "list):\n\n%2\n\nA class or "
            "student leaves the lists on purpose only once %3 holds none of its "
            "records, erased first as the program erases them (in a one-computer "
            "class, before it is moved here: Delete in Manage Student Names for a "
            "student, Erase Records for All Students in Manage Student Records for a "
            "class; in network mode the program erases none, so a network class "
            "keeps its records, and its place in the lists). Then --drop, given "
            "before the list, drops what the plain list leaves out that %3 holds no "
            "record of, naming each, the old lists kept aside.")
            .arg(said.join(u'\n'), lines.join(u'\n'), recordsPath_));
}

} // namespace class_tools
