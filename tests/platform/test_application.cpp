/*
 * Checks that Deliver_Guarded turns an exception thrown by a handler into a message box and a
 * false result, and passes a handler's own true through without a box.
 */
#include "platform/application.h"
#include "platform/db.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

TEST(GuardedApplication, AnErrorEscapingAHandlerIsShownNotFatal)
{
    test::Box_Answers boxes;
    EXPECT_FALSE(Deliver_Guarded([]() -> bool {
        throw db::DbError(db::ErrorKind::Connection, 2013, "Lost connection to server during query");
    }));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Lost connection to server during query");
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    // The mask 0x70 keeps the icon bits of the style and drops the button bits.
    EXPECT_EQ(boxes.calls()[0].style & 0x70, int(vbCritical));

    EXPECT_FALSE(Deliver_Guarded([]() -> bool { throw 42; }));
    EXPECT_EQ(boxes.lastPrompt(), "Unexpected error");

    EXPECT_TRUE(Deliver_Guarded([] { return true; })); // no error, no box
    EXPECT_EQ(boxes.calls().size(), 2);
}

} // namespace
