// The lesson probe, run as a reviewer runs it: it reports the choice mode the answer wait used
// and saves the whole lesson window a student sees; it shows a practice problem's explanation,
// picks menu entries, and ends a pass that goes round in a circle.
#include "lesson/frm_pr.h"
#include "platform/surface.h"
#include "resources/catalogue.h"
#include "support/hang_limit.h"
#include "support/test_paths.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace
{

// A finished run of the probe: its exit code, standard output and standard error.
struct ProbeRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

ProbeRun RunProbe(const QStringList &arguments)
{
    QProcess probe;
    probe.start(pf::test::LessonProbe(), arguments);
    ProbeRun run;
    if (!probe.waitForFinished(pf::test::kHangLimitMs) ||
        probe.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "the probe did not end: " << arguments.join(' ').toStdString();
        probe.kill();
        probe.waitForFinished();
        return run;
    }
    run.exitCode = probe.exitCode();
    run.out = probe.readAllStandardOutput();
    run.err = probe.readAllStandardError();
    return run;
}

// The text of the window's last row.
QString LastRow(const QJsonObject &out)
{
    const QJsonArray rows = out.value("window").toArray();
    return rows.isEmpty() ? QString() : rows.last().toObject().value("text").toString();
}

// A lesson that fills its own answer boxes still reports the mode of its answer wait.
TEST(LessonProbe, ReportsTheWaitsChoiceModeAndSavesTheWholeWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess probe;
    probe.start(pf::test::LessonProbe(), {"--lesson", "The Slope of a Line", "--section",
                                          "practice", "--seed", "1", "--png", folder.path()});
    ASSERT_TRUE(probe.waitForFinished(pf::test::kHangLimitMs));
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
    shot.save(pf::test::OutputDir(u"/lesson_probe_practice.png"));
}

// The documentation browser asks for topic numbers in input boxes: --inputs answers them, and a
// run without answers ends with an error instead of asking for ever.
TEST(LessonProbe, AnswersTheBrowsersInputBoxesAndStopsWhenItCannot)
{
    QProcess probe;
    probe.start(pf::test::LessonProbe(),
                {"--lesson", "OurDocumentation", "--section", "concept", "--inputs", "3,16"});
    ASSERT_TRUE(probe.waitForFinished(pf::test::kHangLimitMs));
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
        stuck.start(pf::test::LessonProbe(), arguments);
        ASSERT_TRUE(stuck.waitForFinished(pf::test::kHangLimitMs));
        EXPECT_EQ(stuck.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(stuck.exitCode(), 0);
        EXPECT_TRUE(stuck.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(stuck.readAllStandardError().contains("Enter a number from 0 to 16"));
    }
}

// --explain answers the feedback dialog with See Explanation: the window is the explanation's last
// wait, with the two explanation boxes' text beside it; the answer fields stay those of the
// answer.
TEST(LessonProbe, ExplainShowsTheExplanationsLastWait)
{
    const ProbeRun own = RunProbe(
        {"--lesson", "Template Test Lesson", "--section", "practice", "--seed", "3", "--explain"});
    ASSERT_EQ(own.exitCode, 0) << own.err.toStdString();
    const QJsonObject out = own.json();
    EXPECT_EQ(out.value("problemMode").toDouble(), 3.0);
    EXPECT_EQ(out.value("chosen").toString(), "A");
    const QString correct = out.value("correct").toString();
    const QString sum = out.value("boxes").toObject().value(correct).toString();
    ASSERT_FALSE(sum.isEmpty());
    // The test lesson's explanation ends on the sum; it has no explanation boxes.
    EXPECT_TRUE(LastRow(out).endsWith(QStringLiteral(" = ") + sum)) << LastRow(out).toStdString();
    EXPECT_TRUE(out.value("wiper1").isNull());
    EXPECT_TRUE(out.value("wiper2").isNull());

    // A lesson that explains in both boxes and moves its answer into place: the last row reads
    // the moved answer where it stands.
    const ProbeRun lesson = RunProbe({"--lesson", "Integration of Monomials II", "--section",
                                      "practice", "--seed", "7", "--explain"});
    ASSERT_EQ(lesson.exitCode, 0) << lesson.err.toStdString();
    const QJsonObject explained = lesson.json();
    EXPECT_EQ(explained.value("wiper1").toString(), "This is our final answer.");
    EXPECT_TRUE(explained.value("wiper2").toString().startsWith("Integral of a·f(x)"));
    EXPECT_TRUE(LastRow(explained).endsWith("x^(4))/(4) + C")) << LastRow(explained).toStdString();

    const ProbeRun example = RunProbe(
        {"--lesson", "Template Test Lesson", "--section", "examples", "--seed", "3", "--explain"});
    EXPECT_EQ(example.exitCode, 2);
    EXPECT_TRUE(example.err.contains("--explain goes with --section practice"));
}

// A documentation topic without a last page shows the same screen at every CONTINUE: the probe
// ends after eleven of them instead of clicking on for ever.
TEST(LessonProbe, EndsWhenTheScreenStaysTheSame)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ProbeRun run = RunProbe({"--lesson", "OurDocumentation", "--section", "concept",
                                   "--inputs", "11,16", "--png", folder.path()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("wait 10 shows the same screen as the 10 waits before it"))
        << run.err.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList({"*.png"}).size(), 11);
}

// The menu of proofs has no CONTINUE: --picks chooses its entries, each proof runs and the menu
// comes back after it, and the last entry leaves. Without a pick left the probe says so.
TEST(LessonProbe, PicksRunEveryProofOfTheMenu)
{
    const QString title = QStringLiteral("Derivative of Trig Functions:Proofs");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ProbeRun run = RunProbe({"--lesson", title, "--section", "concept", "--picks",
                                   "1,2,3,4,5,6,7", "--png", folder.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The menu is the first wait and comes back after each of the six proofs, unchanged; the
    // first screens of the proofs all differ.
    const QDir dir(folder.path());
    const QStringList shots = dir.entryList({"*.png"}, QDir::Files, QDir::Name);
    ASSERT_GT(shots.size(), 7 * 2);
    const QImage menu(dir.filePath(shots.first()));
    QList<int> menus;
    for (int i = 0; i < shots.size(); ++i)
        if (QImage(dir.filePath(shots[i])) == menu)
            menus << i;
    ASSERT_EQ(menus.size(), 7);
    EXPECT_EQ(menus.last(), shots.size() - 1);
    QSet<QByteArray> firstScreens;
    for (int k = 0; k < 6; ++k) {
        EXPECT_GT(menus[k + 1] - menus[k], 2) << "proof " << k + 1 << " ran a few waits";
        QImage first(dir.filePath(shots[menus[k] + 1]));
        firstScreens.insert(
            QByteArray(reinterpret_cast<const char *>(first.constBits()), first.sizeInBytes()));
    }
    EXPECT_EQ(firstScreens.size(), 6);

    for (const QString &picks : {QStringLiteral("1"), QStringLiteral("9")}) {
        SCOPED_TRACE(picks.toStdString());
        const ProbeRun stuck =
            RunProbe({"--lesson", title, "--section", "concept", "--picks", picks});
        EXPECT_EQ(stuck.exitCode, 3);
        EXPECT_TRUE(stuck.out.isEmpty());
        EXPECT_TRUE(stuck.err.contains(
            picks == "1" ? "waits for a pick; give its entries with --picks" : "has no entry 9"))
            << stuck.err.toStdString();
    }
}

// Every unit has a "Unit Test": the title alone names none of them, and --unit names one. The
// unit's test runs as the student takes it, problem by problem to its results, with the ink
// checked at every wait; its problems' seeds come from the clock, which --seed sets.
TEST(LessonProbe, RunsTheUnitTestOfTheUnitNamed)
{
    const ProbeRun ambiguous = RunProbe({"--lesson", "Unit Test", "--section", "test"});
    EXPECT_EQ(ambiguous.exitCode, 2);
    EXPECT_TRUE(ambiguous.out.isEmpty());
    EXPECT_TRUE(ambiguous.err.contains(
        "\"Unit Test\" is an entry of units 1, 2, 3, 4, 5, 6, 7; name one with --unit"))
        << ambiguous.err.toStdString();

    SetPackageData();
    std::set<QString> unitLessons;
    for (int lesson = 1; lesson <= gNumLessons(1); ++lesson)
        if (gNotInChapterTest(1, lesson) != 1 && gLessonFullTitle(1, lesson) != "Unit Test")
            unitLessons.insert(gLessonFullTitle(1, lesson));
    const auto problemsOf = [](const ProbeRun &run) {
        std::vector<std::pair<QString, int>> problems;
        for (const QJsonValue &p : run.json().value("problems").toArray())
            problems.emplace_back(p.toObject().value("lesson").toString(),
                                  p.toObject().value("seed").toInt());
        return problems;
    };
    const auto unitTest = [](const char *seed) {
        return RunProbe({"--unit", "1", "--lesson", "Unit Test", "--section", "test", "--seed",
                         seed, "--check-ink"});
    };

    const ProbeRun run = unitTest("13");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject out = run.json();
    EXPECT_EQ(out.value("unit").toInt(), 1);
    EXPECT_EQ(out.value("problemMode").toDouble(), 10.0);
    // The fewest problems: two of every lesson of the unit, each answered A and scored.
    const QJsonArray problems = out.value("problems").toArray();
    EXPECT_EQ(problems.size(), static_cast<qsizetype>(2 * unitLessons.size()));
    std::set<QString> asked;
    for (const QJsonValue &p : problems) {
        const QJsonObject problem = p.toObject();
        asked.insert(problem.value("lesson").toString());
        EXPECT_EQ(problem.value("chosen").toString(), "A");
        EXPECT_EQ(problem.value("correct").toString().size(), 1);
    }
    EXPECT_EQ(asked, unitLessons);
    // The last problem's boxes are in the report, and the right letter is the last row's.
    EXPECT_EQ(out.value("correct").toString(),
              problems.last().toObject().value("correct").toString());
    EXPECT_FALSE(out.value("boxes").toObject().value("A").toString().isEmpty());

    EXPECT_EQ(problemsOf(unitTest("13")), problemsOf(run));
    EXPECT_NE(problemsOf(unitTest("14")), problemsOf(run));

    for (const QStringList &arguments :
         {QStringList{"--unit", "1", "--lesson", "Integration by Parts", "--section", "concept"},
          QStringList{"--unit", "1", "--lesson", "Unit Test", "--section", "practice"},
          QStringList{"--unit", "9", "--lesson", "Unit Test", "--section", "test"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProbeRun refused = RunProbe(arguments);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_TRUE(refused.out.isEmpty());
        EXPECT_FALSE(refused.err.isEmpty());
    }
}

} // namespace
