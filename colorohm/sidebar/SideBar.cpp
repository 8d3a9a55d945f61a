#include "colorohm/sidebar/SideBar.h"

#include "colorohm/sidebar/SideBarMeasures.h"
#include "colorohm/sidebar/SideBarMetrics.h"
#include "platform/ui/QtText.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace colorohm {

namespace {

// Space around the groups and between them.
constexpr int kMargin = 10;

// An edit field is named by the link just above it, its label ("R (Ohm)" names the R field).
void NameFieldsByTheirLabels(SideBarGroup& group) {
  for (std::size_t i = 1; i < group.items.size(); ++i) {
    const auto* edit = dynamic_cast<const SideBarEdit*>(group.items[i].get());
    const auto* label = dynamic_cast<const SideBarLink*>(group.items[i - 1].get());
    if (edit == nullptr || label == nullptr || label->GetText().empty()) continue;
    const QString name = platform::ToQt(label->GetText());
    if (edit->Field().accessibleName() != name) edit->Field().setAccessibleName(name);
  }
}

// A link without text is drawn as nothing: it is no stop of the keyboard's walk.
bool Reachable(const SideBarItem& item) {
  if (const auto* edit = dynamic_cast<const SideBarEdit*>(&item)) return edit->Field().isEnabled();
  return !item.GetText().empty();
}

} // namespace

CSideBar::CSideBar(QWidget* parent)
    : QWidget(parent), scrollBar_(new QScrollBar(Qt::Vertical, this)) {
  InstallSideBarAccessibility();
  // Every paint covers the whole bar.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  scrollBar_->setFocusPolicy(Qt::NoFocus);
  scrollBar_->hide();
  scrollBar_->setSingleStep(1);
  connect(scrollBar_, &QScrollBar::actionTriggered, this, &CSideBar::OnScrollAction);
  connect(scrollBar_, &QScrollBar::valueChanged, this, &CSideBar::Redraw);
}

CSideBar::Batch::~Batch() {
  if (--bar_.batches_ == 0 && std::exchange(bar_.layoutPending_, false)) bar_.Redraw();
}

CSideBar::~CSideBar() {
  accessible_.ForgetAll(false);
  focus_ = {};
  hotGroup_ = nullptr;
  hotItem_ = nullptr;
  // A focused edit field hands the focus to the bar as it goes; the bar is empty by then.
  const auto removed = std::move(groups_);
  groups_.clear();
}

int CSideBar::AddGroup(const std::string& title) {
  auto group = std::make_unique<SideBarGroup>();
  group->title = title;
  groups_.push_back(std::move(group));
  contentChanged_ = true;
  Redraw();
  return GroupCount() - 1;
}

bool CSideBar::AddItem(int group, const std::string& text, int id, SideBarItemKind kind) {
  SideBarGroup* target = FindGroup(group);
  if (target == nullptr) return false;
  if (kind == SideBarItemKind::Edit) {
    auto edit = std::make_unique<SideBarEdit>(*this, id, text);
    connect(&edit->Field(), &QLineEdit::textChanged, this, [this, id] { emit EditChanged(id); });
    target->items.push_back(std::move(edit));
    NameFieldsByTheirLabels(*target);
  } else {
    target->items.push_back(std::make_unique<SideBarLink>(id, text));
  }
  contentChanged_ = true;
  Redraw();
  return true;
}

std::string CSideBar::GetItemText(int group, int id) const {
  const SideBarGroup* target = FindGroup(group);
  if (target == nullptr) return {};
  std::string text;
  for (const auto& item : target->items)
    if (item->Id() == id) text = item->GetText();
  return text;
}

void CSideBar::SetItemText(int group, int id, const std::string& text) {
  SideBarGroup* target = FindGroup(group);
  if (target == nullptr) return;
  for (const auto& item : target->items) {
    if (item->Id() != id) continue;
    auto* link = dynamic_cast<SideBarLink*>(item.get());
    const bool wasShown = link != nullptr && !target->collapsed && !link->GetText().empty();
    const bool renamed = link != nullptr && link->GetText() != text;
    item->SetText(text);
    if (!renamed) continue;
    accessible_.SendRenamed(*target, *link, wasShown);
    // A link emptied under the keyboard hands it to its header.
    if (focus_.item == link && text.empty()) {
      focus_.item = nullptr;
      AnnounceFocus();
    }
  }
  NameFieldsByTheirLabels(*target);
  Redraw();
}

