#pragma once
// The journal through which a record file is rewritten in place, and the finishing of a rewrite
// that was interrupted.

#include "platform/recordfile.h"

#include <QByteArray>
#include <QString>

namespace pf
{

// Rewrites an open file in place, so that the file itself stays: its inode, owner, group,
// permissions, ACLs and other hard links. The new content goes first into a journal beside the
// file (the real file, a link at the path being followed), which is flushed to disk and then
// marked complete; only then is the file overwritten from the journal, cut to its new length and
// flushed, and the journal removed. A copy that ends part-way leaves either an incomplete journal
// (the file untouched) or a complete one: the next open of the file, under its lock, finishes
// the rewrite from a complete journal and removes any journal, so that after it the file holds
// exactly the old content or exactly the new. The journal is created exclusively, never through
// a link planted under its name.
class JournalledRewrite
{
  public:
    // The file must be open for writing under an exclusive lock, and stay so until commit().
    explicit JournalledRewrite(RecordFile &file) : file_(file) {}
    ~JournalledRewrite() { abandon(); }
    JournalledRewrite(const JournalledRewrite &) = delete;
    JournalledRewrite &operator=(const JournalledRewrite &) = delete;

    // Starts the new content: the file's first keptBytes bytes stay as they are, and write()
    // gives what follows them.
    FileError begin(qint64 keptBytes);
    bool begun() const { return fd_ >= 0; }
    FileError write(const char *bytes, qsizetype size);
    // Puts the new content in the file, as described above.
    FileError commit();
    // Removes the journal; nothing happens to the file.
    void abandon();
    // True once commit() has marked the journal complete: from then on the change is made, even
    // when the file itself could not be finished now, for the next open of the file finishes it.
    bool decided() const { return decided_; }

    // The system's reason for the last failure, in words.
    QString reason() const;

  private:
    FileError fail(int systemError);

    RecordFile &file_;
    int fd_ = -1;
    QByteArray journal_;
    qint64 kept_ = 0;
    qint64 written_ = 0;
    bool decided_ = false;
    FileError error_ = FileError::None;
    int systemError_ = 0;
};

// The journal of the file at path: beside the real file, its name followed by "-journal".
QString JournalPathOf(const QString &path);

// The moments of a journalled rewrite, for tests that stop the program at each of them.
enum class RewriteStep {
    JournalBegun,     // the journal's heading is written
    JournalWritten,   // a block of the new content is in the journal
    JournalFlushed,   // the new content is on disk, the journal not yet marked complete
    JournalComplete,  // the journal is marked complete and flushed
    FileBlockWritten, // a block of the file is overwritten from the journal
    FileCut,          // the file has its new length and is flushed
    JournalRemoved,
};
void SetRewriteStepHookForTest(void (*hook)(RewriteStep));

// Finishes the rewrite of the file open at fd from a complete journal, and removes the journal
// whether or not it was complete. Whatever else sits under the journal's name (a link, a pipe, a
// folder) is not the program's: it is neither followed nor removed. False, with errno set, when
// the file could not be finished (the journal then stays for the next open).
bool FinishFromJournal(int fd, const QByteArray &journal);

} // namespace pf
