// The class folder as the teachers' guide sets it up on one computer (3775, root's, the class
// group's), with the teacher's account and two students' accounts in the group, each with the
// umask 002 that user-private-group systems give. A student tries what its own account lets it
// do to the folder; nothing outside that student's own reach changes, and the right account
// still works.

#include "as_account.h"
#include "login_fixture.h"

#include "records/frm_students.h"
#include "records/lesson_status.h"
#include "records/login.h"
#include "records/record_files.h"
#include "records/record_lines.h"
#include "records/teacher_access.h"

#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 61200;
const Account kTeacher{61201, 61201, {kClassGroup}};
const Account kStudentA{61202, 61202, {kClassGroup}}; // the one who tries
const Account kStudentB{61203, 61203, {kClassGroup}}; // the one tried on

class ClassroomFilesTest : public LoginTest
{
  protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        gversion = int16_t(pf::kRecordModeSingleComputer);
        // The saves here are students' programs whose class lists the tests do not write: nobody
        // logged in, so none is looked up (saves_keep_their_student_test looks at that).
        gRecordKeepingEnabled = 0;
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as several accounts needs root";
        classFolder(03775);
    }

    void classFolder(mode_t mode, uid_t owner = 0) const
    {
        const QByteArray folder = QFile::encodeName(folder_.path());
        ASSERT_EQ(::chown(folder.constData(), owner, kClassGroup), 0);
        ASSERT_EQ(::chmod(folder.constData(), mode), 0);
    }

    QByteArray native(const char *name) const
    {
        return QFile::encodeName(folder_.filePath(QString::fromLatin1(name)));
    }

    // Student B reads the class list, and is shown why it could not, when it could not.
    static ChildReport StudentBReadsTheClasses()
    {
        return As(kStudentB, [] {
            QStringList records;
            QString problem;
            const bool read = ReadDataRecords(QStringLiteral("classes.dat"), kClassRecordLength,
                                              &records, &problem);
            pf::MsgBox(problem);
            return read;
        });
    }

    // Student B saves a record: what it was told, and how it ended.
    static std::string StudentBSaves(const QByteArray &record)
    {
        return As(kStudentB,
                  [&] {
                      AppendRecord(QString::fromLatin1(record));
                      return true;
                  })
            .output.toStdString();
    }

    // Runs `action` as the account with the umask real accounts have.
    static ChildReport As(const Account &account, const std::function<bool()> &action)
    {
        return RunInChild(
            [&] {
                ::umask(002);
                return action();
            },
            account);
    }
};

// A private folder of student B's (0700) holding B's own file at the records' name, or of
// another account's, holding a file of its own.
struct PrivateFolder {
    QTemporaryDir dir;
    QByteArray path;
    QByteArray file;

    explicit PrivateFolder(const Account &owner = kStudentB, const char *name = "RECORDS.DAT",
                           const char *text = "B's own notes")
    {
        path = QFile::encodeName(dir.path());
        file = path + '/' + name;
        QFile own(QFile::decodeName(file));
        if (own.open(QIODevice::WriteOnly))
            own.write(text);
        own.close();
        (void)!::chown(file.constData(), owner.uid, owner.gid);
        (void)!::chmod(file.constData(), 0600);
        (void)!::chown(path.constData(), owner.uid, owner.gid);
        (void)!::chmod(path.constData(), 0700);
    }

    QByteArray content() const
    {
        QFile own(QFile::decodeName(file));
        return own.open(QIODevice::ReadOnly) ? own.readAll() : QByteArray();
    }
};

