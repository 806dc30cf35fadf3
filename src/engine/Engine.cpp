/*
 * Owns the game objects, runs the frame and passes input, scenes, pictures and sounds between the
 * game and the platform services. Frame takes input, starts, updates, routines, animators,
 * removal, scene change and drawing in a fixed order. Destroyed objects are only marked until
 * FlushDestroyed frees them, so raw pointers held during a phase stay usable. While a scene or a
 * copy is being built, building_ is above zero and new components queue in pendingAwake_ until
 * their references are set. Fingers, mouse and keys reach components through the collider that
 * HitTest finds on top.
 */
#include "engine/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeinfo>
#include <utility>

#include "engine/Animator.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "platform/Letterbox.h"
#include "rules/Azar.h"

namespace eng {

namespace {
Engine* g_engine = nullptr;
// Frame cuts longer steps to this, so after a long stall the clocks move on by a third of a second
// at most.
constexpr float kMaxFrame = 1.f / 3.f;
}  // namespace

Vec2 Camera::WorldToDesign(Vec2 w) const {
  const float ppu = PixelsPerUnit();
  Vec2 c = position + shake;
  // World y grows upwards and design y downwards, hence the minus. At 100 pixels per unit, on an
  // 800 by 600 design with the camera at the origin, world (1, 1) lands on (500, 200).
  return {designW / 2 + (w.x - c.x) * ppu, designH / 2 - (w.y - c.y) * ppu};
}

Vec2 Camera::DesignToWorld(Vec2 d) const {
  const float ppu = PixelsPerUnit();
  // The shake counts here too, so a tap during a shake meets what is drawn under it.
  Vec2 c = position + shake;
  return {c.x + (d.x - designW / 2) / ppu, c.y - (d.y - designH / 2) / ppu};
}

Engine::Engine(Services services) : services_(std::move(services)) {
  std::random_device os;
  rng_ = SeededFrom([&os] { return static_cast<uint32_t>(os()); });
  reparto_ = SeededFrom([&os] { return static_cast<uint32_t>(os()); });
  g_engine = this;
}

std::mt19937_64 Engine::SeededFrom(const std::function<uint32_t()>& entropy) {
  // One 32-bit seed would allow only 2^32 installation ids, which meet with
  // even odds among about 77,000 installations; the generator's 312 words
  // of 64 bits are all drawn instead.
  std::array<uint32_t, std::mt19937_64::state_size * 2> words;
  for (auto& w : words) w = entropy();
  std::seed_seq seq(words.begin(), words.end());
  return std::mt19937_64(seq);
}

Engine::~Engine() {
  // Tear down every object while the engine is still reachable.
  building_ = 0;
  // Roots() returns a copy, so the walk does not depend on what happens to roots_ meanwhile.
  for (GameObject* r : Roots()) r->Destroy();
  FlushDestroyed();
  // An engine created after this one has taken the global place and keeps it.
  if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Get() { return *g_engine; }
bool Engine::Exists() { return g_engine != nullptr; }

// --- objects -----------------------------------------------------------------

void Engine::Register(GameObject* o) {
  o->id_ = nextId_++;
  o->seq_ = nextSeq_++;
}

void Engine::Register(Component* c) {
  // Objects and components draw from one counter, which gives creation order for removal and
  // settles ties in drawing and hit tests.
  c->seq_ = nextSeq_++;
  components_.push_back(c);
  // Sorted out once here, so the frame never has to ask every component what it is.
  if (auto* a = dynamic_cast<Animator*>(c)) animators_.push_back(a);
  if (building_ > 0) {
    pendingAwake_.push_back(c);
  } else if (c->owner_->ActiveInHierarchy()) {
    Awaken(c);
  }
}

// Awake once, then OnEnable for this activation.
void Engine::Awaken(Component* c) {
  // A component on an inactive object is left as it is, with Awake still due.
  if (c->destroyed_ || !c->owner_->ActiveInHierarchy()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have destroyed or deactivated its own object, in which case OnEnable must not
    // follow.
    if (c->destroyed_ || !c->owner_->ActiveInHierarchy()) return;
  }
  // The flag keeps a second call from repeating OnEnable within one activation.
  if (!c->enabledNotified_ && c->enabled) {
    c->enabledNotified_ = true;
    c->OnEnable();
  }
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = obj.get();
  Register(raw);
  // Comes after Register, which assigns the id used as the key.
  objects_[raw->id_] = std::move(obj);
  raw->parent_ = parent;
  if (parent)
    parent->children_.push_back(raw);
  else
    roots_.push_back(raw);
  raw->RefreshActiveChain();
  return raw;
}

// Copies an object, its components and then its living children, noting each old and new pair in
// the map. Components are attached without Register, so none can wake before CloneInto has
// remapped the references.
void Engine::CloneTree(const GameObject& src, GameObject* dstParent, CloneMap& map,
                       std::vector<GameObject*>& made) {
  GameObject* dst = CreateObject(src.name, dstParent);
  dst->localPosition = src.localPosition;
  dst->localScale = src.localScale;
  dst->localRotation = src.localRotation;
  dst->active_ = src.active_;
  dst->RefreshActiveChain();
  map.Add(&src, dst);
  made.push_back(dst);
  for (auto& c : src.components_) {
    auto copy = c->Clone();
    copy->owner_ = dst;
    map.Add(c.get(), copy.get());
    dst->components_.push_back(std::move(copy));
  }
  for (GameObject* k : src.children_)
    if (!k->destroyed_) CloneTree(*k, dst, map, made);
}

GameObject* Engine::CloneInto(const GameObject& src, GameObject* parent, CloneMap& map) {
  std::vector<GameObject*> made;
  // Hold Awake until every reference of the copy points into the copy.
  ++building_;
  CloneTree(src, parent, map, made);
  // The top of the copy is active even if the template was not; objects below it keep their own
  // flag.
  made.front()->active_ = true;
  made.front()->RefreshActiveChain();
  for (GameObject* o : made)
    for (auto& c : o->components_) {
      // Needs the finished map: a reference to an object copied later would find no counterpart
      // during CloneTree.
      RefVisitor remap(&map);
      c->References(remap);
      // With building_ raised this only queues, so no Awake can change the component list being
      // walked.
      Register(c.get());
    }
  --building_;
  // A copy made while a scene is being built stays in the queue, and DoSceneLoad wakes it with the
  // rest.
  if (building_ == 0) {
    std::vector<Component*> wake;
    for (GameObject* o : made)
      for (auto& c : o->components_) wake.push_back(c.get());
    // These are woken right below, so they leave the queue first.
    std::erase_if(pendingAwake_, [&](Component* c) {
      return std::find(wake.begin(), wake.end(), c) != wake.end();
    });
    for (Component* c : wake) Awaken(c);
  }
  return made.front();
}

GameObject* Engine::Instantiate(const GameObject& tmpl, GameObject* parent) {
  CloneMap map;
  return CloneInto(tmpl, parent, map);
}

void Engine::DontDestroyOnLoad(GameObject* root) {
  if (root->parent_) {
    std::fprintf(stderr, "engine: only root objects can be kept across scenes (%s)\n",
                 root->name.c_str());
    return;
  }
  root->persistent_ = true;
}

bool Engine::Alive(uint64_t id) const { return objects_.count(id) != 0; }

GameObject* Engine::FindObject(const std::string& name) const {
  // Pushed in reverse so that the first root, and below the first child, is popped first: the
  // search goes depth first in sibling order.
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Skipping an object skips everything below it, so objects under an inactive parent are not
    // found.
    if (o->destroyed_ || !o->active_) continue;
    if (o->name == name) return o;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

std::vector<GameObject*> Engine::Roots() const { return roots_; }

// --- scenes ------------------------------------------------------------------

void Engine::RegisterScene(const std::string& name, std::function<void()> build) {
  scenes_[name] = std::move(build);
}

bool Engine::HasScene(const std::string& name) const { return scenes_.count(name) != 0; }

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    std::fprintf(stderr, "engine: no scene named \"%s\"\n", name.c_str());
    return;
  }
  // The change waits for the end of the frame; a second request before then replaces the first.
  pendingScene_ = name;
  if (frames_ == 0 && sceneName_.empty()) DoSceneLoad();  // before the first frame: at once
}

void Engine::DoSceneLoad() {
  // Emptied before the build, so a LoadScene called by the new scene's own code is kept for a
  // later frame.
  std::string name = std::exchange(pendingScene_, {});
  for (GameObject* r : Roots())
    if (!r->persistent_) r->Destroy();
  // The old scene's OnDestroy calls finish before the new scene creates anything.
  FlushDestroyed();
  sceneName_ = name;
  // A pause belongs to the scene that set it: the next one starts running.
  paused_ = false;
  focus_ = nullptr;
  pressed_.clear();
  focusSource_ = nullptr;
  drawTarget_ = nullptr;
  ++building_;
  scenes_[name]();
  --building_;
  // Awake in creation order, once the whole scene exists with its settings.
  std::vector<Component*> wake = std::move(pendingAwake_);
  // A moved-from vector has no guaranteed content, and waking a component may queue others.
  pendingAwake_.clear();
  for (Component* c : wake) Awaken(c);
  ReportUnsetReferences();
  prefetchScene_ = true;
}

void Engine::PrefetchScenePictures() {
  if (!services_.video) return;
  std::vector<const Sprite*> sprites;
  for (Component* c : components_)
    if (c && !c->destroyed_) c->Pictures(sprites);
  std::vector<plat::TextureId> ids;
  for (const Sprite* s : sprites)
    if (s && s->texture >= 0) ids.push_back(s->texture);
  // Several sprites may use one texture; sorting brings equal ids together so that unique leaves
  // one of each.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  services_.video->Prefetch(ids);
}

// Once per component type and field for the program's life: a scene loaded
// again says nothing new.
void Engine::ReportUnsetReferences() {
  for (Component* c : components_) {
    if (!c || c->destroyed_) continue;
    RefVisitor report(nullptr, [&](const char* field, const void* target, bool optional) {
      if (target || optional) return;
      const std::string type = TypeName(*c);
      // Keyed by type and field, so fifty objects of one type give one line.
      if (!FirstTime("unset:" + type + "." + field)) return;
      std::fprintf(stderr, "engine: scene \"%s\": %s on \"%s\" leaves %s unset\n",
                   sceneName_.c_str(), type.c_str(), c->owner_->name.c_str(), field);
    });
    c->References(report);
  }
}

std::string TypeName(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  // The demangled name is allocated with malloc and belongs to the caller; free accepts the null
  // of a failed call.
  std::free(plain);
  return name;
}

// --- frame -------------------------------------------------------------------

std::unique_ptr<Overlay> Engine::SetOverlay(std::unique_ptr<Overlay> overlay) {
  // The previous overlay goes back to the caller, who may drop it or put it back later.
  std::swap(overlay, overlay_);
  return overlay;
}

void Engine::Frame(float dt, bool render) {
  dt = std::clamp(dt, 0.f, kMaxFrame);
  // Injected events come first, ahead of those the platform adds.
  std::vector<plat::InputEvent> events = std::move(injected_);
  injected_.clear();
  if (services_.video) services_.video->PollEvents(events);
  // Must precede input, since pointer positions are turned into world positions with these sizes.
  FitCameraToWindow();
  // The overlay sees the events first and may remove some from the list, so the game gets what is
  // left.
  if (overlay_) overlay_->Step(dt, events);
  // A held frame leaves the clocks and frames_ untouched and skips every game phase; of the input,
  // only a request to quit is still heard.
  if (FrameHeld()) {
    for (auto& e : events)
      if (e.kind == plat::InputKind::Quit) {
        if (quitHandler_)
          quitHandler_();
        else if (services_.device)
          services_.device->Quit();
      }
    if (render && services_.video) {
      services_.video->BeginFrame({0, 0, 0, 1});
      overlay_->Draw(*services_.video);
      services_.video->EndFrame();
    }
    return;
  }
  dt_ = dt;
  now_ += dt_;
  // A pause stops gameNow_ but not now_: routines receive both clocks, while delayed invokes run
  // on now_ and go on through a pause.
  if (!paused_) gameNow_ += dt_;
  ++frames_;
  DispatchInput(events);
  RunStarts();
  // After the scene's starts, which hand the pictures of its game to its components.
  if (std::exchange(prefetchScene_, false)) PrefetchScenePictures();
  RunUpdates();
  RunRoutines();
  RunAnimators();
  // Removal waits until the phases are over, as they may still hold pointers to objects destroyed
  // on the way.
  FlushDestroyed();
  if (!pendingScene_.empty()) DoSceneLoad();
  if (camera.shakeLeft > 0) {
    camera.shakeLeft -= dt_;
    auto next = [&] {
      camera.shakeSeed = camera.shakeSeed * 1664525u + 1013904223u;
      // The upper 24 bits become a fraction from 0 up to 1, then a value from -1 up to 1: 12582912
      // gives 0.75 and so 0.5. Using its own seed, the shake leaves the game's random sequence
      // alone.
      return (static_cast<float>(camera.shakeSeed >> 8) / 16777216.f) * 2 - 1;
    };
    // The last step sets the offset back to zero, so the camera does not stay displaced.
    camera.shake = camera.shakeLeft > 0 ? Vec2{next(), next()} * camera.shakeAmp : Vec2{};
  }
  if (services_.audio) services_.audio->Update(dt_);
  // Runs after movement, removal and scene change, so the highlight follows where its target ended
  // up.
  KeepHighlight();
  ShowPointerOver();
  if (render) Render();
}

void Engine::RunStarts() {
  // The count is fixed first: components added by a Start wait for the next frame. Indexing is
  // needed because such an addition may move the vector's storage.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || c->started_ || !c->awoken_ || !c->IsActiveAndEnabled()) continue;
    // Set before the call, so Start runs once even if it leads back here.
    c->started_ = true;
    c->Start();
  }
}

