#include "records/lesson_status.h"
#include "support/test_paths.h"

#include "platform/colors.h"
#include "platform/recordfile.h"
#include "platform/surface.h"
#include "records/passing_percent.h"
#include "records/progress_legend.h"
#include "records/record_files.h"
#include "records_fixture.h"
#include "shell/frm_menu.h"
#include "support/scripted_questions.h"

#include <QListWidget>
#include <QPainter>
#include <QTimer>

#include <random>

namespace records_test
{
namespace
{

// An activity record: unit and lesson fields as stored (test marks included).
QByteArray Record(int classNum, int student, int unitField, int lessonField, int attempted = 5,
                  int correct = 3, const char *code = "K6")
{
    const auto two = [](int v) { return QByteArray::number(v).rightJustified(2, '0'); };
    const auto three = [](int v) { return QByteArray::number(v).rightJustified(3, '0'); };
    return QByteArray(code) + two(classNum) + two(student) + "121425" + two(unitField) +
           two(lessonField) + three(attempted) + three(correct) + "001";
}

class LessonStatusTest : public RecordsTest
{
  protected:
    void Load(const QByteArray &records, int16_t classNum = 99, int16_t student = 4)
    {
        WriteData("RECORDS.DAT", records);
        LoadLessonStatus(classNum, student);
    }
    QString Cell(int unit, int lesson) const { return gLessonStatus(unit, lesson); }
};

TEST_F(LessonStatusTest, PracticeThenTestsOfOneLesson)
{
    const QByteArray practice = Record(99, 4, 3, 2, 2, 1);
    struct Case {
        QByteArray records;
        const char *lesson;
    } cases[] = {
        {practice, "W"},
        {practice + Record(99, 4, 3, 52, 5, 4) + practice, "C"},
        {practice + Record(99, 4, 3, 52, 5, 2) + practice, "T"},
        {practice + Record(99, 4, 3, 52, 5, 2) + Record(99, 4, 3, 52, 5, 3), "C"},
        {practice + Record(99, 4, 3, 52, 5, 2) + Record(99, 4, 3, 52, 5, 3) +
             Record(99, 4, 3, 52, 5, 1),
         "T"},
    };
    for (const Case &c : cases) {
        Load(c.records);
        EXPECT_EQ(Cell(3, 2), QString::fromLatin1(c.lesson));
        EXPECT_EQ(Cell(3, 0), QStringLiteral("W")); // the rest of unit 3 is not passed
    }
}

TEST_F(LessonStatusTest, UnitTestMarksItsUnitTestEntry)
{
    gTestPassingPercent = 70;
    Load(Record(99, 4, 51, 5, 10, 7));
    EXPECT_EQ(Cell(1, 5), QStringLiteral("C"));
}

TEST_F(LessonStatusTest, ANetworkLoginTakesOnlyThisProgramsRecordsOfItsClass)
{
    Load(Record(13, 4, 1, 1) + Record(12, 4, 1, 2, 5, 3, "M1") + Record(12, 5, 1, 3) +
             Record(12, 4, 1, 4),
         12, 4);
    EXPECT_TRUE(Cell(1, 1).isEmpty());
    EXPECT_TRUE(Cell(1, 2).isEmpty());
    EXPECT_TRUE(Cell(1, 3).isEmpty());
    EXPECT_EQ(Cell(1, 4), QStringLiteral("W"));

    // A single-computer login compares neither code nor class.
    Load(Record(13, 4, 1, 1) + Record(12, 4, 1, 2, 5, 3, "M1"), 99, 4);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("W"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("W"));
}

TEST_F(LessonStatusTest, RecordsThatNameNoLessonAreSkipped)
{
    Load(Record(99, 4, 25, 1) +       // no such unit
         Record(99, 4, 1, 30) +       // no such lesson
         Record(99, 4, 1, 52, 0, 0) + // a test of nothing
         Record(99, 4, 2, 3));
    EXPECT_EQ(Cell(2, 3), QStringLiteral("W"));
    EXPECT_TRUE(Cell(1, 2).isEmpty());
}

// A long file: the student's records count wherever they fall, in file order, however the
// number is spelled; the next login's number is looked for afresh.
TEST_F(LessonStatusTest, EveryRecordOfTheStudentCountsInFileOrderAcrossALongFile)
{
    const auto spelled = [](QByteArray record, const char *student) {
        return record.replace(4, 2, student);
    };
    QList<QByteArray> records(200, Record(99, 5, 1, 1)); // another student's practice
    records[0] = Record(99, 4, 4, 1);
    records[63] = Record(99, 4, 2, 51, 5, 1);                 // a test not passed...
    records[64] = spelled(Record(99, 4, 2, 51, 5, 5), " 4");  // ...then passed
    records[127] = spelled(Record(99, 4, 3, 52, 5, 5), "4 "); // a test passed...
    records[199] = spelled(Record(99, 4, 3, 52, 5, 0), "4x"); // ...then not passed
    records[150] = spelled(Record(99, 4, 5, 1), "40");
    records[151] = spelled(Record(99, 4, 5, 2), "x4");
    Load(records.join());
    EXPECT_EQ(Cell(4, 1), QStringLiteral("W"));
    EXPECT_EQ(Cell(2, 1), QStringLiteral("C"));
    EXPECT_EQ(Cell(3, 2), QStringLiteral("T"));
    EXPECT_TRUE(Cell(5, 1).isEmpty());
    EXPECT_TRUE(Cell(5, 2).isEmpty());
    EXPECT_TRUE(Cell(1, 1).isEmpty());

    LoadLessonStatus(99, 5);
    EXPECT_EQ(Cell(1, 1), QStringLiteral("W"));
    EXPECT_TRUE(Cell(2, 1).isEmpty());
}

// The progress one login's records give when each record is read on its own.
QString ExpectedCell(const QList<QByteArray> &records, int16_t classNum, int16_t student, int unit,
                     int lesson)
{
    QString cell;
    for (const QByteArray &r : records) {
        const bool ofLogin = FieldNumber(r.constData() + 4, 2) == student &&
                             (classNum == 99 || (r.startsWith("K6") && classNum < 99 &&
                                                 FieldNumber(r.constData() + 2, 2) == classNum));
        const int unitField = FieldNumber(r.constData() + 12, 2);
        const int lessonField = FieldNumber(r.constData() + 14, 2);
        if (!ofLogin || unitField % 50 != unit || lessonField % 50 != lesson)
            continue;
        const int attempted = FieldNumber(r.constData() + 16, 3);
        if (unitField <= 50 && lessonField <= 50)
            cell = cell.isEmpty() ? QStringLiteral("W") : cell;
        else if (attempted >= 1)
            cell = TestPassed(attempted, FieldNumber(r.constData() + 19, 3)) ? QStringLiteral("C")
                                                                             : QStringLiteral("T");
    }
    return cell;
}

// Runs of 64 records whose class and student fields hold only digits, as this program writes
// them, and runs where some record spells a number otherwise or holds no number there: the
// login's records are the same whichever way a run is searched, for either kind of login.
TEST_F(LessonStatusTest, TheLoginsRecordsAreFoundInEveryRunWhateverTheSpelling)
{
    std::mt19937 random(2026);
    const auto any = [&](const std::vector<QByteArray> &from) {
        return from[random() % from.size()];
    };
    const std::vector<QByteArray> digitForms = {"05", "12", "04", "07", "40", "99", "00"};
    const std::vector<QByteArray> otherForms = {
        " 5", "5 ", "5x", " 4", "4 ", "4x", " 7", "7x", "x4", "  ", QByteArray("4\0", 2)};
    QList<QByteArray> records;
    for (int run = 0; run < 16; ++run) {
        const bool digitsOnly = run % 2 == 0;
        for (int i = 0; i < 64; ++i) {
            const int unit = 1 + int(random() % 3);
            const int lesson = 1 + int(random() % 4);
            const bool test = random() % 3 == 0;
            QByteArray record = Record(0, 0, unit, test ? lesson + 50 : lesson, int(random() % 6),
                                       int(random() % 6), random() % 8 == 0 ? "M1" : "K6");
            record.replace(2, 2, any(digitForms));
            record.replace(4, 2, any(digitForms));
            if (!digitsOnly && random() % 16 == 0)
                record.replace(random() % 2 == 0 ? 2 : 4, 2, any(otherForms));
            records.append(record);
        }
    }
    records.append(Record(12, 7, 2, 51, 5, 5)); // a short run at the end
    WriteData("RECORDS.DAT", records.join());

    const struct Login {
        int16_t classNum;
        int16_t student;
    } logins[] = {{99, 4}, {99, 7}, {99, 40}, {12, 7}, {12, 4}, {5, 4}, {5, 7}, {12, 0}};
    for (const Login &login : logins) {
        LoadLessonStatus(login.classNum, login.student);
        int marked = 0;
        for (int unit = 1; unit <= 3; ++unit)
            for (int lesson = 1; lesson <= 4; ++lesson) {
                const QString expected =
                    ExpectedCell(records, login.classNum, login.student, unit, lesson);
                EXPECT_EQ(Cell(unit, lesson), expected)
                    << "class " << login.classNum << ", student " << login.student << ", unit "
                    << unit << ", lesson " << lesson;
                marked += expected.isEmpty() ? 0 : 1;
            }
        EXPECT_GT(marked, 0) << "class " << login.classNum << ", student " << login.student;
    }
}

TEST_F(LessonStatusTest, AMissingRecordsFileIsAnEmptyOne)
{
    gLessonStatus(1, 1) = QStringLiteral("W");
    LoadLessonStatus(12, 4);
    LoadLessonStatus(99, 4);
    EXPECT_TRUE(Cell(1, 1).isEmpty());
    EXPECT_TRUE(Cell(1, 0).isEmpty());
}

TEST_F(LessonStatusTest, LoadWaitsForAnotherCopysAppend)
{
    WriteData("RECORDS.DAT", Record(99, 4, 3, 1));
    const records_test::MomentaryLock appender(DataFile("RECORDS.DAT"), kActivityRecordLength, 3);
    ASSERT_TRUE(appender.held());
    LoadLessonStatus(12, 4);
    LoadLessonStatus(99, 4);
    EXPECT_EQ(Cell(3, 1), QStringLiteral("W"));
}

// A file that stays locked past the wait is not read: every cell is left empty and the reason
// given, and nothing is shown (the caller tells); the program goes on.
TEST_F(LessonStatusTest, AFileThatStaysLockedLeavesTheGridEmpty)
{
    WriteData("RECORDS.DAT", Record(99, 4, 3, 1));
    gLessonStatus(3, 1) = QStringLiteral("W");
    pf::test::ScriptedQuestions questions;
    pf::RecordFile appender;
    ASSERT_EQ(appender.open(DataFile("RECORDS.DAT"), kActivityRecordLength,
                            pf::OpenMode::ForWriting, pf::Sharing::LockReadWrite),
              pf::FileError::None);
    QString problem;
    pf::FileError failure = pf::FileError::None;
    const double start = pf::VirtualClock::Elapsed();
    EXPECT_FALSE(LoadLessonStatus(99, 4, &problem, 5.0, &failure));
    EXPECT_GE(pf::VirtualClock::Elapsed() - start, 5.0);
    EXPECT_LT(pf::VirtualClock::Elapsed() - start, 6.0);
    EXPECT_EQ(failure, pf::FileError::LockConflict);
    EXPECT_TRUE(problem.startsWith(QStringLiteral("another program holds it locked (another copy "
                                                  "of this program")))
        << problem.toStdString();
    EXPECT_TRUE(Cell(3, 1).isEmpty());
    EXPECT_TRUE(Cell(3, 0).isEmpty());
    EXPECT_TRUE(questions.asked().empty());
}

TEST_F(LessonStatusTest, UnitsRollUpOverTheEntriesThatHaveTests)
{
    const auto set = [](int unit, std::initializer_list<const char *> codes) {
        int lesson = 1;
        for (const char *code : codes)
            gLessonStatus(unit, lesson++) = QString::fromLatin1(code);
    };
    set(1, {"C", "C", "C", "C", "C"});
    set(2, {"", "C", "C", "C", "C", "C"}); // lesson 1 has no problems
    set(3, {"C", "C", "C", "C", "C", ""}); // the unit test not taken
    set(4, {"", "", "T", "", "", ""});
    set(5, {"", "", ""});
    set(6, {"W", "C", "C", "C", "C", "C"}); // a stray mark on the concept lesson
    UpdateUnitStatus();
    EXPECT_EQ(Cell(1, 0), QStringLiteral("C"));
    EXPECT_EQ(Cell(2, 0), QStringLiteral("C"));
    EXPECT_EQ(Cell(3, 0), QStringLiteral("W"));
    EXPECT_EQ(Cell(4, 0), QStringLiteral("W"));
    EXPECT_TRUE(Cell(5, 0).isEmpty());
    EXPECT_EQ(Cell(6, 0), QStringLiteral("C"));
}

// Progress boxes as the main menu sets them up.
struct ProgressBoxes {
    ProgressBoxes()
    {
        unitBox.Move(0, 0, 285, 4260);
        unitBox.setBorderStyle(0);
        unitBox.setBackColor(pf::Rgb(192, 192, 192));
        unitBox.setDrawWidth(2);
        unitBox.setFontName("MS Sans Serif");
        unitBox.setFontSize(9.75);
        unitBox.setFontBold(true);
        unitBox.Scale(0, 0, 1, 14);

        lessonBox.Move(0, 0, 405, 3000);
        lessonBox.setBorderStyle(0);
        lessonBox.setBackColor(pf::vbWhite);
        lessonBox.setDrawWidth(3);
        lessonBox.setFontName("MS Sans Serif");
        lessonBox.setFontSize(12);
        lessonBox.setFontBold(true);
        lessonBox.Scale(0, 0, 1, 10);
    }