void CSideBar::SetItemColors(int group, int id, const QColor& colour, const QColor& secondColour) {
  SideBarGroup* target = FindGroup(group);
  if (target == nullptr) return;
  for (const auto& item : target->items)
    if (item->Id() == id) item->SetColors(colour, secondColour);
  Redraw();
}

void CSideBar::SetItemToolTip(int group, int id, const std::string& text) {
  if (text.empty())
    toolTips_.erase({group, id});
  else
    toolTips_[{group, id}] = text;
}

std::string CSideBar::ItemToolTip(int group, int id) const {
  const auto found = toolTips_.find({group, id});
  return found == toolTips_.end() ? std::string() : found->second;
}

bool CSideBar::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  for (const auto& [key, text] : toolTips_) {
    if (LinkHitRect(key.first, key.second).contains(help->pos())) {
      QToolTip::showText(help->globalPos(), platform::ToQt(text), this);
      return true;
    }
  }
  QToolTip::hideText();
  event->ignore();
  return true;
}

void CSideBar::ResetItemColors(int group, int id) {
  SideBarGroup* target = FindGroup(group);
  if (target == nullptr) return;
  for (const auto& item : target->items)
    if (item->Id() == id) item->ResetColors();
  Redraw();
}

bool CSideBar::ExpandGroup(int group, bool expand) {
  SideBarGroup* target = FindGroup(group);
  if (target == nullptr) return false;
  if (target->collapsed == expand) ToggleGroup(*target);
  return true;
}

bool CSideBar::IsGroupCollapsed(int group) const {
  const SideBarGroup* target = FindGroup(group);
  return target != nullptr && target->collapsed;
}

void CSideBar::SetBarStyle(SideBarStyle style) {
  style_ = style;
  Redraw();
}

void CSideBar::RemoveAllGroups() {
  accessible_.ForgetAll(true);
  focus_ = {};
  toolTips_.clear();
  // The hot header and link die with their groups.
  hotGroup_ = nullptr;
  hotItem_ = nullptr;
  unsetCursor();
  // Hiding a focused edit field moves the focus while the groups go; let that happen with the
  // bar already empty.
  const auto removed = std::move(groups_);
  groups_.clear();
  contentChanged_ = true;
  Redraw();
}

int CSideBar::GroupHeight(int group) const {
  const SideBarGroup* target = FindGroup(group);
  return target == nullptr ? 0 : target->height;
}

int CSideBar::HeaderHeight() const { return CaptionHeight(*this); }

int CSideBar::RowHeight() const { return colorohm::RowHeight(MenuHeight(*this)); }

QRect CSideBar::HeaderHitRect(int group) const {
  const SideBarGroup* target = FindGroup(group);
  return target == nullptr ? QRect() : target->headerHit.translated(0, -ScrollPosition());
}

QRect CSideBar::LinkHitRect(int group, int id) const {
  const SideBarGroup* target = FindGroup(group);
  if (target == nullptr) return {};
  for (const auto& item : target->items)
    if (const auto* link = dynamic_cast<const SideBarLink*>(item.get()); link && link->Id() == id)
      return link->HitRect().translated(0, -ScrollPosition());
  return {};
}

std::optional<int> CSideBar::HotGroup() const {
  for (std::size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].get() == hotGroup_) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<int> CSideBar::HotItemId() const {
  return hotItem_ == nullptr ? std::nullopt : std::optional<int>(hotItem_->Id());
}

QLineEdit* CSideBar::EditField(int group, int id) const {
  const SideBarGroup* target = FindGroup(group);
  if (target == nullptr) return nullptr;
  for (const auto& item : target->items)
    if (const auto* edit = dynamic_cast<const SideBarEdit*>(item.get()); edit && edit->Id() == id)
      return &edit->Field();
  return nullptr;
}

SideBarGroup* CSideBar::FindGroup(int group) const {
  if (group < 0 || group >= GroupCount()) return nullptr;
  return groups_[static_cast<std::size_t>(group)].get();
}

int CSideBar::IndexOf(const SideBarGroup& group) const {
  const auto found = std::find_if(groups_.begin(), groups_.end(),
                                  [&](const auto& candidate) { return candidate.get() == &group; });
  return found == groups_.end() ? -1 : static_cast<int>(found - groups_.begin());
}

