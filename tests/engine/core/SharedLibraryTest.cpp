// Libraries opened at run time: a function found and called, a missing library or name refused.
#include "SharedLibrary.h"

#include <gtest/gtest.h>

using eng::SharedLibrary;

TEST(SharedLibraryTest, BindsWhatTheLibraryHasAndRefusesTheRest) {
    SharedLibrary math("libm.so.6");
    ASSERT_TRUE(math.loaded());
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(math.bind(cosine, "cos"));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    void (*none)() = reinterpret_cast<void (*)()>(1);
    EXPECT_FALSE(math.bind(none, "no_such_function_here"));
    EXPECT_EQ(none, nullptr);

    SharedLibrary missing("libno-such-library.so.0");
    EXPECT_FALSE(missing.loaded());
    EXPECT_FALSE(missing.bind(cosine, "cos"));
    EXPECT_EQ(cosine, nullptr);
}
