// The command by which a student lets the teacher read a file of the student's in the class
// folder: printed by the teacher's mend, pasted by the student. The teacher owns the sticky class
// folder and may rename in it, so between the mend and the paste the name may be made to lead to
// another file of the student's: pasted then, in bash or dash, it changes nothing else.

#include "as_account.h"
#include "class_tool_commands.h"
#include "given_commands.h"
#include "owned_files.h"
#include "support/test_paths.h"

#include "platform/message_words.h"
#include "platform/recordfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace records_test
{
namespace
{

constexpr gid_t kClass = 63870;
const Account kTeacher{63871, 63871, {63871, kClass}};
const Account kStudent{63872, 63872, {63872, kClass}};
const QByteArray kRecord = "K612010102050254005003004";
const QStringList kShells = {QStringLiteral("/bin/bash"), QStringLiteral("/bin/dash")};

struct stat Info(const QString &path)
{
    struct stat info = {};
    (void)::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

class OpenToClassTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as the teacher's and a student's accounts needs root";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        MakeFolder(home(), kStudent.uid, kStudent.gid, 0755);
        PutFile(secret(), "the student's own", kStudent.uid, kStudent.gid, 0600);
    }

    QString home() const { return base_.filePath(QStringLiteral("student")); }
    QString secret() const { return home() + QStringLiteral("/private.txt"); }
    static QString tool() { return pf::test::BinaryDir(u"/../pemberic-class"); }

    // A class folder of the teacher's (the docs' 3770), holding a RECORDS.DAT of the student's
    // that only the student may read; the teacher's mend puts it aside. The mend's words.
    QString classWithUnreadRecords(const QString &name)
    {
        const QString folder = base_.filePath(name);
        MakeFolder(folder, kTeacher.uid, kClass, 02750);
        PutFile(folder + QStringLiteral("/RECORDS.DAT"), kRecord, kStudent.uid, kStudent.gid, 0600);
        const Ran mend = RunAs(
            QStringLiteral("%1 mend-records %2").arg(pf::ShellWord(tool()), pf::ShellWord(folder)),
            kTeacher);
        EXPECT_EQ(mend.status, 0) << mend.output.toStdString();
        return mend.output;
    }

    static QString Given(const QString &said, const QString &part)
    {
        for (const QString &command : GivenCommands(said))
            if (command.contains(part))
                return command;
        return QString();
    }

    // The one file the mend put aside in `folder`.
    static QString Aside(const QString &folder)
    {
        const QStringList aside =
            QDir(folder).entryList({QStringLiteral("RECORDS.DAT.*")}, QDir::Files | QDir::System);
        return aside.size() == 1 ? folder + u'/' + aside.front() : QString();
    }

    QTemporaryDir base_;
};

// Pasted as printed, in either shell, the student's command opens the file to the class folder's
// group for reading alone, and the teacher's take-in then brings its record in.
TEST_F(OpenToClassTest, PastedAsPrintedTheTeachersTakeInBringsTheRecordsIn)
{
    for (const QString &shell : kShells) {
        SCOPED_TRACE(shell.toStdString());
        const QString folder = base_.filePath(QFileInfo(shell).fileName());
        const QString said = classWithUnreadRecords(QFileInfo(shell).fileName());
        const QString open = Given(said, QStringLiteral(" open-to-class "));
        const QString takeIn = Given(said, QStringLiteral("--take-in"));
        ASSERT_FALSE(open.isEmpty()) << said.toStdString();
        ASSERT_FALSE(takeIn.isEmpty()) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("chmod"))) << said.toStdString();
        const QString aside = Aside(folder);
        ASSERT_FALSE(aside.isEmpty());

        const Ran pasted = RunAs(InOwnHome(open, kStudent), kStudent, 022, shell);
        EXPECT_EQ(pasted.status, 0) << open.toStdString() << ": " << pasted.output.toStdString();
        const struct stat opened = Info(aside);
        EXPECT_EQ(opened.st_mode & 07777, 0640u);
        EXPECT_EQ(opened.st_gid, kClass);
        EXPECT_EQ(opened.st_uid, kStudent.uid);

        const Ran took = RunAs(takeIn, kTeacher, 022, shell);
        EXPECT_EQ(took.status, 0) << took.output.toStdString();
        QFile records(folder + QStringLiteral("/RECORDS.DAT"));
        ASSERT_TRUE(records.open(QIODevice::ReadOnly));
        EXPECT_TRUE(records.readAll().contains(kRecord));
    }
}

