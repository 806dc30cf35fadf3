// Named clips of keyframed tracks with events; triggers start the clip bound
// to them, bool parameters hold looping states.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace eng {

enum class Prop { Position, Scale, Rotation, Color, Alpha, Sprite, Active };

struct Key {
  float t = 0;
  float v[4] = {0, 0, 0, 0};  // x,y for vectors; r,g,b,a for colours; v[0] otherwise
  const eng::Sprite* sprite = nullptr;
};

struct Track {
  std::string path;  // object below the animator's own ("" = itself)
  Prop prop = Prop::Position;
  std::vector<Key> keys;  // ascending t; linear in between, held after the last
};

struct ClipEvent {
  float t = 0;
  std::string name;  // sent to every component of the animator's object
};

struct Clip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<ClipEvent> events;
  std::string next;  // clip after a non-looping one ends; "" = back to the resting clip
};

// The shared part of an animator: its clips and what starts them.
struct AnimatorController {
  std::map<std::string, Clip> clips;
  std::string idle;                             // resting clip ("" = none)
  std::map<std::string, std::string> triggers;  // trigger -> clip
  struct BoolBinding {
    std::string whenTrue, whenFalse;
  };
  std::map<std::string, BoolBinding> bools;  // parameter -> clips
};

class Animator : public Behaviour<Animator> {
 public:
  std::shared_ptr<const AnimatorController> controller;

  void SetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  const std::string& CurrentClip() const { return current_; }
  float ClipTime() const { return time_; }

  void OnEnable() override;
  // Called by the engine after routines, once per frame.
  void Step(float dt);
  // The pictures its clips' sprite tracks put on renderers.
  void Pictures(std::vector<const Sprite*>& out) const override;

 private:
  void Play(const std::string& clip);
  void Sample(const Clip& clip, float t);
  void FireEvents(const Clip& clip, float from, float to, bool inclusiveFrom);
  std::string RestingClip() const;
  // The clip named current_, looked up when it starts rather than every frame;
  // null when the controller has no such clip.
  const Clip* CurrentClipData();
  std::map<std::string, bool> boolValues_;
  std::vector<std::string> pendingTriggers_;
  std::string current_;
  const Clip* clip_ = nullptr;
  const AnimatorController* clipFrom_ = nullptr;  // controller clip_ was looked up in
  bool clipResolved_ = false;
  float time_ = 0;
  bool fresh_ = false;    // clip just started: events at t=0 still due
  bool holding_ = false;  // a resting one-shot that ended and holds its last pose
};

}  // namespace eng
