#include "platform/file_trust.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

struct stat Made(uid_t owner, mode_t mode)
{
    struct stat info = {};
    info.st_uid = owner;
    info.st_mode = mode;
    return info;
}

// An account that is neither root nor the one running the tests.
uid_t Stranger()
{
    return ::geteuid() == 54321 ? 54322 : 54321;
}

TEST(FileTrustTest, OwnerAndWriteBitsDecideWhoElseMayChangeAFile)
{
    const uid_t self = ::geteuid();
    const uid_t installer = 4242;
    struct Case {
        uid_t owner;
        mode_t mode;
        uid_t alsoTrusted;
        const char *expected; // the start of the answer; empty: nobody else
    };
    const Case cases[] = {
        {self, S_IFREG | 0600, pf::kNoOtherOwner, ""},
        {self, S_IFREG | 0644, pf::kNoOtherOwner, ""},
        {0, S_IFREG | 0755, pf::kNoOtherOwner, ""},
        {self, S_IFREG | 0660, pf::kNoOtherOwner, "its group may change it"},
        // With an access list the group bits are its mask: rw- lets a listed account write.
        {self, S_IFREG | 0664, pf::kNoOtherOwner, "its group may change it"},
        {self, S_IFREG | 0602, pf::kNoOtherOwner, "every account may change it"},
        {Stranger(), S_IFREG | 0600, pf::kNoOtherOwner, "it belongs to the account"},
        {installer, S_IFREG | 0755, installer, ""},
        {installer, S_IFREG | 0755, pf::kNoOtherOwner, "it belongs to the account"},
        {self, S_IFDIR | 0755, pf::kNoOtherOwner, ""},
        {self, S_IFDIR | 02775, pf::kNoOtherOwner, "its group may change it"},
    };
    for (const Case &c : cases) {
        const QString answer = pf::WhoElseMayChange(Made(c.owner, c.mode), c.alsoTrusted);
        SCOPED_TRACE(
            QStringLiteral("owner %1 mode %2").arg(c.owner).arg(c.mode, 0, 8).toStdString());
        if (*c.expected == '\0')
            EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
        else
            EXPECT_TRUE(answer.startsWith(QLatin1String(c.expected))) << answer.toStdString();
    }
}

TEST(FileTrustTest, AFolderOthersMayWriteKeepsOnlyTrustedEntriesAndOnlyWithTheStickyBit)
{
    const uid_t self = ::geteuid();
    const struct stat ownFile = Made(self, S_IFREG | 0600);
    const struct stat strangersFile = Made(Stranger(), S_IFREG | 0600);
    // A private folder keeps what is in it.
    EXPECT_TRUE(pf::WhoElseMayChangeEntry(Made(self, S_IFDIR | 0700), ownFile).isEmpty());
    // /tmp: everyone writes, the sticky bit keeps this account's own file in place.
    EXPECT_TRUE(pf::WhoElseMayChangeEntry(Made(0, S_IFDIR | 01777), ownFile).isEmpty());
    // ... but not a file another account owns, nor anything without the sticky bit.
    EXPECT_FALSE(pf::WhoElseMayChangeEntry(Made(0, S_IFDIR | 01777), strangersFile).isEmpty());
    EXPECT_FALSE(pf::WhoElseMayChangeEntry(Made(0, S_IFDIR | 02775), ownFile).isEmpty());
    // A sticky folder of another account: its owner may rename anything in it.
    EXPECT_FALSE(pf::WhoElseMayChangeEntry(Made(Stranger(), S_IFDIR | 01777), ownFile).isEmpty());
    // A folder nobody else writes, of another account: its owner may still swap the entry.
    EXPECT_FALSE(pf::WhoElseMayChangeEntry(Made(Stranger(), S_IFDIR | 0755), ownFile).isEmpty());
    EXPECT_TRUE(pf::WhoElseMayReplaceIn(Made(0, S_IFDIR | 0755), Stranger()).isEmpty());
}

} // namespace
