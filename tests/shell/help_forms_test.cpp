#include "resources/small_forms.h"

#include "platform/clock.h"
#include "platform/forms.h"
#include "support/desktop_close.h"
#include "support/hang_limit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Top-left corner of a centred form, computed as the forms do: halves of twips.
QPoint CentredPlace(const QWidget &form)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int left = area.width() * 15 / 2 - form.frameGeometry().width() * 15 / 2;
    const int top = area.height() * 15 / 2 - form.frameGeometry().height() * 15 / 2;
    return area.topLeft() + QPoint(pf::TwipsToPixels(left), pf::TwipsToPixels(top));
}

TEST(RightsLine, EndsWithTheYearOfTheSystemDate)
{
    pf::VirtualClock clock(QDateTime(QDate(2031, 5, 17), QTime(9, 0)));
    EXPECT_TRUE(RightsLine().endsWith(" 2031")) << RightsLine().toStdString();
    FrmAbout about;
    EXPECT_EQ(about.Label1[3]->text(), RightsLine());
    FrmLogo splash;
    EXPECT_EQ(splash.Label2[1]->text(), RightsLine());
}

TEST(HelpForms, AboutBoxShowsTheProductTexts)
{
    FrmAbout about;
    EXPECT_EQ(about.windowTitle(), "About Orvanta Pemberic");
    EXPECT_EQ(about.Label1[0]->text(), "Orvanta Software Series");
    EXPECT_EQ(about.Label1[1]->text(), "Pemberic");
    EXPECT_EQ(about.Label1[2]->text(), "Larkvine Series");
    EXPECT_EQ(about.Label1[5]->text(), "Release 5.0");
    EXPECT_FALSE(about.Label1[4]->text().isEmpty());
    EXPECT_EQ(about.pos(), CentredPlace(about));
}

TEST(HelpForms, OverviewShowsTheTitleAndNamesTheSubjectAndOpensBelowTheCentre)
{
    FrmHelp help;
    EXPECT_EQ(help.windowTitle(), "Program Overview");
    EXPECT_EQ(help.lblOverview[0]->text(), "Welcome to Pemberic.");
    EXPECT_TRUE(
        help.lblOverview[1]->text().startsWith("PEMBERIC is a complete and self-contained "));
    // The course teaches its subject, not the product.
    EXPECT_TRUE(help.lblOverview[1]->text().contains(
        "The lessons in the course teach the fundamentals of calculus.  Each lesson"));
    EXPECT_FALSE(help.lblOverview[1]->text().contains("pemberic"));
    EXPECT_EQ(help.sstabHelp->count(), 4);
    EXPECT_EQ(help.sstabHelp->tabText(3), " Student &Records");
    EXPECT_EQ(help.sstabHelp->currentIndex(), 0);
    // 275 twips below the centred place.
    EXPECT_EQ(help.pos(), CentredPlace(help) + QPoint(0, 18));
}

TEST(HelpForms, OverviewShowsOnlyTheLabelsOfTheCurrentTab)
{
    FrmHelp help;
    EXPECT_FALSE(help.lblOverview[1]->isHidden());
    EXPECT_TRUE(help.lblMenu[0]->isHidden());
    EXPECT_TRUE(help.Label1->isHidden());
    help.sstabHelp->setCurrentIndex(2);
    EXPECT_TRUE(help.lblOverview[1]->isHidden());
    EXPECT_FALSE(help.lblLesson[0]->isHidden());
    EXPECT_FALSE(help.Line1->isHidden());
    EXPECT_FALSE(help.Label1->isHidden());
    EXPECT_EQ(help.lblLesson[0]->text(), "Each lesson contains 4 sections:  CONCEPT, EXAMPLES, "
                                         "PRACTICE PROBLEMS, and LESSON TEST.");
    help.sstabHelp->setCurrentIndex(3);
    EXPECT_TRUE(help.lblLesson[0]->isHidden());
    EXPECT_FALSE(help.lblRecords[2]->isHidden());
}