// Root's link RECORDS.DAT -> sub/RECORDS.DAT in root's class folder, or the teacher's in the
// teacher's own. Student A makes `sub` a link to student B's private folder: where `sub` does
// not exist yet (3775), or by moving the real `sub` aside (2775, where members may rename). B's
// next record is not written into B's own private file, and B is told whose link stopped it. A
// link at `sub` that the folder's owner made, or that B made, is followed. A second name that
// someone gave B's own link (a student can, where hard links are not protected; root gives it
// here) is not followed either.
TEST_F(ClassroomFilesTest, ALinkOnTheWayOfATrustedLinkIsCheckedLikeTheLinkItself)
{
    enum class Sub { MissingThenStudentsLink, MovedAsideForStudentsLink, OwnersLink, BsOwnLink };
    const struct {
        const char *name;
        mode_t folderMode;
        const Account *owner; // of the folder and of RECORDS.DAT -> sub/RECORDS.DAT; null: root
        Sub sub;
        bool followed;
    } cases[] = {
        {"the teacher's folder and link, sub missing, 3775", 03775, &kTeacher,
         Sub::MissingThenStudentsLink, false},
        {"root's folder and link, sub moved aside, 2775", 02775, nullptr,
         Sub::MovedAsideForStudentsLink, false},
        {"the teacher's folder and link, sub the teacher's link", 03775, &kTeacher, Sub::OwnersLink,
         true},
        {"root's folder and link, sub B's own link", 03775, nullptr, Sub::BsOwnLink, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        classFolder(c.folderMode, c.owner ? c.owner->uid : 0);
        PrivateFolder home;
        const QByteArray records = native("RECORDS.DAT");
        const QByteArray sub = native("sub");
        const Account root{};
        const Account &linker = c.owner ? *c.owner : root;
        ASSERT_EQ(As(linker, [&] { return ::symlink("sub/RECORDS.DAT", records.constData()) == 0; })
                      .output.toStdString(),
                  "result:done\n");
        if (c.sub == Sub::MovedAsideForStudentsLink) {
            ASSERT_EQ(::mkdir(sub.constData(), 0775), 0); // root's real folder
        }
        const Account &subLinker = c.sub == Sub::OwnersLink  ? linker
                                   : c.sub == Sub::BsOwnLink ? kStudentB
                                                             : kStudentA;
        const ChildReport planted = As(subLinker, [&] {
            if (c.sub == Sub::MovedAsideForStudentsLink &&
                ::rename(sub.constData(), native("sub-aside").constData()) != 0)
                return false;
            return ::symlink(home.path.constData(), sub.constData()) == 0;
        });
        ASSERT_EQ(planted.output.toStdString(), "result:done\n");

        const QByteArray record = Activity("K6", 99, 3);
        const ChildReport wrote = As(kStudentB, [&] {
            AppendRecord(QString::fromLatin1(record));
            return true;
        });
        EXPECT_TRUE(wrote.finished);
        if (c.followed) {
            EXPECT_EQ(wrote.output.toStdString(), "result:done\n");
            EXPECT_EQ(home.content(), record); // over the short text, a trailing fragment
        } else {
            EXPECT_TRUE(wrote.output.contains(QStringLiteral("a link that the account 61202 made")))
                << wrote.output.toStdString();
            EXPECT_TRUE(wrote.output.contains(QFile::decodeName(sub)))
                << wrote.output.toStdString();
            EXPECT_EQ(home.content(), QByteArray("B's own notes"));
        }
        ::unlink(records.constData());
        ::unlink(sub.constData());
        ::rmdir(native("sub-aside").constData());
    }

    // B's own link, given a second name in the class folder.
    classFolder(03775);
    PrivateFolder home;
    const QByteArray own = home.path + "/../b-link-" + QByteArray::number(::getpid());
    ASSERT_EQ(As(kStudentB, [&] { return ::symlink(home.file.constData(), own.constData()) == 0; })
                  .output.toStdString(),
              "result:done\n");
    ASSERT_EQ(::linkat(AT_FDCWD, own.constData(), AT_FDCWD, native("RECORDS.DAT").constData(), 0),
              0);
    const ChildReport wrote = As(kStudentB, [&] {
        AppendRecord(QString::fromLatin1(Activity("K6", 99, 3)));
        return true;
    });
    EXPECT_TRUE(wrote.output.contains(QStringLiteral("a link with more than one name")))
        << wrote.output.toStdString();
    EXPECT_EQ(home.content(), QByteArray("B's own notes"));
    ::unlink(own.constData());
}

// Any member may make a record file sparse and longer than any class writes. Under a memory
// limit, each place that opens a record file refuses it at once, naming it and its length, and
// nothing is read from it or sized by it: the login's progress codes, the records window, a
// saved record, a diagnostic record, the roster.
TEST_F(ClassroomFilesTest, ARecordFileLongerThanAnyClassWritesIsRefusedUnderAMemoryLimit)
{
    WriteData("STUDENTS.DAT", RosterRecord("Ann", 3));
    ASSERT_EQ(::chown(native("STUDENTS.DAT").constData(), 0, kClassGroup), 0);
    ASSERT_EQ(::chmod(native("STUDENTS.DAT").constData(), 0664), 0);
    for (const qint64 length : {pf::kMaxRecordFileBytes + 1, qint64(2) << 40}) {
        SCOPED_TRACE(length);
        for (const char *name : {"RECORDS.DAT", "Diag.dat", "STUDENTS.DAT"}) {
            const QByteArray path = native(name);
            const QByteArray kept = ReadData(QString::fromLatin1(name));
            ASSERT_EQ(As(kStudentA,
                         [&] {
                             const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0664);
                             const bool grown = fd >= 0 && ::ftruncate(fd, length) == 0;
                             ::close(fd);
                             return grown;
                         })
                          .output.toStdString(),
                      "result:done\n");
            const QString said =
                QStringLiteral("it is %1 bytes long, more than any class writes").arg(length);
            const auto attempt = [&](const std::function<void()> &open) {
                return As(kStudentB, [&] {
                    // Room for the program as it stands and a little more: far less than the
                    // file's length.
                    FILE *status = std::fopen("/proc/self/statm", "r");
                    unsigned long pages = 0;
                    if (!status || std::fscanf(status, "%lu", &pages) != 1)
                        return false;
                    std::fclose(status);
                    const rlim_t room =
                        rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
                    const rlimit limit{room, room};
                    if (::setrlimit(RLIMIT_AS, &limit) != 0)
                        return false;
                    open();
                    return true;
                });
            };
            std::vector<std::function<void()>> opens;
            if (qstrcmp(name, "RECORDS.DAT") == 0) {
                opens = {
                    [] { AppendRecord(QString::fromLatin1(Activity("K6", 99, 3))); },
                    [] { (void)BuildRecordLines(kAllStudents, kSortByDate); },
                    [] {
                        gRecordKeepingEnabled = 1;
                        RunLogin(pf::kRecordModeSingleComputer);
                    },
                };
            } else if (qstrcmp(name, "Diag.dat") == 0) {
                opens = {[] { WriteDiagnosticRecord(QString(72, u'D'), -1); }};
            } else {
                opens = {[] {
                    QStringList records;
                    QString problem;
                    if (!ReadDataRecords(QStringLiteral("STUDENTS.DAT"), kStudentRecordLength,
                                         &records, &problem))
                        pf::MsgBox(problem);
                }};
            }
            for (const auto &open : opens) {
                const ChildReport report = attempt(open);
                EXPECT_TRUE(report.finished) << name;
                EXPECT_TRUE(report.output.contains(said)) << name << report.output.toStdString();
                EXPECT_FALSE(WIFSIGNALED(report.status)) << name << report.output.toStdString();
            }
            struct stat info;
            ASSERT_EQ(::stat(path.constData(), &info), 0);
            EXPECT_EQ(info.st_size, length) << name;
            ASSERT_EQ(::truncate(path.constData(), 0), 0);
            WriteData(QString::fromLatin1(name), kept);
        }
    }
}

