/*
 * Sets up signal handling, creates the Qt application and exits with ProgramStart::run()'s result.
 */
#include "app/ProgramStart.h"
#include "core/ProgramSignals.h"

#include <QApplication>

int main(int argc, char** argv) {
    sv::setProgramSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonavelle"));
    return sv::ProgramStart::run();
}
