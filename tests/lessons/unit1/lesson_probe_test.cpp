// The lesson probe, run as a reviewer runs it: it reports the choice mode the answer wait used
// and saves the whole lesson window a student sees.
#include "lesson/frm_pr.h"
#include "platform/surface.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A lesson that fills its own answer boxes still reports the mode of its answer wait.
TEST(LessonProbe, ReportsTheWaitsChoiceModeAndSavesTheWholeWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess probe;
    probe.start(QStringLiteral(PEMBERIC_LESSON_PROBE),
                {"--lesson", "The Slope of a Line", "--section", "practice", "--seed", "1", "--png",
                 folder.path()});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QJsonObject out = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    EXPECT_EQ(out.value("choiceMode").toDouble(), 2.0);
    EXPECT_EQ(out.value("boxes").toObject().value("B").toString(), "3");

    const QImage shot(QDir(folder.path()).filePath("wait-000.png"));
    ASSERT_FALSE(shot.isNull());
    FrmPR *window = LoadFrmPR();
    EXPECT_EQ(shot.size(), window->size());
    // Answer box A and Return to Menu are in the picture, not only the panel under them.
    // (Box A of this problem is laid out at 117, 279 to 275, 327 of the window.)
    EXPECT_EQ(shot.pixelColor(240, 300), QColor(128, 255, 255)); // the answer boxes' light cyan
    const QPoint menu = window->cmdNavigate(3)->mapTo(window, QPoint(4, 4));
    EXPECT_EQ(shot.pixelColor(menu), QColor(255, 192, 192));
    UnloadFrmPR();
    shot.save(PEMBERIC_TEST_OUTPUT_DIR "/lesson_probe_practice.png");
}

// The documentation browser asks for topic numbers in input boxes: --inputs answers them, and a
// run without answers ends with an error instead of asking for ever.
TEST(LessonProbe, AnswersTheBrowsersInputBoxesAndStopsWhenItCannot)
{
    QProcess probe;
    probe.start(QStringLiteral(PEMBERIC_LESSON_PROBE),
                {"--lesson", "OurDocumentation", "--section", "concept", "--inputs", "3,16"});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QJsonObject out = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    // The window at the last wait: a page of topic 3 under its title.
    const QJsonArray rows = out.value("window").toArray();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.at(0).toObject().value("row").toInt(), 3);
    EXPECT_TRUE(rows.at(0).toObject().value("text").toString().startsWith(
        QStringLiteral("Displaying transparent images")))
        << rows.at(0).toObject().value("text").toString().toStdString();

    // Too few answers: the menu would ask again and again.
    for (const QStringList &arguments :
         {QStringList{"--lesson", "OurDocumentation", "--section", "concept"},
          QStringList{"--lesson", "OurDocumentation", "--section", "concept", "--inputs", "3"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess stuck;
        stuck.start(QStringLiteral(PEMBERIC_LESSON_PROBE), arguments);
        ASSERT_TRUE(stuck.waitForFinished(60000));
        EXPECT_EQ(stuck.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(stuck.exitCode(), 0);
        EXPECT_TRUE(stuck.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(stuck.readAllStandardError().contains("Enter a number from 0 to 16"));
    }
}

} // namespace
