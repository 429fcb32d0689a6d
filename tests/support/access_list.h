#pragma once
// Access lists for tests, in the form the kernel keeps them in the extended attribute
// "system.posix_acl_access" (setxattr), so that no tool need be installed to make one.

#include <QByteArray>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace test_support
{

// The owner's entry (rw-), a named entry for each (account, permission) given, the group's
// entry, the mask, and others' entry (---).
inline QByteArray AccessList(std::initializer_list<std::pair<uint32_t, uint16_t>> named,
                             uint16_t group, uint16_t mask)
{
    QByteArray list;
    const auto put = [&list](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            list.append(char((value >> (8 * i)) & 0xFF));
    };
    const auto entry = [&put](uint16_t tag, uint16_t perm, uint32_t id) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    };
    put(2, 4); // the version
    entry(0x01, 6, uint32_t(-1));
    for (const auto &[id, perm] : named)
        entry(0x02, perm, id);
    entry(0x04, group, uint32_t(-1));
    entry(0x10, mask, uint32_t(-1));
    entry(0x20, 0, uint32_t(-1));
    return list;
}

} // namespace test_support