void Engine::RunUpdates() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // A component that has not had its Start gets no Update, which covers those created earlier in
    // this frame's updates.
    if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
    c->Update();
  }
}

void Engine::RunRoutines() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || c->destroyed_) continue;
    // Routines need an active object, though not an enabled component; the delayed invokes below
    // ask for neither.
    if (!c->routines_.empty() && c->owner_->ActiveInHierarchy())
      c->RunDueRoutines(frames_, now_, gameNow_);
    if (!c->delayed_.empty()) c->RunDueInvokes(now_);
  }
}

void Engine::RunAnimators() {
  // Animators made during this step wait for the next frame, as in the other phases.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i];
    if (a && a->IsActiveAndEnabled()) a->Step(dt_);
  }
}

void Engine::FlushDestroyed() {
  while (destroyPending_) {
    // Lowered before the work: an OnDestroy that destroys more objects raises it again and causes
    // another round.
    destroyPending_ = false;
    std::vector<GameObject*> doomed;
    for (auto& [id, o] : objects_)
      if (o->destroyed_) doomed.push_back(o.get());
    // Puts the OnDestroy calls in creation order, whatever order objects_ yields.
    std::sort(doomed.begin(), doomed.end(),
              [](GameObject* a, GameObject* b) { return a->seq_ < b->seq_; });
    // Every OnDestroy of the round runs before anything is freed, so a component can still reach
    // others that are going too.
    for (GameObject* o : doomed)
      for (auto& c : o->components_) c->OnDestroy();
    for (GameObject* o : doomed) {
      // A doomed parent takes its child list with it, so only a surviving one needs tidying.
      if (o->parent_ && !o->parent_->destroyed_) std::erase(o->parent_->children_, o);
      if (!o->parent_) std::erase(roots_, o);
      if (focus_ && focus_->gameObject() == o) focus_ = nullptr;
    }
    for (Component*& c : components_)
      if (c && c->destroyed_) c = nullptr;
    std::erase(components_, nullptr);
    // The raw pointer lists are cleaned while the components still exist; once objects_ lets go of
    // them, these tests would read freed memory.
    std::erase_if(animators_, [](Animator* a) { return a->IsDestroyed(); });
    std::erase_if(pendingAwake_, [](Component* c) { return c->destroyed_; });
    for (GameObject* o : doomed) objects_.erase(o->id_);
  }
}

