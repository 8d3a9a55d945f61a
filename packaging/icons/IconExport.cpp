// Writes the programs' icons into a freedesktop icon tree:
//   solvane-icons <output folder> <Colorohm.png> <KavelRepair.png> <KavelUpdate.png>
// gives <output>/hicolor/<n>x<n>/apps/solvane-<program>.png. The three pictures are the programs'
// icon 128 at 256 pixels, scaled down smoothly; Tallyra's icon is the one its window shows, drawn
// at the sizes it is drawn for.
#include "tallyra/app/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool Save(const QString& root, const QString& name, const QImage& image) {
  const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(image.width());
  if (!QDir().mkpath(folder)) return false;
  return image.save(folder + "/solvane-" + name + ".png", "PNG");
}

} // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() != 5) {
    std::fputs("usage: solvane-icons OUTPUT Colorohm.png KavelRepair.png KavelUpdate.png\n",
               stderr);
    return 2;
  }
  const QString root = arguments[1];
  const char* names[] = {"colorohm", "kavelrepair", "kavelupdate"};
  for (int i = 0; i < 3; ++i) {
    const QImage source(arguments[i + 2]);
    if (source.isNull()) {
      std::fprintf(stderr, "solvane-icons: cannot read %s\n", qPrintable(arguments[i + 2]));
      return 1;
    }
    for (const int size : kSizes) {
      const QImage scaled = size == source.width() ? source
                                                   : source.scaled(size, size, Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation);
      if (!Save(root, names[i], scaled)) return 1;
    }
  }
  const QIcon tallyra = tallyra::TallyraProgramIcon();
  for (const QSize& size : tallyra.availableSizes()) {
    if (!Save(root, "tallyra", tallyra.pixmap(size).toImage())) return 1;
  }
  return 0;
}
