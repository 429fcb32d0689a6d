// Every records form's buttons show their whole captions, readable also when disabled, and its
// notes break their lines where a reader expects.
#include "platform/forms.h"
#include "record_lines_fixture.h"
#include "records/frm_display.h"
#include "records/frm_display_session.h"
#include "records/frm_login.h"
#include "records/frm_network_login.h"
#include "records/frm_records.h"
#include "records/frm_students.h"
#include "records/teacher_access.h"
#include "resources/small_forms.h"
#include "support/button_captions.h"
#include "support/scripted_questions.h"
#include "support/test_paths.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextLayout>
#include <cmath>
#include <memory>

using namespace records_test;

namespace
{

using RecordsButtonCaptions = RecordLinesTest;

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double Contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int PixelsOf(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return n;
}

TEST_F(RecordsButtonCaptions, EveryFormShowsItsWholeCaptions)
{
    // The login forms open the splash first.
    pf::test::ScriptedQuestions splash;
    const auto closeSplash = [](QDialog &logo) { static_cast<FrmLogo &>(logo).Command1->click(); };
    splash.expectForm(QStringLiteral("frmLogo"), closeSplash)
        .expectForm(QStringLiteral("frmLogo"), closeSplash);
    QListWidget names;
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.emplace_back(new FrmRecords);
    forms.emplace_back(new FrmDisplay);
    forms.emplace_back(new FrmDisplaySession);
    forms.emplace_back(new FrmLogin);
    forms.emplace_back(new FrmNetworkLogin);
    forms.emplace_back(new FrmPassword(QString(), 0));
    forms.emplace_back(new FrmStudents);
    forms.emplace_back(new FrmAddStudent(&names));
    forms.emplace_back(new FrmTeacherPassword(FrmTeacherPassword::Purpose::Choose));
    forms.emplace_back(new FrmTeacherPassword(FrmTeacherPassword::Purpose::Enter));
    for (const auto &form : forms)
        pf::test::ExpectCaptionsFit(*form);
    QDir().mkpath(pf::test::OutputDir());
    EXPECT_TRUE(forms.front()->grab().save(pf::test::OutputDir(u"/records_window_captions.png")));
}

TEST_F(RecordsButtonCaptions, ADisabledButtonShowsItsCaptionInADarkGreyThatReadsOnItsFace)
{
    // Until a student is chosen, the buttons for the selected student are disabled; they stand
    // on the records window's blue.
    FrmRecords form;
    QPushButton *disabled = form.cmdSelected[1];
    QPushButton *enabled = form.cmdAll[1];
    ASSERT_FALSE(disabled->isEnabled());
    ASSERT_TRUE(enabled->isEnabled());
    const QColor face = disabled->palette().color(QPalette::Button);
    EXPECT_EQ(face, QColor(49, 173, 206));

    const QRgb grey = pf::CommandButton::kDisabledCaption;
    EXPECT_GE(Contrast(QColor(grey), face), 3.5);
    // Still told apart from an enabled caption: black stands out more.
    EXPECT_GE(Contrast(Qt::black, face), 1.8 * Contrast(QColor(grey), face));

    const QImage off = disabled->grab().toImage();
    const QImage on = enabled->grab().toImage();
    EXPECT_GT(PixelsOf(off, grey), 100);
    EXPECT_EQ(PixelsOf(on, grey), 0);

    QDir().mkpath(pf::test::OutputDir());
    EXPECT_TRUE(form.grab().save(pf::test::OutputDir(u"/records_window_disabled_buttons.png")));
}

TEST_F(RecordsButtonCaptions, ThePasswordNoteKeepsEachRangeOfCharactersOnOneLine)
{
    FrmPassword form(QString(), 0);
    const QLabel *note = form.Label2;
    // The note as its label lays it out: word-wrapped into the label's contents.
    QTextLayout layout(note->text(), note->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const QRect room = note->contentsRect();
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        lines << note->text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();

    // As a reader sees it (no-break blanks as blanks, the invisible word joiners left out), the
    // note says what it always said...
    const auto seen = [](QString s) {
        return s.replace(QChar(0xA0), QLatin1Char(' ')).remove(QChar(0x2060));
    };
    EXPECT_EQ(seen(note->text()), " Allowable    password    characters:   A - Z and    0 - 9");
    // ...and no line ends inside a range.
    const QString all = seen(lines.join(QLatin1Char('|')));
    EXPECT_TRUE(all.contains("A - Z")) << all.toStdString();
    EXPECT_TRUE(all.contains("0 - 9")) << all.toStdString();
    EXPECT_LE(lines.size() * QFontMetrics(note->font()).lineSpacing(), room.height())
        << all.toStdString();

    QDir().mkpath(pf::test::OutputDir());
    EXPECT_TRUE(form.grab().save(pf::test::OutputDir(u"/password_note.png")));
}

} // namespace
