#pragma once
// Reading a drawing back: where a colour lies in an image.

#include "platform/colors.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

namespace pf::test
{

// The smallest rectangle of the image (within area, the whole image when null) holding every
// pixel of the colour; null when there is none.
inline QRect InkExtent(const QImage &img, int32_t colour, QRect area = QRect())
{
    if (area.isNull())
        area = img.rect();
    area &= img.rect();
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pf::FromQRgb(img.pixel(x, y)) == colour)
                r |= QRect(x, y, 1, 1);
    return r;
}

// Every pixel of the area (clipped to the image) has the colour.
inline bool AllOf(const QImage &img, const QRect &area, int32_t colour)
{
    const QRect clipped = area & img.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (pf::FromQRgb(img.pixel(x, y)) != colour)
                return false;
    return true;
}

// A stretch of inked pixel columns, first to last.
struct InkRun {
    int first;
    int last;
    int width() const { return last - first + 1; }
};

// The inked columns of the area (clipped to the image), left to right, as runs: a column is
// inked when any of its pixels in the area differs from the background, by default the colour
// at the area's top-left corner.
inline std::vector<InkRun> InkRuns(const QImage &img, QRect area,
                                   std::optional<QRgb> background = std::nullopt)
{
    area &= img.rect();
    std::vector<InkRun> runs;
    if (area.isEmpty())
        return runs;
    const QRgb back = background.value_or(img.pixel(area.topLeft()));
    bool open = false;
    for (int x = area.left(); x <= area.right(); ++x) {
        bool any = false;
        for (int y = area.top(); y <= area.bottom() && !any; ++y)
            any = img.pixel(x, y) != back;
        if (any && !open)
            runs.push_back({x, x});
        if (any)
            runs.back().last = x;
        open = any;
    }
    return runs;
}

// The widths of the blank stretches between successive runs.
inline std::vector<int> InkGaps(const std::vector<InkRun> &runs)
{
    std::vector<int> gaps;
    for (size_t i = 1; i < runs.size(); ++i)
        gaps.push_back(runs[i].first - runs[i - 1].last - 1);
    return gaps;
}

// The blank pixel columns between the first ink at or right of x within the area (clipped to
// the image) and the ink before it; -1 when either is missing. The background is the colour at
// the area's top-left corner.
inline int BlankBeforeInkFrom(const QImage &img, const QRect &area, int x)
{
    const std::vector<InkRun> runs = InkRuns(img, area);
    const auto next =
        std::find_if(runs.begin(), runs.end(), [x](const InkRun &r) { return r.first >= x; });
    if (next == runs.begin() || next == runs.end())
        return -1;
    return next->first - std::prev(next)->last - 1;
}

// The longest horizontal stretch of ink within the columns x1 to x2 over the whole height: a
// fraction bar. top is the first row that holds it, bottom the last of the rows right below
// with a stretch as long; left and right are its ends in row top. Null (top -1) without ink.
struct InkBar {
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
    int width() const { return right - left + 1; }
};

inline InkBar LongestInkBar(const QImage &img, int x1, int x2, QRgb background)
{
    x1 = std::max(x1, 0);
    x2 = std::min(x2, img.width() - 1);
    InkBar bar;
    int best = 0;
    for (int y = 0; y < img.height(); ++y) {
        int run = 0;
        int longest = 0;
        int end = -1;
        for (int x = x1; x <= x2; ++x) {
            run = img.pixel(x, y) != background ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                end = x;
            }
        }
        if (longest > best) {
            best = longest;
            bar = {y, y, end - longest + 1, end};
        } else if (longest > 0 && longest == best && bar.bottom == y - 1) {
            bar.bottom = y;
        }
    }
    return bar;
}

// How many blank pixel columns part the right end of a fraction bar from the next ink right of
// it, across the bar's rows and four either side (a blank between a fraction and what it
// multiplies). The bar is the longest stretch of ink within the columns fromX to toX; -1 when
// there is none of at least minBar pixels. The background is the colour near the top-right
// corner, clear of what a box prints.
inline int BlankAfterFractionBar(const QImage &box, int fromX, int toX, int minBar)
{
    const QRgb back = box.pixel(box.width() - 2, 2);
    const InkBar bar = LongestInkBar(box, fromX, toX, back);
    if (bar.top < 0 || bar.width() < minBar)
        return -1;
    const QRect after(QPoint(bar.right + 1, bar.top - 4), QPoint(box.width() - 1, bar.top + 4));
    const std::vector<InkRun> runs = InkRuns(box, after, back);
    return (runs.empty() ? box.width() : runs.front().first) - bar.right - 1;
}

} // namespace pf::test
