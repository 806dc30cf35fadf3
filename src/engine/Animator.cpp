/*
 * Plays keyframed clips on a game object and the objects below it. Each Step takes the pending
 * triggers, advances the clock, fires the events it passed and writes the sampled pose into the
 * targets. Play merely records a clip name and resets the clock; CurrentClipData finds the clip
 * itself at the next Step. Event handlers run in the middle of a step and may destroy the object
 * or start another clip, so Step checks for both before it goes on. RestingClip picks, from the
 * bool parameters, the clip to fall back on.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Render.h"

namespace eng {

// Null and repeated sprites are passed on as they are; Engine::PrefetchScenePictures filters them.
void Animator::Pictures(std::vector<const Sprite*>& out) const {
  if (!controller) return;
  for (const auto& [name, clip] : controller->clips)
    for (const Track& track : clip.tracks)
      if (track.prop == Prop::Sprite)
        for (const Key& k : track.keys) out.push_back(k.sprite);
}

namespace {

// Value of a track at time t: linear between keys, held outside them.
void Evaluate(const Track& tr, float t, float out[4]) {
  // front() and back() need at least one key; Sample skips empty tracks before it calls this or
  // Stepped.
  const auto& k = tr.keys;
  if (t <= k.front().t) {
    std::copy(k.front().v, k.front().v + 4, out);
    return;
  }
  if (t >= k.back().t) {
    std::copy(k.back().v, k.back().v + 4, out);
    return;
  }
  for (size_t i = 1; i < k.size(); ++i) {
    if (t <= k[i].t) {
      const float span = k[i].t - k[i - 1].t;
      // Keys at 1 and 3 holding 10 and 20 give, at t = 1.5, u = 0.25 and the value 12.5.
      const float u = span > 0 ? (t - k[i - 1].t) / span : 1.f;
      for (int j = 0; j < 4; ++j) out[j] = k[i - 1].v[j] + (k[i].v[j] - k[i - 1].v[j]) * u;
      return;
    }
  }
}

// Stepped tracks (sprite, active) take the last key at or before t.
const Key& Stepped(const Track& tr, float t) {
  // Starting from the first key means a time before it still gets a picture or state. Of several
  // keys at the same time, the last one wins.
  const Key* best = &tr.keys.front();
  for (const Key& k : tr.keys)
    if (k.t <= t) best = &k;
  return *best;
}

}  // namespace

void Animator::OnEnable() {
  // Triggers set before this activation are dropped, while the bool values survive and choose the
  // clip.
  pendingTriggers_.clear();
  Play(RestingClip());
}

std::string Animator::RestingClip() const {
  if (!controller) return {};
  // A bool held true keeps its looping clip; otherwise the first bool's
  // "false" clip, or the idle clip.
  for (auto& [param, binding] : controller->bools) {
    // Parameters are tried in name order, so the first true one wins. One that was never set is
    // neither true nor false: both loops pass over it.
    auto it = boolValues_.find(param);
    if (it != boolValues_.end() && it->second && !binding.whenTrue.empty()) return binding.whenTrue;
  }
  for (auto& [param, binding] : controller->bools) {
    auto it = boolValues_.find(param);
    if (it != boolValues_.end() && !it->second && !binding.whenFalse.empty())
      return binding.whenFalse;
  }
  return controller->idle;
}

void Animator::SetTrigger(const std::string& name) { pendingTriggers_.push_back(name); }

void Animator::SetBool(const std::string& name, bool value) {
  auto it = boolValues_.find(name);
  // Setting the same value every frame therefore does not restart a clip.
  if (it != boolValues_.end() && it->second == value) return;
  boolValues_[name] = value;
  // A triggered clip plays out first; a resting clip gives way at once.
  if (!controller) return;
  // Step will ask RestingClip when the triggered clip ends without a successor, and the new value
  // counts then.
  for (auto& [trigger, clipName] : controller->triggers)
    if (clipName == current_) return;
  std::string resting = RestingClip();
  if (resting != current_) Play(resting);
}

bool Animator::GetBool(const std::string& name) const {
  auto it = boolValues_.find(name);
  return it != boolValues_.end() && it->second;
}

void Animator::Play(const std::string& clip) {
  current_ = clip;
  clipResolved_ = false;
  time_ = 0;
  // Makes the next Step include events at exactly t = 0, and tells a running Step that a handler
  // has started a clip, even one of the same name.
  fresh_ = true;
  holding_ = false;
}

const Clip* Animator::CurrentClipData() {
  // The controller is a public setting: a new one means a new lookup.
  if (!clipResolved_ || clipFrom_ != controller.get()) {
    // The held pose belonged to the old controller's clip, so the new one has to play from the
    // current time.
    if (clipFrom_ != controller.get()) holding_ = false;
    clipFrom_ = controller.get();
    clipResolved_ = true;
    clip_ = nullptr;
    if (clipFrom_) {
      auto it = clipFrom_->clips.find(current_);
      if (it != clipFrom_->clips.end()) clip_ = &it->second;
    }
  }
  return clip_;
}

void Animator::Step(float dt) {
  if (!controller) return;
  GameObject* self = gameObject();
  if (!pendingTriggers_.empty()) {
    std::vector<std::string> triggers = std::move(pendingTriggers_);
    pendingTriggers_.clear();
    // Each match replaces the one before, so the last known trigger of the frame decides the clip;
    // unknown names are ignored.
    for (auto& t : triggers) {
      auto it = controller->triggers.find(t);
      if (it != controller->triggers.end()) Play(it->second);
    }
  }
  const Clip* found = CurrentClipData();
  if (!found) return;
  const Clip& clip = *found;
  if (holding_) {
    // Nothing can fire any more and the resting clip stays this one until a
    // trigger or a bool starts another: keep the pose in place.
    Sample(clip, clip.length);
    return;
  }
  const float from = time_;
  // Read before it is cleared: later steps leave out their start time, which the step before has
  // already covered.
  const bool inclusive = fresh_;
  fresh_ = false;
  time_ += dt;
  if (clip.loop && clip.length > 0) {
    if (time_ >= clip.length) {
      // With length 1, a clock at 0.9 and dt 0.3, this fires what lies after 0.9 up to 1, then the
      // clock wraps to 0.2 and 0 to 0.2 is fired.
      FireEvents(clip, from, clip.length, inclusive);
      // Going on after a handler called Play would overwrite the new clip's clock with the old
      // one's.
      if (self->IsDestroyed() || current_ != clip.name) return;
      time_ = std::fmod(time_, clip.length);
      FireEvents(clip, 0, time_, true);
    } else {
      FireEvents(clip, from, time_, inclusive);
    }
    if (self->IsDestroyed() || current_ != clip.name) return;
    Sample(clip, time_);
    return;
  }
  const float to = std::min(time_, clip.length);
  // A one-shot is posed before its events, so handlers find the objects as they stand at that
  // moment.
  Sample(clip, to);
  FireEvents(clip, from, to, inclusive);
  // fresh_ catches a handler that restarted this same clip, which the name comparison cannot see.
  if (self->IsDestroyed() || current_ != clip.name || fresh_) return;
  if (time_ >= clip.length) {
    std::string next = clip.next.empty() ? RestingClip() : clip.next;
    if (next != clip.name) {
      Play(next);
    } else {
      time_ = clip.length;  // a resting one-shot holds its last pose
      holding_ = true;
    }
  }
}

// The range is open at from unless inclusiveFrom is set, and closed at to, so consecutive steps
// neither repeat nor skip an event.
void Animator::FireEvents(const Clip& clip, float from, float to, bool inclusiveFrom) {
  GameObject* self = gameObject();
  for (const ClipEvent& ev : clip.events) {
    const bool inside = (inclusiveFrom ? ev.t >= from : ev.t > from) && ev.t <= to;
    if (!inside) continue;
    // Walks a copy because a handler may add components to the object.
    std::vector<Component*> comps;
    for (auto& c : self->Components()) comps.push_back(c.get());
    bool answered = false;
    for (Component* c : comps) {
      if (c->IsDestroyed()) continue;
      // Raised before the call, so a component counts as answering unless the flag is lowered
      // during it.
      c->eventAnswered_ = true;
      c->OnAnimationEvent(ev.name);
      answered |= c->eventAnswered_;
    }
    if (!answered &&
        Engine::Get().FirstTime("event:" + clip.name + "/" + ev.name + "@" + self->name))
      std::fprintf(stderr,
                   "engine: clip \"%s\" sends event \"%s\" that nothing on \"%s\" answers\n",
                   clip.name.c_str(), ev.name.c_str(), self->name.c_str());
    if (self->IsDestroyed()) return;
  }
}

void Animator::Sample(const Clip& clip, float t) {
  GameObject* self = gameObject();
  for (const Track& tr : clip.tracks) {
    if (tr.keys.empty()) continue;
    GameObject* target = self->Find(tr.path);
    if (!target) {
      if (Engine::Get().FirstTime("path:" + clip.name + "/" + tr.path + "@" + self->name))
        std::fprintf(stderr, "engine: clip \"%s\" animates \"%s\", which is not below \"%s\"\n",
                     clip.name.c_str(), tr.path.c_str(), self->name.c_str());
      // A missing target costs its own track alone; the rest of the clip is still applied.
      continue;
    }
    float v[4];
    switch (tr.prop) {
      case Prop::Position:
        Evaluate(tr, t, v);
        target->localPosition = {v[0], v[1]};
        break;
      case Prop::Scale:
        Evaluate(tr, t, v);
        target->localScale = {v[0], v[1]};
        break;
      case Prop::Rotation:
        Evaluate(tr, t, v);
        target->localRotation = v[0];
        break;
      case Prop::Color:
        Evaluate(tr, t, v);
        // Colour and alpha go to the renderers of the target itself, not to those of its children.
        for (auto& c : target->Components())
          if (auto* r = dynamic_cast<Renderer*>(c.get())) r->color = {v[0], v[1], v[2], v[3]};
        break;
      case Prop::Alpha:
        Evaluate(tr, t, v);
        for (auto& c : target->Components())
          if (auto* r = dynamic_cast<Renderer*>(c.get())) r->color.a = v[0];
        break;
      case Prop::Sprite:
        if (auto* sr = target->GetComponent<SpriteRenderer>()) sr->sprite = Stepped(tr, t).sprite;
        break;
      case Prop::Active:
        target->SetActive(Stepped(tr, t).v[0] > 0.5f);
        break;
    }
  }
}

}  // namespace eng
