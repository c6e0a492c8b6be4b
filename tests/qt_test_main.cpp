// main() for widget tests: a QApplication on the offscreen platform, then every GoogleTest test.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    // CTest sets the platform; a test program started by hand gets the offscreen one too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef CORVANTA_TEST_ENV
    // The program's own environment (corvanta_test's ENV), NAME=value pairs split by '|'.
    for (const QByteArray& pair : QByteArray(CORVANTA_TEST_ENV).split('|')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0) qputenv(pair.left(eq).constData(), pair.mid(eq + 1));
    }
#endif
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does it while building) runs none of them and needs no
    // application; starting one would only have Qt look around the session and warn about it.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
