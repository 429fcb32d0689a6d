// Putting a file in place in one step, and moving a name aside under one nobody made first.

#include "platform/file_replace.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class FileReplaceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder_ = ::open(QFile::encodeName(dir_.path()).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(folder_, 0);
    }
    void TearDown() override { ::close(folder_); }

    QByteArray Read(const QByteArray &name) const
    {
        QFile file(dir_.filePath(QFile::decodeName(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    void Put(const QByteArray &name, const QByteArray &bytes) const
    {
        QFile file(dir_.filePath(QFile::decodeName(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        file.write(bytes);
    }
    // A scratch file holding "new".
    pf::ScratchFile Scratch() const
    {
        pf::ScratchFile made = pf::MakeScratchFile(folder_, "FILE", O_WRONLY, 0644);
        EXPECT_GE(made.fd, 0);
        EXPECT_TRUE(made.name.startsWith(".FILE.new-")) << made.name.constData();
        EXPECT_EQ(::write(made.fd, "new", 3), 3);
        return made;
    }

    QTemporaryDir dir_;
    int folder_ = -1;
};

// Each rule, with something at the name and with nothing: what holds the name afterwards, what
// the scratch name then holds, and the result.
TEST_F(FileReplaceTest, EachRulePutsTheFileInPlaceAsItSays)
{
    struct Case {
        const char *what;
        pf::PutRule rule;
        bool taken;
        int result;
        QByteArray atName;
        QByteArray atScratch; // "(none)": the scratch name is gone
        bool swapped;
    };
    for (const Case &c : {
             Case{"exchange, taken", pf::PutRule::Exchange, true, 0, "new", "old", true},
             Case{"exchange, free", pf::PutRule::Exchange, false, 0, "new", "(none)", false},
             Case{"only where free, taken", pf::PutRule::OnlyWhereFree, true, EEXIST, "old", "new",
                  false},
             Case{"only where free, free", pf::PutRule::OnlyWhereFree, false, 0, "new", "(none)",
                  false},
             Case{"replace, taken", pf::PutRule::Replace, true, 0, "new", "(none)", false},
         }) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir_.filePath(QStringLiteral("FILE")));
        if (c.taken)
            Put("FILE", "old");
        const pf::ScratchFile scratch = Scratch();
        bool swapped = !c.swapped;
        EXPECT_EQ(pf::PutInPlace(folder_, scratch.name, "FILE", c.rule, &swapped), c.result);
        EXPECT_EQ(swapped, c.swapped);
        EXPECT_EQ(Read("FILE"), c.atName);
        EXPECT_EQ(Read(scratch.name), c.atScratch);
        // Only the file made goes: what a swap put there stays.
        pf::RemoveScratch(folder_, scratch.name, scratch.fd);
        EXPECT_EQ(Read(scratch.name), c.atScratch == "new" ? QByteArray("(none)") : c.atScratch);
        ::close(scratch.fd);
    }
}

// A scratch name that holds another file by now is not removed.
TEST_F(FileReplaceTest, RemovesTheScratchNameOnlyWhileItIsTheFileMade)
{
    const pf::ScratchFile scratch = Scratch();
    ASSERT_EQ(::unlinkat(folder_, scratch.name.constData(), 0), 0);
    Put(scratch.name, "someone else's");
    EXPECT_EQ(pf::RemoveScratch(folder_, scratch.name, scratch.fd), 0);
    EXPECT_EQ(Read(scratch.name), "someone else's");
    ::close(scratch.fd);
}

// The folder the hook plants a link in, at the first scratch name tried, and what it planted.
int gPlantIn = -1;
QByteArray gPlanted;

void PlantALink(const QByteArray &name)
{
    if (gPlanted.isEmpty() && ::symlinkat("target", gPlantIn, name.constData()) == 0)
        gPlanted = name;
}

// A link put at the very name about to be made is never followed nor replaced: the file is made
// under another name, and the link's target is never made.
TEST_F(FileReplaceTest, ALinkAtTheScratchNameIsNeverFollowed)
{
    gPlantIn = folder_;
    gPlanted.clear();
    pf::SetScratchNameHookForTest(&PlantALink);
    const pf::ScratchFile scratch = Scratch();
    pf::SetScratchNameHookForTest(nullptr);
    ASSERT_FALSE(gPlanted.isEmpty());
    EXPECT_NE(scratch.name, gPlanted);
    EXPECT_EQ(Read(scratch.name), "new");
    EXPECT_EQ(Read("target"), "(none)");
    char target[16] = {};
    EXPECT_EQ(::readlinkat(folder_, gPlanted.constData(), target, sizeof target - 1), 6);
    EXPECT_EQ(pf::RemoveScratch(folder_, scratch.name, scratch.fd), 0);
    EXPECT_EQ(Read(scratch.name), "(none)");
    ::close(scratch.fd);
}

// What is moved aside keeps its bytes under a new name made from the name given, and a link
// planted at names it could have taken is never replaced nor followed.
TEST_F(FileReplaceTest, MovesAsideUnderANewNameNeverReplacingAnything)
{
    Put("FILE", "old");
    Put(".scratch", "swapped out");
    QStringList before =
        QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const QByteArray aside = pf::MoveAside(folder_, ".scratch", "FILE");
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(aside.startsWith("FILE.old-")) << aside.constData();
    EXPECT_FALSE(before.contains(QFile::decodeName(aside)));
    EXPECT_EQ(Read(aside), "swapped out");
    EXPECT_EQ(Read(".scratch"), "(none)");
    EXPECT_EQ(Read("FILE"), "old");
    EXPECT_NE(pf::MoveAside(folder_, "FILE", "FILE"), aside);

    errno = 0;
    EXPECT_TRUE(pf::MoveAside(folder_, "missing", "missing").isEmpty());
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