// --- input -------------------------------------------------------------------

BoxCollider2D* Engine::HitTest(Vec2 world) const {
  BoxCollider2D* best = nullptr;
  std::tuple<int, int, uint64_t> bestKey{-1, 0, 0};
  for (Component* c : components_) {
    auto* col = dynamic_cast<BoxCollider2D*>(c);
    if (!col || !col->IsActiveAndEnabled() || !col->Contains(world)) continue;
    // Without a renderer the collider ranks in layer -1, behind anything drawn.
    std::tuple<int, int, uint64_t> key{-1, 0, col->seq_};
    if (auto* r = col->gameObject()->GetComponentInChildren<Renderer>())
      key = {LayerIndex(r->sortingLayer), r->sortingOrder, r->seq_};
    // Compares layer, then order, then creation, as Render does, so the topmost picture takes the
    // touch: order 1 in layer 2 beats order 9 in layer 1.
    if (!best || key > bestKey) {
      best = col;
      bestKey = key;
    }
  }
  return best;
}

namespace {
template <class F>
void SendToObject(GameObject* o, F&& f) {
  // A copy of the list, because handlers may add components. Each one is tested just before its
  // call, so a handler that disables another keeps it from being called.
  std::vector<Component*> comps;
  for (auto& c : o->Components()) comps.push_back(c.get());
  for (Component* c : comps)
    if (c->IsActiveAndEnabled()) f(c);
}
}  // namespace

