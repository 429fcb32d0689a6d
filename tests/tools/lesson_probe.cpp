// lesson_probe: runs one pass of a lesson offscreen on the virtual clock and prints what it
// showed as one JSON object.
//
//   lesson_probe --lesson "<full title>" --section concept|examples|practice|test --seed N
//                [--answer A..E] [--png DIR] [--inputs TEXT,TEXT,...]
//
// concept runs all concept screens; examples one example from seed N; practice the problem of
// seed N (as a retry, problem mode 1, which rebuilds what a new problem with that seed shows);
// test lesson-test problem 1 with seed N. Every CONTINUE is clicked; the answer is the given
// letter (A by default). With --png the lesson window is saved as a PNG at every wait. --inputs
// answers the input boxes in turn (the documentation browser's topic numbers, for example);
// once they are used up an input box gets the empty text of Cancel. A run that is asked the
// same question again and again, with no wait for the student between, ends with an error
// instead of running on for ever.

#include "engine/text/transcript.h"
#include "lesson/answer_cycle.h"
#include "lesson/dispatcher.h"
#include "lesson/frm_correct.h"
#include "lesson/frm_pr.h"
#include "lesson/lesson_driver.h"
#include "lesson/lesson_state.h"
#include "lesson/random_seeds.h"
#include "lesson/template_test_lesson.h"
#include "lesson/test_forms.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/runtime.h"
#include "platform/surface.h"
#include "resources/catalogue.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <deque>

namespace
{

// Answers what a pass asks on its own: the feedback dialog moves on to a different problem, the
// question about another example is answered No, the test forms are continued, and input boxes
// get the texts of --inputs in turn. A question answered by these rules rather than from
// --inputs, asked again in the same words with no wait for the student since, means the pass
// goes round in a circle: the third time it ends the probe with an error.
class ProbeQuestions final : public pf::QuestionHandler
{
  public:
    std::deque<QString> inputs;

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
        if (auto *correct = qobject_cast<QDialog *>(dialog);
            correct && dialog->objectName() == QLatin1String("frmCorrect")) {
            static_cast<FrmCorrect *>(dialog)->cmdOption(1)->click();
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
        repeats_ = question == lastDefault_ ? repeats_ + 1 : 1;
        lastDefault_ = question;
        if (repeats_ < kMostRepeats)
            return;
        std::fprintf(stderr,
                     "lesson_probe: the %s came %d times in a row and the pass does not move "
                     "on; answer it with --inputs\n",
                     qPrintable(question), repeats_);
        std::fflush(stdout);
        std::fflush(stderr);
        // The lesson's procedure is deep in the stack and would only ask again: end here.
        std::_Exit(3);
    }

    QString lastDefault_;
    int repeats_ = 0;
};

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

// The unit and lesson numbers of a title in the catalogue (0, 0 when it is not there).
void findInCatalogue(const QString &title)
{
    gChapter = 0;
    gLesson = 0;
    for (int u = 1; u <= gNumChapters; ++u)
        for (int l = 1; l <= gNumLessons(u); ++l)
            if (pf::UCase(gLessonFullTitle(u, l)) == pf::UCase(title)) {
                gChapter = static_cast<int16_t>(u);
                gLesson = static_cast<int16_t>(l);
            }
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
    parser.addOptions(
        {lessonOption, sectionOption, seedOption, answerOption, pngOption, inputsOption});
    parser.process(app);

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
    const QString pngDir = parser.value(pngOption);
    if (!pngDir.isEmpty() && !QDir().mkpath(pngDir))
        return fail(QStringLiteral("cannot create ") + pngDir);

    Template_Test_Lesson::Register();
    SetPackageData();
    const std::function<void()> procedure = FindLessonProcedure(title);
    if (!procedure)
        return fail(QStringLiteral("no lesson is titled \"") + title + QLatin1Char('"'));

    ProbeQuestions questions;
    if (parser.isSet(inputsOption))
        for (const QString &text : parser.value(inputsOption).split(QLatin1Char(',')))
            questions.inputs.push_back(text);
    pf::SetQuestionHandler(&questions);
    pf::VirtualClock clock;
    Transcript transcript;

    // The lesson window and the context of a visit, as the dispatcher sets them.
    gLessonName = title;
    findInCatalogue(title);
    LoadFrmPR()->show();
    gScreenNum = 0;
    gProbsAttempted = 0;
    gProbsCorrect = 0;
    gChoiceCount = 0;
    gRunLessonAgain = 0;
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
    QJsonObject boxes;
    const auto snapshot = [&] {
        problemMode = gProblemMode;
        window = rowsOf(transcript, *frmPR->pnlLesson);
        // The window as the student sees it: the panel with the graph panels, answer boxes,
        // comment boxes and notes over it, and the buttons around it.
        if (!pngDir.isEmpty())
            frmPR->grab().save(
                QDir(pngDir).filePath(QStringLiteral("wait-%1.png").arg(waits, 3, 10, QChar('0'))));
        ++waits;
    };
    LessonDriver driver;
    driver.onContinue = [&](int) {
        questions.progressed();
        snapshot();
        LessonDriver::clickContinue();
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

    procedure();

    const AnswerCycleRecord &cycle = LastAnswerCycle();
    const bool answered = !cycle.chosenLetter.isEmpty();
    if (waits == 0)
        snapshot();
    QJsonObject out{
        {QStringLiteral("lesson"), title},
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
    };
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputc('\n', stdout);

    pf::SetQuestionHandler(nullptr);
    UnloadFrmPR();
    return 0;
}
