// OLE started and stopped by the shell unit (Windows), on a thread of its own so that the test
// program's own start does not count.
#include "uShellFunc.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <thread>

namespace vesk {
namespace {

TEST(OleStartTest, StartMakesASingleThreadedApartmentThatTheFrameworkJoinsAndStopEnds) {
    HRESULT before = S_OK, started = E_FAIL, nested = S_OK, after = S_OK;
    APTTYPE type = APTTYPE_MTA, startedType = APTTYPE_MTA;
    APTTYPEQUALIFIER qualifier;
    std::thread([&] {
        before = CoGetApartmentType(&type, &qualifier);
        ShellFuncStart();
        started = CoGetApartmentType(&startedType, &qualifier);
        // The framework's COM start after it succeeds as a nested start.
        nested = CoInitialize(nullptr);
        if (SUCCEEDED(nested)) CoUninitialize();
        ShellFuncStop();
        after = CoGetApartmentType(&type, &qualifier);
    }).join();
    EXPECT_EQ(before, CO_E_NOTINITIALIZED);
    EXPECT_EQ(started, S_OK);
    EXPECT_TRUE(startedType == APTTYPE_STA || startedType == APTTYPE_MAINSTA) << startedType;
    EXPECT_EQ(nested, S_FALSE);
    EXPECT_EQ(after, CO_E_NOTINITIALIZED);
}

} // namespace
} // namespace vesk