void Engine::PointerDown(int pointer, Vec2 design) {
  Press(pointer, HitTest(camera.DesignToWorld(design)));
}

void Engine::Press(int pointer, BoxCollider2D* hit) {
  // A press on nothing is stored as well; it replaces an older entry and makes the release do
  // nothing.
  pressed_[pointer] = hit;
  if (hit) SendToObject(hit->gameObject(), [](Component* c) { c->OnPointerDown(); });
}

void Engine::PointerUp(int pointer, Vec2 design) {
  auto it = pressed_.find(pointer);
  if (it == pressed_.end()) return;
  BoxCollider2D* col = it->second.Get();
  // Removed before the handlers run, so a press they cause is not erased afterwards.
  pressed_.erase(it);
  if (!col) return;
  GameObject* o = col->gameObject();
  SendToObject(o, [](Component* c) { c->OnPointerUp(); });
  Handle<BoxCollider2D> h(col);
  // A click needs the release to fall on the collider that was pressed; sliding off gives the
  // release without the click.
  if (h && col->IsActiveAndEnabled() && col->Contains(camera.DesignToWorld(design)))
    SendToObject(o, [](Component* c) { c->OnPointerClick(); });
}

void Engine::ShowPointerOver() {
  if (services_.video && mouse_)
    services_.video->SetPointerOverTouchable(HitTest(camera.DesignToWorld(*mouse_)) != nullptr);
}

