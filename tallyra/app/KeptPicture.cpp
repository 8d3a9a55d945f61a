#include "tallyra/app/KeptPicture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPen>

namespace tallyra {
namespace {

QAccessibleInterface* KeptPictureFactory(const QString&, QObject* object) {
  if (auto* picture = qobject_cast<KeptPicture*>(object))
    return new QAccessibleWidget(picture, QAccessible::Chart);
  return nullptr;
}

} // namespace

KeptPicture::KeptPicture(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
  // Installing a factory again changes nothing: Qt keeps each one once.
  QAccessible::installFactory(KeptPictureFactory);
}

QImage KeptPicture::Blank(QSize size, qreal ratio) {
  QImage image(qRound(size.width() * ratio), qRound(size.height() * ratio), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  return image;
}

void KeptPicture::Describe(const QString& name, const QString& heading, const QStringList& bars) {
  setAccessibleName(name);
  const QString list = bars.join(QStringLiteral(" ; "));
  setAccessibleDescription(heading.isEmpty() ? list : heading + QStringLiteral(". ") + list);
}

void KeptPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), image_);
  if (!hasFocus()) return;
  // A plain frame in the highlight colour: a style's focus frame may tint the whole picture.
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace tallyra
