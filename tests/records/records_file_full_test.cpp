// A class's RECORDS.DAT full to the bound every open judges: a student's save writes nothing, and
// the student is told so, with the file, whose it is and the teacher's mend, built for the
// teacher; the teacher pastes it as printed, the mend makes room, and the save goes through.

#include "as_account.h"
#include "owned_files.h"

#include "platform/recordfile.h"
#include "records/record_files.h"
#include "records/records_state.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClass = 61800;
const Account kTeacher{61801, 61801, {kClass}};
const Account kAnn{61802, 61802, {kClass}};

// The most whole records below the bound, in bytes: a file this long has no room for one more.
constexpr qint64 kFullest = pf::kMaxRecordFileBytes / kActivityRecordLength * kActivityRecordLength;

QByteArray Hash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

// The student's save in a child of the student's account: what it was told, then "result:done"
// when it was saved.
QString SaveAs(const Account &student, const QString &folder, const QByteArray &record)
{
    return RunInChild(
               [&] {
                   gDataPath = folder + u'/';
                   // No class list here to name a student: the save of a program nobody logged
                   // in to, which looks at none.
                   gRecordKeepingEnabled = 0;
                   return AppendRecord(QString::fromLatin1(record));
               },
               student)
        .output;
}

// A class folder laid out as the docs say (2750) in `base`, with the class's program folder and
// tool: the folder.
QString ClassFolderIn(const QString &base)
{
    const QString folder = base + QStringLiteral("/maths");
    const QString program = folder + QStringLiteral("/Program");
    MakeFolder(folder, kTeacher.uid, kClass, 02750);
    MakeFolder(program, kTeacher.uid, kClass, 02755);
    PutToolIn(program, kTeacher.uid, kClass);
    PutFile(program + QStringLiteral("/pemberic"), "the class's program", kTeacher.uid, kClass,
            0755);
    return folder;
}

TEST(RecordsFileFullTest, ASaveThatWouldPassTheBoundIsToldAndTheTeachersPrintedMendMakesRoom)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the class's accounts save and mend, which only root may act as";
    QTemporaryDir base(QStringLiteral("/tmp/records-full-XXXXXX"));
    ASSERT_TRUE(base.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString folder = ClassFolderIn(base.path());
    const QString program = folder + QStringLiteral("/Program");
    // The teacher's file, the class's to write, full of the class's records.
    const QByteArray visit("K612070102050254005003004");
    const QString records = folder + QStringLiteral("/RECORDS.DAT");
    PutFile(records, visit.repeated(kFullest / kActivityRecordLength), kTeacher.uid, kClass, 0660);
    const QByteArray before = Hash(records);

    const QByteArray last("K612080102050254005003005");
    const QString said = SaveAs(kAnn, folder, last);
    EXPECT_TRUE(said.endsWith(QStringLiteral("result:refused\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("the class's records file %1, a file of the account "
                                             "%2, is full")
                                  .arg(records, pf::AccountName(kTeacher.uid))))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("%1 bytes long").arg(kFullest))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Do you want to try again"))) << said.toStdString();
    // The command is the teacher's, through the class's own tool: the recorder gives the line
    // ends as blanks, and the command ends its line.
    const QString lead =
        QStringLiteral("The account %1, who owns the folder,").arg(pf::AccountName(kTeacher.uid));
    ASSERT_TRUE(said.contains(lead)) << said.toStdString();
    const QString command = said.mid(said.indexOf(QStringLiteral("with:"), said.indexOf(lead)) + 5)
                                .trimmed()
                                .section(u'\r', 0, 0);
    EXPECT_EQ(command, pf::ShellWord(program + QStringLiteral("/pemberic-class")) +
                           QStringLiteral(" mend-records ") + pf::ShellWord(folder));

    // Nothing written, and the file is still one the program opens.
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(records).constData(), &info), 0);
    EXPECT_EQ(qint64(info.st_size), kFullest);
    EXPECT_EQ(Hash(records), before);
    pf::RecordFile file;
    EXPECT_EQ(file.open(records, kActivityRecordLength, pf::OpenMode::ForReading),
              pf::FileError::None)
        << file.reason().toStdString();
    file.close();

    // The teacher runs the command as printed: the newest records stay, with room to save.
    const Ran mended = RunAs(command, kTeacher);
    EXPECT_EQ(mended.status, 0) << mended.output.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(records).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kTeacher.uid);
    EXPECT_LE(qint64(info.st_size), pf::kMaxRecordFileBytes - pf::kRoomForSavesBytes);
    EXPECT_GT(qint64(info.st_size),
              pf::kMaxRecordFileBytes - pf::kRoomForSavesBytes - kActivityRecordLength);
    const QString again = SaveAs(kAnn, folder, last);
    EXPECT_TRUE(again.endsWith(QStringLiteral("result:done\n"))) << again.toStdString();
    QFile saved(records);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ASSERT_TRUE(saved.seek(saved.size() - kActivityRecordLength));
    EXPECT_EQ(saved.read(kActivityRecordLength), last);
    saved.close();

    // Run again after that save, the mend finds the file needs no mending, and writes nothing
    // aside: a mend after every save would put the whole file aside each time. Its sweep names
    // the oldest records, in the file put aside, as having no room, never "room for 0".
    const QStringList asides = QDir(folder).entryList({QStringLiteral("RECORDS.DAT.old-*")});
    EXPECT_EQ(asides.size(), 1) << asides.join(u' ').toStdString();
    const Ran nextMend = RunAs(command, kTeacher);
    EXPECT_EQ(nextMend.status, 0) << nextMend.output.toStdString();
    EXPECT_TRUE(nextMend.output.contains(QStringLiteral("needs no mending")))
        << nextMend.output.toStdString();
    EXPECT_TRUE(nextMend.output.contains(QStringLiteral("has no room for any of them")))
        << nextMend.output.toStdString();
    EXPECT_FALSE(nextMend.output.contains(QStringLiteral("room for 0")))
        << nextMend.output.toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("RECORDS.DAT.old-*")}), asides);

    // It gives no take-in for them, which would bring none in; one typed by hand changes
    // nothing, saying so: no file of the same records is written.
    EXPECT_FALSE(nextMend.output.contains(QStringLiteral(" --take-in ")))
        << nextMend.output.toStdString();
    const QString takeIn = command + QStringLiteral(" --take-in ") + asides.value(0);
    const QByteArray kept = Hash(records);
    const Ran taken = RunAs(takeIn, kTeacher);
    EXPECT_EQ(taken.status, 0) << taken.output.toStdString();
    EXPECT_TRUE(taken.output.contains(QStringLiteral("has no room for any of them")))
        << taken.output.toStdString();
    EXPECT_TRUE(taken.output.contains(QStringLiteral("Nothing was changed")))
        << taken.output.toStdString();
    EXPECT_EQ(Hash(records), kept);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("RECORDS.DAT.old-*")}), asides);
}