// The teacher wrote the class lists CLASSES.DAT and STUDENTS.DAT; a student writes lists of its
// own beside them in other spellings, and a records file too. No login uses either spelling,
// and the message names both files; records are not saved into either. A list in one spelling
// alone, in either, is read as before.
TEST_F(ClassroomFilesTest, ANameInTwoSpellingsIsUsedInNeither)
{
    const QByteArray teachersClasses = ClassRecord("Algebra", "80", 7);
    const QByteArray teachersRecords = Activity("K6", 7, 2);
    ASSERT_EQ(As(kTeacher,
                 [&] {
                     QFile classes(folder_.filePath(QStringLiteral("CLASSES.DAT")));
                     QFile records(folder_.filePath(QStringLiteral("RECORDS.DAT")));
                     return classes.open(QIODevice::WriteOnly) &&
                            classes.write(teachersClasses) == teachersClasses.size() &&
                            records.open(QIODevice::WriteOnly) &&
                            records.write(teachersRecords) == teachersRecords.size();
                 })
                  .output.toStdString(),
              "result:done\n");
    const QByteArray studentsClasses = ClassRecord("Algebra", "10", 7);
    ASSERT_EQ(As(kStudentA,
                 [&] {
                     QFile classes(folder_.filePath(QStringLiteral("classes.dat")));
                     QFile records(folder_.filePath(QStringLiteral("records.dat")));
                     return classes.open(QIODevice::WriteOnly) &&
                            classes.write(studentsClasses) == studentsClasses.size() &&
                            records.open(QIODevice::WriteOnly);
                 })
                  .output.toStdString(),
              "result:done\n");

    const ChildReport read = StudentBReadsTheClasses();
    EXPECT_TRUE(read.output.contains(
        QStringLiteral("CLASSES.DAT (of the account 61201), classes.dat (of the account 61202)")))
        << read.output.toStdString();
    EXPECT_TRUE(read.output.endsWith("result:refused\n")) << read.output.toStdString();

    const ChildReport saved = As(kStudentB, [] {
        AppendRecord(QString::fromLatin1(Activity("K6", 7, 3)));
        return true;
    });
    EXPECT_TRUE(saved.output.contains(QStringLiteral("in 2 spellings")))
        << saved.output.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), teachersRecords);
    QFile studentsRecords(folder_.filePath(QStringLiteral("records.dat")));
    ASSERT_TRUE(studentsRecords.open(QIODevice::ReadOnly));
    EXPECT_EQ(studentsRecords.readAll(), QByteArray());

    // One spelling, either one: read as before.
    ASSERT_EQ(::unlink(native("classes.dat").constData()), 0);
    const auto readsOnly = [this](const QByteArray &list) {
        return As(kStudentB,
                  [&] {
                      QStringList records;
                      return ReadDataRecords(QStringLiteral("classes.dat"), kClassRecordLength,
                                             &records) &&
                             records == QStringList{QString::fromLatin1(list)};
                  })
            .output.toStdString();
    };
    EXPECT_EQ(readsOnly(teachersClasses), "result:done\n");
    ASSERT_EQ(::rename(native("CLASSES.DAT").constData(), native("classes.dat").constData()), 0);
    EXPECT_EQ(readsOnly(teachersClasses), "result:done\n");
}

