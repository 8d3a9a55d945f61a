#include "colorohm/app/ResistorPicture.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace colorohm {
namespace {

QAccessibleInterface* PictureFactory(const QString&, QObject* object) {
  if (auto* picture = dynamic_cast<CResistorPicture*>(object))
    return new QAccessibleWidget(picture, QAccessible::Graphic);
  return nullptr;
}

} // namespace

CResistorPicture::CResistorPicture(QWidget* parent) : QWidget(parent) {
  // Installing a factory again changes nothing: Qt keeps each one once.
  QAccessible::installFactory(PictureFactory);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
}

} // namespace colorohm
