// A student names a file as they like, "%1" and "%L1" included: every message the teacher's
// mend and take-in print shows such a name exactly as it is, never with a later value of the
// message substituted into it, and the commands printed for it act on that very file.

#include "class_tool_commands.h"
#include "owned_files.h"
#include "written_records.h"

#include "platform/message_words.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace records_test
{
namespace
{

constexpr gid_t kClassGroup = 62500;
const Account kTeacher{62501, 62501, {62501, kClassGroup}};
const Account kAnn{62502, 62502, {kClassGroup}};

const QByteArray kRecords = WrittenRecords(0, 3, 99);

// Names a placeholder of QString::arg would read something into: each, in turn, after a record
// with a wrong product code (so the message also says which bytes are wrong).
const char *const kNames[] = {"RECORDS.DAT.x%1", "RECORDS.DAT.x%2", "RECORDS.DAT.x%L1",
                              "RECORDS.DAT.%3%99"};

class NamesAsTheyAreTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "the class's files are the teacher's and a student's, which only "
                            "root may act as";
        ASSERT_TRUE(base_.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
        folder_ = base_.path() + QStringLiteral("/maths");
        MakeFolder(folder_, kTeacher.uid, kClassGroup, 02750);
        const QString program = folder_ + QStringLiteral("/Program");
        MakeFolder(program, kTeacher.uid, kClassGroup, 02755);
        PutProgramIn(program, kTeacher.uid, kClassGroup);
        PutFile(path(QStringLiteral("classes.dat")),
                QByteArray("Algebra").leftJustified(25) + "  60 99", kTeacher.uid, kClassGroup,
                0640);
        PutFile(path(QStringLiteral("RECORDS.DAT")), kRecords, kTeacher.uid, kClassGroup, 0660);
        tool_ = pf::ShellWord(program + QStringLiteral("/pemberic-class"));
    }

    QString path(const QString &name) const { return QDir(folder_).filePath(name); }
    // A file at each of kNames, `owner`'s, of two records the class lacks, from the `first`th,
    // and then, where `bad`, an entry with a wrong product code: the names, and in *lacking (if
    // given) the records they hold.
    QStringList putNames(long long first, bool bad, uid_t owner, QByteArray *lacking) const
    {
        QStringList names;
        for (const char *name : kNames) {
            names << QString::fromLatin1(name);
            const QByteArray held = WrittenRecords(first, 2, 99);
            first += 2;
            if (lacking)
                *lacking += held;
            PutFile(path(names.last()),
                    bad ? held + QByteArray(held.left(25)).replace(0, 2, "ZZ") : held, owner,
                    kClassGroup, 0640);
        }
        return names;
    }
    QString mend() const
    {
        return tool_ + QStringLiteral(" mend-records ") + pf::ShellWord(folder_);
    }
    QByteArray records() const
    {
        QFile file(path(QStringLiteral("RECORDS.DAT")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }

    QTemporaryDir base_{QStringLiteral("/tmp/names-as-they-are-XXXXXX")};
    QString folder_;
    QString tool_;
};

// Every place the output names a file beginning `RECORDS.DAT.`, other than the class's own, shows
// one of `names` whole: a name read as a template would lose its "%…" or gain a value.
void ExpectNamesWhole(const QString &said, const QStringList &names)
{
    int whole = 0;
    for (const QString &name : names)
        whole += int(said.count(name));
    const QRegularExpression any(QStringLiteral("RECORDS\\.DAT\\.(?!old-)"));
    EXPECT_EQ(int(said.count(any)), whole) << said.toStdString();
}

// A student's files of such names, each with an entry the program could not have written: the
// mend names each as it is, saying which of its bytes are wrong; a take-in of each, typed by the
// teacher, names it the same way, and whatever it brings in is that file's.
TEST_F(NamesAsTheyAreTest, AMendAndItsTakeInsShowEachNameAsItIs)
{
    const QStringList names = putNames(100, true, kAnn.uid, nullptr);
    const Ran ran = RunAs(mend(), kTeacher);
    EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    ExpectNamesWhole(ran.output, names);
    for (const QString &name : names)
        EXPECT_TRUE(ran.output.contains(name)) << name.toStdString() << "\n"
                                               << ran.output.toStdString();
    // A take-in of each, typed as the teacher would, names the file as it is.
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray before = records();
        const Ran took =
            RunAs(mend() + QStringLiteral(" --take-in ") + pf::ShellWord(name), kTeacher);
        ExpectNamesWhole(took.output, names);
        EXPECT_TRUE(took.output.contains(name)) << took.output.toStdString();
        // Whatever it decides, it decides about that file: the records it brings in, if any,
        // are that file's.
        const QByteArray added = records().mid(before.size());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray held = file.readAll();
        for (qsizetype at = 0; at < added.size(); at += 25)
            EXPECT_TRUE(held.contains(added.mid(at, 25))) << took.output.toStdString();
    }
}

// The same for every command the mend prints, run as printed by the account it addresses: each
// acts on the file of that name, and what each prints shows the names whole.
TEST_F(NamesAsTheyAreTest, EveryPrintedCommandActsOnTheFileOfThatName)
{
    QByteArray lacking;
    const QStringList names = putNames(200, false, kTeacher.uid, &lacking);
    const Ran ran = RunAs(mend(), kTeacher);
    EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    ExpectNamesWhole(ran.output, names);
    const QStringList printed = GivenCommands(ran.output);
    ASSERT_FALSE(printed.isEmpty()) << ran.output.toStdString();
    for (const QString &command : printed) {
        SCOPED_TRACE(command.toStdString());
        const Ran took = RunAs(command, kTeacher);
        EXPECT_EQ(took.status, 0) << took.output.toStdString();
        ExpectNamesWhole(took.output, names);
    }
    const QByteArray now = records();
    EXPECT_EQ(now.size(), kRecords.size() + lacking.size());
    for (qsizetype at = 0; at < lacking.size(); at += 25)
        EXPECT_EQ(now.count(lacking.mid(at, 25)), 1) << ran.output.toStdString();
}

} // namespace
} // namespace records_test
