#pragma once

#include "platform/runtime/VirtualTimeQueue.h"

#include <gtest/gtest.h>

namespace lumetta::testing {

// Base fixture: a virtual-time main queue installed for the test's whole life. Declared first so
// it outlives everything the test builds on it.
class VirtualTimeTest : public ::testing::Test {
protected:
    VirtualTimeQueue queue;

private:
    MainQueue::Installation installation_ { queue };
};

} // namespace lumetta::testing