// Whatever the folder's owner puts at the name before the paste (a link to the student's private
// file, a second name of it, a file of its own, a folder), the paste is refused, in words, and the
// student's private file keeps its mode and group: the command acts on no name, only on the
// student's own file of one name that it opened there without following a link.
TEST_F(OpenToClassTest, WhatTheFolderOwnerPutsAtTheNameIsNeverChanged)
{
    const QByteArray secretPath = QFile::encodeName(secret());
    const struct {
        const char *what;
        std::function<bool(const QByteArray &name)> put; // as the teacher, but where noted
        bool asRoot;
        const char *refusal;
    } cases[] = {
        {"a link to the student's private file",
         [&](const QByteArray &name) {
             return ::symlink(secretPath.constData(), name.constData()) == 0;
         },
         false, "a link is never followed"},
        // Root stands in for whoever may give the file a second name there.
        {"a second name of the student's private file",
         [&](const QByteArray &name) {
             return ::link(secretPath.constData(), name.constData()) == 0;
         },
         true, "its other name may be another file of this account's"},
        {"a file of the teacher's own",
         [&](const QByteArray &name) {
             const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
             return fd >= 0 && ::close(fd) == 0;
         },
         false, "only a file's owner opens it"},
        {"a folder", [&](const QByteArray &name) { return ::mkdir(name.constData(), 0700) == 0; },
         false, "no regular file"},
    };
    int n = 0;
    for (const auto &c : cases) {
        for (const QString &shell : kShells) {
            SCOPED_TRACE(std::string(c.what) + " in " + shell.toStdString());
            const QString name = QStringLiteral("class%1").arg(++n);
            const QString said = classWithUnreadRecords(name);
            const QString open = Given(said, QStringLiteral(" open-to-class "));
            ASSERT_FALSE(open.isEmpty()) << said.toStdString();
            const QByteArray aside = QFile::encodeName(Aside(base_.filePath(name)));
            ASSERT_FALSE(aside.isEmpty());
            // The folder's owner moves the student's file off the name and puts its own thing
            // there.
            const QByteArray moved = aside + ".moved";
            ASSERT_TRUE(
                RunInChild([&] { return ::rename(aside.constData(), moved.constData()) == 0; },
                           kTeacher)
                    .output.endsWith("result:done\n"));
            ASSERT_TRUE(c.asRoot ? c.put(aside)
                                 : RunInChild([&] { return c.put(aside); }, kTeacher)
                                       .output.endsWith("result:done\n"));
            const struct stat before = Info(secret());
            const struct stat there = Info(QFile::decodeName(aside));

            const Ran pasted = RunAs(InOwnHome(open, kStudent), kStudent, 022, shell);
            EXPECT_EQ(pasted.status, 1) << pasted.output.toStdString();
            EXPECT_TRUE(pasted.output.contains(QLatin1String(c.refusal)))
                << pasted.output.toStdString();
            EXPECT_TRUE(pasted.output.contains(QStringLiteral("Nothing was changed")))
                << pasted.output.toStdString();
            const struct stat after = Info(secret());
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_gid, kStudent.gid);
            EXPECT_EQ(after.st_mode & 07777, 0600u);
            EXPECT_EQ(Info(QFile::decodeName(aside)).st_mode, there.st_mode);
            EXPECT_EQ(Info(QFile::decodeName(aside)).st_gid, there.st_gid);
            if (c.asRoot)
                ASSERT_EQ(::unlink(aside.constData()), 0);
        }
    }
}

// A class folder of the teacher's as a network class folder now is (2750), holding `files`
// (name, bytes, mode) of the student's, made before the folder was closed, as an older class
// would hold them; the teacher's mend, which puts the RECORDS.DAT among them aside, and its words.
struct StudentsFile {
    QString name;
    QByteArray bytes;
    mode_t mode;
    gid_t gid = kStudent.gid;
};

