#pragma once
// Who is working and where the records live.

#include "platform/fixed_array.h"

#include <QString>
#include <cstdint>
#include <vector>

extern int16_t gversion;              // record-keeping mode: 2 single computer, 3 network
extern int16_t gRecordKeepingEnabled; // 1 while records are written
// False when the login found the records file unusable (longer than any class writes, locked
// by another program, not a regular file): the student works on, and this run's records go to
// the session list only.
extern bool gRecordsFileUsable;
extern QString gDataPath; // folder of the record files, with a trailing separator
extern QString gClassName;
extern int16_t gClassNum;
extern QString gStudentName;
extern int16_t gStudentNum;
extern double gTestPassingPercent;
// Per unit (1 to 20) and lesson (0 to 20): "", "W", "T" or "C"; column 0 is the unit's roll-up.
extern pf::FixedArray2<QString, 1, 20, 0, 20> gLessonStatus;

// This run's session list: one entry per practice or test record (the activity record, "P" or
// "T", and a five-digit time stamp), counted from 1. It grows as long as the run produces
// entries; the main menu's "Clear Session Records" empties it.
class SessionList
{
  public:
    int count() const { return static_cast<int>(entries_.size()); }
    // Entry i, 1 to count(); any other index ends the program ("Subscript out of range").
    const QString &operator()(int i) const;
    void add(const QString &entry) { entries_.push_back(entry); }
    void clear() { entries_.clear(); }

  private:
    std::vector<QString> entries_;
};

extern SessionList gSessionRecords; // its count() is the session count
