// The longest record files the program accepts, made by a student in the class folder as the
// teachers' guide sets it up (3775, root's, the class group's): every window and routine that
// reads them opens them as another account under a limit of a gigabyte of address space beyond
// what the test already has, and in time. (A longer file is refused where it is opened: see
// ClassroomFilesTest.)
//
// Each reader runs in a child of its own, which writes what it took to the error output; the
// figures are in docs/performance.md.

#include "as_account.h"
#include "login_fixture.h"
#include "records_fixture.h"
#include "support/hang_limit.h"
#include "support/image_ink.h"
#include "support/scripted_questions.h"

#include "lesson/diagnostic_test.h"
#include "lesson/lesson_state.h"
#include "platform/printer.h"
#include "records/frm_display.h"
#include "records/frm_login.h"
#include "records/frm_network_login.h"
#include "records/frm_records.h"
#include "records/frm_students.h"
#include "records/lesson_status.h"
#include "records/print_records.h"
#include "records/record_files.h"
#include "records/record_lines.h"
#include "resources/catalogue.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 61300;
const Account kTeacher{61301, 61301, {kClassGroup}};
const Account kStudent{61302, 61302, {kClassGroup}};

// A reader that has not finished after this long is taken for hung: the project's own limit, far
// beyond what any of them takes on a busy machine.
constexpr int kHangMs = pf::test::kHangLimitMs;

// The whole records of the longest file of that record length the program accepts.
qint64 LongestAccepted(int recordLength)
{
    return pf::kMaxRecordFileBytes / recordLength;
}

// A run of valid records, one for each index, that the file repeats.
QByteArray RecordRun(int recordLength, const std::function<QByteArray(int)> &record)
{
    constexpr int kRun = 9900; // 100 records of each of the 99 student numbers
    QByteArray run;
    run.reserve(qsizetype(kRun) * recordLength);
    for (int i = 0; i < kRun; ++i) {
        const QByteArray one = record(i);
        if (one.size() != recordLength)
            return QByteArray();
        run += one;
    }
    return run;
}

// Roster records: a name of its own for each of the first 9,900, numbers 1 to 99 in turn.
QByteArray RosterRun()
{
    return RecordRun(kStudentRecordLength, [](int i) {
        return RosterRecord("Student " + QByteArray::number(i).rightJustified(5, '0'), i % 99 + 1);
    });
}

// Activity records of the 99 students over some years: practice, lesson tests and unit tests.
QByteArray ActivityRun()
{
    return RecordRun(kActivityRecordLength, [](int i) {
        const int student = i % 99 + 1;
        const int unit = i / 99 % 7 + 1;
        const int lesson = i / 7 % 5 + 1;
        const int kind = i % 3; // practice, lesson test, unit test
        const QByteArray date = QByteArray::number(i % 12 + 1).rightJustified(2, '0') +
                                QByteArray::number(i % 28 + 1).rightJustified(2, '0') +
                                QByteArray::number(20 + i % 6).rightJustified(2, '0');
        const int attempted = i % 20 + 1;
        return "K6"
               "99" +
               QByteArray::number(student).rightJustified(2, '0') + date +
               QByteArray::number(unit + (kind == 2 ? 50 : 0)).rightJustified(2, '0') +
               QByteArray::number(lesson + (kind == 1 ? 50 : 0)).rightJustified(2, '0') +
               QByteArray::number(attempted).rightJustified(3, '0') +
               QByteArray::number(attempted * 3 / 4).rightJustified(3, '0') +
               QByteArray::number(i % 40 + 1).rightJustified(3, '0');
    });
}

// Network class records of classes 1 to 98 in turn, and student records: 99 students of class
// 1, then 99 of class 2, and so on.
QByteArray ClassRun()
{
    return RecordRun(kClassRecordLength, [](int i) {
        return ClassRecord("Class " + QByteArray::number(i).rightJustified(5, '0'), "70",
                           i % 98 + 1);
    });
}

QByteArray NetworkStudentRun()
{
    return RecordRun(kNetworkStudentRecordLength, [](int i) {
        return NetworkStudent("Pupil " + QByteArray::number(i).rightJustified(5, '0'), i % 99 + 1,
                              i / 99 % 98 + 1, i % 2 ? "" : "AB12");
    });
}

