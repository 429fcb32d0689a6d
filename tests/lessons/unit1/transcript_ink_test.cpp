// The transcript reads what the screen shows: at chosen waits of lessons whose moves copy part of
// a line, a fraction's part or a raised run, it reads what the window shows; and over every
// lesson's concept screens, practice explanation, an example and a test problem, and the
// documentation's topics, the probe's ink check finds every cell's ink to be the glyphs the
// transcript names there, drawn in their fonts, or drawing.
#include "resources/catalogue.h"
#include "support/hang_limit.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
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
        const char *section = "practice";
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
         {{9, "∫(3)/(x) dx = 3 ln|x| + C"}, {13, "u = x"}, {15, "du = dx"}}},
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
        // The drawn integral sign and the half-column blanks of the integrand.
        {"Integration by Parts", 4, 0, {{7, "∫8x cos 2x dx"}}},
        // A raised full stop is the product dot it is drawn as.
        {"Review of Powers and Exponents", 3, 8, {{6, "(b^(6))^(4) = b^(6·4)"}}},
        // The small fraction m over n as the exponent of a: its bar is printed into the
        // numerator's cell without clearing it, and the m above the bar still reads there.
        {"Review of Powers and Exponents",
         0,
         14,
         {{22, "m_ (^(n) )^(m)"}, {23, "an = sqrt(a)"}},
         "concept"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.lesson) + ", seed " + std::to_string(c.seed) + ", wait " +
                     std::to_string(c.wait));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcess probe;
        QStringList arguments{"--lesson",    c.lesson, "--section",
                              c.section,     "--seed", QString::number(c.seed),
                              "--check-ink", "--png",  folder.path()};
        if (QLatin1String(c.section) == QLatin1String("practice"))
            arguments << "--explain";
        probe.start(pf::test::LessonProbe(), arguments);
        ASSERT_TRUE(probe.waitForFinished(pf::test::kHangLimitMs));
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        const std::map<int, QString> rows = RowsAtWait(folder.path(), c.wait);
        for (const auto &[row, text] : c.rows) {
            const auto it = rows.find(row);
            EXPECT_EQ(it == rows.end() ? QString() : Squeezed(it->second), text) << "row " << row;
        }
    }
}

// A character drawn otherwise than in a font is held to the shape kept for it, not to what its
// own drawing set: drawn in the background's colour beside a letter whose ink reaches its cell,
// or not drawn at all inside a filled box, it is found in its cell at every wait it stands,
// and nowhere else. So is an exponent drawn on its base's line, which the transcript still reads
// as an exponent, and each character of an exponent, a raised minus too, not drawn, drawn on the
// line or raised half as far. Each row runs its lesson as it is (it passes) and with the renderer
// given the fault (the probe's --fault).
TEST(TranscriptReadsTheScreen, ACharacterTheRendererDrawsWronglyIsFoundInItsCell)
{
    using Cell = std::tuple<std::string, int, int>; // surface, row, column
    const std::string lesson = "lesson window";
    struct Row {
        const char *what;
        QStringList pass;
        const char *fault;
        std::set<Cell> cells; // the cells named, all of them, or none to check only `some`
        std::set<Cell> some = {};
    };
    const Row rows[] = {
        {"the delta of \"Δx→0\" in the background colour beside its x",
         {"--lesson", "Product Rule", "--section", "concept"},
         "Δ:background:3",
         // Where it stands, and where the next screens copy its line to.
         {{lesson, 5, 6}, {lesson, 9, 5}, {lesson, 9, 6}}},
        {"every delta in the background colour",
         {"--lesson", "Product Rule", "--section", "concept"},
         "Δ:background",
         {},
         {{lesson, 3, 14}, {lesson, 5, 15}, {lesson, 5, 6}, {"explanation box 1", 2, 10}}},
        {"the crosses of \"7 × 7 × 7 × 7\" not drawn in their grey box",
         {"--lesson", "Review of Powers and Exponents", "--section", "concept"},
         "×:not-drawn",
         {{lesson, 5, 16}, {lesson, 5, 20}, {lesson, 5, 24}}},
        {"the integral sign not drawn",
         {"--lesson", "Integration of Monomials I", "--section", "practice", "--seed", "0"},
         "∫:not-drawn",
         {{lesson, 9, 10}}},
        // An exponent's ink must stand above its base's: the transcript reads it as an exponent
        // wherever it was drawn.
        {"the 9 of d^9 drawn on its base's line, where it stands and where it is moved and copied",
         {"--lesson", "Review of Powers and Exponents", "--section", "examples", "--seed", "2"},
         "9:on-baseline:1",
         {{lesson, 6, 16}, {lesson, 6, 20}, {lesson, 6, 23}}},
        {"the exponent 6 of two answer boxes drawn on its base's line",
         {"--lesson", "Derivative of Monomials", "--section", "practice", "--seed", "1"},
         "6:on-baseline",
         {{"answer box B", 1, 7}, {"answer box C", 1, 7}}},
        // Each character of an exponent shows where it was drawn, raised as far as an exponent
        // is: a raised glyph falls across four cells, too little ink in each to tell them apart.
        {"the exponent 2 of \"f(x) = -3x^2+4x-7\" not drawn",
         {"--lesson", "Evaluating Functions", "--section", "practice", "--seed", "1"},
         "2:not-drawn:1",
         {{lesson, 7, 11}}},
        {"the exponent 6 of two answer boxes not drawn",
         {"--lesson", "Derivative of Monomials", "--section", "practice", "--seed", "1"},
         "6:not-drawn",
         {{"answer box B", 1, 7},
          {"answer box B", 1, 8},
          {"answer box C", 1, 7},
          {"answer box C", 1, 8}}},
        {"the 9 of d^9 raised half as far, where it stands and where it is moved and copied",
         {"--lesson", "Review of Powers and Exponents", "--section", "examples", "--seed", "2"},
         "9:half-raised:1",
         {{lesson, 6, 16}, {lesson, 6, 20}, {lesson, 6, 23}}},
        {"the raised minus signs of \"(-4x+2)·(-5x+3)\" drawn on the line",
         {"--lesson", "Product Rule", "--section", "practice", "--seed", "1"},
         "-:on-baseline",
         {{lesson, 7, 9}, {lesson, 7, 17}}},
    };
    // Runs the probe with the ink checked; its exit code and the cells it named, with what it
    // said of each.
    const auto probe = [](QStringList arguments) {
        arguments << "--check-ink";
        QProcess run;
        run.start(pf::test::LessonProbe(), arguments);
        EXPECT_TRUE(run.waitForFinished(pf::test::kHangLimitMs));
        const QRegularExpression line(
            QStringLiteral("^lesson_probe: wait \\d+, (.+), row (\\d+), column (\\d+): (.*)$"));
        std::map<Cell, QString> named;
        for (const QString &l : QString::fromUtf8(run.readAllStandardError()).split('\n')) {
            const QRegularExpressionMatch m = line.match(l);
            if (m.hasMatch()) // all that is said of a cell
                named[{m.captured(1).toStdString(), m.captured(2).toInt(),
                       m.captured(3).toInt()}] += m.captured(4) + '\n';
        }
        return std::make_pair(run.exitCode(), named);
    };
    const auto describe = [](const std::map<Cell, QString> &named) {
        std::string out;
        for (const auto &[cell, what] : named)
            out += std::get<0>(cell) + " " + std::to_string(std::get<1>(cell)) + "," +
                   std::to_string(std::get<2>(cell)) + ": " + what.toStdString() + "\n";
        return out;
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        {
            const auto [code, named] = probe(row.pass);
            EXPECT_EQ(code, 0) << describe(named);
        }
        const auto [code, named] = probe(row.pass + QStringList{"--fault", row.fault});
        EXPECT_EQ(code, 4) << "the ink check passed it";
        const QString character = QString::fromUtf8(row.fault).section(':', 0, 0);
        std::set<Cell> cells;
        for (const auto &[cell, what] : named) {
            cells.insert(cell);
            EXPECT_TRUE(what.contains('"' + character + '"')) << describe({{cell, what}});
        }
        if (!row.cells.empty())
            EXPECT_EQ(cells, row.cells) << describe(named);
        for (const Cell &cell : row.some)
            EXPECT_TRUE(cells.count(cell))
                << std::get<0>(cell) << " " << std::get<1>(cell) << "," << std::get<2>(cell);
    }
}

