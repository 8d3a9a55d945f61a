#pragma once
// The other side of a start benchmark (ProcessStart.h), in the program started: at its first
// painted frame it prints one line, "<CLOCK_MONOTONIC ns> <resident kB> <width> <height>" (the
// window painted), and ends the process.

class QWidget;

namespace bench {

// Reports now, for window; does not return.
[[noreturn]] void ReportFirstFrame(const QWidget* window);

// Reports once the first paint of any window of the application is out (the frame it belongs
// to has been drawn and handed to the window system). Call once a QApplication exists.
void ReportAtFirstFrame();

} // namespace bench
