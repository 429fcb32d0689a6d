// The bounds of what a message shows of a path and of a command.

#include "platform/dialogs.h"
#include "platform/message_words.h"
#include "support/scripted_questions.h"

#include <gtest/gtest.h>

namespace
{

QString Long(int length, QChar fill = u'a')
{
    return QStringLiteral("/srv/") + QString(length - 10, fill) + QStringLiteral("/file");
}

TEST(ShownPath, KeepsAShortPathAndCutsALongOneKeepingItsStartAndEnd)
{
    const QString exact = Long(pf::kLongestShownPath);
    EXPECT_EQ(pf::ShownPath(exact), exact);
    EXPECT_EQ(pf::ShownPath(QString()), QString());
    for (const int length : {pf::kLongestShownPath + 1, 4096, 100000}) {
        SCOPED_TRACE(length);
        const QString cut = pf::ShownPath(Long(length));
        EXPECT_LE(cut.size(), pf::kLongestShownPath);
        EXPECT_TRUE(cut.startsWith(QStringLiteral("/srv/aaa")));
        EXPECT_TRUE(
            cut.contains(QStringLiteral("aaa/file (cut: a path of %1 characters)").arg(length)))
            << cut.toStdString();
        EXPECT_TRUE(cut.contains(QChar(0x2026)));
    }
}

TEST(ShownCommand, PrintsACommandWholeOrNotAtAll)
{
    const QString fits = QStringLiteral("chmod 640 ") + Long(pf::kLongestShownPath);
    EXPECT_EQ(pf::ShownCommand(fits), fits);
    const QString tooLong = QStringLiteral("chmod 640 ") + Long(pf::kLongestShownPath + 1);
    const QString shown = pf::ShownCommand(tooLong);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("(the command cannot be shown whole")));
    EXPECT_FALSE(shown.contains(QStringLiteral("chmod")));
    // Words with blanks between them, each short, that make a command longer than a page.
    QString words = QStringLiteral("mv -n -T '");
    for (int i = 0; i < 2000; ++i)
        words += QStringLiteral("dir ");
    words += u'\'';
    EXPECT_TRUE(pf::ShownCommand(words).startsWith(QStringLiteral("(the command cannot")));
}

// Every message the program shows passes through the bound: a long path in its text is cut,
// a command line that names one is replaced by the note, and the rest stays word for word.
TEST(BoundedMessage, CutsLongPathsInTextAndWithholdsCommandsThatNameThem)
{
    const QString path = Long(100000);
    const QString message = QStringLiteral("The file ") + path +
                            QStringLiteral(" cannot be read.\r\n\r\nIts owner runs:\r\n\r\n"
                                           "    chmod 640 ") +
                            path + QStringLiteral("\r\n\r\nThen log in again.");
    const QString bounded = pf::BoundedMessage(message);
    EXPECT_LT(bounded.size(), 1000);
    EXPECT_TRUE(bounded.startsWith(QStringLiteral("The file /srv/aaa")));
    EXPECT_TRUE(bounded.contains(QStringLiteral("aaa/file (cut: a path of 100000 characters) "
                                                "cannot be read.\r\n\r\nIts owner runs:\r\n\r\n"
                                                "    (the command cannot be shown whole")))
        << bounded.toStdString();
    EXPECT_TRUE(bounded.endsWith(QStringLiteral("\r\n\r\nThen log in again.")));
    EXPECT_FALSE(bounded.contains(QStringLiteral("chmod")));
    const QString plain = QStringLiteral("Nothing long here.\r\n\r\n    chmod 640 /srv/a");
    EXPECT_EQ(pf::BoundedMessage(plain), plain);
    EXPECT_EQ(pf::BoundedMessage(bounded), bounded);

    pf::test::ScriptedQuestions questions;
    questions.expectMessage(QStringLiteral("(cut: a path of 100000 characters)"));
    pf::MsgBox(message);
    EXPECT_EQ(questions.unanswered(), 0);
}

} // namespace
