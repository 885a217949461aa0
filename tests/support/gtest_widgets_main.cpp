#include <gtest/gtest.h>

#include <QApplication>

// Widget tests run offscreen; the test registration sets QT_QPA_PLATFORM.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