// Presses this very collider without a hit test, so it works even when something covers it. The
// handle is asked again between the steps because a handler may destroy the collider.
void Engine::TapCollider(BoxCollider2D* c) {
  if (!c || !c->IsActiveAndEnabled() || FrameHeld()) return;
  constexpr int kTapPointer = 99;
  Handle<BoxCollider2D> h(c);
  pressed_[kTapPointer] = h;
  SendToObject(c->gameObject(), [](Component* x) { x->OnPointerDown(); });
  if (!h) return;
  pressed_.erase(kTapPointer);
  GameObject* o = c->gameObject();
  SendToObject(o, [](Component* x) { x->OnPointerUp(); });
  if (h && c->IsActiveAndEnabled()) SendToObject(o, [](Component* x) { x->OnPointerClick(); });
}

void Engine::TapAt(Vec2 design) {
  // Differs from the number TapCollider uses, so one tap inside the other does not overwrite its
  // entry in pressed_.
  constexpr int kTapPointer = 98;
  if (overlay_) {
    // The overlay lies over the game and takes a tap first, as it takes a finger's.
    std::vector<plat::InputEvent> tap{
        {plat::InputKind::PointerDown, design.x, design.y, kTapPointer, {}},
        {plat::InputKind::PointerUp, design.x, design.y, kTapPointer, {}}};
    overlay_->Step(0, tap);
    // The overlay removed at least one of the two events, so the tap was its own.
    if (tap.size() < 2) return;
  }
  PointerDown(kTapPointer, design);
  PointerUp(kTapPointer, design);
}

void Engine::FitCameraToWindow() {
  if (!services_.video) return;
  int w = 0, h = 0;
  services_.video->WindowSize(&w, &h);
  camera.designW = plat::DesignWidthFor(w, h);
  camera.designH = plat::DesignHeightFor(w, h);
}

void Engine::SetFocus(TextField* f) {
  // Focusing the same field again must not restart the platform's text input.
  if (focus_ == f) return;
  focus_ = f;
  if (services_.video) {
    if (f)
      services_.video->StartTextInput();
    else
      services_.video->StopTextInput();
  }
}

void Engine::DispatchInput(std::vector<plat::InputEvent>& events) {
  bool onePressTaken = false;
  for (auto& e : events) {
    const bool mouse = e.pointer == 0 && (e.kind == plat::InputKind::PointerMove ||
                                          e.kind == plat::InputKind::PointerDown ||
                                          e.kind == plat::InputKind::PointerUp);
    if (mouse) mouse_ = Vec2{e.x, e.y};
    // The mouse or a finger takes over: the highlight waits for the next key.
    if (e.kind == plat::InputKind::PointerMove || e.kind == plat::InputKind::PointerDown)
      highlightShown_ = false;
    switch (e.kind) {
      case plat::InputKind::PointerDown: {
        // Tested event by event, so a panel opened by an earlier press in the same frame already
        // covers what lies under it.
        BoxCollider2D* hit = HitTest(camera.DesignToWorld({e.x, e.y}));
        if (hit && hit->onePressPerFrame) {
          // Of several presses in one frame on colliders marked this way, the first counts. The
          // others leave the switch before Press, so their handlers do not run.
          if (onePressTaken) break;
          onePressTaken = true;
        }
        Press(e.pointer, hit);
        break;
      }
      case plat::InputKind::PointerUp:
        PointerUp(e.pointer, {e.x, e.y});
        break;
      case plat::InputKind::PointerMove:
        break;
      case plat::InputKind::TextInput:
        if (focus_) focus_->Type(e.text);
        break;
      case plat::InputKind::KeyBackspace:
        if (focus_) focus_->Backspace();
        break;
      case plat::InputKind::KeyEnter:
        if (focus_)
          focus_->Submit();
        else
          Navigate(plat::Nav::Press);
        break;
      case plat::InputKind::Navigate:
        Navigate(e.nav);
        break;
      case plat::InputKind::KeyEscape:
        // A text field being typed into takes the key to end the typing.
        if (focus_)
          SetFocus(nullptr);
        else
          escapeFrame_ = frames_;
        break;
      case plat::InputKind::Quit:
        if (quitHandler_)
          quitHandler_();
        else if (services_.device)
          services_.device->Quit();
        break;
      case plat::InputKind::FocusLost:
      case plat::InputKind::FocusGained: {
        const bool focused = e.kind == plat::InputKind::FocusGained;
        // Repeated reports of the same state are dropped, so components hear changes alone.
        if (focused == windowFocused_) break;
        windowFocused_ = focused;
        // Copied because a handler may create components while the list is walked.
        std::vector<Component*> comps(components_.begin(), components_.end());
        for (Component* c : comps)
          if (c && !c->destroyed_ && c->IsActiveAndEnabled()) c->OnApplicationFocus(focused);
        break;
      }
    }
  }
}