void CSideBar::ToggleGroup(SideBarGroup& group) {
  group.collapsed = !group.collapsed;
  accessible_.SendFolding(group);
  Redraw();
}

void CSideBar::RunLink(const SideBarLink& link) {
  const int id = link.Id();
  QMetaObject::invokeMethod(
      this, [this, id] { emit LinkCommand(id); }, Qt::QueuedConnection);
}

int CSideBar::ScrollPosition() const { return scrollBar_->isHidden() ? 0 : scrollBar_->value(); }

// Line steps move one pixel; page steps move one row, while the thumb still shows the visible
// height as its page.
void CSideBar::OnScrollAction(int action) {
  if (action == QAbstractSlider::SliderPageStepAdd)
    scrollBar_->setSliderPosition(scrollBar_->value() + RowHeight());
  else if (action == QAbstractSlider::SliderPageStepSub)
    scrollBar_->setSliderPosition(scrollBar_->value() - RowHeight());
}

void CSideBar::Redraw() {
  if (batches_ > 0) {
    layoutPending_ = true;
    return;
  }
  Relayout();
  update();
  // Screen readers read the children again once the content is rebuilt.
  if (std::exchange(contentChanged_, false) && AccessibilityListening()) {
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    SendAccessibilityEvent(event);
  }
}

void CSideBar::Relayout() {
  const int headerHeight = HeaderHeight();
  const int rowHeight = RowHeight();

  int bottom = 0;
  for (const auto& group : groups_) {
    group->height = colorohm::GroupHeight(headerHeight, rowHeight,
                                          static_cast<int>(group->items.size()), group->collapsed);
    bottom += kMargin + group->height;
  }
  const int content = bottom + kMargin;
  const bool needed = height() < content;
  const int thumb = ScrollThumbWidth(*this);
  {
    // The range change may clamp the value; the layout below already uses the clamped one.
    const QSignalBlocker blocker(scrollBar_);
    scrollBar_->setHidden(!needed);
    scrollBar_->setGeometry(width() - thumb, 0, thumb, height());
    scrollBar_->setRange(0, std::max(content - height(), 0));
    scrollBar_->setPageStep(std::max(height(), 1));
  }
  const int scroll = ScrollPosition();
  const int width = this->width() - (needed ? thumb : 0);

  if (focus_.item != nullptr && focus_.group->collapsed) focus_.item = nullptr;
  int top = kMargin;
  for (const auto& group : groups_) {
    group->rect = QRect(kMargin, top, width - 2 * kMargin, group->height);
    group->header = QRect(group->rect.left(), top, group->rect.width(), headerHeight);
    group->foldButton = FoldButtonRect(style_, group->header);
    group->headerHit = QRect(QPoint(group->header.left(), group->foldButton.top()),
                             group->foldButton.bottomRight());
    QRect row(group->rect.left() + 1, group->header.bottom() + 1, group->rect.width() - 2,
              rowHeight);
    for (const auto& item : group->items) {
      if (group->collapsed)
        item->Hide();
      else
        item->Place(row, scroll, font());
      row.translate(0, rowHeight);
    }
    top = group->rect.bottom() + 1 + kMargin;
  }
}

void CSideBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const SideBarDrawContext context{style_, SystemColours(*this), font()};
  painter.fillRect(rect(), style_ == SideBarStyle::Classic
                               ? context.colours.window
                               : LightenColour(context.colours.highlight, kBackgroundShade));
  painter.translate(0, -ScrollPosition());
  for (const auto& group : groups_) DrawGroup(painter, *group, context);
  if (hasFocus() && focus_.group != nullptr) {
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(FocusRect(focus_).adjusted(0, 0, -1, -1));
  }
}

std::optional<std::pair<int, std::optional<int>>> CSideBar::FocusedElement() const {
  const int group = focus_.group == nullptr ? -1 : IndexOf(*focus_.group);
  if (group < 0) return std::nullopt;
  std::pair<int, std::optional<int>> element{group, std::nullopt};
  if (focus_.item != nullptr) element.second = focus_.item->Id();
  return element;
}

