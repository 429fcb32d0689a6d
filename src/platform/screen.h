#pragma once
// Facts about the screen and the operating system that the start-up checks read. Tests replace
// them with SetScreenFactsForTest so the checks can be driven either way.

namespace pf
{

struct OsVersion {
    int major = 0;
    int minor = 0;
    // 2 for Windows NT and its successors, 0 for a system that is not Windows.
    int platformId = 0;
};

inline constexpr int kPlatformNotWindows = 0;
inline constexpr int kPlatformWindowsNt = 2;

// Logical dots per inch of the primary screen horizontally, -1 when there is no screen.
int HorizontalDpi();
// Width of the primary screen in pixels, -1 when there is no screen.
int ScreenWidthPixels();
// The version of the system the program runs on: Windows' own version numbers there, the
// kernel's major and minor version elsewhere.
OsVersion GetOsVersion();

// Until ClearScreenFactsForTest, the three queries above answer with these values.
void SetScreenFactsForTest(int horizontalDpi, int screenWidthPixels, OsVersion version);
void ClearScreenFactsForTest();

} // namespace pf
