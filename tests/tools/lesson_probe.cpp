// lesson_probe: runs one pass of a lesson offscreen on the virtual clock and prints what it
// showed as one JSON object.
//
//   lesson_probe --lesson "<full title>" [--unit N] --section concept|examples|practice|test
//                [--seed N] [--answer A..E] [--explain] [--png DIR] [--inputs TEXT,TEXT,...]
//                [--picks N,N,...] [--list-picks all] [--check-ink]
//                [--fault CHARACTER:not-drawn|background|on-baseline|half-raised[:N]]
//
// --unit names the unit whose entry the title is; a title that is an entry of more than one unit
// (every unit has a "Unit Test") needs it. A unit's "Unit Test" has the one section test: it runs
// as the student takes it from the main menu, with the fewest problems, every problem answered
// with the given letter, to its results, and back to the menu; its problems' seeds are drawn from
// the clock, which starts at the same moment for the same --seed.
//
// concept runs all concept screens; examples one example from seed N; practice the problem of
// seed N (as a retry, problem mode 1, which rebuilds what a new problem with that seed shows);
// test lesson-test problem 1 with seed N. Every CONTINUE is clicked; the answer is the given
// letter (A by default). --explain (practice only) then asks the feedback dialog for the
// problem's explanation and runs it to its end. With --png the lesson window is saved as a PNG
// at every wait. --inputs answers the input boxes in turn (the documentation browser's topic
// numbers, for example); once they are used up an input box gets the empty text of Cancel.
// --picks clicks the entries of a menu of boxes (a wait without CONTINUE) in turn. --list-picks
// all goes through a list box of the lesson window as the student would: at each wait where a
// list shows, its entry below the one chosen is clicked (the list's own click handler chooses
// what is shown) and then CONTINUE; at the wait that shows the last entry's page, Return to Menu
// is clicked, which ends the pass (topic 11 of the documentation, whose pages never end by
// themselves, is checked so). --check-ink
// compares, at every wait, the ink of every surface of the lesson window that shows (the lesson
// panel, the answer boxes, the explanation boxes, the comment boxes, the notes) with the glyphs
// its transcript names, names each cell where they differ on standard error and ends with exit
// code 4 if any did. --fault makes the renderer draw a character drawn otherwise than in a font
// (as the transcript reads it: Δ, ×, ∫) wrongly, not at all or in the surface's background
// colour, or an exponent's character (8 of d^8, the raised minus of -4x) not at all, on its
// row's baseline or half way there instead of raised, every time or only the Nth time it is
// drawn, to show the ink check finding it.
//
// A run that goes round in a circle ends with exit code 3 and says why on standard error,
// rather than running on for ever: the same question asked again and again with no wait for the
// student between, the same screen at many waits in a row with no question between, a menu
// with no pick left, or the last entry of a list with no Return to Menu to leave by. A lesson
// that ends the program itself (an impossible state) ends the probe with exit code 5.

#include "engine/text/draw_target.h"
#include "engine/text/text_out.h"
#include "engine/text/transcript.h"
#include "lesson/answer_cycle.h"
#include "lesson/chapter_test.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_pass.h"
#include "lesson/lesson_state.h"
#include "lesson/random_seeds.h"
#include "lesson/template_test_lesson.h"
#include "lesson/test_forms.h"
#include "lesson/transcript_ink.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/fatal.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/catalogue.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <utility>

namespace
{

// Ends a pass that would run on for ever, saying why. The lesson's procedure is deep in the
// stack and would only go on: end here.
[[noreturn]] void endStuck(const QString &why)
{
    std::fprintf(stderr, "lesson_probe: %s\n", qPrintable(why));
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(3);
}

// Answers what a pass asks on its own: the feedback dialog moves on to a different problem (or,
// once, shows the explanation when that is asked for), the question about another example is
// answered No, the test forms are continued, and input boxes get the texts of --inputs in turn.
// A question answered by these rules rather than from --inputs, asked again in the same words
// with no wait for the student since, means the pass goes round in a circle: the third time it
// ends the probe with an error.
class ProbeQuestions final : public pf::QuestionHandler
{
  public:
    std::deque<QString> inputs;
    bool explain = false; // the next feedback dialog after an answer picks See Explanation
    // Called as a unit test begins (its number of problems chosen) and at its results.
    std::function<void()> onUnitTestStart;
    std::function<void()> onUnitTestResults;

