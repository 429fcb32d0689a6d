#pragma once
// Large tables (a million record lines and the numbers that sort them) are filled right after
// they are allocated. The system lends memory a page at a time as it is first touched; with 4 KB
// pages that is one stop in the kernel for every 4 KB, which on some machines (virtual ones
// above all) costs far more than the filling itself. These ask for large pages for such a table.

#include <cstddef>
#include <vector>

namespace pf
{

// Asks the system to back the whole large pages that lie within [data, data + bytes) with large
// pages when they are first touched. A hint only: nothing changes where the system has no large
// pages, and memory already touched stays as it is. Tables below a large page are left alone.
void AdviseLargePages(const void *data, std::size_t bytes);

// Makes the vector hold `count` value-initialised elements; the memory it allocates for them is
// advised as above before it is first touched.
template <typename T> void ResizeInLargePages(std::vector<T> &vector, std::size_t count)
{
    vector.reserve(count);
    AdviseLargePages(vector.data(), vector.capacity() * sizeof(T));
    vector.resize(count);
}

} // namespace pf