std::vector<CSideBar::FocusTarget> CSideBar::FocusTargets() const {
  std::vector<FocusTarget> targets;
  for (const auto& group : groups_) {
    targets.push_back({group.get(), nullptr});
    if (group->collapsed) continue;
    for (const auto& item : group->items)
      if (Reachable(*item)) targets.push_back({group.get(), item.get()});
  }
  return targets;
}

std::optional<CSideBar::FocusTarget> CSideBar::CurrentTarget() const {
  if (hasFocus()) return focus_.group == nullptr ? std::nullopt : std::optional(focus_);
  for (const auto& group : groups_)
    for (const auto& item : group->items)
      if (const auto* edit = dynamic_cast<const SideBarEdit*>(item.get());
          edit != nullptr && edit->Field().hasFocus())
        return FocusTarget{group.get(), item.get()};
  return std::nullopt;
}

// In content coordinates, as the groups are laid out.
QRect CSideBar::FocusRect(const FocusTarget& target) const {
  if (const auto* link = dynamic_cast<const SideBarLink*>(target.item))
    return link->HitRect().adjusted(-2, -1, 2, 1);
  if (target.item != nullptr) return target.item->Rect();
  return target.group->header;
}

void CSideBar::ScrollIntoView(const QRect& rect) {
  if (scrollBar_->isHidden()) return;
  const int top = ScrollPosition();
  if (rect.top() < top + kMargin)
    scrollBar_->setValue(rect.top() - kMargin);
  else if (rect.bottom() > top + height() - kMargin)
    scrollBar_->setValue(rect.bottom() - height() + kMargin);
}

