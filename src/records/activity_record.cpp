/*
 * Reduces the fault text from RecordFault to yes or no.
 */
#include "records/activity_record.h"

#include "records/class_tools/program_entries.h"

bool IsActivityRecord(const char *record)
{
    return class_tools::RecordFault(record, false).isEmpty();
}