// --- keyboard and pad highlight ----------------------------------------------

std::vector<FocusTarget> Engine::FocusTargets() const {
  std::vector<FocusTarget> out;
  // The scene's own targets go in first; a collider already among them is not added again below.
  if (focusSource_) focusSource_(out);
  for (Component* c : components_) {
    auto* col = dynamic_cast<BoxCollider2D*>(c);
    if (!col || !col->IsActiveAndEnabled()) continue;
    bool pressable = false;
    for (auto& other : col->gameObject()->Components())
      pressable = pressable || (other->IsActiveAndEnabled() && other->TakesPresses());
    if (!pressable) continue;
    const Vec2 at = col->WorldCentre();
    // Shrunk to nothing or off the screen (a closed panel's), or under a panel
    // or a veil: nothing a finger could touch.
    const Vec2 size = col->WorldSize(), d = camera.WorldToDesign(at);
    if (size.x < 1e-3f || size.y < 1e-3f) continue;
    if (d.x < 0 || d.y < 0 || d.x > camera.designW || d.y > camera.designH) continue;
    // The centre decides: if another collider is on top there, this one counts as covered.
    if (HitTest(at) != col) continue;
    if (std::any_of(out.begin(), out.end(),
                    [col](const FocusTarget& t) { return t.collider == col; }))
      continue;
    // Objects of one name (the roulette's cards) are told apart by their order: "CartaRuleta 2".
    std::string name = col->gameObject()->name;
    const auto same = std::count_if(out.begin(), out.end(), [&](const FocusTarget& t) {
      return t.name == name || t.name.rfind(name + " ", 0) == 0;
    });
    // Three objects called "CartaRuleta" become "CartaRuleta", "CartaRuleta 2" and "CartaRuleta
    // 3". HighlightIn relies on these names to find a place again.
    if (same > 0) name += " " + std::to_string(same + 1);
    out.push_back({col, std::move(name), -1, at});
  }
  return out;
}

std::optional<FocusTarget> Engine::Highlighted() const {
  BoxCollider2D* col = highlighted_.Get();
  if (!highlightShown_ || !col) return std::nullopt;
  // The list is built afresh, so a target that has since been covered or switched off gives none.
  for (FocusTarget& t : FocusTargets())
    if (t.collider == col) return t;
  return std::nullopt;
}

void Engine::Navigate(plat::Nav nav) {
  // Keys typed into a text field are the field's.
  if (focus_ || nav == plat::Nav::None) return;
  if (nav == plat::Nav::Pause) {
    pauseFrame_ = frames_;
    return;
  }
  if (nav == plat::Nav::Draw) {
    if (drawTarget_)
      if (BoxCollider2D* c = drawTarget_()) PressAt(c);
    return;
  }
  const std::vector<FocusTarget> targets = FocusTargets();
  if (targets.empty()) return;
  size_t cur = HighlightIn(targets);
  // False when HighlightIn had to fall back on the preferred or nearest target; the key then shows
  // the highlight instead of pressing something the player had not chosen.
  const bool kept = cur < targets.size() && (targets[cur].collider == highlighted_.Get() ||
                                             targets[cur].name == highlightName_);
  if (!highlightShown_ || !kept) {
    // The first key, or the first since what the highlight rested on went away
    // (a new screen, a panel over it), shows the highlight where it was, or on
    // the screen's main choice (else the nearest or the first target); it
    // moves nothing.
    if (cur == targets.size()) {
      const size_t preferred = PreferredIn(targets);
      cur = preferred < targets.size() ? preferred : 0;
    }
    highlightShown_ = true;
  } else if (nav == plat::Nav::Press) {
    PressAt(targets[cur].collider);
  } else {
    cur = NextFocus(targets, cur, nav);
  }
  RestHighlightOn(targets[cur]);
}

