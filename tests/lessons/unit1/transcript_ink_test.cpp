// The transcript reads what the screen shows: at chosen waits of lessons whose moves copy part of
// a line, a fraction's part or a raised run, it reads what the window shows; and over every
// lesson's practice explanation and an example, the probe's ink check finds no cell whose ink the
// transcript does not account for, and no character of the transcript on blank cells.
#include "resources/catalogue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace
{

// Runs of blanks read as one: the check is about what is shown, not the lessons' columns.
QString Squeezed(const QString &s)
{
    return s.simplified();
}

// The transcript rows the probe wrote beside the picture of wait `wait`.
std::map<int, QString> RowsAtWait(const QString &folder, int wait)
{
    QFile file(QDir(folder).filePath(QStringLiteral("wait-%1.txt").arg(wait, 3, 10, QChar('0'))));
    std::map<int, QString> rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const qsizetype bar = line.indexOf('|');
        rows[line.left(bar).trimmed().toInt()] = line.mid(bar + 1);
    }
    return rows;
}

// Each case is a place where the transcript used to read something else than the screen: the
// screen's text at that wait (blanks squeezed).
TEST(TranscriptReadsTheScreen, WhereMovesCarriedPartsOfLinesFractionsAndRaisedRuns)
{
    struct Case {
        const char *lesson;
        int seed;
        int wait;
        std::map<int, QString> rows; // the rows the case is about
    };
    const Case cases[] = {
        // The changes slide into the formula and are solved for a: "= 3-a" lost its "=" to a
        // blank, and the whole print went; the fraction's parts are on their own rows.
        {"The Slope of a Line",
         6,
         23,
         {{16, "5"}, {17, "Slope = = -5/2."}, {18, "3-a"}, {20, "a = 3+2"}, {22, "= 5."}}},
        {"The Slope of a Line", 4, 21, {{20, "a = -(3/5)(-5)-2"}}},
        // "dx =" and the parts of u and du moved out of the integral's line.
        {"Integration of du/u",
         1,
         15,
         {{9, "(3)/(x)dx = 3 ln|x| + C"}, {13, "u = x"}, {15, "du = dx"}}},
        // The coefficient, x and the exponent are copied out of the fraction's numerator.
        {"Derivative of Monomials", 1, 12, {{8, "(d(4x^(7)))/(dx) = 28x^(6)"}}},
        {"Evaluating Functions", 15, 14, {{9, "f(3) = 80"}}},
        // Two raised runs slid together read as one.
        {"Review of Powers and Exponents",
         16,
         6,
         {{6, "(3^(6))/(3^(10)) = 3^(6-10)= 3^(-4)= (1)/(3^(4))"}}},
        // The radicand slides over the radical sign, which goes.
        {"Solids of Revolution", 1, 14, {{8, "V = Σπ 49-y^(2) Δy"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lesson) + ", seed " + std::to_string(c.seed) + ", wait " +
                     std::to_string(c.wait));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess probe;
        probe.start(QStringLiteral(PEMBERIC_LESSON_PROBE),
                    {"--lesson", c.lesson, "--section", "practice", "--seed",
                     QString::number(c.seed), "--explain", "--check-ink", "--png", folder.path()});
        ASSERT_TRUE(probe.waitForFinished(60000));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        const std::map<int, QString> rows = RowsAtWait(folder.path(), c.wait);
        for (const auto &[row, text] : c.rows) {
            const auto it = rows.find(row);
            EXPECT_EQ(it == rows.end() ? QString() : Squeezed(it->second), text) << "row " << row;
        }
    }
}

// The sweep: every lesson's practice problem with its explanation, and one example, checked at
// every wait by the probe. Two probes run at a time.
TEST(TranscriptReadsTheScreen, EveryLessonsWaitsShowWhatTheirTranscriptsHold)
{
    SetPackageData();
    std::deque<QStringList> runs;
    for (int unit = 1; unit <= gNumChapters; ++unit) {
        for (int entry = 1; entry <= gNumLessons(unit); ++entry) {
            const QString title = gLessonFullTitle(unit, entry);
            if (title == QLatin1String("Unit Test") || gNotInChapterTest(unit, entry) == 1)
                continue; // the concept-only lessons have no problems

            runs.push_back({"--lesson", title, "--section", "practice", "--seed", "1", "--explain",
                            "--check-ink"});
            runs.push_back(
                {"--lesson", title, "--section", "examples", "--seed", "2", "--check-ink"});
        }
    }
    ASSERT_GT(runs.size(), 40u);
    struct Running {
        QStringList arguments;
        std::unique_ptr<QProcess> probe;
    };
    std::vector<Running> running;
    const auto finish = [&](Running &r) {
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        ASSERT_TRUE(r.probe->waitForFinished(120000));
        const QString err = QString::fromUtf8(r.probe->readAllStandardError());
        QStringList mismatches;
        for (const QString &line : err.split('\n'))
            if (line.contains(QStringLiteral(", row ")))
                mismatches << line;
        EXPECT_EQ(r.probe->exitCode(), 0) << mismatches.mid(0, 10).join('\n').toStdString()
                                          << (mismatches.isEmpty() ? err.toStdString() : "");
    };
    while (!runs.empty() || !running.empty()) {
        while (!runs.empty() && running.size() < 2) {
            Running r{runs.front(), std::make_unique<QProcess>()};
            runs.pop_front();
            r.probe->start(QStringLiteral(PEMBERIC_LESSON_PROBE), r.arguments);
            running.push_back(std::move(r));
        }
        finish(running.front());
        running.erase(running.begin());
    }
}

} // namespace
