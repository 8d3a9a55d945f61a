/*
 * Routes each edit change of the base bar to a signal chosen by field id, ignoring changes made
 * while the write flag is set.
 */
#include "colorohm/sidebar/ColorohmSideBar.h"

namespace colorohm {

CColorohmSideBar::CColorohmSideBar(QWidget* parent) : CSideBar(parent) {
  connect(this, &CSideBar::EditChanged, this, &CColorohmSideBar::OnEditChanged);
}

void CColorohmSideBar::OnEditChanged(int id) {
  if (writing_) return;
  // Any other field id emits nothing.
  if (id == kFieldR)
    emit RFieldChanged();
  else if (id == kFieldU || id == kFieldI || id == kFieldP)
    emit UipFieldChanged(id);
  else if (id == kFieldSmdCode)
    emit SmdCodeChanged();
}

} // namespace colorohm
