#pragma once
// The journal through which a record file is rewritten in place, and what the next open of the
// file does with a journal it finds beside it.
//
// A journal grants nothing its writer could not do directly. Only the file's owner or root may
// rewrite a file, so a journal counts only when the file's owner or root wrote it, nobody else
// may write it (no group or other write bit; an access list's mask shows as the group bits), and
// only on the very file it was
// written for: the same device and inode, at a length that an interrupted rewrite of it can
// leave. Whatever else sits at the journal's name is left where it is and never keeps the file
// from being used. A journal that counts but that this account cannot read, and a sealed journal
// of the previous build that cannot be known to be finished, are never taken for absent: they
// stop this account's writes to the file until someone who can settle them does.

#include "platform/recordfile.h"

#include <QByteArray>
#include <QString>

namespace pf
{

// Rewrites an open file in place, so that the file itself stays: its inode, owner, group,
// permissions, ACLs and other hard links. The new content goes first into a journal beside the
// file (the real file, a link at the path being followed), which is flushed to disk and then
// sealed (marked complete); only then is the file overwritten from the journal, cut to its new
// length and flushed, and the journal removed. A copy that ends part-way leaves either an
// unsealed journal (the file untouched) or a sealed one: the next open of the file, under its
// lock, finishes the rewrite from a sealed journal and removes any journal of its own, so that
// after it the file holds exactly the old content or exactly the new. The journal is created
// exclusively, never through a link planted under its name.
class JournalledRewrite
{
  public:
    // The file must be open for writing under an exclusive lock, with Rewrites::Journalled, and
    // stay so until finish().
    explicit JournalledRewrite(RecordFile &file) : file_(file) {}
    ~JournalledRewrite() { abandon(); }
    JournalledRewrite(const JournalledRewrite &) = delete;
    JournalledRewrite &operator=(const JournalledRewrite &) = delete;

    // Starts the new content: the file's first keptBytes bytes stay as they are, and write()
    // gives what follows them. Refused (Untrusted) when this user is neither the file's owner
    // nor root, and when the journal's name is taken by anything at all. The journal is written
    // by its owner alone and readable as the file is, so that those who may write the file can
    // finish it after a crash.
    FileError begin(qint64 keptBytes);
    bool begun() const { return fd_ >= 0; }
    FileError write(const char *bytes, qsizetype size);
    // Flushes the new content and seals the journal: from then on the change is decided.
    FileError seal();
    // Overwrites the file from the sealed journal, cuts and flushes it, and removes the journal.
    // When this fails the journal stays, and the next open of the file finishes the change. A
    // journal applied that can be neither removed nor unsealed fails it too (FileError::Io,
    // reason() naming the journal and the failed step), as its next open would make the change
    // again.
    FileError finish();
    // seal(), then finish().
    FileError commit();
    // Before finish(): removes the journal (one that cannot be removed is unsealed), so that the
    // file stays as it is.
    void abandon();
    // True once seal() has marked the journal complete and it has not been abandoned since.
    bool decided() const { return decided_; }

    // The reason for this rewrite's last failure, in words. The file's own failures are the
    // file's to report (RecordFile::reason()).
    QString reason() const;

  private:
    FileError fail(FileError error, int systemError);

    // Closes the journal and its folder.
    void forget();

    RecordFile &file_;
    int fd_ = -1;
    int folderFd_ = -1;      // the folder of the journal (and of the file)
    QByteArray journalName_; // the journal's name there
    qint64 kept_ = 0;
    qint64 written_ = 0;
    bool decided_ = false;
    bool nameTaken_ = false;
    FileError error_ = FileError::None;
    int systemError_ = 0;
    QString detail_; // a reason more precise than the error's own description
};

// What the open of a file that the program rewrites finds at its journal's name.
enum class JournalFound {
    None,       // nothing to act on: no journal, or one that is left alone (see above)
    Leftover,   // a trusted journal never sealed, or already applied: the file is as it should be
    Sealed,     // a trusted sealed journal of this very file: the file must be finished from it
                // (or one of the previous build that the file already shows finished)
    Unreadable, // a trusted journal this user may not read: the file may be torn
    Older,      // a trusted sealed journal of the previous build, the file perhaps torn
};
// The journal is looked at in the folder `folderFd` (the one the file was found in, held open),
// by the last part of journalPath; the whole path only names it in messages. For Unreadable and
// Older, *detail says what it is (the journal, its owner) and what to do.
JournalFound InspectJournal(int fileFd, int folderFd, const QString &journalPath,
                            QString *detail = nullptr);

// Acts on what InspectJournal finds. A leftover is removed where this user may remove it, and
// otherwise left. The file is finished from a sealed journal (fileFd open for reading and
// writing, the file held exclusively), and the journal removed; one that cannot be removed is
// unsealed, so that it is never applied twice. A journal that could be neither removed nor
// unsealed is not applied at all: false with errno EACCES, and *detail naming the journal and
// its owner; one applied that then could be neither is false too, errno that of the failed step
// and *detail naming it. False with errno set, too, when the file could not be finished (the
// journal then stays for the next open). Unreadable and Older journals are left as they are.
bool SettleJournal(int fileFd, int folderFd, const QString &journalPath, QString *detail = nullptr);

} // namespace pf
