// What kind of folder a class tool is pointed at, known by what the folder holds
// (class_tools::KindOfFolder), and what the install says of a network class folder: a folder of
// this account's, looked at in this process.

#include "records/class_tools/class_tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using class_tools::FolderKind;

// Makes the file at `path`: the program (named pemberic) begins as a program does, as the class
// tools know it; any other file is empty.
void PutFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    if (path.endsWith(QStringLiteral("/pemberic")))
        file.write("#!/bin/sh\n");
}

struct KindCase {
    const char *what;
    const char *files;  // the files made in the folder, blank-separated ("Program/" a folder)
    const char *looked; // the folder looked at, under the temporary one
    FolderKind kind;
};

// Each layout the tools meet: the network lists in either spelling, a class folder before its
// first lists (its program folder holds the program), a one-computer class (wherever it lies), a
// network class's program folder, and folders that are none of these.
TEST(FolderKinds, EachFolderIsKnownByWhatItHolds)
{
    const KindCase cases[] = {
        {"an empty folder", "", ".", FolderKind::Other},
        {"the network lists", "classes.dat students.dat", ".", FolderKind::NetworkClass},
        {"the network lists, in capitals", "CLASSES.DAT STUDENTS.DAT", ".",
         FolderKind::NetworkClass},
        {"a class folder before its first lists", "Program/ Program/pemberic", ".",
         FolderKind::NetworkClass},
        {"a program folder without the program", "Program/", ".", FolderKind::Other},
        {"a one-computer class", "pemberic STUDENTS.DAT RECORDS.DAT", ".", FolderKind::OneComputer},
        {"a one-computer class list alone", "STUDENTS.DAT", ".", FolderKind::OneComputer},
        // The program reads every name without regard to case, so STUDENTS.DAT and the network
        // list students.dat are one name: what else the folder holds tells which list it is.
        {"a list of students alone, in small letters", "students.dat", ".",
         FolderKind::OneComputer},
        {"a one-computer class, its files in small letters", "pemberic students.dat records.dat",
         ".", FolderKind::OneComputer},
        {"a one-computer class, its records alone in mixed letters", "pemberic Records.Dat", ".",
         FolderKind::OneComputer},
        {"a list of students beside a class's program folder",
         "STUDENTS.DAT Program/ Program/pemberic", ".", FolderKind::NetworkClass},
        {"a network class's program folder below its list of students",
         "Students.Dat Program/ Program/pemberic", "Program", FolderKind::NetworkProgram},
        {"a one-computer program folder below a folder with a stray list",
         "STUDENTS.DAT Other/ Other/pemberic", "Other", FolderKind::OneComputer},
        {"a network class's program folder", "classes.dat Program/ Program/pemberic", "Program",
         FolderKind::NetworkProgram},
        {"a network class's program folder, its lists in capitals",
         "CLASSES.DAT Program/ Program/pemberic", "Program", FolderKind::NetworkProgram},
        // A folder that holds a one-computer class's files is that class's, whatever lies above.
        {"a one-computer class below network lists",
         "classes.dat Program/ Program/pemberic Program/STUDENTS.DAT Program/RECORDS.DAT",
         "Program", FolderKind::OneComputer},
        {"a one-computer class's records alone below network lists",
         "classes.dat Program/ Program/pemberic Program/RECORDS.DAT", "Program",
         FolderKind::OneComputer},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString &name : QString::fromLatin1(c.files).split(u' ', Qt::SkipEmptyParts)) {
            if (name.endsWith(u'/'))
                ASSERT_TRUE(QDir(dir.path()).mkpath(name));
            else
                PutFile(dir.filePath(name));
        }
        const int folder = ::open(QFile::encodeName(dir.filePath(QLatin1String(c.looked))),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        EXPECT_EQ(int(class_tools::KindOfFolder(folder)), int(c.kind));
        ::close(folder);
    }
}

// The install refuses a network class folder, whichever spelling its lists have and before it
// has any, naming the class's program folder to install into; an empty folder it takes.
TEST(FolderKinds, TheInstallRefusesANetworkClassFolderBeforeAndAfterItsLists)
{
    for (const char *files : {"classes.dat", "CLASSES.DAT", "Program/pemberic", ""}) {
        SCOPED_TRACE(files);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        if (*files) {
            ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Program")));
            PutFile(dir.filePath(QLatin1String(files)));
        }
        const QString said = class_tools::WrongFolder(class_tools::FolderUse::Program, dir.path());
        if (!*files) {
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
            continue;
        }
        EXPECT_TRUE(said.contains(QStringLiteral("is a network class folder")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("install")) &&
                    said.contains(QDir(dir.path()).filePath(QStringLiteral("Program"))))
            << said.toStdString();
    }
}

} // namespace
