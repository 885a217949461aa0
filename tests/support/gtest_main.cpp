#include <gtest/gtest.h>

#include <QCoreApplication>

// Logic tests need a core application for QLocale, QTimer and QProcess, never a display.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