    pf::PictureBox unitBox;
    pf::PictureBox lessonBox;
};

// Pixels of a colour inside rows [row - 1, row) of a box.
int CountInRow(const pf::PictureBox &box, double row, int32_t colour)
{
    const QImage &image = box.image();
    int count = 0;
    for (int y = box.PixelY(row - 1); y < box.PixelY(row) && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += pf::FromQRgb(image.pixel(x, y)) == colour;
    return count;
}

TEST_F(LessonStatusTest, MarksAreDrawnBesideTheirRows)
{
    constexpr int32_t blue = pf::Rgb(0, 0, 255);
    constexpr int32_t red = pf::Rgb(255, 0, 0);
    gLessonStatus(3, 1) = QStringLiteral("C");
    gLessonStatus(3, 2) = QStringLiteral("W");
    gLessonStatus(3, 3) = QStringLiteral("T");
    for (int lesson = 1; lesson <= 5; ++lesson)
        gLessonStatus(1, lesson) = QStringLiteral("C");
    UpdateUnitStatus();

    ProgressBoxes boxes;
    boxes.lessonBox.PSet(0.5, 8.5, red); // cleared before drawing
    DrawProgressCodes(boxes.unitBox, boxes.lessonBox, 3);

    EXPECT_GT(CountInRow(boxes.lessonBox, 1, blue), 10);
    EXPECT_EQ(CountInRow(boxes.lessonBox, 1, red), 0);
    EXPECT_GT(CountInRow(boxes.lessonBox, 2, red), 10);
    EXPECT_GT(CountInRow(boxes.lessonBox, 3, red), 5);
    for (int row = 4; row <= 10; ++row)
        EXPECT_EQ(CountInRow(boxes.lessonBox, row, red) + CountInRow(boxes.lessonBox, row, blue), 0)
            << "row " << row;
    // The check mark's strokes: from (0.1, 0.5) down to (0.25, 0.9), then up to (0.55, 0.2).
    EXPECT_EQ(pf::FromQRgb(boxes.lessonBox.image().pixel(boxes.lessonBox.PixelX(0.25),
                                                         boxes.lessonBox.PixelY(0.85))),
              blue);
    // "T" starts further right than "W".
    const auto firstRedColumn = [&](int row) {
        const QImage &image = boxes.lessonBox.image();
        for (int x = 0; x < image.width(); ++x)
            for (int y = boxes.lessonBox.PixelY(row - 1); y < boxes.lessonBox.PixelY(row); ++y)
                if (pf::FromQRgb(image.pixel(x, y)) == red)
                    return x;
        return -1;
    };
    EXPECT_LT(firstRedColumn(2), firstRedColumn(3));

    EXPECT_GT(CountInRow(boxes.unitBox, 1, blue), 5);
    EXPECT_GT(CountInRow(boxes.unitBox, 3, red), 5);
    for (int row : {2, 4, 5, 6, 7})
        EXPECT_EQ(CountInRow(boxes.unitBox, row, red) + CountInRow(boxes.unitBox, row, blue), 0)
            << "unit row " << row;

    // The picture for a person to look at: the two columns and the legend.
    const QImage legend = ProgressLegendPicture();
    QImage sheet(
        boxes.unitBox.image().width() + boxes.lessonBox.image().width() + legend.width() + 40,
        std::max(boxes.unitBox.image().height(), legend.height()) + 20, QImage::Format_RGB32);
    sheet.fill(QColor(49, 173, 206));
    QPainter p(&sheet);
    p.drawImage(10, 10, boxes.unitBox.image());
    p.drawImage(20 + boxes.unitBox.image().width(), 10, boxes.lessonBox.image());
    p.drawImage(30 + boxes.unitBox.image().width() + boxes.lessonBox.image().width(), 10, legend);
    p.end();
    EXPECT_TRUE(sheet.save(pf::test::OutputDir(u"/records_progress_codes.png")));
}

TEST_F(LessonStatusTest, LegendShowsTheThreeMarks)
{
    const QImage legend = ProgressLegendPicture();
    ASSERT_EQ(legend.size(), QSize(206, 92));
    int blue = 0;
    int red = 0;
    for (int y = 0; y < legend.height(); ++y)
        for (int x = 0; x < legend.width(); ++x) {
            blue += legend.pixel(x, y) == qRgb(0, 0, 255);
            red += legend.pixel(x, y) == qRgb(255, 0, 0);
        }
    EXPECT_GT(blue, 20);
    EXPECT_GT(red, 40);
    EXPECT_TRUE(legend.save(pf::test::OutputDir(u"/records_progress_legend.png")));
}

// The progress columns are drawn only on the main menu: a menu window that is not the main menu
// (as one being torn down) keeps what its columns show, whatever the codes and whoever asks;
// once it is the main menu, the same calls draw them.
TEST_F(LessonStatusTest, WithoutAMenuNothingIsDrawn)
{
    gLessonStatus(1, 0) = QStringLiteral("W");
    gLessonStatus(1, 1) = QStringLiteral("W");
    gLessonStatus(1, 2) = QStringLiteral("T");
    gLessonStatus(1, 3) = QStringLiteral("C");
    ASSERT_EQ(frmMenu, nullptr);
    FrmMenu menu;
    menu.lstChapter->addItem(QStringLiteral("Unit 1"));
    menu.lstChapter->setCurrentRow(0);
    pf::PictureBox &units = *menu.picProgress1;
    pf::PictureBox &lessons = *menu.picProgress2;
    units.Scale(0, 0, 1, 14); // as the menu's loading scales them: a row for each unit or lesson
    lessons.Scale(0, 0, 1, 10);
    // A mark in each column, which drawing the codes would clear first.
    constexpr int32_t green = pf::Rgb(0, 160, 0);
    constexpr int32_t red = pf::Rgb(255, 0, 0);
    units.PSet(0.5, 13.5, green);
    lessons.PSet(0.5, 9.5, green);
    const QImage unitsBefore = units.image().copy();
    const QImage lessonsBefore = lessons.image().copy();

    ShowProgressCodes(1);
    ShowSelectedUnitProgressCodes();
    LessonStatusChanged(); // the menu's listener
    EXPECT_EQ(units.image(), unitsBefore);
    EXPECT_EQ(lessons.image(), lessonsBefore);

    // The same calls with the window as the main menu draw the codes over the marks.
    frmMenu = &menu;
    ShowSelectedUnitProgressCodes();
    frmMenu = nullptr;
    EXPECT_EQ(CountInRow(units, 14, green), 0);
    EXPECT_EQ(CountInRow(lessons, 10, green), 0);
    EXPECT_GT(CountInRow(lessons, 1, red), 10);
    EXPECT_GT(CountInRow(units, 1, red), 5);
}

using LessonStatusDeathTest = LessonStatusTest;

TEST_F(LessonStatusDeathTest, AnUnknownCodeIsAnImpossibleState)
{
    gLessonStatus(2, 2) = QStringLiteral("X");
    ProgressBoxes boxes;
    EXPECT_EXIT(
        {
            pf::test::ScriptedQuestions questions;
            questions.expectMessage("Impossible progress code");
            DrawProgressCodes(boxes.unitBox, boxes.lessonBox, 2);
        },
        ::testing::ExitedWithCode(pf::kFatalExitCode), "Impossible progress code");
}

} // namespace
} // namespace records_test
