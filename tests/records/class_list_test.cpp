// The teacher's plain class list read into the network lists' records (class_tools::ParseList),
// on its own: what is refused, with which line, and what is written.

#include "records/class_tools/class_list.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace
{

using class_tools::ParseList;

const QString kList = QStringLiteral("list.txt");

// A list that is refused names its line and why; nothing of it is written.
TEST(ClassListTest, WhatIsRefusedNamesTheLine)
{
    const struct {
        const char *name;
        QByteArray list;
        const char *problem; // the whole message begins with it
    } cases[] = {
        {"a line over the bound", "class 1 60 A\n" + QByteArray(1001, 'x') + "\n",
         "list.txt, line 2: the line is 1001 bytes long"},
        {"a NUL byte", QByteArray("class 1 60 A\nstudent 1 - B\0n\n", 27),
         "list.txt, line 2: the line holds a NUL byte"},
        {"Windows-1252 text",
         "class 1 60 Alg\xe8"
         "bre\nstudent 1 - B\n",
         "list.txt, line 1: the list is not UTF-8 text"},
        {"a tab in a name", "class 1 60 A\nstudent 1 - Ann\tLee\n",
         "list.txt, line 2: \"Ann\\tLee\" holds a control character"},
        {"an escape in a name", "class 1 60 A\nstudent 1 - Ann\x1b[2JLee\n",
         "list.txt, line 2: \"Ann\\x1b[2JLee\" holds a control character"},
        {"CR-only line ends", "class 1 60 A\rstudent 1 - B\r",
         "list.txt, line 1: \"A\\rstudent 1 - B\" holds a carriage return"},
        {"a name too long", "class 1 60 A\nstudent 1 - Twenty-two characters!\n",
         "list.txt, line 2: \"Twenty-two characters!\" is longer than 21 characters"},
        {"a class name too long", "class 1 60 Twenty-six characters, oh no\n",
         "list.txt, line 1: \"Twenty-six characters, oh no\" is longer than 25 characters"},
        {"a name the files cannot store", "class 1 60 A\nstudent 1 - \xe6\x97\xa5\n",
         "list.txt, line 2: \"\xe6\x97\xa5\" holds a character the files cannot store"},
        {"class 99", "class 99 60 A\nstudent 1 - B\n",
         "list.txt, line 1: a class number is 1 to 98"},
        {"class 0", "class 0 60 A\n", "list.txt, line 1: a class number is 1 to 98"},
        {"a signed number", "class +1 60 A\n", "list.txt, line 1: a class number is 1 to 98"},
        {"percent 101", "class 1 101 A\n", "list.txt, line 1: a passing percent is 1 to 100"},
        {"student 100", "class 1 60 A\nstudent 100 - B\n",
         "list.txt, line 2: a student number is 1 to 99"},
        {"a student before any class", "student 1 - B\n",
         "list.txt, line 1: a student comes before any class"},
        {"a password too long", "class 1 60 A\nstudent 1 SEVENXX B\n",
         "list.txt, line 2: a password is 1 to 6 letters"},
        {"a class twice", "class 1 60 A\nstudent 1 - B\nclass 1 70 C\n",
         "list.txt, line 3: class 1 is listed twice"},
        {"a student twice in a class", "class 1 60 A\nstudent 1 - B\nstudent 1 - C\n",
         "list.txt, line 3: student 1 is listed twice in class 1"},
        {"another entry", "klass 1 60 A\n",
         "list.txt, line 1: an entry begins with \"class\" or \"student\""},
        {"no class at all", "# nothing\n\n", "list.txt lists no class."},
        {"classes but no student", "class 1 60 A\nclass 2 60 B\n",
         "list.txt lists classes but no student"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const class_tools::ParsedList parsed = ParseList(c.list, kList, 7);
        EXPECT_TRUE(parsed.problem.startsWith(QString::fromUtf8(c.problem)))
            << parsed.problem.toStdString();
    }
}

// What is written: the records in the files' layout, the code page for names outside ASCII, a
// byte-order mark and CR LF line ends read as plain lines, blank and # lines skipped; a missing
// "-" makes the name's first word a password, and is said; the same student number in two classes
// is two students; two alike names in a class, and a class without students, are warnings.
TEST(ClassListTest, WhatIsWrittenAndWhatIsSaid)
{
    const QByteArray list = "\xef\xbb\xbf# the list\r\n"
                            "\r\n"
                            "class 12 80 Alg\xc3\xa8"
                            "bre\r\n"
                            "student 1 - Ann Lee\r\n"
                            "student 2 ben42 Ben Ray\r\n"
                            "student 3 Ann Lee\r\n"
                            "   # an indented comment\r\n"
                            "class 7 60 Empty\r\n"
                            "class 8 60 B\r\n"
                            "student 1 - Ann Lee\r\n";
    const class_tools::ParsedList parsed = ParseList(list, kList, 7);
    ASSERT_TRUE(parsed.problem.isEmpty()) << parsed.problem.toStdString();
    EXPECT_EQ(parsed.classCount, 3);
    EXPECT_EQ(parsed.studentCount, 4);
    EXPECT_EQ(parsed.classes, "Alg\xe8"
                              "bre                    80 12"
                              "Empty                      60 07"
                              "B                          60 08");
    EXPECT_EQ(parsed.students.left(62), "Ann Lee              1 12      "
                                        "Ben Ray              2 12ILU;9 ");
    // "student 3 Ann Lee": the password ANN (codes raised by 7), the name Lee.
    EXPECT_EQ(parsed.students.mid(62, 31), "Lee                  3 12HUU   ");
    ASSERT_EQ(parsed.passwords.size(), 2);
    EXPECT_TRUE(
        parsed.passwords[1].contains(QStringLiteral("class 12, student 3: \"Lee\" (line 6)")))
        << parsed.passwords[1].toStdString();
    ASSERT_EQ(parsed.warnings.size(), 1);
    EXPECT_TRUE(parsed.warnings[0].contains(QStringLiteral("class 7, \"Empty\", has no students")))
        << parsed.warnings[0].toStdString();

    const class_tools::ParsedList alike =
        ParseList("class 1 60 A\nstudent 1 - Ann\nstudent 2 - ANN\n", kList, 7);
    ASSERT_EQ(alike.warnings.size(), 1);
    EXPECT_TRUE(alike.warnings[0].contains(QStringLiteral("has the same name as student 1")))
        << alike.warnings[0].toStdString();
}

} // namespace