class OpenToClassInAClosedFolderTest : public OpenToClassTest
{
  protected:
    QString closedClassWith(const QString &name, const std::vector<StudentsFile> &files)
    {
        const QString folder = base_.filePath(name);
        MakeFolder(folder, 0, 0, 0755);
        for (const StudentsFile &file : files)
            PutFile(folder + u'/' + file.name, file.bytes, kStudent.uid, file.gid, file.mode);
        const QByteArray native = QFile::encodeName(folder);
        EXPECT_EQ(::chown(native.constData(), kTeacher.uid, kClass), 0);
        EXPECT_EQ(::chmod(native.constData(), 02750), 0);
        const Ran mend = RunAs(
            QStringLiteral("%1 mend-records %2").arg(pf::ShellWord(tool()), pf::ShellWord(folder)),
            kTeacher);
        EXPECT_EQ(mend.status, 0) << mend.output.toStdString();
        return mend.output;
    }
};

// Before the student pastes the printed open-to-class, the folder's owner renames the name it
// prints away and another file of the student's in the class folder to it: a diary, records
// with a private line after them or a torn end, a script, a file longer than any class file.
// Pasted in bash or dash, the command opens none of them to the class: it says why, and the file
// keeps its inode, bytes, owner, group and mode. A file of records alone is opened, for the
// class group to read, as its words say.
TEST_F(OpenToClassInAClosedFolderTest, AFileAtThePrintedNameIsOpenedOnlyWhereItHoldsRecordsAlone)
{
    const QByteArray records = kRecord + "K612010103050254005003004";
    const struct {
        const char *what;
        QByteArray bytes;
        qint64 length; // made this long, sparse, past its bytes; 0: its bytes alone
        const char *why;
    } cases[] = {
        {"a diary", "Dear diary, my password is hunter2.\n", 0, "no record the program writes"},
        {"records and a private line", records + "my password is hunter2 and more\n", 0,
         "entry 3 (bytes 51 to 75)"},
        {"records with a torn end", records + "secret", 0, "ends in 6 bytes"},
        {"a script", "#!/bin/sh\necho this is a script of my own\n", 0, "a program"},
        {"a file longer than any class file", records, pf::kMaxRecordFileBytes + 1,
         "longer than any class file"},
        {"records alone", records, 0, nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        for (const QString &shell : kShells) {
            SCOPED_TRACE(std::string(c.what) + " in " + shell.toStdString());
            const QString name = QStringLiteral("closed%1").arg(++n);
            const QString folder = base_.filePath(name);
            const QString said =
                closedClassWith(name, {{QStringLiteral("RECORDS.DAT"), kRecord, 0600},
                                       {QStringLiteral("diary.txt"), c.bytes, 0600}});
            const QString diary = folder + QStringLiteral("/diary.txt");
            if (c.length > 0)
                ASSERT_EQ(::truncate(QFile::encodeName(diary).constData(), c.length), 0);
            const QString aside = Aside(folder);
            ASSERT_FALSE(aside.isEmpty()) << said.toStdString();
            // The mend's words name the diary too, which it could not read: the command is the
            // one for the file aside.
            const QString open =
                Given(said, QStringLiteral(" open-to-class ") + pf::ShellWord(folder) + u' ' +
                                pf::ShellWord(QFileInfo(aside).fileName()));
            ASSERT_FALSE(open.isEmpty()) << said.toStdString();
            // The folder's owner swaps the student's diary in at the printed name.
            ASSERT_TRUE(RunInChild(
                            [&] {
                                return ::rename(QFile::encodeName(aside).constData(),
                                                QFile::encodeName(aside + ".moved").constData()) ==
                                           0 &&
                                       ::rename(QFile::encodeName(diary).constData(),
                                                QFile::encodeName(aside).constData()) == 0;
                            },
                            kTeacher)
                            .output.endsWith("result:done\n"));
            const Kept before = KeptAt(aside);
            const struct stat was = Info(aside);

            const Ran pasted = RunAs(InOwnHome(open, kStudent), kStudent, 022, shell);
            const struct stat is = Info(aside);
            EXPECT_EQ(KeptAt(aside), before);
            EXPECT_EQ(is.st_uid, kStudent.uid);
            if (c.why) {
                EXPECT_EQ(pasted.status, 1) << pasted.output.toStdString();
                EXPECT_TRUE(pasted.output.contains(QLatin1String(c.why)))
                    << pasted.output.toStdString();
                EXPECT_TRUE(pasted.output.contains(QStringLiteral("Nothing was changed")))
                    << pasted.output.toStdString();
                EXPECT_EQ(is.st_mode, was.st_mode);
                EXPECT_EQ(is.st_gid, kStudent.gid);
            } else {
                EXPECT_EQ(pasted.status, 0) << pasted.output.toStdString();
                EXPECT_EQ(is.st_mode & 07777, 0640u);
                EXPECT_EQ(is.st_gid, kClass);
                EXPECT_TRUE(pasted.output.contains(
                    QStringLiteral("may now be read by everyone in the class folder's group")))
                    << pasted.output.toStdString();
            }
        }
    }
}

// A student's file of records that the teacher may not read for another reason than 0600 (the
// group may write it but not read it, it is of the student's own group, it has a set-id bit or
// may be run): opened to the class, it keeps only its owner's bits, with read for its owner and
// the class group, nothing else (no group write, no set-id bit), and the teacher's take-in then
// brings its records in; pasted in bash and dash, the same file with the same bytes.
TEST_F(OpenToClassInAClosedFolderTest, OpenedToTheClassAFileKeepsOnlyItsOwnersBitsAndRead)
{
    const struct {
        mode_t mode;
        gid_t gid;
        mode_t opened;
    } cases[] = {
        {0620, kClass, 0640},        {0660, kStudent.gid, 0640}, {04600, kStudent.gid, 0640},
        {02600, kStudent.gid, 0640}, {0700, kStudent.gid, 0740},
    };
    int n = 0;
    for (const auto &c : cases) {
        for (const QString &shell : kShells) {
            SCOPED_TRACE(QString::number(c.mode, 8).toStdString() + " in " + shell.toStdString());
            const QString name = QStringLiteral("modes%1").arg(++n);
            const QString folder = base_.filePath(name);
            const QString said =
                closedClassWith(name, {{QStringLiteral("RECORDS.DAT"), kRecord, c.mode, c.gid}});
            const QString open = Given(said, QStringLiteral(" open-to-class "));
            const QString takeIn = Given(said, QStringLiteral("--take-in"));
            ASSERT_FALSE(open.isEmpty()) << said.toStdString();
            ASSERT_FALSE(takeIn.isEmpty()) << said.toStdString();
            const QString aside = Aside(folder);
            ASSERT_FALSE(aside.isEmpty()) << said.toStdString();
            const Kept before = KeptAt(aside);

            const Ran pasted = RunAs(InOwnHome(open, kStudent), kStudent, 022, shell);
            EXPECT_EQ(pasted.status, 0)
                << open.toStdString() << ": " << pasted.output.toStdString();
            const struct stat opened = Info(aside);
            EXPECT_EQ(opened.st_mode & 07777, c.opened);
            EXPECT_EQ(opened.st_gid, kClass);
            EXPECT_EQ(opened.st_uid, kStudent.uid);
            EXPECT_EQ(KeptAt(aside), before);

            const Ran took = RunAs(takeIn, kTeacher, 022, shell);
            EXPECT_EQ(took.status, 0) << took.output.toStdString();
            QFile records(folder + QStringLiteral("/RECORDS.DAT"));
            ASSERT_TRUE(records.open(QIODevice::ReadOnly));
            EXPECT_TRUE(records.readAll().contains(kRecord));
        }
    }
}

// Given no one name, or a name in a folder with nothing there, the tool changes nothing.
TEST_F(OpenToClassTest, ANameThatIsNoOneNameInTheFolderIsRefused)
{
    const QString folder = base_.filePath(QStringLiteral("class"));
    MakeFolder(folder, kTeacher.uid, kClass, 02750);
    const struct {
        QString name;
        int status;
        const char *why;
    } cases[] = {
        {QStringLiteral("../student/private.txt"), 1, "NAME is one name in the folder"},
        {QStringLiteral(".."), 1, "NAME is one name in the folder"},
        {QString(), 1, "NAME is one name in the folder"},
        {QStringLiteral("missing"), 1, "it could not be opened"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const Ran ran =
            RunAs(QStringLiteral("%1 open-to-class %2 %3")
                      .arg(pf::ShellWord(tool()), pf::ShellWord(folder), pf::ShellWord(c.name)),
                  kStudent);
        EXPECT_EQ(ran.status, c.status) << ran.output.toStdString();
        EXPECT_TRUE(ran.output.contains(QLatin1String(c.why))) << ran.output.toStdString();
        EXPECT_EQ(Info(secret()).st_mode & 07777, 0600u);
        EXPECT_EQ(Info(secret()).st_gid, kStudent.gid);
    }
}

} // namespace
} // namespace records_test
