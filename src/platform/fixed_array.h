#pragma once
// Arrays with declared bounds, as the program's tables are declared (for example rows 1 to 30,
// or units 1 to 20 by lessons 0 to 20). An index outside the bounds is a programming error
// and ends the program with "Subscript out of range".

#include "platform/fatal.h"

#include <array>
#include <cstddef>

namespace pf
{

[[noreturn]] inline void SubscriptOutOfRange()
{
    EndWithMessage(QStringLiteral("Subscript out of range"));
}

template <typename T, int Lo, int Hi> class FixedArray
{
    static_assert(Hi >= Lo);

  public:
    static constexpr int lower = Lo;
    static constexpr int upper = Hi;

    T &operator()(int i) { return items_[offset(i)]; }
    const T &operator()(int i) const { return items_[offset(i)]; }
    void fill(const T &value) { items_.fill(value); }

  private:
    static std::size_t offset(int i)
    {
        if (i < Lo || i > Hi)
            SubscriptOutOfRange();
        return static_cast<std::size_t>(i - Lo);
    }
    std::array<T, static_cast<std::size_t>(Hi - Lo + 1)> items_{};
};

template <typename T, int Lo1, int Hi1, int Lo2, int Hi2> class FixedArray2
{
    static_assert(Hi1 >= Lo1 && Hi2 >= Lo2);
    static constexpr int kCols = Hi2 - Lo2 + 1;

  public:
    static constexpr int lower1 = Lo1, upper1 = Hi1, lower2 = Lo2, upper2 = Hi2;

    T &operator()(int i, int j) { return items_[offset(i, j)]; }
    const T &operator()(int i, int j) const { return items_[offset(i, j)]; }
    void fill(const T &value) { items_.fill(value); }

  private:
    static std::size_t offset(int i, int j)
    {
        if (i < Lo1 || i > Hi1 || j < Lo2 || j > Hi2)
            SubscriptOutOfRange();
        return static_cast<std::size_t>((i - Lo1) * kCols + (j - Lo2));
    }
    std::array<T, static_cast<std::size_t>((Hi1 - Lo1 + 1) * kCols)> items_{};
};

} // namespace pf