// What the sweep runs for one unit (0: the documentation): each lesson's concept screens, its
// practice problem with its explanation, one example and one lesson-test problem; the
// documentation's topics 0 to 13.
std::deque<QStringList> SweepRuns(int unit)
{
    std::deque<QStringList> runs;
    if (unit == 0) {
        for (int topic = 0; topic <= 13; ++topic) {
            QStringList pages{"--lesson",   "OurDocumentation", "--section",
                              "concept",    "--inputs",         QString::number(topic) + ",16",
                              "--check-ink"};
            if (topic == 11)
                pages << "--list-picks"
                      << "all"; // every drawing routine's page, then Return to Menu
            runs.push_back(pages);
        }
        return runs;
    }
    SetPackageData();
    EXPECT_EQ(gNumChapters, 7) << "the sweep has a part for each of seven units";
    for (int entry = 1; entry <= gNumLessons(unit); ++entry) {
        const QString title = gLessonFullTitle(unit, entry);
        if (title == QLatin1String("Unit Test"))
            continue;
        QStringList screens{"--lesson", title, "--section", "concept", "--check-ink"};
        if (title == QLatin1String("Derivative of Trig Functions:Proofs"))
            screens << "--picks"
                    << "1,2,3,4,5,6,7"; // the six proofs, then leave
        runs.push_back(screens);
        if (gNotInChapterTest(unit, entry) == 1)
            continue; // the concept-only lessons have no problems

        runs.push_back({"--lesson", title, "--section", "practice", "--seed", "1", "--explain",
                        "--check-ink"});
        runs.push_back({"--lesson", title, "--section", "examples", "--seed", "2", "--check-ink"});
        runs.push_back({"--lesson", title, "--section", "test", "--seed", "3", "--check-ink"});
    }
    return runs;
}

// The sweep, a part for each unit and one for the documentation (each part has ctest's limit to
// itself): every run checked at every wait by the probe, two probes at a time.
class EveryLessonsWaits : public testing::TestWithParam<int>
{
};

TEST_P(EveryLessonsWaits, ShowWhatTheirTranscriptsHold)
{
    std::deque<QStringList> runs = SweepRuns(GetParam());
    ASSERT_GE(runs.size(), 4u);
    struct Running {
        QStringList arguments;
        std::unique_ptr<QProcess> probe;
    };
    std::vector<Running> running;
    const auto finish = [&](Running &r) {
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        ASSERT_TRUE(r.probe->waitForFinished(pf::test::kHangLimitMs));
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
            r.probe->start(pf::test::LessonProbe(), r.arguments);
            running.push_back(std::move(r));
        }
        finish(running.front());
        running.erase(running.begin());
    }
}

INSTANTIATE_TEST_SUITE_P(TranscriptReadsTheScreen, EveryLessonsWaits,
                         testing::Values(0, 1, 2, 3, 4, 5, 6, 7),
                         [](const testing::TestParamInfo<int> &info) {
                             return info.param == 0 ? std::string("Documentation")
                                                    : "Unit" + std::to_string(info.param);
                         });

} // namespace