// Diagnostic records of the 99 students of class 99.
QByteArray DiagnosticRun()
{
    return RecordRun(kDiagnosticRecordLength, [](int i) {
        return "K6"
               "99" +
               QByteArray::number(i % 99 + 1).rightJustified(2, '0') + "121425" +
               QByteArray(30, 'A') + QByteArray(30, 'B');
    });
}

class LargestFilesTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as several accounts needs root";
        SetPackageData();
        gversion = int16_t(pf::kRecordModeSingleComputer);
        // Its saves are a program's that nobody logged in to: no class list is looked up.
        gRecordKeepingEnabled = 0;
        gSortKey = kSortByName;
        gSortDirection = kIncreasing;
        const QByteArray folder = QFile::encodeName(folder_.path());
        ASSERT_EQ(::chown(folder.constData(), 0, kClassGroup), 0);
        ASSERT_EQ(::chmod(folder.constData(), 03775), 0);
        // The settings file is the teacher's.
        WriteData(QStringLiteral("pemberic.ini"), QByteArray());
        ASSERT_EQ(::chown(native("pemberic.ini").constData(), kTeacher.uid, kTeacher.gid), 0);
    }

    QByteArray native(const char *name) const
    {
        return QFile::encodeName(folder_.filePath(QString::fromLatin1(name)));
    }

    // The teacher makes an empty file at that name, which the class group may write.
    void TeacherMakes(const char *name) const
    {
        const QByteArray path = native(name);
        const ChildReport made = RunInChild(
            [&] {
                ::umask(002);
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                return fd >= 0 && ::close(fd) == 0;
            },
            kTeacher);
        ASSERT_EQ(made.output.toStdString(), "result:done\n");
    }

    // The student makes the file at that name, or adds to the one there, until it holds
    // `records` records, repeating the run, with the umask real accounts have.
    void StudentGrows(const char *name, const QByteArray &run, int recordLength,
                      qint64 records) const
    {
        ASSERT_FALSE(run.isEmpty());
        const QByteArray path = native(name);
        const ChildReport wrote = RunInChild(
            [&] {
                ::umask(002);
                const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0666);
                struct stat info;
                if (fd < 0 || ::fstat(fd, &info) != 0)
                    return false;
                qint64 at = info.st_size;
                const qint64 end = records * recordLength;
                bool written = true;
                while (at < end && written) {
                    const qint64 part = std::min<qint64>(end - at, run.size());
                    written = ::pwrite(fd, run.constData(), size_t(part), at) == part;
                    at += part;
                }
                return ::close(fd) == 0 && written;
            },
            kStudent, kHangMs);
        ASSERT_EQ(wrote.output.toStdString(), "result:done\n");
    }

    // Runs `open` as the teacher under a limit of the address space the process has and a
    // gigabyte more, and says what it took. The child's output: its messages, then the result.
    static ChildReport OpenUnderLimit(const char *what, const std::function<bool()> &open)
    {
        return RunInChild(
            [&] {
                ::umask(002);
                FILE *status = std::fopen("/proc/self/statm", "r");
                unsigned long pages = 0;
                unsigned long resident = 0;
                if (!status || std::fscanf(status, "%lu %lu", &pages, &resident) != 2)
                    return false;
                std::fclose(status);
                const rlim_t page = rlim_t(::sysconf(_SC_PAGESIZE));
                const rlim_t room = rlim_t(pages) * page + (rlim_t(1) << 30);
                const rlimit limit{room, room};
                if (::setrlimit(RLIMIT_AS, &limit) != 0)
                    return false;
                QElapsedTimer timer;
                timer.start();
                const bool opened = open();
                rusage usage{};
                ::getrusage(RUSAGE_SELF, &usage);
                std::fprintf(stderr,
                             "[ measured ] %s: %.2f s, peak resident %.0f MB (%.0f MB at "
                             "the start)\n",
                             what, double(timer.elapsed()) / 1000.0,
                             double(usage.ru_maxrss) / 1024.0,
                             double(resident * page) / double(1 << 20));
                return opened;
            },
            kTeacher, kHangMs);
    }

    // The reader ran to its end within the limits, and the program said only what is expected.
    static void ExpectOpened(const ChildReport &report, const char *what,
                             const QString &said = QString())
    {
        EXPECT_TRUE(report.finished) << what;
        EXPECT_FALSE(WIFSIGNALED(report.status)) << what;
        const QString expected =
            (said.isEmpty() ? QString() : QStringLiteral("message:") + said + u'\n') +
            QStringLiteral("result:done\n");
        EXPECT_EQ(report.output.toStdString(), expected.toStdString()) << what;
    }
};

