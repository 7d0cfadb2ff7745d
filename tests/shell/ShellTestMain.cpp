// Runs the shell tests in an application without a display.
#include <QApplication>
#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

int main(int argc, char** argv) {
    // Test discovery runs this binary during the build, where no display may exist.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
