// Scene tree: objects with a transform, children and components.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"

namespace eng {

class Component;
struct Sprite;
class GameObject;
class Engine;

// Maps the objects and components of a template to those of its copy, so a
// copy's references point into the copy, as they did in the template.
class CloneMap {
 public:
  template <class T>
  void operator()(T*& ref) const {
    if (!ref) return;
    auto it = map_.find(static_cast<const void*>(ref));
    if (it != map_.end()) ref = static_cast<T*>(const_cast<void*>(it->second));
  }
  void Add(const void* from, const void* to) { map_[from] = to; }

 private:
  std::unordered_map<const void*, const void*> map_;
};

// Walks the references a component holds to other objects and components.
// A component lists them once, in References(); the same list remaps a
// template's copy into the copy and reports references a scene left unset.
//
//   void References(eng::RefVisitor& v) override { v("_reloj", _reloj); v("_txt", _txt); }
class RefVisitor {
 public:
  // Called with the field's name and the address the reference holds
  // (nullptr when unset) for reports; remaps through `map` when given.
  using Report = std::function<void(const char* field, const void* target, bool optional)>;
  explicit RefVisitor(const CloneMap* map, Report report = {})
      : map_(map), report_(std::move(report)) {}

  template <class T>
  void operator()(const char* field, T*& ref) {
    Visit(field, ref, false);
  }
  template <class T, size_t N>
  void operator()(const char* field, std::array<T*, N>& refs) {
    for (auto& r : refs) Visit(field, r, false);
  }
  template <class T>
  void operator()(const char* field, std::vector<T*>& refs) {
    for (auto& r : refs) Visit(field, r, false);
  }
  // A reference the component works without: remapped, never reported unset.
  template <class T>
  void Optional(const char* field, T*& ref) {
    Visit(field, ref, true);
  }

 private:
  template <class T>
  void Visit(const char* field, T*& ref, bool optional) {
    if (map_) (*map_)(ref);
    if (report_) report_(field, static_cast<const void*>(ref), optional);
  }
  const CloneMap* map_;
  Report report_;
};

// The clip events a component answers, listed once with what each does:
//
//   void Events(eng::EventList& e) override { e("Destruir", [this] { Destruir(); }); }
//
// The list runs the handler of the event being sent and tells the animator
// whether anything answered it.
class EventList {
 public:
  explicit EventList(std::string_view sent) : sent_(sent) {}
  template <class F>
  void operator()(std::string_view name, F&& handler) {
    if (answered_ || name != sent_) return;
    answered_ = true;
    handler();
  }
  bool Answered() const { return answered_; }

 private:
  std::string_view sent_;
  bool answered_ = false;
};

class Component {
 public:
  Component() = default;
  // Copies carry settings only; runtime state (owner, routines, start) is fresh.
  Component(const Component& o) : enabled(o.enabled) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject* gameObject() const { return owner_; }
  bool enabled = true;
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }

  // Lifecycle, in this order: Awake on creation (or first activation),
  // OnEnable at each activation, Start once before the first Update.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}
  // Pointer events from the topmost enabled collider of the object.
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerClick() {}
  // Reacts to a press on its collider: the keyboard and pad highlight can rest on it.
  virtual bool TakesPresses() const { return false; }
  // The window lost (false) or regained (true) the focus; sent to every active component.
  virtual void OnApplicationFocus(bool /*focused*/) {}
  // A clip event of an animator on this object, by operation name. By
  // default it goes to the handler Events() lists for it; a component that
  // overrides this instead is taken to answer every event.
  virtual void OnAnimationEvent(std::string_view name);
  virtual void Events(EventList&) {}

  virtual std::unique_ptr<Component> Clone() const = 0;
  // Every reference to another object or component, listed once (see RefVisitor).
  virtual void References(RefVisitor&) {}
  // Every picture it may draw or hand to a renderer, active or not: the engine has them
  // decoded before the scene's frames of play draw them.
  virtual void Pictures(std::vector<const Sprite*>& /*out*/) const {}

  // Routines and delayed calls.
  void StartRoutine(Routine r);
  void StopAllRoutines();
  void Invoke(std::function<void()> fn, float seconds);
  void CancelInvokes();
  bool HasRoutines() const { return !routines_.empty(); }

 private:
  friend class GameObject;
  friend class Engine;
  friend class Animator;
  struct RoutineSlot {
    Routine routine;
    bool cancelled = false;
    uint64_t stepFrame = 0;  // the frame of its latest step
  };
  struct Delayed {
    double at;
    std::function<void()> fn;
  };
  GameObject* owner_ = nullptr;
  uint64_t seq_ = 0;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enabledNotified_ = false;  // OnEnable delivered and not yet OnDisable
  bool eventAnswered_ = false;    // the latest clip event found a handler
  int running_ = 0;               // routines of ours being resumed right now
  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  std::vector<Delayed> delayed_;
  void RunDueRoutines(uint64_t frame, double now, double gameNow);
  void RunDueInvokes(double now);
  void SweepRoutines();
};

// Copy-construct-based cloning for concrete components.
template <class T>
class Behaviour : public Component {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<T>(static_cast<const T&>(*this));
  }
};

class GameObject {
 public:
  explicit GameObject(std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  uint64_t Id() const { return id_; }
  uint64_t Seq() const { return seq_; }

  // Transform. Positions may carry a depth in z, which only scale tracks use.
  Vec2 localPosition;
  Vec2 localScale{1, 1};
  float localRotation = 0;  // degrees, counter-clockwise
  Vec2 WorldPosition() const;
  void SetWorldPosition(Vec2 p);
  Vec2 WorldScale() const;
  float WorldRotation() const;
  Vec2 LocalToWorld(Vec2 local) const;

  GameObject* Parent() const { return parent_; }
  const std::vector<GameObject*>& Children() const { return children_; }
  void SetParent(GameObject* parent, bool keepWorldPosition = false);
  // Child by name, or a path "a/b/c" below this object.
  GameObject* Find(std::string_view path) const;

  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool on);
  bool IsDestroyed() const { return destroyed_; }
  void Destroy();  // deferred to the end of the frame

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Engine;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  void PropagateActive(bool wasActive);
  void RefreshActiveChain();
  uint64_t id_;
  uint64_t seq_;
  bool active_ = true;
  bool activeChain_ = true;  // active_ of this object and every parent
  bool destroyed_ = false;
  bool persistent_ = false;  // kept across scene loads (roots only)
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// A weak reference that notices when its object has been destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* p);  // NOLINT: implicit on purpose
  T* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }

 private:
  T* ptr_ = nullptr;
  uint64_t id_ = 0;
};

}  // namespace eng
