// What counts as an activity record: what the program writes, and the same layout with blanks
// for a number's padding, but no run of NUL bytes nor any other junk.

#include "records/activity_record.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace
{

TEST(ActivityRecordTest, OnlyWhatTheProgramWouldWriteIsARecord)
{
    struct Case {
        QByteArray bytes;
        bool record;
    };
    for (const Case &c : {
             Case{"K612010102050254005003004", true},
             Case{"K6 2 40102050254005003004", true},  // blank-padded numbers
             Case{"T101010102050254005003004", true},  // an older product code
             Case{QByteArray(25, '\0'), false},        // what a truncate leaves
             Case{QByteArray(25, ' '), false},         // blanks alone
             Case{"K6                       ", false}, // no field at all
             Case{"k612010102050254005003004", false},
             Case{"K612010102050254005003\n04", false},
             Case{QByteArray("K61201010205025400500300\0", 25), false},
             Case{"\xff\xfe"
                  "12010102050254005003004",
                  false},
         }) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        ASSERT_GE(c.bytes.size(), kActivityRecordLength);
        EXPECT_EQ(IsActivityRecord(c.bytes.constData()), c.record);
    }
}

} // namespace
