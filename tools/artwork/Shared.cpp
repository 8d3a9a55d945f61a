/*
 * Writes each image as a PNG named from its number and name into the folder given as the only
 * command-line argument, and provides the canvases the artwork programs draw on. Open must succeed
 * before Save, since it sets the folder. Blank gives a fully transparent canvas; WatermarkBackdrop
 * gives an opaque gradient.
 */
#include "Shared.h"

#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace artwork {

bool Output::Open(int argc, char** argv, const char* program) {
  program_ = program;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", program);
    return false;
  }
  folder_ = QDir(QString::fromLocal8Bit(argv[1]));
  if (!folder_.exists()) {
    std::fprintf(stderr, "%s: no folder %s\n", program, argv[1]);
    return false;
  }
  return true;
}

bool Output::Save(int id, const char* name, const QImage& image) const {
  // For example, id 128 and name kavelrepair give 128_kavelrepair.png.
  const QString file = folder_.filePath(QString("%1_%2.png").arg(id).arg(name));
  if (image.save(file, "PNG")) return true;
  std::fprintf(stderr, "%s: cannot write %s\n", program_, qPrintable(file));
  return false;
}

QImage Blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage WatermarkBackdrop(int width, int height) {
  // The image needs no clearing, since fillRect covers every pixel.
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  QLinearGradient back(0, 0, width * 0.4, height);
  back.setColorAt(0, kSky);
  back.setColorAt(0.45, kBlue);
  back.setColorAt(1, kDeepBlue);
  p.fillRect(image.rect(), back);
  return image;
}

} // namespace artwork