bool CSideBar::MoveFocus(bool next) {
  const std::vector<FocusTarget> targets = FocusTargets();
  if (targets.empty()) return false;
  const std::optional<FocusTarget> current = CurrentTarget();
  const auto at = current ? std::find(targets.begin(), targets.end(), *current) : targets.end();
  FocusTarget target;
  if (at == targets.end() && current)
    target = {current->group, nullptr}; // a field whose group was just folded: its header
  else if (at == targets.end())
    target = next ? targets.front() : targets.back();
  else if (next && at + 1 != targets.end())
    target = *(at + 1);
  else if (!next && at != targets.begin())
    target = *(at - 1);
  else
    return false;
  FocusOn(target, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void CSideBar::FocusOn(const FocusTarget& target, Qt::FocusReason reason) {
  ScrollIntoView(FocusRect(target));
  if (auto* edit = dynamic_cast<SideBarEdit*>(target.item)) {
    edit->Field().setFocus(reason);
    return;
  }
  focus_ = target;
  update();
  if (hasFocus()) {
    AnnounceFocus();
    return;
  }
  keepFocusTarget_ = true;
  setFocus(reason);
  keepFocusTarget_ = false;
}

// The bar's fields come after everything else in the window's chain (they are made as the bar
// is filled) and take no Tab focus of their own: the walk starts from the bar's place.
bool CSideBar::LeaveBar(bool next) {
  QWidget* const top = window();
  for (QWidget* w = next ? nextInFocusChain() : previousInFocusChain(); w != nullptr && w != this;
       w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (isAncestorOf(w) || w->window() != top) continue;
    const QWidget* taker = w;
    while (taker->focusProxy() != nullptr) taker = taker->focusProxy();
    if ((taker->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && taker->isEnabled() &&
        w->isEnabled() && w->isVisibleTo(top)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

void CSideBar::AnnounceFocus() {
  if (hasFocus() && focus_.group != nullptr)
    accessible_.SendFocus(*focus_.group, dynamic_cast<SideBarLink*>(focus_.item));
}

void CSideBar::wheelEvent(QWheelEvent* event) {
  if (scrollBar_->isHidden()) {
    event->ignore();
    return;
  }
  const QPoint pixels = event->pixelDelta();
  const int step = !pixels.isNull() ? -pixels.y()
                                    : -event->angleDelta().y() * QApplication::wheelScrollLines() *
                                          RowHeight() / 120;
  scrollBar_->setValue(scrollBar_->value() + step);
  Hover(event->position().toPoint());
  event->accept();
}

void CSideBar::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
      // Also the arrows an edit field of the bar leaves unused.
      MoveFocus(event->key() == Qt::Key_Down);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Not Enter coming up from an edit field: it is meant for the field, not for the link
      // that had the bar's focus before.
      if (!hasFocus() || focus_.group == nullptr) break;
      if (const auto* link = dynamic_cast<const SideBarLink*>(focus_.item))
        RunLink(*link);
      else
        ToggleGroup(*focus_.group);
      return;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

void CSideBar::focusInEvent(QFocusEvent* event) {
  const std::vector<FocusTarget> targets = FocusTargets();
  bool toLastField = false;
  if (std::exchange(keepFocusTarget_, false)) {
    // FocusOn chose the element.
  } else if (targets.empty()) {
    focus_ = {};
  } else if (event->reason() == Qt::BacktabFocusReason) {
    // Coming back from below: the last element, which may be a field.
    toLastField = targets.back().IsField();
    focus_ = toLastField ? FocusTarget{targets.back().group, nullptr} : targets.back();
  } else if (event->reason() == Qt::TabFocusReason || focus_.group == nullptr) {
    focus_ = targets.front();
  }
  // A click that brings the focus must land on what it points at: the bar does not move under it.
  if (focus_.group != nullptr && event->reason() != Qt::MouseFocusReason)
    ScrollIntoView(FocusRect(focus_));
  update();
  QWidget::focusInEvent(event);
  // Only after the window has told screen readers that the bar took the focus: which element has
  // it, or the last field taking it over.
  QMetaObject::invokeMethod(
      this,
      [this, toLastField] {
        if (!hasFocus()) return;
        const std::vector<FocusTarget> now = FocusTargets();
        if (toLastField && !now.empty() && now.back().IsField())
          FocusOn(now.back(), Qt::BacktabFocusReason);
        else
          AnnounceFocus();
      },
      Qt::QueuedConnection);
}

void CSideBar::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

// Tab and Shift+Tab walk the bar's headers, links and fields in the order they are drawn (each
// Ohm's-law link, then its field) before leaving it; a field's Tab comes here as its parent's.
bool CSideBar::focusNextPrevChild(bool next) {
  if (!hasFocus() && !CurrentTarget()) return QWidget::focusNextPrevChild(next);
  return MoveFocus(next) || LeaveBar(next);
}

// The header under the pointer wins over links; a link counts only in an unfolded group. Unlike
// a header change alone, reaching a header also drops the hot link, so that a click on a header
// never sends the command of the link the pointer came from.
void CSideBar::Hover(const QPoint& position) {
  const QPoint point = position + QPoint(0, ScrollPosition());
  SideBarGroup* header = nullptr;
  SideBarLink* link = nullptr;
  for (const auto& group : groups_) {
    if (group->headerHit.contains(point)) {
      header = group.get();
      break;
    }
    if (group->collapsed) continue;
    for (const auto& item : group->items) {
      auto* candidate = dynamic_cast<SideBarLink*>(item.get());
      if (candidate != nullptr && candidate->HitRect().contains(point)) {
        link = candidate;
        break;
      }
    }
    if (link != nullptr) break;
  }
  if (header != hotGroup_) {
    if (hotGroup_ != nullptr) hotGroup_->hot = false;
    if (header != nullptr) header->hot = true;
    hotGroup_ = header;
  }
  if (link != hotItem_) {
    if (hotItem_ != nullptr) hotItem_->SetHot(false);
    if (link != nullptr) link->SetHot(true);
    hotItem_ = link;
  }
  if (hotGroup_ != nullptr || hotItem_ != nullptr)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
  update();
}

void CSideBar::mouseMoveEvent(QMouseEvent* event) { Hover(event->position().toPoint()); }

void CSideBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Hover(event->position().toPoint());
  if (hotGroup_ != nullptr) ToggleGroup(*hotGroup_);
}

// The second press of a double click is not a press: a quick double click on a header folds it
// once, as a single click does.
void CSideBar::mouseDoubleClickEvent(QMouseEvent* event) { Hover(event->position().toPoint()); }

// The button need not have gone down on the same link: the link under the pointer at release
// is the one that counts.
void CSideBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Hover(event->position().toPoint());
  if (hotItem_ != nullptr) RunLink(*hotItem_);
}

void CSideBar::resizeEvent(QResizeEvent*) {
  if (batches_ > 0)
    layoutPending_ = true;
  else
    Relayout();
}

void CSideBar::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
      Redraw();
      break;
    default:
      break;
  }
  QWidget::changeEvent(event);
}

} // namespace colorohm