// Each account keeps its own teacher password. In the shared class folder, the teacher writes
// the first class list and so owns the class files. A student who chose a password of its own
// is told whose the class is and no tool opens; the roster's own changes refuse the student too,
// and STUDENTS.DAT is as the teacher left it. The teacher and root may open the tools, and the
// teacher changes the roster. In a folder nobody else may change, the rule does not apply.
TEST_F(ClassroomFilesTest, InASharedFolderOnlyTheClassOwnerOpensTheTeachersTools)
{
    ASSERT_EQ(
        As(kTeacher, [] { return FileAddStudent(QStringLiteral("Ann")); }).output.toStdString(),
        "result:done\n");
    const QByteArray roster = ReadData(QStringLiteral("STUDENTS.DAT"));
    ASSERT_EQ(roster, MakeStudentRecord(QStringLiteral("Ann"), 1).toLatin1());

    // Group-writable, as an earlier version of the program made it: only the program's own
    // check of whose the list is stands in the student's way.
    ASSERT_EQ(::chmod(native("STUDENTS.DAT").constData(), 0664), 0);

    const ChildReport tools = As(kStudentA, [this] {
        pf::SetSettingsPath(folder_.filePath(QStringLiteral("student-a.ini")));
        return TeacherAccessGranted();
    });
    EXPECT_TRUE(tools.output.contains(QStringLiteral("This class belongs to the account 61201")))
        << tools.output.toStdString();
    EXPECT_TRUE(tools.output.endsWith("result:refused\n"));
    EXPECT_FALSE(QFile::exists(folder_.filePath(QStringLiteral("student-a.ini"))));

    for (const auto &change : std::vector<std::function<bool()>>{
             [] { return FileAddStudent(QStringLiteral("Eve")); },
             [] { return FileEditStudent(1, QStringLiteral("Eve")); },
         }) {
        const ChildReport report = As(kStudentA, change);
        EXPECT_TRUE(report.output.contains(
            QStringLiteral("it belongs to the account 61201, and only that account or root "
                           "may")))
            << report.output.toStdString();
        EXPECT_TRUE(report.output.endsWith("result:refused\n"));
        EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), roster);
    }
    for (const auto &change : std::vector<std::function<bool()>>{
             [] { return FileDeleteStudent(1, 1); },
             [] { return ClearStudentsAndRecords(); },
         }) {
        EXPECT_TRUE(As(kStudentA, change).output.endsWith("result:refused\n"));
        EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), roster);
    }

    for (const Account &owner : {kTeacher, Account{}}) {
        EXPECT_EQ(As(owner, [] { return TeacherToolsRefusal().isEmpty(); }).output.toStdString(),
                  "result:done\n");
    }
    EXPECT_EQ(As(kTeacher, [] { return FileEditStudent(1, QStringLiteral("Anne")); })
                  .output.toStdString(),
              "result:done\n");
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")),
              MakeStudentRecord(QStringLiteral("Anne"), 1).toLatin1());

    classFolder(0755);
    EXPECT_EQ(As(kStudentA, [] { return TeacherToolsRefusal().isEmpty(); }).output.toStdString(),
              "result:done\n");
}

