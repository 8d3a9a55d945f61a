#pragma once
// What the three artwork programs share: where they write, and the wizards' common palette,
// blank canvas and watermark backdrop.

#include <QColor>
#include <QDir>
#include <QImage>

namespace artwork {

// The folder named on the command line; each picture goes there as <id>_<name>.png.
class Output {
 public:
  // False, with the usage or the missing folder said on stderr, unless argv names a folder.
  bool Open(int argc, char** argv, const char* program);
  // False, said on stderr, when the file cannot be written.
  bool Save(int id, const char* name, const QImage& image) const;

 private:
  QDir folder_;
  const char* program_ = "";
};

inline const QColor kDeepBlue(16, 52, 112);
inline const QColor kBlue(38, 104, 196);
inline const QColor kSky(120, 184, 240);
inline const QColor kSteel(214, 222, 232);
inline const QColor kSteelDark(120, 134, 152);

// A transparent canvas.
QImage Blank(int width, int height);
// The wizards' watermark before its motif: sky blue at the top left down to deep blue.
QImage WatermarkBackdrop(int width, int height);

} // namespace artwork