    // Whether anything was asked since the last call.
    bool takeAsked() { return std::exchange(asked_, false); }

    // The lesson waits for the student: it has moved on.
    void progressed()
    {
        lastDefault_.clear();
        repeats_ = 0;
    }

    int message(const QString &prompt, int buttons, const QString &) override
    {
        answeredByRule(QStringLiteral("message box \"") + prompt + QLatin1Char('"'));
        return (buttons & 7) == pf::vbYesNo ? pf::vbNo : pf::vbOK;
    }
    QString input(const QString &prompt, const QString &, const QString &) override
    {
        asked_ = true;
        if (!inputs.empty()) {
            progressed();
            const QString answer = inputs.front();
            inputs.pop_front();
            return answer;
        }
        answeredByRule(QStringLiteral("input box \"") + prompt + QLatin1Char('"'));
        return {};
    }
    QString inputAt(const QString &prompt, const QString &title, const QString &defaultText,
                    QPoint) override
    {
        return input(prompt, title, defaultText);
    }
    int modalForm(QDialog *dialog) override
    {
        answeredByRule(QStringLiteral("form ") + dialog->objectName());
        if (auto *start = dynamic_cast<FrmChapterTestStart *>(dialog)) {
            // The fewest problems per lesson, then Begin Unit Test.
            start->optNumProbs(1)->click();
            if (onUnitTestStart)
                onUnitTestStart();
            start->cmdStart->click();
        } else if (auto *results = dynamic_cast<FrmChapterTestResults *>(dialog)) {
            if (onUnitTestResults)
                onUnitTestResults();
            results->cmdContinue->click();
        } else if (dialog->objectName() == QLatin1String("frmCorrect")) {
            // Option 2 is "See Explanation of Problem", option 1 "Try a Different Problem".
            static_cast<FrmCorrect *>(dialog)
                ->cmdOption(std::exchange(explain, false) ? 2 : 1)
                ->click();
        } else if (dialog->objectName() == QLatin1String("frmLessonTestResults")) {
            static_cast<FrmLessonTestResults *>(dialog)->cmdContinue->click();
        } else if (dialog->objectName() == QLatin1String("frmTestProbReview")) {
            static_cast<FrmTestProbReview *>(dialog)->cmdContinue->click();
        }
        return dialog->result();
    }
    void beep() override {}

  private:
    static constexpr int kMostRepeats = 3;

    void answeredByRule(const QString &question)
    {
        asked_ = true;
        repeats_ = question == lastDefault_ ? repeats_ + 1 : 1;
        lastDefault_ = question;
        if (repeats_ >= kMostRepeats)
            endStuck(QStringLiteral("the %1 came %2 times in a row and the pass does not move "
                                    "on; answer it with --inputs")
                         .arg(question)
                         .arg(repeats_));
    }

    QString lastDefault_;
    int repeats_ = 0;
    bool asked_ = false;
};

// A pass that shows the same screen at this many waits after a first one, with no question
// between, goes round in a circle (a documentation topic without a last page does).
constexpr int kMostSameScreens = 10;

// Watches the screens of the waits for one that keeps coming back unchanged.
class SameScreens
{
  public:
    // The screen of wait number `wait`; `asked` says whether a question came since the last.
    void seen(const QImage &screen, int wait, bool asked)
    {
        repeats_ = !asked && screen == last_ ? repeats_ + 1 : 0;
        last_ = screen;
        if (repeats_ >= kMostSameScreens)
            endStuck(QStringLiteral("wait %1 shows the same screen as the %2 waits before it, "
                                    "with no question between, and the pass does not move on")
                         .arg(wait)
                         .arg(repeats_));
    }