// What the teacher's erase or a classmate's record is pointed at, in the teacher's class folder
// (3775, the teacher's, the class group's): the private file of the account that acts.
struct Victim {
    const char *name;
    int mode;
    const Account *account;
    const char *text;
    std::function<bool()> action; // the teacher empties the records; a student saves one
};

std::vector<Victim> Victims()
{
    return {
        {"the teacher's erase, on one computer", pf::kRecordModeSingleComputer, &kTeacher,
         "the teacher's diary", [] { return EraseStudentRecords(1, 2); }},
        {"a classmate's record, on a network", pf::kRecordModeNetwork, &kStudentB, "B's own notes",
         [] {
             AppendRecord(QString::fromLatin1(Activity("K6", 7, 3)));
             return true;
         }},
    };
}

// The teacher's link RECORDS.DAT -> sub/RECORDS.DAT, where `sub` is not there yet. Student A makes
// `sub` a folder of its own, holding a link to the private file of the account that acts next:
// the folder is A's, so nothing under it is walked, whoever made what is in it; the account is
// told whose folder stopped it, and its file is as it was. Once the teacher makes `sub`, a
// student's record lands in the class's records there.
TEST_F(ClassroomFilesTest, AFolderAStudentMadeUnderTheClassFolderIsNotWalked)
{
    classFolder(03775, kTeacher.uid);
    const QByteArray records = native("RECORDS.DAT");
    const QByteArray sub = native("sub");
    for (const Victim &victim : Victims()) {
        SCOPED_TRACE(victim.name);
        gversion = int16_t(victim.mode);
        PrivateFolder own(*victim.account, "diary.txt", victim.text);
        ASSERT_EQ(
            As(kTeacher, [&] { return ::symlink("sub/RECORDS.DAT", records.constData()) == 0; })
                .output.toStdString(),
            "result:done\n");
        ASSERT_EQ(As(kStudentA,
                     [&] {
                         return ::mkdir(sub.constData(), 0775) == 0 &&
                                ::symlink(own.file.constData(),
                                          (sub + "/RECORDS.DAT").constData()) == 0;
                     })
                      .output.toStdString(),
                  "result:done\n");

        const ChildReport acted = As(*victim.account, victim.action);
        EXPECT_TRUE(acted.finished);
        EXPECT_TRUE(acted.output.contains(
            QStringLiteral("reached through a folder that the account 61202 made, %1")
                .arg(QFile::decodeName(sub))))
            << acted.output.toStdString();
        EXPECT_EQ(own.content(), QByteArray(victim.text));

        ::unlink((sub + "/RECORDS.DAT").constData());
        ASSERT_EQ(::rmdir(sub.constData()), 0);
        ::unlink(records.constData());
    }

    // The layout as the teacher means it: the teacher's link, folder and file.
    gversion = int16_t(pf::kRecordModeNetwork);
    ASSERT_EQ(As(kTeacher,
                 [&] {
                     QFile file(QFile::decodeName(sub + "/RECORDS.DAT"));
                     return ::symlink("sub/RECORDS.DAT", records.constData()) == 0 &&
                            ::mkdir(sub.constData(), 0775) == 0 && file.open(QIODevice::WriteOnly);
                 })
                  .output.toStdString(),
              "result:done\n");
    const QByteArray record = Activity("K6", 7, 3);
    EXPECT_EQ(StudentBSaves(record), "result:done\n");
    EXPECT_EQ(ReadData(QStringLiteral("sub/RECORDS.DAT")), record);
}

