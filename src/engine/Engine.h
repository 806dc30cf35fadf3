// The frame loop and the services the game sees: time, random numbers,
// scenes, assets, input, drawing and the machine's interfaces.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Focus.h"
#include "engine/Object.h"
#include "engine/Overlay.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/Store.h"
#include "platform/Video.h"

namespace eng {

class Animator;
class BoxCollider2D;
class Renderer;
class TextField;

struct Sprite {
  std::string name;
  plat::TextureId texture = -1;
  int widthPx = 0, heightPx = 0;
  float ppu = 144;  // pixels per world unit
  float WorldWidth() const { return widthPx / ppu; }
  float WorldHeight() const { return heightPx / ppu; }
};

struct AudioClip {
  std::string name;
  plat::ClipId id = -1;
  float seconds = 0;
};

struct Services {
  plat::Video* video = nullptr;
  plat::Audio* audio = nullptr;
  plat::Store* store = nullptr;
  plat::Device* device = nullptr;
  // Shared: a records send on its worker holds the client until it is done.
  std::shared_ptr<plat::Http> http;
};

// Orthographic camera: 48 design pixels a world unit, origin at the centre.
// The view is `designW` x `designH` design pixels, the window's shape: 480 high
// (10 units) and as wide as the shape makes it, down to 4:3; a window narrower
// than that keeps the 4:3 width and shows more than 10 units high.
struct Camera {
  Vec2 position;
  float halfHeight = 5;
  Vec2 shake;  // added to position while the device "vibrates" without a rumble motor
  // A short shake of the view, for a device with no rumble motor.
  void Shake(float seconds, float amplitude) {
    shakeLeft = seconds;
    shakeAmp = amplitude;
  }
  float shakeLeft = 0, shakeAmp = 0;
  uint32_t shakeSeed = 12345;  // its own numbers: the game's random source stays untouched
  static constexpr float kDesignW = 854, kDesignH = 480;
  float designW = kDesignW, designH = kDesignH;
  float HalfWidth() const { return designW / PixelsPerUnit() / 2; }   // world units
  float HalfHeight() const { return designH / PixelsPerUnit() / 2; }  // world units
  float PixelsPerUnit() const { return kDesignH / (2 * halfHeight); }
  Vec2 WorldToDesign(Vec2 w) const;
  Vec2 DesignToWorld(Vec2 d) const;
};

class Engine {
 public:
  explicit Engine(Services services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();  // the one engine of the program
  static bool Exists();

  const Services& services() const { return services_; }

  // --- objects -------------------------------------------------------------
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // A deep copy of `tmpl` under `parent`, active, with references remapped.
  GameObject* Instantiate(const GameObject& tmpl, GameObject* parent);
  template <class T>
  T* Instantiate(const T& tmplComponent, GameObject* parent) {
    CloneMap map;
    GameObject* copy = CloneInto(*tmplComponent.gameObject(), parent, map);
    T* result = const_cast<T*>(&tmplComponent);
    map(result);
    return result == &tmplComponent ? copy->GetComponent<T>() : result;
  }
  void DontDestroyOnLoad(GameObject* root);
  bool Alive(uint64_t objectId) const;
  GameObject* FindObject(const std::string& name) const;  // first active object by name
  std::vector<GameObject*> Roots() const;
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto* c : components_)
      if (c && !c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c))
          if (includeInactive || c->IsActiveAndEnabled()) out.push_back(t);
    return out;
  }

  // --- scenes --------------------------------------------------------------
  void RegisterScene(const std::string& name, std::function<void()> build);
  bool HasScene(const std::string& name) const;
  // Replaces the current scene at the end of this frame (now, between frames).
  void LoadScene(const std::string& name);
  const std::string& SceneName() const { return sceneName_; }

  // --- frame ---------------------------------------------------------------
  // One frame of `dt` seconds (clamped to 1/3 s): input, start, update,
  // routines and delayed calls, animators, destruction, draw. The overlay, if
  // one is installed, steps first and draws last; while it holds the frame the
  // frame runs only the overlay (Overlay::HoldsFrame).
  void Frame(float dt, bool render = true);
  // Installs what lies over the game (nullptr: nothing) and hands back the one
  // it replaces. Not from inside the overlay's own calls.
  std::unique_ptr<Overlay> SetOverlay(std::unique_ptr<Overlay> overlay);
  Overlay* GetOverlay() const { return overlay_.get(); }
  // The installed overlay holds the game's frames.
  bool FrameHeld() const { return overlay_ && overlay_->HoldsFrame(); }
  double Now() const { return now_; }      // engine time, seconds
  float DeltaTime() const { return dt_; }  // last frame's duration
  // The game's pause: while set, the pausable frame time is 0 and game-time
  // waits stand still; real time and real-second waits go on.
  void SetPaused(bool paused) { paused_ = paused; }
  bool Paused() const { return paused_; }
  // The pausable frame time: the last frame's duration, or 0 while paused.
  // Read live, so a pause set mid-frame holds the rest of that frame too.
  float GameDeltaTime() const { return paused_ ? 0.f : dt_; }
  double GameNow() const { return gameNow_; }  // game seconds: sum of pausable frame times
  uint64_t FrameCount() const { return frames_; }

  // --- input ---------------------------------------------------------------
  void InjectEvent(plat::InputEvent e) { injected_.push_back(std::move(e)); }
  // Press and release on this collider, whatever lies above it.
  void TapCollider(BoxCollider2D* c);
  // Press and release at a point of the design screen, now, through the same
  // dispatch and hit test as the window's mouse and touch events: the topmost
  // enabled collider there reacts, as it would under a finger.
  void TapAt(Vec2 design);
  void SetFocus(TextField* f);
  TextField* Focus() const { return focus_; }
  // Esc (or a phone's back key) arrived this frame and no text field took it.
  bool EscapePressed() const { return escapeFrame_ == frames_ && frames_ != 0; }
  bool WindowFocused() const { return windowFocused_; }
  // --- keyboard and pad highlight --------------------------------------------
  // What the highlight can rest on besides the scene's buttons (the table's
  // cards and stock, in its rows); set by the scene builder, cleared with the scene.
  void SetFocusSource(std::function<void(std::vector<FocusTarget>&)> s) {
    focusSource_ = std::move(s);
  }
  // What the draw key presses (the stock's top card); nullptr: nothing now.
  void SetDrawTarget(std::function<BoxCollider2D*()> d) { drawTarget_ = std::move(d); }
  // Everything the highlight can rest on now: the source's, then every
  // pressable collider that lies on top at its centre, in creation order.
  std::vector<FocusTarget> FocusTargets() const;
  // Where the highlight rests; nullopt while it is hidden (the mouse moved).
  std::optional<FocusTarget> Highlighted() const;
  // The pad's Start arrived this frame.
  bool PausePressed() const { return pauseFrame_ == frames_ && frames_ != 0; }
  // What the window's close button does; unset, the frame loop just ends.
  void SetQuitHandler(std::function<void()> h) { quitHandler_ = std::move(h); }

  // --- drawing -------------------------------------------------------------
  Camera camera;
  // The camera's visible width from the window's shape; every frame does it first.
  void FitCameraToWindow();
  plat::Rgba clearColor{0.02f, 0.05f, 0.03f, 1};
  void SetSortingLayers(std::vector<std::string> names);
  int LayerIndex(const std::string& name) const;
  void Render();
  size_t LastDrawCount() const { return lastDrawCount_; }  // renderers drawn last frame

  // --- assets --------------------------------------------------------------
  // Reads art/manifest.txt and sound/*.wav below `dir`.
  void LoadAssets(const std::string& dir);
  const std::string& AssetDir() const { return assetDir_; }
  const Sprite* GetSprite(const std::string& name) const;   // nullptr, logged once
  const AudioClip* GetClip(const std::string& name) const;  // nullptr, logged once
  // True the first time it is asked about `key`: for failures logged once.
  bool FirstTime(const std::string& key) const;

  // --- random --------------------------------------------------------------
  // A given seed makes a run repeatable, the installation id made at first
  // launch included. Without one the source is seeded from the operating
  // system (SeededFrom), so that ids of different machines do not meet.
  // The deals draw from a source of their own, seeded with the same seed, so
  // a seed deals the same cards whatever else drew before (an installation
  // id made at first launch, a sound's pitch).
  void Seed(uint64_t seed) {
    rng_.seed(seed);
    reparto_.seed(seed);
    gameSeed_ = seed;
  }
  std::mt19937_64& FuenteReparto() { return reparto_; }
  // The seed of one game's own source, which deals its stages and shuffles its
  // roulette, so that the game can be replayed from it: the first game after
  // Seed(seed) takes `seed` itself (it deals what the deal source would have),
  // every other one a draw of the deal source.
  uint64_t TakeGameSeed() {
    if (gameSeed_) {
      const uint64_t s = *gameSeed_;
      gameSeed_.reset();
      return s;
    }
    return reparto_();
  }
  // A generator whose whole state comes from `entropy`, 32 bits a call.
  static std::mt19937_64 SeededFrom(const std::function<uint32_t()>& entropy);
  int RandomRange(int lo, int hiExclusive);        // uniform, upper bound excluded
  float RandomRange(float lo, float hiInclusive);  // uniform, both bounds included

 private:
  friend class GameObject;
  friend class Component;
  template <class T>
  friend class Handle;
  GameObject* CloneInto(const GameObject& src, GameObject* parent, CloneMap& map);
  void CloneTree(const GameObject& src, GameObject* dstParent, CloneMap& map,
                 std::vector<GameObject*>& made);
  void Register(GameObject* o);
  void Register(Component* c);
  void Awaken(Component* c);
  void DispatchInput(std::vector<plat::InputEvent>& events);
  void Navigate(plat::Nav nav);
  // A finger's press and release at the centre of `c`, at most one a frame.
  void PressAt(const BoxCollider2D* c);
  // Keeps a shown highlight on something that is still there: on what it
  // rested on, else on the target nearest to where it was.
  void KeepHighlight();
  // Where the highlight rests among `targets`: on its collider, else on a
  // target of the same name, else on the nearest to where it was; the size
  // when it never rested anywhere.
  size_t HighlightIn(const std::vector<FocusTarget>& targets) const;
  void RestHighlightOn(const FocusTarget& t);
  // The first target marked as the screen's main choice; the size when none is.
  static size_t PreferredIn(const std::vector<FocusTarget>& targets);
  void DrawHighlight();
  void PointerDown(int pointer, Vec2 design);
  void Press(int pointer, BoxCollider2D* hit);
  void PointerUp(int pointer, Vec2 design);
  BoxCollider2D* HitTest(Vec2 world) const;
  // Tells the window whether the mouse rests on something that takes a touch, so the
  // pointer can show it; cards move and open under a still mouse, so every frame.
  void ShowPointerOver();
  void RunStarts();
  void RunUpdates();
  void RunRoutines();
  void RunAnimators();
  void FlushDestroyed();
  void DoSceneLoad();
  // Logs every reference a component lists and the scene left unset.
  void ReportUnsetReferences();
  // Has every picture the scene's components may draw decoded ahead (Video::Prefetch).
  void PrefetchScenePictures();
  void Collect(GameObject* o, std::vector<Renderer*>& out) const;

  Services services_;
  std::unique_ptr<Overlay> overlay_;
  std::unordered_map<uint64_t, std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> components_;  // creation order; nulls compacted away
  std::vector<Animator*> animators_;    // the animators among them, in the same order
  std::vector<Component*> pendingAwake_;
  int building_ = 0;  // scene builder running: awakes wait for it
  bool destroyPending_ = false;
  std::map<std::string, std::function<void()>> scenes_;
  std::string sceneName_;
  std::string pendingScene_;
  bool prefetchScene_ = false;  // a scene was built: its pictures are said once it started
  double now_ = 0;
  float dt_ = 0;
  bool paused_ = false;
  double gameNow_ = 0;
  uint64_t frames_ = 0;
  uint64_t nextSeq_ = 1;
  uint64_t nextId_ = 1;
  std::vector<plat::InputEvent> injected_;
  std::unordered_map<int, Handle<BoxCollider2D>> pressed_;
  std::optional<Vec2> mouse_;  // design pixels, once the mouse has moved over the window
  TextField* focus_ = nullptr;
  std::function<void(std::vector<FocusTarget>&)> focusSource_;
  std::function<BoxCollider2D*()> drawTarget_;
  Handle<BoxCollider2D> highlighted_;
  Vec2 highlightAt_;  // world position it last rested on
  std::string highlightName_;
  bool highlightShown_ = false;
  uint64_t pressFrame_ = 0;
  uint64_t pauseFrame_ = 0;
  uint64_t escapeFrame_ = 0;
  bool windowFocused_ = true;
  std::function<void()> quitHandler_;
  std::vector<std::string> layers_{"Default"};
  size_t lastDrawCount_ = 0;
  std::string assetDir_;
  std::unordered_map<std::string, Sprite> sprites_;
  std::unordered_map<std::string, AudioClip> clips_;
  mutable std::unordered_map<std::string, bool> missingLogged_;
  std::mt19937_64 rng_;
  std::mt19937_64 reparto_;
  std::optional<uint64_t> gameSeed_;  // given by Seed, for the next game
};

inline Engine& E() { return Engine::Get(); }

// The component's class name, as logs show it.
std::string TypeName(const Component& c);

template <class T>
Handle<T>::Handle(T* p) : ptr_(p) {
  if (!p) return;
  if constexpr (std::is_base_of_v<Component, T>)
    id_ = p->gameObject() ? p->gameObject()->Id() : 0;
  else
    id_ = p->Id();
}

template <class T>
T* Handle<T>::Get() const {
  if (!ptr_ || !Engine::Exists() || !Engine::Get().Alive(id_)) return nullptr;
  if (ptr_->IsDestroyed()) return nullptr;
  return ptr_;
}

}  // namespace eng
