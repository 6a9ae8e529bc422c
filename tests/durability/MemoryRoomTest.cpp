// Whether memory can be had is asked of the system without taking the memory.
#include "durability/MemoryRoom.h"
#include "tests/support/AddressSpaceLimit.h"

#include <gtest/gtest.h>

using namespace parlevo;

namespace {

// Sizes below are in units of 2^20 bytes.
constexpr qint64 kMB = qint64(1) << 20;

TEST(MemoryRoom, SaysWhatTheSystemCouldGive) {
    EXPECT_TRUE(memoryAvailable(0));
    EXPECT_TRUE(memoryAvailable(64 * kMB));
    // 2^50 bytes is 1024 TB, while a usual 64-bit process can address about 128 TB.
    EXPECT_FALSE(memoryAvailable(qint64(1) << 50)) << "more than the address space of a process";
}

TEST(MemoryRoom, ALimitOnTheAddressSpaceSaysNo) {
    if (!test::kAddressSpaceLimitWorks)
        GTEST_SKIP() << "the sanitizer build holds no address space to spare";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit is set in the death test's child, so the test program keeps its own. Under 256 MB,
    // 64 MB must fit and 512 MB cannot; exit code 2 means the limit was not set.
    EXPECT_EXIT(
        {
            if (!test::limitAddressSpaceTo(256 * kMB))
                std::_Exit(2);
            std::_Exit(memoryAvailable(64 * kMB) && !memoryAvailable(512 * kMB) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