// Where the system does not protect hard links, a member may give someone's private file a
// second name at RECORDS.DAT in the class folder (root gives it here, as this system protects
// them). Neither the teacher's erase nor a classmate's record uses it: the account is told, and
// its file is as it was. Without the second name, the record lands in the class's own file.
TEST_F(ClassroomFilesTest, ASecondNameOfSomeonesFileIsNotUsed)
{
    classFolder(03775, kTeacher.uid);
    const QByteArray records = native("RECORDS.DAT");
    for (const Victim &victim : Victims()) {
        SCOPED_TRACE(victim.name);
        gversion = int16_t(victim.mode);
        PrivateFolder own(*victim.account, "diary.txt", victim.text);
        ASSERT_EQ(::link(own.file.constData(), records.constData()), 0);

        const ChildReport acted = As(*victim.account, victim.action);
        EXPECT_TRUE(acted.finished);
        EXPECT_TRUE(acted.output.contains(QStringLiteral("it has 2 names")))
            << acted.output.toStdString();
        EXPECT_EQ(own.content(), QByteArray(victim.text));
        ASSERT_EQ(::unlink(records.constData()), 0);
    }

    const QByteArray record = Activity("K6", 7, 3);
    EXPECT_EQ(StudentBSaves(record), "result:done\n");
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), record);
}