// Whether the first entry of a list shows on screen: its place holds ink.
bool FirstEntryDrawn(QAbstractItemView &view)
{
    const QRect first = view.visualRect(view.model()->index(0, 0));
    const QImage image = view.viewport()->grab().toImage();
    return !first.isEmpty() && !pf::test::InkRuns(image, first).empty();
}

// A student inflates the teacher's roster to the longest the program accepts. The logins, the
// records window and Manage Student Names each list its first 99 students, sorted by name; the
// name manager finds the list full, and a rename goes through.
TEST_F(LargestFilesTest, TheLongestRosterOpensInEveryWindowThatListsIt)
{
    TeacherMakes("STUDENTS.DAT");
    StudentGrows("STUDENTS.DAT", RosterRun(), kStudentRecordLength,
                 LongestAccepted(kStudentRecordLength));
    // The first 99 records: Student 00000 to Student 00098, numbers 1 to 99.
    const auto listsTheFirst99 = [](QListWidget *list) {
        list->show();
        QCoreApplication::processEvents();
        return list->count() == kMaxLoginEntries &&
               list->item(0)->text() == QStringLiteral("Student 00000") &&
               list->item(98)->text() == QStringLiteral("Student 00098") && FirstEntryDrawn(*list);
    };

    ExpectOpened(OpenUnderLimit("single-computer login",
                                [&] {
                                    FrmLogin login;
                                    return listsTheFirst99(login.lstStudents);
                                }),
                 "login");
    ExpectOpened(OpenUnderLimit("records window",
                                [&] {
                                    FrmRecords window;
                                    return listsTheFirst99(window.lstStudents);
                                }),
                 "records window");
    ExpectOpened(OpenUnderLimit("student-name manager, adding a student",
                                [&] {
                                    FrmStudents manager;
                                    const bool listed = listsTheFirst99(manager.lstStudents);
                                    manager.cmdStudent[1]->click();
                                    return listed;
                                }),
                 "name manager",
                 QStringLiteral("The student list is full: it holds at most 99 students.\r \r "
                                "Please delete a student before adding another."));
    ExpectOpened(OpenUnderLimit("renaming a student",
                                [] {
                                    return FileEditStudent(5, QStringLiteral("Zed")) &&
                                           GetStudentName(5).startsWith(u"Zed ");
                                }),
                 "rename");
}

// A student inflates the teacher's records file to the longest the program accepts. The login
// loads the progress codes; the records window displays every record and one student's, sorts
// them again (by Percent, then by Lesson decreasing), and asks before printing tens of thousands of
// pages.
TEST_F(LargestFilesTest, TheLongestRecordsFileOpensInEveryWindowThatReadsIt)
{
    WriteData(QStringLiteral("STUDENTS.DAT"), RosterRun().left(99 * kStudentRecordLength));
    const qint64 records = LongestAccepted(kActivityRecordLength);
    TeacherMakes("RECORDS.DAT");
    StudentGrows("RECORDS.DAT", ActivityRun(), kActivityRecordLength, records);

    ExpectOpened(OpenUnderLimit("progress codes at login",
                                [] {
                                    LoadLessonStatus(99, 7);
                                    for (int unit = 1; unit <= 7; ++unit)
                                        for (int lesson = 1; lesson <= 6; ++lesson)
                                            if (!gLessonStatus(unit, lesson).isEmpty())
                                                return true;
                                    return false;
                                }),
                 "progress codes");

    // Display Records for All Students, then for student 7 (Student 00006), each sorted again by
    // another key.
    const auto display = [&](bool oneStudent) {
        FrmRecords window;
        window.show();
        bool shown = false;
        pf::test::ScriptedQuestions questions;
        questions.expectForm(QStringLiteral("frmDisplay"), [&](QDialog &form) {
            auto &display = static_cast<FrmDisplay &>(form);
            QCoreApplication::processEvents();
            const QString first = ViewRow(*display.lstRecords, 0);
            const int rows = ViewRowCount(*display.lstRecords);
            shown = (oneStudent ? rows > 0 && rows < records : rows == records) &&
                    first.startsWith(oneStudent ? u"Student 00006" : u"Student 00000") &&
                    FirstEntryDrawn(*display.lstRecords);
            display.optSort[kSortByPercent]->click();
            QCoreApplication::processEvents();
            shown = shown && gSortKey == kSortByPercent &&
                    ViewRowCount(*display.lstRecords) == rows &&
                    FirstEntryDrawn(*display.lstRecords);
            // The Lesson order, whose titles begin one another, and Decreasing.
            display.optSort[kSortByLesson]->click();
            display.optSortDir[kDecreasing]->click();
            QCoreApplication::processEvents();
            shown = shown && gSortKey == kSortByLesson && gSortDirection == kDecreasing &&
                    ViewRowCount(*display.lstRecords) == rows &&
                    FirstEntryDrawn(*display.lstRecords);
            display.cmdOK->click();
        });
        if (oneStudent) {
            window.lstStudents->setCurrentRow(6);
            window.cmdSelected[1]->click();
        } else {
            window.cmdAll[1]->click();
        }
        return shown && questions.unanswered() == 0;
    };
    ExpectOpened(OpenUnderLimit("records display, every record", [&] { return display(false); }),
                 "display all");
    ExpectOpened(OpenUnderLimit("records display, one student", [&] { return display(true); }),
                 "display one");

    ExpectOpened(OpenUnderLimit("print every record, declined",
                                [] {
                                    FrmRecords window;
                                    pf::test::ScriptedQuestions questions;
                                    questions.expectMessage(
                                        QStringLiteral("There are 2684354 records to print, on "
                                                       "at least 53687 pages."),
                                        pf::vbNo);
                                    window.cmdAll[2]->click();
                                    return questions.unanswered() == 0;
                                }),
                 "print all");
}

