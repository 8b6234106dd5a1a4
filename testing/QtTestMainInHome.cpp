// GoogleTest main for UI tests whose binary reads the deployment settings once (a plugin's copy of
// them included): like QtTestMain, with one temporary device home set before anything runs.
#include "platform/ui/QtMainQueue.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("LUMETTA_HOME", home.path().toLocal8Bit());
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    lumetta::QtMainQueue mainQueue;
    lumetta::MainQueue::Installation installation(mainQueue);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