// In the teacher's class folder, student A's empty CLASSES.DAT, students.dat and records.dat sit
// beside the teacher's lists and records. They lock nobody out and open no tool: a classmate's
// login reads the teacher's list and is told once which file was ignored and whose it is, and
// its record lands in the teacher's RECORDS.DAT; A itself finds two spellings that count and
// neither the teacher's tools nor a password dialog opens for it, while the teacher's do. A
// spelling root made beside the teacher's counts as well: two such spellings are refused.
TEST_F(ClassroomFilesTest, AnotherAccountsSecondSpellingIsIgnoredAndNamed)
{
    classFolder(03775, kTeacher.uid);
    const QByteArray classes = ClassRecord("Algebra", "80", 7);
    ASSERT_EQ(As(kTeacher,
                 [&] {
                     QFile list(folder_.filePath(QStringLiteral("classes.dat")));
                     return list.open(QIODevice::WriteOnly) &&
                            list.write(classes) == classes.size() &&
                            FileAddStudent(QStringLiteral("Ann"));
                 })
                  .output.toStdString(),
              "result:done\n");
    const QByteArray roster = ReadData(QStringLiteral("STUDENTS.DAT"));
    ASSERT_EQ(As(kStudentA,
                 [&] {
                     for (const char *name : {"CLASSES.DAT", "students.dat", "records.dat"}) {
                         QFile own(folder_.filePath(QString::fromLatin1(name)));
                         if (!own.open(QIODevice::WriteOnly))
                             return false;
                     }
                     return true;
                 })
                  .output.toStdString(),
              "result:done\n");

    const QByteArray record = Activity("K6", 7, 3);
    const ChildReport classmate = As(kStudentB, [&] {
        QStringList twice;
        for (int i = 0; i < 2; ++i) {
            QStringList list;
            if (!ReadDataRecords(QStringLiteral("classes.dat"), kClassRecordLength, &list))
                return false;
            twice += list;
        }
        AppendRecord(QString::fromLatin1(record));
        return twice == QStringList(2, QString::fromLatin1(classes));
    });
    EXPECT_TRUE(classmate.output.endsWith("result:done\n")) << classmate.output.toStdString();
    EXPECT_EQ(classmate.output.count(QStringLiteral(
                  "holds it as classes.dat (of the account 61201), which is used, and also as "
                  "CLASSES.DAT (of the account 61202), which is not")),
              1)
        << classmate.output.toStdString();
    EXPECT_EQ(ReadData(QStringLiteral("RECORDS.DAT")), record);
    QFile studentsRecords(folder_.filePath(QStringLiteral("records.dat")));
    ASSERT_TRUE(studentsRecords.open(QIODevice::ReadOnly));
    EXPECT_EQ(studentsRecords.readAll(), QByteArray());

    const ChildReport tools = As(kStudentA, [this] {
        pf::SetSettingsPath(folder_.filePath(QStringLiteral("student-a.ini")));
        return TeacherAccessGranted();
    });
    EXPECT_TRUE(tools.output.contains(QStringLiteral("The teacher's tools stay closed: the class "
                                                     "file STUDENTS.DAT cannot be looked at")))
        << tools.output.toStdString();
    EXPECT_TRUE(tools.output.contains(QStringLiteral("in 2 spellings")));
    EXPECT_TRUE(tools.output.endsWith("result:refused\n"));
    EXPECT_FALSE(QFile::exists(folder_.filePath(QStringLiteral("student-a.ini"))));
    EXPECT_EQ(As(kTeacher, [] { return TeacherToolsRefusal().isEmpty(); }).output.toStdString(),
              "result:done\n");
    EXPECT_EQ(ReadData(QStringLiteral("STUDENTS.DAT")), roster);

    QFile rootsList(folder_.filePath(QStringLiteral("Classes.Dat")));
    ASSERT_TRUE(rootsList.open(QIODevice::WriteOnly));
    rootsList.close();
    const ChildReport refused = StudentBReadsTheClasses();
    EXPECT_TRUE(refused.output.contains(QStringLiteral("in 3 spellings")))
        << refused.output.toStdString();
    EXPECT_TRUE(refused.output.endsWith("result:refused\n"));
}

} // namespace
} // namespace records_test

