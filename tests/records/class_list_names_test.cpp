// A class list's file name and the names in it are the teacher's to choose, "%1" included: what
// the list's reading says shows each as it is, never with a later value of the message read into
// it.

#include "records/class_tools/class_list.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace
{

TEST(ClassListNamesTest, NamesHoldingPlaceholdersAreShownAsTheyAre)
{
    const struct {
        const char *name;
        const char *shownList;
        QByteArray list;
        const char *said; // in the problem, a warning or the passwords
    } cases[] = {
        {"a refused line of a list named with %1", "list%1.txt",
         "class 1 60 A\nstudent 1 - Twenty-two %2 letters!\n",
         "list%1.txt, line 2: \"Twenty-two %2 letters!\" is longer than 21 characters"},
        {"two alike names holding %1", "%2.txt",
         "class 1 60 A\nstudent 1 - Ann %1\nstudent 2 - ANN %1\n",
         "warning: %2.txt, line 3: student 2 of class 1 has the same name as student 1, "
         "\"ANN %1\";"},
        {"a class of no students named with %1%2", "list.txt",
         "class 1 60 A\nstudent 1 - B\nclass 2 60 Alg %1%2\n",
         "warning: list.txt, line 3: class 2, \"Alg %1%2\", has no students"},
        {"a password of a name holding %L1", "list.txt", "class 1 60 A\nstudent 1 AB B %L1\n",
         "  class 1, student 1: \"B %L1\" (line 2)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const class_tools::ParsedList parsed =
            class_tools::ParseList(c.list, QString::fromUtf8(c.shownList), 7);
        const QString said = parsed.problem + u'\n' + parsed.warnings.join(u'\n') + u'\n' +
                             parsed.passwords.join(u'\n');
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.toStdString();
    }
}

} // namespace
