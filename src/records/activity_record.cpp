#include "records/activity_record.h"

bool IsActivityRecord(const char *record)
{
    const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!capital(record[0]) || !(capital(record[1]) || digit(record[1])))
        return false;
    bool anyDigit = false;
    for (int i = 2; i < kActivityRecordLength; ++i) {
        if (digit(record[i]))
            anyDigit = true;
        else if (record[i] != ' ')
            return false;
    }
    return anyDigit;
}
