/*
 * Runs the life of the scene tree: routine steps and delayed calls on components, transforms
 * through the parent chain, and activation and destruction of subtrees. Activity is cached in
 * activeChain_; a change of flag or parent first refreshes that cache downwards, then delivers
 * enable or disable to the objects affected. Going inactive or being destroyed cancels routines,
 * whose slots are swept only while running_ is 0. Destruction here only marks objects and sets
 * destroyPending_ on the engine.
 */
#include "engine/Object.h"

#include <algorithm>

#include "engine/Engine.h"

namespace eng {

// --- routines ----------------------------------------------------------------

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = Wait::Until;
  until = Engine::Get().Now() + static_cast<double>(w.seconds);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitGameSeconds w) {
  const Engine& e = Engine::Get();
  const bool firstStep = wait == Wait::None;
  wait = Wait::UntilGame;
  // With no earlier wait recorded, this frame's game delta is taken off: at GameNow() 10 and a
  // delta of 0.02, a 1 second wait ends at 10.98, while a later one ends at 11.
  until = e.GameNow() - (firstStep ? e.GameDeltaTime() : 0.0) + static_cast<double>(w.seconds);
  return {};
}

// --- component ---------------------------------------------------------------

Component::~Component() = default;

void Component::OnAnimationEvent(std::string_view name) {
  EventList list(name);
  Events(list);
  eventAnswered_ = list.Answered();
}

bool Component::IsActiveAndEnabled() const {
  return enabled && !destroyed_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::StartRoutine(Routine r) {
  // On an inactive or destroyed owner the routine is dropped without a step.
  if (destroyed_ || !owner_ || !owner_->ActiveInHierarchy()) return;
  auto slot = std::make_unique<RoutineSlot>();
  slot->routine = std::move(r);
  // The slot is on the heap, so this pointer survives routines_ growing when the first step starts
  // further routines.
  RoutineSlot* raw = slot.get();
  raw->stepFrame = Engine::Get().FrameCount();
  routines_.push_back(std::move(slot));
  // The first step runs now, as part of the call; the pass over routines of
  // this same frame leaves it alone (stepFrame).
  ++running_;
  raw->routine.Resume();
  --running_;
  // Steps nest, hence a count: a routine starting another takes it 1, 2, 1, and the sweep waits
  // for the outermost.
  if (running_ == 0) SweepRoutines();
}

void Component::StopAllRoutines() {
  for (auto& s : routines_) s->cancelled = true;
  // A routine that stops its own component is still on the stack: its frame
  // goes when the resume returns, never resumed again.
  if (running_ == 0) SweepRoutines();
}

void Component::SweepRoutines() {
  std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) {
    return s->cancelled || s->routine.Done();
  });
}

void Component::RunDueRoutines(uint64_t frame, double now, double gameNow) {
  // A routine that already stepped in this frame (started by input, an update
  // or another routine) waits for the next one.
  const size_t n = routines_.size();
  // Gathered before any step, so routines started by these steps stay out of this pass. The
  // pointers hold because a stop during a step only sets cancelled.
  std::vector<RoutineSlot*> due;
  due.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot* s = routines_[i].get();
    if (!s->cancelled && s->stepFrame != frame && s->routine.Due(now, gameNow)) due.push_back(s);
  }
  for (RoutineSlot* s : due) {
    // An earlier step may have destroyed or deactivated the owner, or cancelled a later slot, so
    // both are asked again.
    if (destroyed_ || !owner_->ActiveInHierarchy()) break;
    if (s->cancelled) continue;
    s->stepFrame = frame;
    ++running_;
    s->routine.Resume();
    --running_;
  }
  if (running_ == 0) SweepRoutines();
}

void Component::Invoke(std::function<void()> fn, float seconds) {
  // Deactivation leaves this queue alone; Destroy() clears it.
  delayed_.push_back({Engine::Get().Now() + static_cast<double>(seconds), std::move(fn)});
}

void Component::CancelInvokes() { delayed_.clear(); }

void Component::RunDueInvokes(double now) {
  if (delayed_.empty()) return;
  // Due calls leave delayed_ before any runs, so a handler can queue or cancel without upsetting
  // the loop over it. They run in queue order, not by deadline, and one queued meanwhile waits for
  // a later pass, even at 0 seconds.
  std::vector<std::function<void()>> due;
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (now >= it->at) {
      due.push_back(std::move(it->fn));
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& fn : due) {
    if (destroyed_) break;
    fn();
  }
}

// --- game object -------------------------------------------------------------

GameObject::GameObject(std::string n) : name(std::move(n)), id_(0), seq_(0) {}

GameObject::~GameObject() = default;

Vec2 GameObject::WorldScale() const {
  Vec2 s = localScale;
  for (GameObject* p = parent_; p; p = p->parent_)
    s = {s.x * p->localScale.x, s.y * p->localScale.y};
  return s;
}

float GameObject::WorldRotation() const {
  float r = localRotation;
  for (GameObject* p = parent_; p; p = p->parent_) r += p->localRotation;
  return r;
}