TEST(HelpForms, WelcomeParagraphsAreSeparatedByEmptyLines)
{
    const QStringList paragraphs = WelcomeText().split(QStringLiteral("\r\r"));
    ASSERT_EQ(paragraphs.size(), 5);
    EXPECT_EQ(paragraphs[0], "Thank you for purchasing this program.  We sincerely hope you will "
                             "enjoy using it.");
    // The next screen is the teacher password; the names come after it.
    EXPECT_LT(paragraphs[2].indexOf("teacher password"), paragraphs[2].indexOf("add one or more"));
    EXPECT_EQ(paragraphs[4], "Now, click OK below to proceed to the next screen.");
    EXPECT_FALSE(WelcomeText().contains(QLatin1Char('\n')));

    FrmWelcome welcome;
    EXPECT_EQ(welcome.Label1->text(), "Welcome to PEMBERIC");
    EXPECT_TRUE(welcome.cmdOK->isDefault());
    // On screen each paragraph break is an empty line.
    EXPECT_EQ(welcome.Label2->text().count(QStringLiteral("\n\n")), 4);
    EXPECT_LE(welcome.Label2->heightForWidth(welcome.Label2->width()), welcome.Label2->height());
}

TEST(HelpForms, TechnicalSupportNamesOnlyPlaceholderContacts)
{
    FrmTechSupport support;
    EXPECT_EQ(support.windowTitle(), "Technical Support");
    EXPECT_TRUE(support.Label1[1]->text().endsWith(".example")); // a reserved domain
    EXPECT_TRUE(support.Label1[3]->text().startsWith("555-01")); // the fictional range
    EXPECT_EQ(support.pos(), CentredPlace(support));
}

// Each box with one button to close it: Escape and the desktop's close (its title bar's close
// button, Alt+F4) do what that button does, and the title bar offers a close button but no
// minimise, which would leave a waiting program with nothing on the screen.
TEST(HelpForms, EscapeAndTheDesktopsCloseDoWhatTheButtonDoes)
{
    const struct {
        const char *name;
        std::function<std::unique_ptr<forms::FixedForm>()> make;
    } cases[] = {
        {"About", [] { return std::make_unique<FrmAbout>(); }},
        {"Technical Support", [] { return std::make_unique<FrmTechSupport>(); }},
        {"Program Overview", [] { return std::make_unique<FrmHelp>(); }},
        {"Welcome", [] { return std::make_unique<FrmWelcome>(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool byEscape : {true, false}) {
            std::unique_ptr<forms::FixedForm> form = c.make();
            const Qt::WindowFlags flags = form->windowFlags();
            EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
            EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            form->show();
            if (byEscape) {
                QTest::keyClick(form.get(), Qt::Key_Escape);
            } else {
                pf::test::CloseFromTheDesktop(form.get());
            }
            EXPECT_FALSE(form->isVisible()) << (byEscape ? "Escape" : "the desktop's close");
            EXPECT_EQ(form->result(), QDialog::Accepted); // as its button closes it
        }
    }
}

// A box that must be answered offers neither a close nor a minimise button, and the desktop's
// close leaves it open; a minimise from outside (a taskbar) brings it straight back.
TEST(HelpForms, ABoxThatMustBeAnsweredCannotBeClosedOrMinimisedFromOutside)
{
    forms::FixedForm form(nullptr, QStringLiteral("Answer"), QSize(200, 100));
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                                       Qt::WindowMaximizeButtonHint));
    form.show();
    pf::test::CloseFromTheDesktop(&form);
    EXPECT_TRUE(form.isVisible());
    form.showMinimized();
    QElapsedTimer waited;
    waited.start();
    while (form.isMinimized() && waited.elapsed() < pf::test::kHangLimitMs)
        QTest::qWait(10);
    EXPECT_FALSE(form.isMinimized());
    EXPECT_TRUE(form.isVisible());
}

TEST(HelpForms, SplashContinueUnloadsIt)
{
    FrmLogo *splash = LoadFrmLogo();
    EXPECT_EQ(LoadFrmLogo(), splash); // loaded once
    splash->show();
    splash->Command1->click();
    EXPECT_EQ(frmLogo, nullptr);
    pf::DoEvents();
    pf::DoEvents();
}

} // namespace
