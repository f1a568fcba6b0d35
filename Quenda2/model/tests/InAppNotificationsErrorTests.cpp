/*
 * Pins down value equality of InAppNotificationsError: two refusals are equal only when they carry
 * the same status, so 503 matches 503 but not 404, while the malformed case equals itself and
 * differs from unreachable.
 */
#include <Quenda2/model/InAppNotificationsError.h>

#include <gtest/gtest.h>

namespace {

using quenda::InAppNotificationsError;

TEST(InAppNotificationsError, EqualWhenCasesAndRefusedStatusesAreEqual)
{
    EXPECT_EQ(InAppNotificationsError::refused(503), InAppNotificationsError::refused(503));
    EXPECT_NE(InAppNotificationsError::refused(503), InAppNotificationsError::refused(404));
    EXPECT_EQ(InAppNotificationsError::malformed(), InAppNotificationsError::malformed());
    EXPECT_NE(InAppNotificationsError::malformed(), InAppNotificationsError::unreachable());
    EXPECT_EQ(InAppNotificationsError::refused(500).status(), 500);
    EXPECT_EQ(InAppNotificationsError::refused(500).kind(), InAppNotificationsError::Kind::refused);
}

} // namespace