// Scales, then rotates, then moves. With this object at (1, 0), scale 2 and 90 degrees, local (1,
// 0) becomes (2, 0), then (0, 2), then (1, 2).
Vec2 GameObject::LocalToWorld(Vec2 local) const {
  // local point in this object's space -> world
  Vec2 s = WorldScale();
  float rad = WorldRotation() * 3.14159265f / 180.f;
  float c = std::cos(rad), sn = std::sin(rad);
  Vec2 v{local.x * s.x, local.y * s.y};
  return WorldPosition() + Vec2{v.x * c - v.y * sn, v.x * sn + v.y * c};
}

Vec2 GameObject::WorldPosition() const {
  if (!parent_) return localPosition;
  return parent_->LocalToWorld(localPosition);
}

// Undoes LocalToWorld() in reverse order: subtract the origin, turn back, divide by the scale. An
// axis with scale 0 has no inverse and gets 0.
void GameObject::SetWorldPosition(Vec2 p) {
  if (!parent_) {
    localPosition = p;
    return;
  }
  Vec2 origin = parent_->WorldPosition();
  Vec2 s = parent_->WorldScale();
  float rad = -parent_->WorldRotation() * 3.14159265f / 180.f;
  float c = std::cos(rad), sn = std::sin(rad);
  Vec2 d = p - origin;
  Vec2 r{d.x * c - d.y * sn, d.x * sn + d.y * c};
  localPosition = {s.x != 0 ? r.x / s.x : 0, s.y != 0 ? r.y / s.y : 0};
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
  if (parent == parent_ || parent == this) return;
  // Activity and position must be read before relinking, since both depend on the old parent.
  const bool wasActive = ActiveInHierarchy();
  Vec2 world = WorldPosition();
  Engine& e = Engine::Get();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    std::erase(e.roots_, this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    persistent_ = false;
  } else {
    e.roots_.push_back(this);
  }
  if (keepWorldPosition) SetWorldPosition(world);
  RefreshActiveChain();
  PropagateActive(wasActive);
}

GameObject* GameObject::Find(std::string_view path) const {
  if (path.empty()) return const_cast<GameObject*>(this);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (GameObject* c : children_) {
    if (c->name == head && !c->destroyed_) {
      if (slash == std::string_view::npos) return c;
      // A failed branch falls through to the next sibling of the same name, so "a/b" is found even
      // if only the second "a" has a "b".
      if (GameObject* r = c->Find(path.substr(slash + 1))) return r;
    }
  }
  return nullptr;
}

// The per-frame passes ask this of every component, so the answer of the
// parent chain is kept and refreshed only when an active flag or a parent changes.
bool GameObject::ActiveInHierarchy() const { return activeChain_ && !destroyed_; }

void GameObject::RefreshActiveChain() {
  const bool chain = active_ && (!parent_ || parent_->activeChain_);
  if (chain == activeChain_) return;  // the subtree below already agrees
  activeChain_ = chain;
  for (GameObject* k : children_) k->RefreshActiveChain();
}

// Under an inactive parent only the flag changes; the effective activity stays false and no
// handler is called.
void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  const bool wasActive = ActiveInHierarchy();
  active_ = on;
  RefreshActiveChain();
  PropagateActive(wasActive);
}

// Delivers Awake/OnEnable or OnDisable (stopping routines) to this subtree
// after its effective activity changed.
void GameObject::PropagateActive(bool wasActive) {
  const bool now = ActiveInHierarchy();
  if (now == wasActive) return;
  Engine& e = Engine::Get();
  // Snapshot: handlers may add children or components.
  std::vector<Component*> comps;
  for (auto& c : components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->destroyed_) continue;
    if (now) {
      e.Awaken(c);
    } else {
      c->StopAllRoutines();
      if (c->enabledNotified_) {
        // Cleared before the call, so a handler that destroys this object does not get OnDisable a
        // second time.
        c->enabledNotified_ = false;
        if (c->enabled) c->OnDisable();
      }
    }
  }
  std::vector<GameObject*> kids = children_;
  for (GameObject* k : kids) {
    // A child switched off by its own flag was inactive before and stays so; the others shared
    // this object's old activity, so wasActive fits them too.
    if (!k->active_ || k->destroyed_) continue;
    k->PropagateActive(wasActive);
  }
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Set before Register(), so the engine receives a component that already has its owner.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  Engine::Get().Register(raw);
}

void GameObject::Destroy() {
  if (destroyed_) return;
  Engine& e = Engine::Get();
  const bool wasActive = ActiveInHierarchy();
  // Routines end now, so nothing of this object resumes before the flush.
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) {
      c->StopAllRoutines();
      c->CancelInvokes();
      if (wasActive && c->enabledNotified_ && c->enabled) {
        c->enabledNotified_ = false;
        c->OnDisable();
      }
    }
    for (GameObject* k : o->children_) stack.push_back(k);
  }
  // Marking takes a second walk so that the OnDisable handlers above ran before this call marked
  // anything destroyed.
  stack.push_back(this);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    for (auto& c : o->components_) c->destroyed_ = true;
    for (GameObject* k : o->children_) stack.push_back(k);
  }
  e.destroyPending_ = true;
}

}  // namespace eng
