// What a failed clean-up gives each account to run: the owner of what is left removes it with rm,
// but root is given no command for a file where the class may change what is at its name.

#include "platform/clean_up.h"
#include "platform/message_words.h"

#include <gtest/gtest.h>

namespace
{

TEST(CleanUpTest, TheOwnerRemovesWhatIsLeftButRootIsGivenNoRm)
{
    const QString path = pf::ShellWord(QStringLiteral("/srv/maths/.STUDENTS.DAT.new-Ab12Cd"));
    const pf::CleanUpFailure failed{QStringLiteral("unlinkat"), path, EACCES};
    struct Case {
        uid_t owner;
        bool givenRm;
    };
    for (const Case c : {Case{61001, true}, Case{0, false}}) {
        SCOPED_TRACE(c.owner);
        const QString said = pf::LeftAfterCleanUp(failed, QStringLiteral("The new list"), c.owner,
                                                  pf::RemoveCommandFor(c.owner, path));
        EXPECT_TRUE(said.contains(QStringLiteral("is left at ") + path)) << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("\n    rm -- ") + path), c.givenRm)
            << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("rm -- ")), c.givenRm) << said.toStdString();
    }
}

} // namespace
