#pragma once
// A dark palette as a desktop's dark theme gives one, for the tests that measure contrast on what
// the windows paint under it, and a guard that lends it to the whole application for a scope.

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace test_support {

inline QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
  dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
  dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
  dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
  dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
  dark.setColor(QPalette::Link, QColor(0x8A, 0xB4, 0xF8));
  return dark;
}

class ApplicationPalette {
 public:
  explicit ApplicationPalette(const QPalette& palette) : kept_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~ApplicationPalette() { QApplication::setPalette(kept_); }
  ApplicationPalette(const ApplicationPalette&) = delete;
  ApplicationPalette& operator=(const ApplicationPalette&) = delete;

 private:
  QPalette kept_;
};

} // namespace test_support
