#pragma once
// What counts as an activity record of RECORDS.DAT: the 25 characters the program's record
// writers append as a visit or test ends (docs/record-files.md has the layout), and nothing else.
// Anything else found in a file (a run of NUL bytes a truncate leaves, text, junk, a record of
// another layout) is no record, and what reads or mends the file leaves it out.

#include "records/record_files.h" // kActivityRecordLength

// Whether the 25 bytes at `record` are a record the program writes (class_tools::RecordFault
// says why not).
bool IsActivityRecord(const char *record);
