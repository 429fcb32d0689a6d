// What counts as an activity record: what the program's record writers write, each field as they
// write it, and nothing else: no other layout's record, no run of NUL bytes nor any other junk.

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
             Case{"K699010102055102005003004", true},  // a unit test, on one computer
             Case{"K6 2 40102050254005003004", false}, // blank-padded numbers
             Case{"T101010102050254005003004", false}, // another product code
             Case{"K612000102050254005003004", false}, // student 00
             Case{"K612011302050254005003004", false}, // month 13
             Case{"K612010102050854005003004", false}, // unit 8
             Case{"K612010102055254005003004", false}, // a unit test's lesson test
             Case{"K612010102050254000003004", false}, // no problem attempted
             Case{"K612010102050254005003000", false}, // no minute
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