void Engine::PressAt(const BoxCollider2D* c) {
  // One press per frame by key or pad, so two such keys arriving together do not press twice.
  if (pressFrame_ == frames_) return;
  pressFrame_ = frames_;
  // Goes through the hit test like a finger, so the overlay or a collider on top takes the press.
  TapAt(camera.WorldToDesign(c->WorldCentre()));
}

// Looks for the old place by collider, then by name, then the preferred target, then the nearest
// to the last position. It returns targets.size() when the highlight has never rested anywhere or
// the list is empty.
size_t Engine::HighlightIn(const std::vector<FocusTarget>& targets) const {
  if (highlightName_.empty()) return targets.size();
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i].collider == highlighted_.Get()) return i;
  // The same place under a new collider (the stock's next card).
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i].name == highlightName_) return i;
  if (const size_t p = PreferredIn(targets); p < targets.size()) return p;
  size_t best = targets.size();
  float bestD = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    const Vec2 d = targets[i].at - highlightAt_;
    // Squared distances order the same way as real ones, so no root is needed.
    if (best == targets.size() || d.x * d.x + d.y * d.y < bestD) {
      best = i;
      bestD = d.x * d.x + d.y * d.y;
    }
  }
  return best;
}

size_t Engine::PreferredIn(const std::vector<FocusTarget>& targets) {
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i].collider && targets[i].collider->preferredFocus) return i;
  return targets.size();
}

void Engine::RestHighlightOn(const FocusTarget& t) {
  highlighted_ = t.collider;
  highlightAt_ = t.at;
  highlightName_ = t.name;
}

void Engine::KeepHighlight() {
  if (!highlightShown_) return;
  const std::vector<FocusTarget> targets = FocusTargets();
  const size_t i = HighlightIn(targets);
  // With no targets the old place is kept, and the search resumes from it when some appear.
  if (i < targets.size()) RestHighlightOn(targets[i]);
}

void Engine::DrawHighlight() {
  BoxCollider2D* col = highlightShown_ ? highlighted_.Get() : nullptr;
  const Sprite* corner = col ? GetSprite("foco") : nullptr;
  if (!corner || corner->texture < 0) return;
  // Four corner brackets just outside the collider. They stand still: a frame
  // that changes nothing is not drawn again, and an idle table stays idle.
  const float ppu = camera.PixelsPerUnit();
  const Vec2 c = camera.WorldToDesign(col->WorldCentre());
  const Vec2 half = col->WorldSize() * (ppu / 2);
  const float w = corner->WorldWidth() * ppu, h = corner->WorldHeight() * ppu;
  const float out = 0.07f * ppu;
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      plat::Quad q;
      // At 100 pixels per unit, with a half width of 100 and a bracket 20 wide, the centre sits 97
      // out: its outer edge reaches 107, 7 beyond the collider.
      q.cx = c.x + sx * (half.x + out - w / 2);
      q.cy = c.y + sy * (half.y + out - h / 2);
      // A negative size mirrors the picture, so one corner image serves for all four.
      q.w = sx < 0 ? w : -w;  // the picture is the top-left corner
      q.h = sy < 0 ? h : -h;
      services_.video->DrawTexture(corner->texture, q, {1, 1, 1, 1});
    }
}

// --- drawing -----------------------------------------------------------------

void Engine::SetSortingLayers(std::vector<std::string> names) { layers_ = std::move(names); }

int Engine::LayerIndex(const std::string& name) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i] == name) return static_cast<int>(i);
  // The fallback is the first layer, so the list must hold at least one name.
  if (FirstTime("layer:" + name))
    std::fprintf(stderr, "engine: unknown sorting layer \"%s\", drawn as \"%s\"\n", name.c_str(),
                 layers_.front().c_str());
  return 0;
}

void Engine::Collect(GameObject* o, std::vector<Renderer*>& out) const {
  // An inactive object hides its whole branch, while a disabled renderer hides itself alone.
  if (!o->active_ || o->destroyed_) return;
  for (auto& c : o->components_)
    if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->enabled) out.push_back(r);
  for (GameObject* k : o->children_) Collect(k, out);
}

