// GoogleTest main for the clip and web view tests: one QApplication, offscreen, prepared for Qt
// WebEngine (shared GL contexts before the application exists; Chromium's sandbox refuses to
// start as root, so only then is it turned off), with the Qt main-queue adapter installed.
#include "platform/ui/QtMainQueue.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_MEDIA_BACKEND", "gstreamer", 0);
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    lumetta::QtMainQueue mainQueue;
    lumetta::MainQueue::Installation installation(mainQueue);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
