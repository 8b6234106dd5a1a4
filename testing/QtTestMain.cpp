// GoogleTest main for UI tests: one QApplication per binary, offscreen, with the Qt main-queue
// adapter installed. Tests that need virtual time install a VirtualTimeQueue over it.
#include "platform/ui/QtMainQueue.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    lumetta::QtMainQueue mainQueue;
    lumetta::MainQueue::Installation installation(mainQueue);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