  private:
    QImage last_;
    int repeats_ = 0;
};

// The menu of boxes at a wait without CONTINUE (a lesson's menu of proofs): the numbers of its
// entries that show, none when there is no menu.
QList<int> menuEntries()
{
    QList<int> entries;
    if (frmPR->cmdNavigate(2)->isVisible())
        return entries;
    for (int i = 1; i <= 8; ++i)
        if (frmPR->picTrigFunctions(i)->isVisible())
            entries << i;
    return entries;
}

// The list box of the lesson window that shows at a wait (null when none does).
QListWidget *shownList()
{
    for (QListWidget *list : frmPR->findChildren<QListWidget *>())
        if (list->isVisible())
            return list;
    return nullptr;
}

// A comma-separated list of whole numbers (an empty list when the text is empty).
std::optional<std::deque<int>> numbersOf(const QString &text)
{
    std::deque<int> numbers;
    if (text.isEmpty())
        return numbers;
    for (const QString &item : text.split(QLatin1Char(','))) {
        bool ok = false;
        numbers.push_back(item.trimmed().toInt(&ok));
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

QJsonArray rowsOf(const Transcript &transcript, const pf::PictureBox &surface)
{
    QJsonArray rows;
    for (const auto &[row, text] : transcript.rows(surface))
        rows.append(QJsonObject{{QStringLiteral("row"), row}, {QStringLiteral("text"), text}});
    return rows;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "lesson_probe: %s\n", qPrintable(message));
    return 2;
}

// The entries of the catalogue titled `title`, as (unit, lesson), in unit `unit` alone when it
// is not 0.
QList<std::pair<int, int>> entriesTitled(const QString &title, int unit)
{
    QList<std::pair<int, int>> entries;
    for (int u = 1; u <= gNumChapters; ++u)
        for (int l = 1; l <= gNumLessons(u); ++l)
            if ((unit == 0 || u == unit) && pf::UCase(gLessonFullTitle(u, l)) == pf::UCase(title))
                entries.append({u, l});
    return entries;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption lessonOption(QStringLiteral("lesson"), QStringLiteral("Full title."),
                                          QStringLiteral("title"));
    const QCommandLineOption unitOption(QStringLiteral("unit"),
                                        QStringLiteral("The unit whose entry the title is."),
                                        QStringLiteral("N"));
    const QCommandLineOption sectionOption(QStringLiteral("section"),
                                           QStringLiteral("concept, examples, practice or test."),
                                           QStringLiteral("section"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Problem seed."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption answerOption(QStringLiteral("answer"), QStringLiteral("A to E."),
                                          QStringLiteral("letter"), QStringLiteral("A"));
    const QCommandLineOption pngOption(QStringLiteral("png"),
                                       QStringLiteral("Folder for a PNG at every wait."),
                                       QStringLiteral("dir"));
    const QCommandLineOption inputsOption(
        QStringLiteral("inputs"), QStringLiteral("Answers to the input boxes, comma-separated."),
        QStringLiteral("texts"));
    const QCommandLineOption explainOption(
        QStringLiteral("explain"),
        QStringLiteral("Practice: after the answer, see the problem's explanation."));
    const QCommandLineOption picksOption(QStringLiteral("picks"),
                                         QStringLiteral("Menu entries to pick, comma-separated."),
                                         QStringLiteral("numbers"));
    const QCommandLineOption listPicksOption(
        QStringLiteral("list-picks"),
        QStringLiteral("all: at each wait with a list box, pick its next entry; after the last, "
                       "Return to Menu."),
        QStringLiteral("all"));
    const QCommandLineOption checkInkOption(
        QStringLiteral("check-ink"),
        QStringLiteral("At every wait, check that the window's transcript accounts for its ink."));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("Draw a character drawn otherwise than in a font or an exponent's "
                       "character wrongly (not-drawn or background), or an exponent's character "
                       "on-baseline or half-raised, every time or only the Nth time."),
        QStringLiteral("character:fault[:N]"));
    parser.addOptions({lessonOption, unitOption, sectionOption, seedOption, answerOption,
                       explainOption, pngOption, inputsOption, picksOption, listPicksOption,
                       checkInkOption, faultOption});
    parser.process(app);
    if (parser.isSet(faultOption)) {
        const QStringList fault = parser.value(faultOption).split(QLatin1Char(':'));
        const std::map<QString, DrawnCharacterFault> kinds = {
            {QStringLiteral("not-drawn"), DrawnCharacterFault::NotDrawn},
            {QStringLiteral("background"), DrawnCharacterFault::InBackground},
            {QStringLiteral("on-baseline"), DrawnCharacterFault::OnBaseline},
            {QStringLiteral("half-raised"), DrawnCharacterFault::HalfRaised}};
        bool nthIsNumber = fault.size() < 3;
        const int nth = fault.size() < 3 ? 0 : fault[2].toInt(&nthIsNumber);
        if (fault.size() < 2 || fault.size() > 3 || fault[0].isEmpty() || !kinds.count(fault[1]) ||
            !nthIsNumber || nth < 0)
            return fail(QStringLiteral("--fault must be CHARACTER:not-drawn, "
                                       "CHARACTER:background, CHARACTER:on-baseline or "
                                       "CHARACTER:half-raised, with :N for the Nth time only"));
        SetDrawnCharacterFault([character = fault[0], kind = kinds.at(fault[1]), nth,
                                drawn = 0](const QString &c) mutable {
            if (c != character)
                return DrawnCharacterFault::None;
            ++drawn;
            return nth == 0 || drawn == nth ? kind : DrawnCharacterFault::None;
        });
    }

    const QString title = parser.value(lessonOption);
    const QString section = parser.value(sectionOption);
    const QStringList sections = {QStringLiteral("concept"), QStringLiteral("examples"),
                                  QStringLiteral("practice"), QStringLiteral("test")};
    const int part = static_cast<int>(sections.indexOf(section)) + 1;
    if (part == 0)
        return fail(QStringLiteral("--section must be concept, examples, practice or test"));
    bool seedIsNumber = false;
    const int seed = parser.value(seedOption).toInt(&seedIsNumber);
    if (!seedIsNumber || seed < 0 || seed > 32767)
        return fail(QStringLiteral("--seed must be a whole number from 0 to 32767"));
    const QString letters = QStringLiteral("ABCDE");
    const QString answer = parser.value(answerOption).toUpper();
    if (answer.size() != 1 || !letters.contains(answer))
        return fail(QStringLiteral("--answer must be a letter from A to E"));
    const bool explain = parser.isSet(explainOption);
    if (explain && part != 3)
        return fail(QStringLiteral("--explain goes with --section practice"));
    std::optional<std::deque<int>> picks = numbersOf(parser.value(picksOption));
    if (!picks)
        return fail(QStringLiteral("--picks must be whole numbers separated by commas"));
    const bool listPicks = parser.isSet(listPicksOption);
    if (listPicks && parser.value(listPicksOption) != QLatin1String("all"))
        return fail(QStringLiteral("--list-picks must be all"));
    const QString pngDir = parser.value(pngOption);
    const bool checkInk = parser.isSet(checkInkOption);
    int inkMismatches = 0;
    if (!pngDir.isEmpty() && !QDir().mkpath(pngDir))
        return fail(QStringLiteral("cannot create ") + pngDir);

    Template_Test_Lesson::Register();
    SetPackageData();
    int unit = 0;
    if (parser.isSet(unitOption)) {
        bool unitIsNumber = false;
        unit = parser.value(unitOption).toInt(&unitIsNumber);
        if (!unitIsNumber || unit < 1 || unit > gNumChapters)
            return fail(
                QStringLiteral("--unit must be a whole number from 1 to %1").arg(gNumChapters));
    }
    const std::function<void()> procedure = FindLessonProcedure(title);
    if (!procedure)
        return fail(QStringLiteral("no lesson is titled \"") + title + QLatin1Char('"'));
    // The entry of the catalogue the title names: the unit and the lesson, as the main menu
    // gives them to a visit (none for the tests' own lesson and the documentation).
    const QList<std::pair<int, int>> entries = entriesTitled(title, unit);
    if (entries.size() > 1) {
        QStringList units;
        for (const auto &[u, l] : entries)
            units << QString::number(u);
        return fail(QStringLiteral("\"%1\" is an entry of units %2; name one with --unit")
                        .arg(title, units.join(QStringLiteral(", "))));
    }
    if (entries.isEmpty() && unit != 0)
        return fail(QStringLiteral("unit %1 has no entry titled \"%2\"").arg(unit).arg(title));
    const bool unitTest = pf::UCase(title) == QLatin1String("UNIT TEST");
    if (unitTest && part != 4)
        return fail(QStringLiteral("a unit test has one section: --section test"));

    ProbeQuestions questions;
    if (parser.isSet(inputsOption))
        for (const QString &text : parser.value(inputsOption).split(QLatin1Char(',')))
            questions.inputs.push_back(text);
    questions.explain = explain;
    pf::SetQuestionHandler(&questions);
    // The virtual clock starts at the same moment in every run, so that what a lesson draws from
    // the clock (a unit test's seeds) comes out the same for the same --seed.
    pf::VirtualClock clock(QDateTime(QDate(2000, 1, 3), QTime(8, 0)));
    Transcript transcript;
    // A lesson that meets a state it cannot go on from ends the program: say so, with a code of
    // its own, rather than the one of a pass stuck in a circle.
    pf::AddExitHook([] {
        std::fprintf(stderr, "lesson_probe: the lesson ended the program\n");
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(5);
    });

    // The lesson window and the context of a visit, as the dispatcher sets them.
    gLessonName = title;
    const int16_t entryUnit = static_cast<int16_t>(entries.isEmpty() ? 0 : entries.front().first);
    const int16_t entryLesson =
        static_cast<int16_t>(entries.isEmpty() ? 0 : entries.front().second);
    gChapter = entryUnit;
    gLesson = entryLesson;
    if (!unitTest)
        LoadFrmPR()->show();
    gScreenNum = 0;
    gProbsAttempted = 0;
    gProbsCorrect = 0;
    ClearTestState();
    ClearLastAnswerCycle();
    switch (part) {
    case 1:
        gLessonPart = 1;
        break;
    case 2:
        gLessonPart = 2;
        gProblemSeed = static_cast<int16_t>(seed);
        gReplayExample = 1;
        break;
    case 3:
        gLessonPart = 3;
        gPrevLessonPart = QStringLiteral("3");
        gProblemSeed = static_cast<int16_t>(seed);
        gRetryProblem = 1;
        break;
    default:
        if (unitTest)
            break; // the dispatcher sets up the visit
        gLessonPart = 4;
        gInLessonTest = 1;
        gLessonTestProbNum = 1;
        MakeRandomSeeds();
        gLessonTestSeeds(1) = static_cast<int16_t>(seed);
        break;
    }

    int waits = 0;
    double problemMode = 0;
    QJsonArray window;
    QJsonValue wiper1;
    QJsonValue wiper2;
    QJsonObject boxes;
    SameScreens sameScreens;
    // The text of an explanation box, null while it is hidden.
    const auto boxText = [&](const pf::PictureBox &box) {
        return box.isVisible() ? QJsonValue(transcript.text(box)) : QJsonValue();
    };
    const auto snapshot = [&] {
        problemMode = gProblemMode;
        window = rowsOf(transcript, *frmPR->pnlLesson);
        wiper1 = boxText(*frmPR->picWiperBox);
        wiper2 = boxText(*frmPR->picWiperBox2);
        // The window as the student sees it: the panel with the graph panels, answer boxes,
        // comment boxes and notes over it, and the buttons around it.
        const QImage screen = frmPR->grab().toImage();
        if (checkInk) {
            for (const NamedInkMismatch &m : WindowInkMismatches(transcript)) {
                std::fprintf(stderr, "lesson_probe: wait %d, %s, row %d, column %d: %s\n", waits,
                             qPrintable(m.surface), m.at.row, m.at.col, qPrintable(m.at.what));
                ++inkMismatches;
            }
        }
        if (!pngDir.isEmpty()) {
            const QString name =
                QDir(pngDir).filePath(QStringLiteral("wait-%1").arg(waits, 3, 10, QChar('0')));
            screen.save(name + QStringLiteral(".png"));
            // Beside each picture, what the transcript reads at that wait, to set them side by
            // side.
            QFile rows(name + QStringLiteral(".txt"));
            if (rows.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                for (const auto &[row, text] : transcript.rows(*frmPR->pnlLesson))
                    rows.write(QStringLiteral("%1|%2\n").arg(row, 2).arg(text).toUtf8());
            }
        }
        sameScreens.seen(screen, waits, questions.takeAsked());
        ++waits;
    };
    LessonDriver driver;
    driver.onContinue = [&](int) {
        questions.progressed();
        snapshot();
        if (QListWidget *list = listPicks ? shownList() : nullptr) {
            // The entry chosen is the one whose page shows: the next one, or leave after the last.
            const int next = list->currentRow() + 1;
            if (next < list->count()) {
                LessonDriver::clickListEntry(*list, next);
                LessonDriver::clickContinue();
            } else {
                if (!frmPR->cmdNavigate(3)->isVisible())
                    endStuck(QStringLiteral("wait %1 shows the last entry of its list and no "
                                            "Return to Menu to leave by")
                                 .arg(waits - 1));
                LessonDriver::clickNavigate(3);
            }
            return;
        }
        const QList<int> menu = menuEntries();
        if (menu.isEmpty()) {
            LessonDriver::clickContinue();
            return;
        }
        if (picks->empty())
            endStuck(QStringLiteral("wait %1 is a menu and waits for a pick; give its entries "
                                    "with --picks")
                         .arg(waits - 1));
        const int pick = picks->front();
        picks->pop_front();
        if (!menu.contains(pick))
            endStuck(
                QStringLiteral("the menu of wait %1 has no entry %2").arg(waits - 1).arg(pick));
        frmPR->picTrigFunctions_Click(pick);
    };
    driver.onAnswer = [&](int) {
        questions.progressed();
        snapshot();
        for (int i = 1; i <= 5; ++i)
            boxes[letters.mid(i - 1, 1)] = frmPR->picAnswer(i)->isVisible()
                                               ? QJsonValue(transcript.text(*frmPR->picAnswer(i)))
                                               : QJsonValue();
        LessonDriver::clickAnswerBox(static_cast<int>(letters.indexOf(answer)) + 1);
    };

    QJsonArray problems;
    if (unitTest) {
        // The visit from the main menu: the dispatcher runs the start form, the problems and
        // the results as passes of its own, and the seeds of the problems are drawn from the
        // clock when the test begins, which is here set by --seed.
        RegisterVisitHost({[&] {
                               return LessonChoice{entryUnit, entryLesson, title};
                           },
                           [] {}, [] {}});
        questions.onUnitTestStart = [seed] {
            const double begin = 60.0 + seed;
            if (pf::VirtualClock::Elapsed() >= begin)
                endStuck(QStringLiteral("the unit test's start form came after %1 s").arg(begin));
            pf::VirtualClock::Advance(begin - pf::VirtualClock::Elapsed());
        };
        questions.onUnitTestResults = [&] {
            for (int row = 1; row <= gChapterTestNumProbs; ++row)
                problems.append(QJsonObject{
                    {QStringLiteral("lesson"), gChapterTestProbs(row, 1)},
                    {QStringLiteral("seed"), gChapterTestProbs(row, 2).toInt()},
                    {QStringLiteral("correct"), gChapterTestProbs(row, 3)},
                    {QStringLiteral("chosen"), gChapterTestProbs(row, 4)},
                });
        };
        // What Start Lesson sets before it dispatches.
        gChapterTestType = 1;
        gChapterTestStatus = 0;
        DispatchLesson();
        if (problems.isEmpty())
            return fail(QStringLiteral("the unit test showed no results"));
    } else {
        BeginLessonPass();
        procedure();
    }
    if (explain) {
        // The feedback dialog asked for the explanation: the dispatcher's next pass shows it.
        if (gExplainProblem != 1)
            return fail(QStringLiteral("the pass offered no explanation"));
        BeginLessonPass();
        procedure();
    }

    const AnswerCycleRecord &cycle = LastAnswerCycle();
    const bool answered = !cycle.chosenLetter.isEmpty();
    if (waits == 0 && frmPR)
        snapshot();
    QJsonObject out{
        {QStringLiteral("lesson"), title},
        {QStringLiteral("unit"), entryUnit != 0 ? QJsonValue(entryUnit) : QJsonValue()},
        {QStringLiteral("section"), section},
        {QStringLiteral("problemMode"), problemMode},
        {QStringLiteral("seed"), seed},
        {QStringLiteral("choiceMode"), answered ? QJsonValue(cycle.choiceMode) : QJsonValue()},
        {QStringLiteral("boxes"), answered ? QJsonValue(boxes) : QJsonValue()},
        {QStringLiteral("correct"), answered ? QJsonValue(cycle.correctLetter) : QJsonValue()},
        {QStringLiteral("chosen"), answered ? QJsonValue(cycle.chosenLetter) : QJsonValue()},
        {QStringLiteral("score"),
         answered ? QJsonValue(cycle.correctLetter == cycle.chosenLetter ? 1 : 0) : QJsonValue()},
        {QStringLiteral("window"), window},
        {QStringLiteral("wiper1"), wiper1},
        {QStringLiteral("wiper2"), wiper2},
    };
    if (unitTest)
        out.insert(QStringLiteral("problems"), problems);
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);

    pf::SetQuestionHandler(nullptr);
    if (frmPR)
        UnloadFrmPR();
    return inkMismatches > 0 ? 4 : 0;
}