// A class folder laid out as the docs say (2750) before any RECORDS.DAT: no student's program
// may make one there. The login tells the student so before any work, and a save that finds none
// is told so, each with the folder, its owner and the teacher's mend, built for the teacher; the
// teacher pastes it as printed, and the same save, tried again, lands in the teacher's file.
TEST(RecordsFileFullTest, ASaveWithNoRecordsFileYetNamesTheTeachersMendAndThenLands)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the class's accounts save and mend, which only root may act as";
    QTemporaryDir base(QStringLiteral("/tmp/records-none-XXXXXX"));
    ASSERT_TRUE(base.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    const QString folder = ClassFolderIn(base.path());
    const QString program = folder + QStringLiteral("/Program");
    const QString records = folder + QStringLiteral("/RECORDS.DAT");
    const QString command = pf::ShellWord(program + QStringLiteral("/pemberic-class")) +
                            QStringLiteral(" mend-records ") + pf::ShellWord(folder);
    const QString none = QStringLiteral("the class folder %1 holds no RECORDS.DAT yet, and only "
                                        "its owner, the account %2, makes files there")
                             .arg(folder, pf::AccountName(kTeacher.uid));

    // What the login checks before the student starts.
    const QString warned =
        RunInChild(
            [&] {
                gDataPath = folder + u'/';
                QString problem;
                QString mend;
                if (DataFileChangeable(QStringLiteral("RECORDS.DAT"), &problem, false, &mend))
                    return false;
                pf::MsgBox(problem + QStringLiteral("\r\n\r\n") + mend);
                return true;
            },
            kAnn)
            .output;
    EXPECT_TRUE(warned.contains(none)) << warned.toStdString();
    EXPECT_TRUE(warned.contains(QStringLiteral("    ") + command)) << warned.toStdString();

    const QByteArray visit("K612070102050254005003004");
    const QString said = SaveAs(kAnn, folder, visit);
    EXPECT_TRUE(said.endsWith(QStringLiteral("result:refused\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(none)) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Do you want to try again (once it has run)")))
        << said.toStdString();
    const QString lead =
        QStringLiteral("The account %1, who owns the folder,").arg(pf::AccountName(kTeacher.uid));
    ASSERT_TRUE(said.contains(lead)) << said.toStdString();
    EXPECT_EQ(said.mid(said.indexOf(QStringLiteral("with:"), said.indexOf(lead)) + 5)
                  .trimmed()
                  .section(u'\r', 0, 0)
                  .trimmed(),
              command)
        << said.toStdString();
    EXPECT_FALSE(QFile::exists(records));

    // The teacher runs the command as printed, in bash and dash; the save tried again lands.
    for (const QString &shell : {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")}) {
        const Ran mended = RunAs(command, kTeacher, 002, shell);
        EXPECT_EQ(mended.status, 0) << mended.output.toStdString();
    }
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(records).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kTeacher.uid);
    EXPECT_EQ(info.st_gid, kClass);
    EXPECT_EQ(info.st_mode & 07777, 0660u);
    const QString again = SaveAs(kAnn, folder, visit);
    EXPECT_TRUE(again.endsWith(QStringLiteral("result:done\n"))) << again.toStdString();
    QFile saved(records);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), visit);
}

} // namespace
} // namespace records_test