void Engine::Render() {
  if (!services_.video) return;
  std::vector<Renderer*> list;
  for (GameObject* r : roots_) Collect(r, list);
  std::vector<std::tuple<int, int, uint64_t, Renderer*>> keyed;
  keyed.reserve(list.size());
  for (Renderer* r : list)
    keyed.emplace_back(LayerIndex(r->sortingLayer), r->sortingOrder, r->seq_, r);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // The creation number settles equal layers and orders, so overlapping pictures do not swap
    // places between frames.
    return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
           std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
  });
  lastDrawCount_ = keyed.size();
  services_.video->BeginFrame(clearColor);
  for (auto& k : keyed) std::get<3>(k)->Draw(camera);
  // Drawn after the scene and before the overlay, which therefore covers it.
  DrawHighlight();
  if (overlay_) overlay_->Draw(*services_.video);
  services_.video->EndFrame();
}

// --- assets ------------------------------------------------------------------

void Engine::LoadAssets(const std::string& dir) {
  namespace fs = std::filesystem;
  assetDir_ = dir;
  std::ifstream manifest(fs::path(dir) / "art" / "manifest.txt");
  if (!manifest) {
    std::fprintf(stderr, "engine: no art manifest in %s/art; pictures will be missing\n",
                 dir.c_str());
  }
  std::string line;
  std::vector<Sprite> pending;
  std::vector<std::string> paths;
  while (std::getline(manifest, line)) {
    std::istringstream ls(line);
    Sprite s;
    // Blank lines and lines without a name and a number are skipped.
    if (!(ls >> s.name >> s.ppu)) continue;
    paths.push_back((fs::path(dir) / "art" / (s.name + ".png")).string());
    pending.push_back(s);
  }
  if (services_.video) {
    const auto loaded = services_.video->LoadTextures(paths);
    // paths and pending were filled together, so index i means the same picture in both; a short
    // answer leaves the remaining sprites without a texture.
    for (size_t i = 0; i < pending.size() && i < loaded.size(); ++i) {
      pending[i].texture = loaded[i].id;
      pending[i].widthPx = loaded[i].widthPx;
      pending[i].heightPx = loaded[i].heightPx;
    }
  }
  // Entered even without video, so GetSprite still finds the names. A name listed twice keeps its
  // last entry.
  for (Sprite& s : pending) sprites_[s.name] = s;
  std::error_code ec;
  // With the error code a missing folder gives an empty walk instead of an exception.
  for (auto& entry : fs::directory_iterator(fs::path(dir) / "sound", ec)) {
    // WAV, or Ogg Vorbis where a build packs its long music smaller (the browser's).
    if (entry.path().extension() != ".wav" && entry.path().extension() != ".ogg") continue;
    AudioClip c;
    // The extension is dropped, so a .wav and an .ogg of the same name share one entry and the one
    // visited later stays.
    c.name = entry.path().stem().string();
    if (services_.audio) {
      c.id = services_.audio->LoadClip(entry.path().string());
      c.seconds = services_.audio->ClipSeconds(c.id);
    }
    clips_[c.name] = c;
  }
  if (ec)
    std::fprintf(stderr, "engine: no sound folder in %s; the game will be silent\n", dir.c_str());
}

bool Engine::FirstTime(const std::string& key) const {
  // A new key starts as false. All kinds of message share this map, so callers put a prefix such
  // as "sprite:" or "clip:" in front to keep equal names apart.
  auto& logged = missingLogged_[key];
  if (logged) return false;
  logged = true;
  return true;
}

const Sprite* Engine::GetSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return &it->second;
  if (FirstTime("sprite:" + name))
    std::fprintf(stderr, "engine: missing picture \"%s\"\n", name.c_str());
  // Callers have to expect null, as DrawHighlight does.
  return nullptr;
}

const AudioClip* Engine::GetClip(const std::string& name) const {
  auto it = clips_.find(name);
  if (it != clips_.end()) return &it->second;
  if (FirstTime("clip:" + name))
    std::fprintf(stderr, "engine: missing sound \"%s\"\n", name.c_str());
  return nullptr;
}

// --- random ------------------------------------------------------------------

int Engine::RandomRange(int lo, int hiExclusive) { return azar::Entre(rng_, lo, hiExclusive); }

float Engine::RandomRange(float lo, float hiInclusive) {
  // An empty or reversed range gives lo without drawing a number, so the generator does not
  // advance.
  if (hiInclusive <= lo) return lo;
  // Both ends reachable: draw on a grid that includes the upper bound.
  constexpr uint32_t kSteps = 1u << 24;
  const auto k = static_cast<uint32_t>(azar::Debajo(rng_, uint64_t{kSteps} + 1));
  // k runs from 0 to 2^24, whole numbers a float holds exactly, so the top step gives a factor of
  // exactly 1. From 0 to 10, k = 4194304 gives 0.25 and so 2.5.
  return lo + (hiInclusive - lo) * (static_cast<float>(k) / kSteps);
}

}  // namespace eng