// A student makes the network class list and student list as long as the program accepts:
// the login lists the first 99 classes, and the first 99 students of the chosen class.
TEST_F(LargestFilesTest, TheLongestNetworkListsOpenInTheLogin)
{
    gversion = int16_t(pf::kRecordModeNetwork);
    StudentGrows("classes.dat", ClassRun(), kClassRecordLength,
                 LongestAccepted(kClassRecordLength));
    StudentGrows("students.dat", NetworkStudentRun(), kNetworkStudentRecordLength,
                 LongestAccepted(kNetworkStudentRecordLength));
    ExpectOpened(OpenUnderLimit("network login, choosing a class",
                                [] {
                                    FrmNetworkLogin login;
                                    login.show();
                                    if (login.lstClasses->count() != kMaxLoginEntries ||
                                        login.lstClasses->item(0)->text() != u"Class 00000")
                                        return false;
                                    login.lstClasses->setCurrentRow(0); // class 1
                                    QCoreApplication::processEvents();
                                    return login.lstStudents->count() == kMaxLoginEntries &&
                                           login.lstStudents->item(0)->text() == u"Pupil 00000" &&
                                           FirstEntryDrawn(*login.lstStudents);
                                }),
                 "network login");
}

// A diagnostic file as long as the program accepts, whose last record, far past record 32,767,
// is the earlier result of student 5 of class 98. The look-up reads to that record and gives its
// number, and the new result goes over it: the file keeps its length and its other records.
TEST_F(LargestFilesTest, TheLongestDiagnosticFileIsSearchedToItsLastRecord)
{
    const qint64 records = LongestAccepted(kDiagnosticRecordLength);
    StudentGrows("Diag.dat", DiagnosticRun(), kDiagnosticRecordLength, records - 1);
    const QByteArray earlier = "K6"
                               "98"
                               "05"
                               "121425" +
                               QByteArray(60, 'A');
    StudentGrows("Diag.dat", earlier, kDiagnosticRecordLength, records);
    const QByteArray again = "K6"
                             "98"
                             "05"
                             "121525" +
                             QByteArray(60, 'B');
    ExpectOpened(OpenUnderLimit("diagnostic look-up",
                                [&] {
                                    gClassNum = 98;
                                    gStudentNum = 5;
                                    int32_t index = 0;
                                    if (!FindDiagnosticRecord(index) || index != records)
                                        return false;
                                    WriteDiagnosticRecord(QString::fromLatin1(again), index);
                                    return true;
                                }),
                 "diagnostic look-up");
    const QByteArray diagnostic = ReadData(QStringLiteral("Diag.dat"));
    ASSERT_EQ(diagnostic.size(), records * kDiagnosticRecordLength);
    EXPECT_EQ(diagnostic.right(kDiagnosticRecordLength), again);
    EXPECT_EQ(diagnostic.left(kDiagnosticRecordLength),
              DiagnosticRun().left(kDiagnosticRecordLength));
}

} // namespace
} // namespace records_test
