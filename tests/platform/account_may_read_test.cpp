// Whether an account may read a file by its mode (pf::AccountMayRead): the rule the class tools
// and the program both use to say whether the folder's owner, the teacher, can read a class file.

#include "platform/recordfile.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct stat File(uid_t owner, gid_t group, mode_t mode)
{
    struct stat info {
    };
    info.st_uid = owner;
    info.st_gid = group;
    info.st_mode = S_IFREG | mode;
    return info;
}

// An account the system knows that is a member of a group besides its own, by the group list.
struct Member {
    uid_t uid;
    gid_t primary;
    gid_t other;
};
std::optional<Member> SomeMemberOfAnotherGroup()
{
    std::optional<Member> found;
    ::setgrent();
    while (const struct group *group = ::getgrent()) {
        for (char **member = group->gr_mem; member && *member && !found; ++member) {
            const struct passwd *account = ::getpwnam(*member);
            if (account && account->pw_uid != 0 && account->pw_gid != group->gr_gid)
                found = Member{account->pw_uid, account->pw_gid, group->gr_gid};
        }
        if (found)
            break;
    }
    ::endgrent();
    return found;
}

TEST(AccountMayReadTest, OwnerGroupsAndOthersAsTheModeSays)
{
    const struct passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "the system has no account nobody to stand for a known account";
    const uid_t known = nobody->pw_uid;
    const gid_t knownGroup = nobody->pw_gid;
    // No account has this number: it stands for an account the system does not know.
    const uid_t unknown = 61999;
    ASSERT_EQ(::getpwuid(unknown), nullptr);
    const gid_t folderGroup = 61998;
    const struct {
        const char *name;
        uid_t account;
        struct stat file;
        bool mayRead;
    } cases[] = {
        {"root reads anything", 0, File(unknown, folderGroup, 0000), true},
        {"the owner by the owner's bits", known, File(known, folderGroup, 0400), true},
        {"the owner not by the group's bits", known, File(known, knownGroup, 0044), false},
        {"anyone by the others' bits", known, File(unknown, folderGroup, 0004), true},
        {"an account in the file's group (its own)", known, File(unknown, knownGroup, 0040), true},
        {"an account outside the file's group", known, File(unknown, folderGroup, 0040), false},
        {"a group without its read bit", known, File(unknown, knownGroup, 0020), false},
        {"an unknown account, in the folder's group", unknown, File(0, folderGroup, 0040), true},
        {"an unknown account, another group", unknown, File(0, knownGroup, 0040), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pf::AccountMayRead(c.account, c.file, folderGroup), c.mayRead);
    }
    // A group the account is a member of besides its own counts, whatever the folder's group.
    if (const std::optional<Member> member = SomeMemberOfAnotherGroup()) {
        EXPECT_TRUE(pf::AccountMayRead(member->uid, File(unknown, member->other, 0040), 61998));
    }
}

} // namespace
