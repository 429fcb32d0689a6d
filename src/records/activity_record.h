#pragma once
// What counts as an activity record of RECORDS.DAT: the 25 characters the program appends as a
// visit or test ends (docs/record-files.md has the layout), or one another program of the family
// writes in the same layout. Anything else found in the file (a run of NUL bytes a truncate
// leaves, text, junk) is no record, and what reads or mends the file may leave it out.

#include "records/record_files.h" // kActivityRecordLength

// Whether the 25 bytes at `record` are a record the program would write: a product code of a
// capital letter and a capital letter or digit ("K6"), then fields of digits, where a number may
// be blank-padded (" 4" or "4 " for "04").
bool IsActivityRecord(const char *record);
