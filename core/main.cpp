/*
 * Creates the QApplication first, then returns whatever Main::run() yields.
 */
#include "core/Main.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonavelle"));
    return sv::Main::run();
}
