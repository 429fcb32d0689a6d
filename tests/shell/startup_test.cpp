#include "shell_fixture.h"

#include "engine/text/text_state.h"
#include "platform/surface.h"
#include "records/records_state.h"
#include "shell/shell_state.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace
{

TEST_F(ShellTest, StartUpSetsTheDefaultsOfTheRun)
{
    gAnimSpeedOption = 3;
    gAnimDelay = 0;
    gNumCols = 0;
    gShowProgressCodes = 0;
    gTestPassingPercent = 0;
    startUp();

    EXPECT_EQ(gAnimSpeedOption, 1);
    EXPECT_EQ(gAnimDelay, 0.005);
    EXPECT_EQ(gNumCols, 40);
    EXPECT_EQ(gShowProgressCodes, -1);
    EXPECT_EQ(gTestPassingPercent, 60);
    EXPECT_EQ(gversion, 2);
    EXPECT_EQ(gDataPath, programFolder() + "/");
}

TEST_F(ShellTest, MenuIsSizedAndTitledAndShowsThePassingPercent)
{
    startUp();
    // 13005 x 10395 twips at 15 twips a pixel.
    EXPECT_EQ(frmMenu->frameGeometry().size(), QSize(867, 693));
    EXPECT_EQ(frmMenu->windowTitle(), "Orvanta Software Series");
    EXPECT_EQ(frmMenu->Label1[1]->text(), "Pemberic");
    EXPECT_EQ(frmMenu->Label1[1]->font().pointSizeF(), 24);
    EXPECT_EQ(frmMenu->Label1[2]->text(), "Larkvine Series");
    EXPECT_EQ(frmMenu->mnuHelpAbout->text(), "&About Orvanta Pemberic");

    EXPECT_EQ(frmMenu->lblTestPassPercent->text(), "Test Passing Percent: 60%");
    // Moved to 9570, 9250 twips and sized 3000 x 2000.
    EXPECT_EQ(frmMenu->lblTestPassPercent->geometry(), QRect(638, 617, 200, 133));

    // The splash got its texts although nothing has shown it yet.
    ASSERT_NE(frmLogo, nullptr);
    EXPECT_EQ(frmLogo->lblProgramName->text(), "Pemberic");
    EXPECT_EQ(frmLogo->Label2[0]->text(), "LARKVINE SERIES");
    EXPECT_EQ(frmLogo->Label1->text(), "Release 5.0");
    EXPECT_EQ(frmLogo->lblVersion->text(), "Single-Computer Record Keeping");
    EXPECT_EQ(frmLogo->lblProgramName->y(), 24); // moved up to 360 twips when it loaded
}

TEST_F(ShellTest, TitleOfTwentyEightCharactersOrMoreUsesTheSmallerFont)
{
    EXPECT_EQ(TitleFontSize(QString(27, QLatin1Char('x'))), 24);
    EXPECT_EQ(TitleFontSize(QString(28, QLatin1Char('x'))), 22);
    EXPECT_EQ(TitleFontSize(QStringLiteral("Pemberic")), 24);
}

TEST_F(ShellTest, SkippedLoginLeavesTheProgressElementsHidden)
{
    startUp();
    EXPECT_EQ(gRecordKeepingEnabled, 0);
    EXPECT_TRUE(frmMenu->lblStudent->isHidden());
    EXPECT_TRUE(frmMenu->picProgress1->isHidden());
    EXPECT_TRUE(frmMenu->picProgress2->isHidden());
    EXPECT_TRUE(frmMenu->picLegend->isHidden());
    EXPECT_TRUE(frmMenu->lblLessons4->isHidden());
    EXPECT_TRUE(frmMenu->linLessons1->isHidden());
    EXPECT_TRUE(frmMenu->lblTestPassPercent->isHidden());
    EXPECT_FALSE(frmMenu->lblLessons5->isHidden());

    EXPECT_FALSE(frmMenu->mnuRecordsProgress->isEnabled());
    EXPECT_TRUE(frmMenu->mnuRecordsSessionSee->isEnabled());
    EXPECT_TRUE(frmMenu->mnuRecordsSessionClear->isEnabled());
    EXPECT_TRUE(frmMenu->mnuRecordsStudents->isEnabled());
    EXPECT_TRUE(frmMenu->mnuRecordsRecords->isEnabled());

    // Never shown during the run.
    EXPECT_FALSE(frmMenu->mnuDiagnostics->menuAction()->isVisible());
    EXPECT_FALSE(frmMenu->mnuHelpProgramTour->isVisible());
    EXPECT_FALSE(frmMenu->mnuHelpSeparator2->isVisible());
}

TEST_F(ShellTest, NetworkModeLooksInTheParentFolderAndLocksTheManagers)
{
    setSetting(QStringLiteral("records/mode"), 3);
    startUp();
    EXPECT_EQ(gversion, 3);
    EXPECT_EQ(gDataPath, programFolder() + "/../");
    EXPECT_FALSE(frmMenu->mnuRecordsStudents->isEnabled());
    EXPECT_FALSE(frmMenu->mnuRecordsRecords->isEnabled());
    EXPECT_TRUE(frmMenu->mnuRecordsSessionSee->isEnabled());
    EXPECT_EQ(frmLogo->lblVersion->text(), "Network Record Keeping");
}

TEST_F(ShellTest, UnknownRecordKeepingModeRunsAsSingleComputer)
{
    setSetting(QStringLiteral("records/mode"), 7);
    startUp(QStringLiteral("\"mode=7\" in [records]"));
    EXPECT_EQ(gversion, 2);
    EXPECT_EQ(gDataPath, programFolder() + "/");
    EXPECT_TRUE(frmMenu->mnuRecordsStudents->isEnabled());
}

TEST_F(ShellTest, ProgressToggleFlipsCaptionAndVisibilityAndBackAgain)
{
    startUp();
    // As after a login that kept the records.
    gRecordKeepingEnabled = 1;
    ShowMenuProgress();
    EXPECT_FALSE(frmMenu->picProgress2->isHidden());
    EXPECT_FALSE(frmMenu->lblTestPassPercent->isHidden());
    EXPECT_TRUE(frmMenu->picProgress1->isHidden()); // the unit column is never shown

    frmMenu->mnuRecordsProgress_Click();
    EXPECT_EQ(gShowProgressCodes, 0);
    EXPECT_EQ(frmMenu->mnuRecordsProgress->text(), "Show Student Progress Codes");
    EXPECT_TRUE(frmMenu->picProgress2->isHidden());
    EXPECT_TRUE(frmMenu->picLegend->isHidden());
    EXPECT_TRUE(frmMenu->linLessons1->isHidden());

    frmMenu->mnuRecordsProgress_Click();
    EXPECT_EQ(gShowProgressCodes, -1);
    EXPECT_EQ(frmMenu->mnuRecordsProgress->text(), "Hide Student Progress Codes");
    EXPECT_FALSE(frmMenu->picProgress2->isHidden());
    EXPECT_FALSE(frmMenu->lblLessons4->isHidden());
    EXPECT_TRUE(frmMenu->picProgress1->isHidden());
}

TEST_F(ShellTest, ProgressPanelsLoseTheirBordersAndGetTheirRowScales)
{
    startUp();
    EXPECT_EQ(frmMenu->picProgress1->BorderStyle(), 0);
    EXPECT_EQ(frmMenu->picProgress2->BorderStyle(), 0);
    EXPECT_EQ(frmMenu->picProgress1->ScaleHeight(), 14);
    EXPECT_EQ(frmMenu->picProgress2->ScaleHeight(), 10);
    EXPECT_EQ(frmMenu->picProgress2->ScaleWidth(), 1);
    // One unit of the lesson column is one row of the lesson list.
    EXPECT_EQ(frmMenu->picProgress2->PixelY(1) - frmMenu->picProgress2->PixelY(0), 20);
}

TEST_F(ShellTest, EveryLabelShowsItsTextAsPlainText)
{
    startUp();
    QList<QLabel *> labels = frmMenu->findChildren<QLabel *>();
    labels += frmLogo->findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    for (QLabel *label : labels)
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

} // namespace
