// Loaded into a program by LD_PRELOAD: once its QApplication exists, the first painted frame is
// reported (bench/support/FirstFrame.h) and the program ends. The programs are timed as they
// are built, without a line of theirs changed.

#include "bench/support/FirstFrame.h"

#include <QCoreApplication>

namespace {

void WatchFirstFrame() { bench::ReportAtFirstFrame(); }

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFirstFrame)