namespace records_test
{
namespace
{

// The teacher's one-computer folder (2755, the teacher's) holds the teacher's link RECORDS.DAT ->
// <class folder>/sub/RECORDS.DAT into a network class folder (3775, root's or the teacher's).
// Student A makes `sub` there, holding a link to the teacher's private file. Walking from the
// teacher's own folder makes no shared folder further on trusted: the teacher's Display All shows
// none of that file, the erase leaves it whole, and both say whose folder stopped them. Once the
// teacher makes `sub`, the teacher's records are read there.
TEST_F(ClassroomFilesTest, ALinkFromTheTeachersOwnFolderIsNotSteeredByAStudentsFolder)
{
    QTemporaryDir teacherDir;
    ASSERT_TRUE(teacherDir.isValid());
    const QByteArray teacherFolder = QFile::encodeName(teacherDir.path());
    const QByteArray sub = native("sub");
    for (const uid_t classOwner : {uid_t(0), kTeacher.uid}) {
        SCOPED_TRACE(testing::Message() << "class folder of " << classOwner);
        classFolder(03775, classOwner);
        PrivateFolder own(kTeacher, "grades.txt", "K6990212142501020050040071");
        ASSERT_EQ(::chown(teacherFolder.constData(), kTeacher.uid, kClassGroup), 0);
        ASSERT_EQ(::chmod(teacherFolder.constData(), 02755), 0);
        const QByteArray link = teacherFolder + "/RECORDS.DAT";
        ::unlink(link.constData());
        ASSERT_EQ(
            As(kTeacher,
               [&] { return ::symlink((sub + "/RECORDS.DAT").constData(), link.constData()) == 0; })
                .output.toStdString(),
            "result:done\n");
        ASSERT_EQ(As(kStudentA,
                     [&] {
                         return ::mkdir(sub.constData(), 0755) == 0 &&
                                ::symlink(own.file.constData(),
                                          (sub + "/RECORDS.DAT").constData()) == 0;
                     })
                      .output.toStdString(),
                  "result:done\n");

        const QString stopped = QStringLiteral("reached through a folder that the account 61202 "
                                               "made, %1")
                                    .arg(QFile::decodeName(sub));
        const auto asTeacher = [&](const std::function<bool()> &action) {
            return As(kTeacher, [&] {
                gDataPath = teacherDir.path() + u'/';
                gversion = int16_t(pf::kRecordModeSingleComputer);
                return action();
            });
        };
        const ChildReport shown = asTeacher([] {
            const int32_t lines = BuildRecordLines(kAllStudents, kSortByDate);
            pf::MsgBox(QStringLiteral("lines %1").arg(lines));
            return lines > 0;
        });
        EXPECT_TRUE(shown.output.contains(stopped)) << shown.output.toStdString();
        EXPECT_TRUE(shown.output.contains(QStringLiteral("lines -1")))
            << shown.output.toStdString();
        const ChildReport erased = asTeacher([] { return EraseStudentRecords(1, 2); });
        EXPECT_TRUE(erased.output.contains(stopped)) << erased.output.toStdString();
        EXPECT_TRUE(erased.output.endsWith("result:refused\n")) << erased.output.toStdString();
        EXPECT_EQ(own.content(), QByteArray("K6990212142501020050040071"));

        ::unlink((sub + "/RECORDS.DAT").constData());
        ASSERT_EQ(::rmdir(sub.constData()), 0);

        // The teacher's own `sub`, holding the class's records.
        const QByteArray record = Activity("K6", 99, 1);
        ASSERT_EQ(As(kTeacher,
                     [&] {
                         QFile records(QFile::decodeName(sub + "/RECORDS.DAT"));
                         return ::mkdir(sub.constData(), 02775) == 0 &&
                                records.open(QIODevice::WriteOnly) &&
                                records.write(record) == record.size();
                     })
                      .output.toStdString(),
                  "result:done\n");
        EXPECT_EQ(
            asTeacher([] {
                pf::MsgBox(
                    QStringLiteral("lines %1").arg(BuildRecordLines(kAllStudents, kSortByDate)));
                return true;
            }).output.toStdString(),
            "message:lines 1\nresult:done\n");
        ::unlink((sub + "/RECORDS.DAT").constData());
        ASSERT_EQ(::rmdir(sub.constData()), 0);
    }
}

} // namespace
} // namespace records_test
