/*
 * Checks the screen and system facts first as the running machine reports them, where only loose
 * bounds can hold, and then with fixed values put in their place. The replacement outlives the
 * call that sets it, so a test must clear it again or later tests in the same process would read
 * the made-up values.
 */
#include "platform/screen.h"

#include <QString>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace
{

TEST(Screen, FactsComeFromThePrimaryScreenAndTheSystem)
{
    EXPECT_GT(pf::HorizontalDpi(), 0);
    EXPECT_GT(pf::ScreenWidthPixels(), 0);
    const pf::OsVersion version = pf::GetOsVersion();
    EXPECT_GT(version.major, 0);
#ifdef Q_OS_WIN
    EXPECT_EQ(version.platformId, pf::kPlatformWindowsNt);
#else
    EXPECT_EQ(version.platformId, pf::kPlatformNotWindows);
    EXPECT_TRUE(QSysInfo::kernelVersion().startsWith(
        QStringLiteral("%1.%2").arg(version.major).arg(version.minor)))
        << QSysInfo::kernelVersion().toStdString();
#endif
}

TEST(Screen, TestsCanReplaceTheFacts)
{
    // The real facts are taken before the replacement, so that clearing can be shown to bring them
    // back.
    const int realDpi = pf::HorizontalDpi();
    const int realWidth = pf::ScreenWidthPixels();
    const pf::OsVersion realVersion = pf::GetOsVersion();

    pf::SetScreenFactsForTest(120, 800, {6, 1, pf::kPlatformWindowsNt});
    EXPECT_EQ(pf::HorizontalDpi(), 120);
    EXPECT_EQ(pf::ScreenWidthPixels(), 800);
    EXPECT_EQ(pf::GetOsVersion().major, 6);
    EXPECT_EQ(pf::GetOsVersion().minor, 1);
    EXPECT_EQ(pf::GetOsVersion().platformId, pf::kPlatformWindowsNt);

    pf::ClearScreenFactsForTest();
    EXPECT_EQ(pf::HorizontalDpi(), realDpi);
    EXPECT_EQ(pf::ScreenWidthPixels(), realWidth);
    EXPECT_EQ(pf::GetOsVersion().major, realVersion.major);
    EXPECT_EQ(pf::GetOsVersion().platformId, realVersion.platformId);
}

} // namespace
