/*
 * Checks the text for a standard exception, a thrown non-exception value and a null exception
 * pointer.
 */
#include <SystemKit/errors/Describe.h>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Describe, NamesWhatAFailureSays)
{
    EXPECT_EQ(sk::describe(std::make_exception_ptr(std::runtime_error("disk full"))), "disk full");
    EXPECT_EQ(sk::describe(std::make_exception_ptr(42)), "an unknown error");
    EXPECT_EQ(sk::describe(nullptr), "no error");
}
