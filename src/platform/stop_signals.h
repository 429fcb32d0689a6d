#pragma once
// The terminal's stop signals held off while a class tool holds a record file's lock. A run
// stopped with its lock held (Ctrl+Z in its terminal, or a run in the background that meets its
// terminal) would keep every classmate's save out for as long as it stayed stopped, and the save
// would be given up: while a run holds any lock of a record file, whoever's lock it is, SIGTSTP,
// SIGTTIN and SIGTTOU wait, and a stop that came meanwhile takes effect once the last such lock
// is let go. Several locks held at once count as one hold.
//
// The record files' locks are counted where they are taken and let go (TakeLock in
// recordfile.cpp, the one place), and where a descriptor that may hold one is closed
// (RecordFile::close, HeldFd, LocksClosedWith).

namespace pf
{

// While one lives (a class tool's run), the stop signals are held off whenever the run holds a
// record file's lock. Only on the thread that makes it, in a run of one thread (the class
// tools'): a program that never makes one (the program itself, whose saves hold a lock for a
// moment) is left as it is. As the last ends, nothing is held off any longer.
class StopSignalsHeldWhileLocked
{
  public:
    StopSignalsHeldWhileLocked();
    ~StopSignalsHeldWhileLocked();
    StopSignalsHeldWhileLocked(const StopSignalsHeldWhileLocked &) = delete;
    StopSignalsHeldWhileLocked &operator=(const StopSignalsHeldWhileLocked &) = delete;
};

// The open record file `fd` now holds a lock (`held`: readers' or writers'), or none.
void NoteRecordFileLock(int fd, bool held);

// The descriptor `fd` was closed, and with it any lock of a record file it held.
void LocksClosedWith(int fd);

} // namespace pf
