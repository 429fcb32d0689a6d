#pragma once
// One run of a class tool that changes a class folder's network lists (make-files, move-class):
// the folder walked once, everything after done in the folder the walk opened; the lists already
// there picked and read; the new ones written beside them, born closed, and renamed into place
// both or neither; and the folder's RECORDS.DAT made for the class (make-files) or added to
// under its lock (move-class). Internal to the class tools.

#include "platform/file_io.h"
#include "platform/folder_run_lock.h"
#include "records/class_tools/class_list.h"
#include "records/class_tools/class_tools.h"
#include "records/class_tools/make_class_files.h"
#include "records/class_tools/test_hooks.h"

#include "platform/clean_up.h"
#include "platform/recordfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace class_tools
{

// Hands a step to the test's hook, when one is set.
void Reached(MakeFilesStep step, const QByteArray &name);

// A file the walk or the folder's listing found at a name of the class folder, opened through
// pf::OpenWhatTheWalkFound: only the very file looked at, never through a link, never waiting.
int OpenLookedAt(int folder, const QByteArray &name, const struct stat &info, int flags,
                 QString *problem);

// A file this run made or put aside in the class folder under a name of its own, removed again
// unless kept: only while that name still holds the file open as `fd`.
struct Made {
    QByteArray name;
    int fd = -1;
    bool oldList = false; // an old list put aside, at its last name: never given an rm
};

class ClassFilesRun
{
  public:
    // `list`: the list's path as judged, `listWalk` the walk that judged it (JudgeFile), which the
    // list is read through. `drop`: what the plain list leaves out of the old lists that
    // RECORDS.DAT holds no record of is dropped, each said (--drop). `renames`: the students, as
    // class * 100 + student, whom the teacher means the plain list to give another name than the
    // lists there give them, or a name where no list gives one, though they hold records
    // (--rename CLASS:STUDENT).
    ClassFilesRun(int offset, QString list, pf::TrustedPath listWalk, QString folder,
                  bool drop = false, QSet<int> renames = {})
        : offset_(offset), list_(std::move(list)), listWalk_(std::move(listWalk)),
          folder_(std::move(folder)), drop_(drop), renames_(std::move(renames))
    {
    }
    // Adds a class to the lists already in the folder, and its records to the folder's records.
    ClassFilesRun(const MovingClass &moving, QString folder)
        : offset_(0), folder_(std::move(folder)), moving_(&moving)
    {
    }
    ~ClassFilesRun()
    {
        // Records added by a run that failed are taken back before their lock is released.
        if (records_ && appended_ && !keepRecords_ &&
            records_->truncate(recordsBefore_) != pf::FileError::None)
            left_.append(
                QStringLiteral("The records this run added to %1 could not be taken back: %2. "
                               "They stay at its end, as records of class %3, which the lists "
                               "do not hold.")
                    .arg(recordsPath_,
                         pf::CleanUpFailed({QStringLiteral("ftruncate"), recordsPath_, errno}),
                         QString::number(moving_ ? moving_->number : 0)));
        records_.reset();
        for (Made &made : made_)
            forget(made, true);
        // Said after the refusal, which was printed already.
        for (const QString &text : left_)
            Print(stderr, text);
        if (folderFd_ >= 0)
            ::close(folderFd_);
    }
    int run();

  private:
    // The path of a name in the folder, as messages show it.
    QString pathOf(const QByteArray &name) const { return folder_ + u'/' + pf::PathOfNative(name); }
    QString shownPath(const QByteArray &name) const { return pf::ShellWord(pathOf(name)); }
    QString shownFolder() const { return pf::ShellWord(folder_); }
    // The records' mend as the folder's owner runs it (CommandFor).
    QString OwnersMendRecords() const
    {
        const QString whole = pf::WholePath(folder_);
        return CommandFor(folderInfo_.st_uid, whole, "mend-records", {whole});
    }

    int refuse(const QString &message)
    {
        Print(stderr, message);
        return 1;
    }
    // Ends before either list has changed; `mend`, when given, follows on lines of its own. Old
    // lists are said to be as they were only where the folder holds some.
    int notReplaced(const QString &why, const QString &mend = QString())
    {
        const QString unchanged =
            folderFd_ >= 0 && !HoldsNetworkLists(folderFd_)
                ? QStringLiteral("%1 holds no class lists yet, and none was written")
                : QStringLiteral("the old lists in %1 are as they were");
        return refuse(QStringLiteral("The lists were not replaced: %1. Nothing has changed: %2.")
                          .arg(why, unchanged.arg(shownFolder())) +
                      (mend.isEmpty() ? QString() : QStringLiteral("\n\n") + mend));
    }

    bool walkFolder(QString *problem);
    // Why this run may not change the walked folder: another account's class, or a folder of
    // another kind than a network class's (whose owner may run the same command there).
    QString wrongRun() const;
    // What in the walked folder keeps network lists out of it: the name of a one-computer
    // class's folder in it (`below`), or the class's program in it (`program`); a file at the
    // program's name that is not the program says why not (`notProgram`).
    struct ProgramsPlace {
        QByteArray below;
        bool program = false;
        QString notProgram;
    };
    ProgramsPlace programsPlace() const;
    // Why the folder owner's own run would refuse the walked folder, which WrongFolder judged
    // (`wrongFolder`), in words that give no command; empty where it takes it.
    QString ownersRunRefuses(const QString &wrongFolder) const;
    // This run's own command, to run again once what holds it up is mended.
    QString again() const;
    std::optional<int> refuseTheProgramsFolder();
    // The way on from a one-computer class the welcome box began in the program folder open as
    // `program` (at `programPath`) of this account's network class folder `classFolder`: its
    // files set aside inside the program folder, then this command again; nullopt where none is
    // (its files are not all this account's own), for the refusal that says why not.
    std::optional<int> welcomeClassWayOn(int program, const QString &programPath,
                                         const QString &classFolder);
    // Why the list's walk (listWalk_) found no file to read: a link it would not follow, named
    // with its owner, or nothing there; empty where it found one. Said before any command naming
    // the list is given, so that none names a list that was not found, or a link not followed.
    QString listNotFound() const;
    bool readList(QByteArray *bytes, QString *problem);

    struct Old {
        QByteArray name; // the spelling to write to
        bool exists = false;
        bool trusted = false; // root's, this account's or the folder owner's
        int fd = -1;
        struct stat info = {};
        QByteArray bytes; // what it holds
    };
    std::optional<int> pickList(const char *name, const char *what, int length, int classAt,
                                Old *old);
    // The mend of an old list this run may not use as it is (another account's, unreadable, a
    // link, a second name...): the folder's owner moves its name aside, the file and any other
    // name it has staying as they are, and runs this command again.
    QString oldListMend(const Old &old) const;
    std::optional<int> writeBeside(const QByteArray &records, const Old &old, const char *what,
                                   Made *made);
    std::optional<int> takeAttributes(const Old &old, const char *what, Made &made);
    bool makeScratch(const QByteArray &name, Made *made, int *error);
    // False with the errno in *error when the old list was not kept aside; where a list moved
    // aside could not go back to its name, *stranded says where it is.
    bool linkAside(const Old &old, Made *aside, int *error, QString *stranded);
    // Moves what a run moved aside to `aside` back to the old list's name: empty, or the whole
    // message that says where it stays.
    QString moveBack(const Old &old, const QByteArray &aside);
    std::optional<int> putInPlace(const Old &classes, Made &newClasses, const Old &students,
                                  Made &newStudents);
    // Closes the file; `remove`: removes its name first, and a name that could not be removed is
    // said in left_.
    void forget(Made &made, bool remove);

    int makeRecords(QString *said);
    std::optional<int> addToOldLists(const Old &classes, const Old &students, ParsedList *parsed);
    // The one read of the folder's RECORDS.DAT, before any number is given out or any list
    // written, into recordsHeld_: held from then until the lists are in place, under the writers'
    // lock where records are added (move-class), else the readers' lock, so that no save lands
    // between what was read and the lists. A make-files whose records file is not there, or is
    // none it may read as it is, reads nothing (makeRecords names such a file with its mend).
    std::optional<int> readRecords();
    // The moved class's records that RECORDS.DAT lacks, as a take-in counts them, into toAdd_;
    // refused where RECORDS.DAT holds records under the class's number and none of the class's
    // own, which would be another class's records taken for this one's.
    std::optional<int> takeOnlyLacking();
    std::optional<int> appendRecords();
    // Refuses, changing nothing, where the plain list leaves out a class or student that the
    // old lists hold or that RECORDS.DAT holds records of, naming each with the lines that keep
    // it; with drop_, what holds no records is dropped instead, and said, but only where
    // RECORDS.DAT was read: what a file that could not be read holds is not known.
    std::optional<int> refuseWhatTheListDrops(const Old &classes, const Old &students,
                                              const ParsedList &parsed);
    // Refuses, changing nothing, where the plain list gives a student number that holds records
    // another name than the lists there give it, or a name where no list gives one, unless the
    // teacher said it means it for that number (renames_): each is named with the old name (or
    // what its records are), the new name and how many records, with the option that says so.
    std::optional<int> refuseWhatTheListRenames(const Old &students, const ParsedList &parsed);
    // This run's make-files again, with `options` before the list.
    QString againWith(const QStringList &options) const;
    // Moves the old list the swap put at `scratch` aside as its name `name` plus ".old-…",
    // into asides_, or says where it stays.
    void keepAside(const QByteArray &scratch, const QByteArray &name);
    QString recordsMend(const QByteArray &name, const struct stat &info, bool readable) const;

    int offset_;
    QString list_;
    pf::TrustedPath listWalk_;
    QString folder_; // as given, cleaned
    int folderFd_ = -1;
    struct stat folderInfo_ = {};
    QString realFolder_; // the folder as the system resolved it
    std::vector<Made> made_;
    QStringList notes_;
    QStringList warnings_;
    QStringList left_; // what the clean-up could not remove, each said whole
    const MovingClass *moving_ = nullptr;
    std::unique_ptr<pf::RecordFile> records_; // the folder's records, locked, when added to
    qint64 recordsBefore_ = 0;                // the records it held before
    bool keepRecords_ = false;
    bool appended_ = false;  // the run added records, which a failure takes back
    QByteArray recordsHeld_; // the whole records RECORDS.DAT held when read (readRecords)
    QString recordsUnread_;  // why RECORDS.DAT, there, could not be read as it is; else empty
    QByteArray toAdd_;       // the moved class's records it lacked
    qint64 alreadyHeld_ = 0; // the moved class's records it held already
    bool drop_ = false;
    QSet<int> renames_;
    QStringList asides_;     // the old lists kept aside, as messages show them
    bool keepAside_[2] = {}; // the old student list, the old class list: kept aside
    QString recordsPath_;    // as messages show it
    pf::FolderRun run_;      // the folder's run lock, once the run is judged
};

} // namespace class_tools
