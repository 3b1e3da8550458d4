// The Qt suites run the real window: offscreen unless a display is asked
// for, each run with its own runtime, config and data folders.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

#include "private_folders.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    tovrik::testing::usePrivateFolders(home);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
