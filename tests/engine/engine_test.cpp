// The engine's promises, shown through small scenes: lifecycle order,
// routines that never outlive their owner, clip events, draw order and
// touch dispatch.
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Overlay.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/UI.h"

namespace {

using eng::E;
using eng::GameObject;

// Shared by the probes of a test, so that the order of calls across different objects can be
// compared as one list. Tests clear it just before the phase they want to look at.
std::vector<std::string> g_log;

struct Probe : eng::Behaviour<Probe> {
  std::string tag;
  void Awake() override { g_log.push_back(tag + ".Awake"); }
  void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
  void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
  void Start() override { g_log.push_back(tag + ".Start"); }
  void Update() override { g_log.push_back(tag + ".Update"); }
  void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
  void OnPointerDown() override { g_log.push_back(tag + ".Down"); }
  void OnPointerUp() override { g_log.push_back(tag + ".Up"); }
  void OnPointerClick() override { g_log.push_back(tag + ".Click"); }
  void OnAnimationEvent(std::string_view n) override {
    g_log.push_back(tag + "." + std::string(n));
  }
};

// Records the order of draws so tests can read what lies on top.
struct DrawRecorder : plat::Video {
  std::vector<int> drawn;          // texture ids in draw order
  std::vector<std::string> texts;  // texts in draw order
  plat::TextureId LoadTexture(const std::string&, int* w, int* h) override {
    *w = *h = 144;
    return 0;
  }
  void BeginFrame(plat::Rgba) override {
    drawn.clear();
    texts.clear();
  }
  void DrawTexture(plat::TextureId t, const plat::Quad&, plat::Rgba) override {
    drawn.push_back(t);
  }
  void DrawText(const plat::TextRun& r) override { texts.push_back(r.text); }
  // Every character 10 design pixels wide, whatever the size: line breaks are easy to predict.
  float MeasureText(const std::string& t, float, bool) override { return 10.f * t.size(); }
  void EndFrame() override {}
  void PollEvents(std::vector<plat::InputEvent>&) override {}
  void SetCursor(plat::TextureId, int, int) override {}
  void SetPointerOverTouchable(bool over) override { overTouchable.push_back(over); }
  std::vector<bool> overTouchable;  // one report a frame
  bool SaveScreenshot(const std::string&) override { return false; }
  void WindowSize(int* w, int* h) override {
    *w = 854;
    *h = 480;
  }
  void StartTextInput() override {}
  void StopTextInput() override {}
};

class EngineTest : public ::testing::Test {
 protected:
  DrawRecorder video;
  eng::Engine engine{eng::Services{&video, nullptr, nullptr, nullptr, nullptr}};
  void SetUp() override {
    g_log.clear();
    engine.SetSortingLayers({"Default", "Carta", "Fx"});
  }
  void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  Probe* AddProbe(GameObject* o, std::string tag) {
    auto* p = o->AddComponent<Probe>();
    p->tag = std::move(tag);
    return p;
  }
};

TEST_F(EngineTest, SceneLifecycleRunsAwakeEnableThenStartBeforeUpdate) {
  engine.RegisterScene("A", [&] {
    AddProbe(E().CreateObject("a"), "a");
    GameObject* hidden = E().CreateObject("hidden");
    hidden->SetActive(false);
    AddProbe(hidden, "h");
    AddProbe(E().CreateObject("b"), "b");
  });
  // With no scene running yet, the load takes effect inside this call: the log is read below
  // without a frame in between.
  engine.LoadScene("A");
  // Awake waits for the whole scene to exist; inactive objects wait for activation.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  g_log.clear();
  Frames(1);
  // The Start calls of both objects come before either Update, so an Update may rely on what
  // another object's Start has set up.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
  g_log.clear();
  E().FindObject("a")->SetActive(false);
  // Roots() lists inactive objects too, which is how the hidden one can be reached. It was created
  // between "a" and "b", and so its Update comes before b's although it woke much later.
  for (GameObject* r : E().Roots())
    if (r->name == "hidden") r->SetActive(true);
  Frames(1);
  // Updates follow creation order, whenever an object woke.
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable", "h.Awake", "h.OnEnable", "h.Start",
                                             "h.Update", "b.Update"}));
}

TEST_F(EngineTest, SceneLoadDestroysOldObjectsButKeepsPersistentOnes) {
  engine.RegisterScene("A", [&] {
    GameObject* keep = E().CreateObject("keep");
    AddProbe(keep, "k");
    E().DontDestroyOnLoad(keep);
    AddProbe(E().CreateObject("gone"), "g");
  });
  engine.RegisterScene("B", [&] { AddProbe(E().CreateObject("new"), "n"); });
  engine.LoadScene("A");
  Frames(1);
  g_log.clear();
  // A scene is already running, so this load waits for the next frame. The old objects still get
  // that frame's Update, then "gone" is disabled and destroyed, and after that B's objects wake.
  // The new object has no Start in the log yet, and the persistent one is neither disabled nor
  // woken again.
  engine.LoadScene("B");
  Frames(1);
  EXPECT_EQ(engine.SceneName(), "B");
  EXPECT_NE(E().FindObject("keep"), nullptr);
  EXPECT_EQ(E().FindObject("gone"), nullptr);
  EXPECT_EQ(g_log, (std::vector<std::string>{"k.Update", "g.Update", "g.OnDisable", "g.OnDestroy",
                                             "n.Awake", "n.OnEnable"}));
}

struct Counter : eng::Behaviour<Counter> {
  int steps = 0;
  bool finished = false;
  // Counts before it waits, so the first count happens inside StartRoutine and finished turns true
  // one resume after the last count.
  eng::Routine Count(int n) {
    for (int i = 0; i < n; ++i) {
      ++steps;
      co_await eng::NextFrame{};
    }
    finished = true;
  }
  eng::Routine Timed(float s) {
    co_await eng::WaitSeconds{s};
    finished = true;
  }
  // StopAllRoutines is called from within the routine it stops. The code up to the next co_await
  // still runs, and a coroutine that is running may not be destroyed, so the engine has to put off
  // freeing it until it suspends.
  eng::Routine StopsItself() {
    ++steps;
    StopAllRoutines();
    co_await eng::NextFrame{};
    ++steps;  // never reached
  }
};

TEST_F(EngineTest, RoutineFirstStepRunsAtOnceThenOncePerFrame) {
  auto* c = E().CreateObject("c")->AddComponent<Counter>();
  // Count(3) brings steps to 1 here, to 2 and 3 in the next two frames, and leaves its loop in the
  // third frame. The finished routine must then be dropped, or HasRoutines would stay true.
  c->StartRoutine(c->Count(3));
  EXPECT_EQ(c->steps, 1);
  Frames(2);
  EXPECT_EQ(c->steps, 3);
  EXPECT_FALSE(c->finished);
  Frames(1);
  EXPECT_TRUE(c->finished);
  EXPECT_FALSE(c->HasRoutines());
}

TEST_F(EngineTest, WaitSecondsFollowsEngineTime) {
  auto* c = E().CreateObject("c")->AddComponent<Counter>();
  // The routine starts between frames, so the next frame counts in full towards the wait: five
  // frames are still short of 0.1 s and the sixth reaches it.
  c->StartRoutine(c->Timed(0.1f));
  Frames(5);  // 0.0833 s
  EXPECT_FALSE(c->finished);
  Frames(1);  // 0.1 s
  EXPECT_TRUE(c->finished);
}

// The two routines differ in nothing but the clock they wait on, so a difference between their
// flags can come from the pause alone.
struct TwoClocks : eng::Behaviour<TwoClocks> {
  bool realDone = false, gameDone = false;
  eng::Routine Real(float s) {
    co_await eng::WaitSeconds{s};
    realDone = true;
  }
  eng::Routine Game(float s) {
    co_await eng::WaitGameSeconds{s};
    gameDone = true;
  }
};

TEST_F(EngineTest, PauseHoldsGameSecondsWhileRealSecondsGoOn) {
  auto* c = E().CreateObject("c")->AddComponent<TwoClocks>();
  c->StartRoutine(c->Real(0.1f));
  c->StartRoutine(c->Game(0.1f));
  Frames(3);
  // Both waits have 3 of their 6 frames behind them here. The 30 paused frames finish the real one
  // and add nothing to the game one, which then needs 3 more after the pause. The game's delta
  // time reads zero at once, before another frame has run.
  engine.SetPaused(true);
  EXPECT_EQ(engine.GameDeltaTime(), 0.f);
  Frames(30);  // half a second of real time
  EXPECT_TRUE(c->realDone);
  EXPECT_FALSE(c->gameDone);
  engine.SetPaused(false);
  Frames(2);  // 5 of the 6 game frames it needs
  EXPECT_FALSE(c->gameDone);
  Frames(1);
  EXPECT_TRUE(c->gameDone);
  EXPECT_FLOAT_EQ(engine.GameDeltaTime(), 1.f / 60);
}

// Starts a counting routine on `target` from wherever the case says, once.
struct Starter : eng::Behaviour<Starter> {
  enum class From { Update, Routine, Press } from = From::Update;
  Counter* target = nullptr;
  bool done = false;
  // Update comes round each frame, and without the guard it would start a new count each time and
  // push steps past the value under test.
  void Kick() {
    if (done) return;
    done = true;
    target->StartRoutine(target->Count(100));
  }
  // The wait moves the kick out of Start and into the engine's pass over routines, which is the
  // moment this case is about.
  eng::Routine Kicking() {
    co_await eng::NextFrame{};
    Kick();
  }
  void Start() override {
    if (from == From::Routine) StartRoutine(Kicking());
  }
  void Update() override {
    if (from == From::Update) Kick();
  }
  void OnPointerDown() override {
    if (from == From::Press) Kick();
  }
};

TEST_F(EngineTest, RoutineStartedInsideAFrameTakesItsSecondStepInTheNextFrame) {
  struct Case {
    const char* name;
    Starter::From from;
  };
  const Case cases[] = {{"from an update", Starter::From::Update},
                        {"from another component's routine", Starter::From::Routine},
                        {"from a press", Starter::From::Press}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The starter comes first in creation order, so the pass over routines
    // reaches the counter after the start, in the same frame.
    GameObject* o = E().CreateObject("starter");
    auto* s = o->AddComponent<Starter>();
    s->from = k.from;
    o->AddComponent<eng::BoxCollider2D>()->size = {1, 1};
    auto* c = E().CreateObject("counter")->AddComponent<Counter>();
    s->target = c;
    Frames(1);
    // In the routine case the first frame runs Start, which takes Kicking to its wait; the kick
    // itself comes with the second frame.
    if (k.from == Starter::From::Routine) Frames(1);
    if (k.from == Starter::From::Press) {
      // The first frame passed without a press. The event waits in a queue and is handled inside
      // the next frame; its fourth value, 0, stands for the mouse, and the point lies on the
      // starter's 1 by 1 collider at the origin.
      engine.InjectEvent({plat::InputKind::PointerDown, 427, 240, 0, {}});
      Frames(1);
    }
    ASSERT_TRUE(s->done);
    EXPECT_EQ(c->steps, 1) << "stepped twice in the frame it started";
    Frames(1);
    EXPECT_EQ(c->steps, 2);
    // Both objects go before the next case, since another starter's collider will stand in the
    // same place. Destruction takes a frame to complete.
    o->Destroy();
    c->gameObject()->Destroy();
    Frames(1);
  }
}

// A wait begun in the first step counts the frame the routine started in, as
// the per-frame sums of the pausable time it stands for do.
TEST_F(EngineTest, GameSecondsBegunInAFrameCountThatFrame) {
  struct Waiter : eng::Behaviour<Waiter> {
    int frames = 0;
    bool done = false;
    eng::Routine Wait() {
      co_await eng::WaitGameSeconds{0.1f};
      done = true;
    }
    void Update() override {
      // The counter makes this happen in the first Update alone. That frame's 1/60 s already
      // counts towards the wait, so six frames are enough; if it did not count, the wait would end
      // in the seventh.
      if (frames++ == 0) StartRoutine(Wait());
    }
  };
  auto* w = E().CreateObject("w")->AddComponent<Waiter>();
  Frames(5);  // the starting frame and four more: 0.0833 s
  EXPECT_FALSE(w->done);
  Frames(1);  // 0.1 s
  EXPECT_TRUE(w->done);
}

TEST_F(EngineTest, RoutinesEndWithStopDeactivationOrDestruction) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*stop)(Counter*);
  };
  const Case cases[] = {
      {"StopAllRoutines", [](Counter* c) { c->StopAllRoutines(); }},
      {"deactivate", [](Counter* c) { c->gameObject()->SetActive(false); }},
      {"deactivate parent", [](Counter* c) { c->gameObject()->Parent()->SetActive(false); }},
      {"destroy", [](Counter* c) { c->gameObject()->Destroy(); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GameObject* parent = E().CreateObject("p");
    auto* c = E().CreateObject("c", parent)->AddComponent<Counter>();
    c->StartRoutine(c->Count(100));
    Frames(2);
    int before = c->steps;
    // Taken before the stop, because in the destroy case the component is gone some frames later
    // and the raw pointer must not be touched. The handle turns empty then, and the checks inside
    // the if are skipped for that case.
    eng::Handle<Counter> h(c);
    k.stop(c);
    Frames(3);
    if (h) {
      EXPECT_EQ(c->steps, before);
      EXPECT_FALSE(c->HasRoutines());
      // Reactivation does not bring a stopped routine back.
      c->gameObject()->SetActive(true);
      // Depending on the case one of these two calls changes something and the other does nothing;
      // making both leaves the whole chain active, so a routine that was merely held back would
      // show itself by counting on.
      parent->SetActive(true);
      Frames(2);
      EXPECT_EQ(c->steps, before);
    }
    parent->Destroy();
    Frames(1);
    // Destroying the parent takes its child along, so the handle to the child's component is empty
    // in the first three cases as well.
    EXPECT_FALSE(h);
  }
}

TEST_F(EngineTest, RoutineThatStopsItsOwnComponentNeverResumes) {
  auto* c = E().CreateObject("c")->AddComponent<Counter>();
  c->StartRoutine(c->StopsItself());
  Frames(3);
  EXPECT_EQ(c->steps, 1);
  EXPECT_FALSE(c->HasRoutines());
}

TEST_F(EngineTest, InvokeRunsOnceWhenDueAndNotAfterDestruction) {
  auto* c = E().CreateObject("c")->AddComponent<Counter>();
  int calls = 0;
  // Due after 30 frames. The check after 29 shows it is not early, and running to 31 keeps float
  // rounding from deciding the test while a call made twice would still be noticed.
  c->Invoke([&] { ++calls; }, 0.5f);
  Frames(29);
  EXPECT_EQ(calls, 0);
  Frames(2);
  EXPECT_EQ(calls, 1);
  c->Invoke([&] { ++calls; }, 0.1f);
  // Destroyed before the 0.1 s are up. Ten frames go well past that moment, and the pending call
  // has to be dropped with its component.
  c->gameObject()->Destroy();
  Frames(10);
  EXPECT_EQ(calls, 1);
}

// Activity in the hierarchy is kept per object; every way an object's chain
// of parents or their flags can change must leave it equal to the chain itself.
TEST_F(EngineTest, ActiveInHierarchyFollowsFlagsAndParents) {
  GameObject* a = E().CreateObject("a");
  GameObject* b = E().CreateObject("b", a);
  GameObject* c = E().CreateObject("c", b);
  GameObject* other = E().CreateObject("other");
  GameObject* copy = nullptr;
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"grandparent off", [&] { a->SetActive(false); }},
      {"child made under an inactive chain", [&] { E().CreateObject("d", c); }},
      {"middle off too", [&] { b->SetActive(false); }},
      {"grandparent on, middle still off", [&] { a->SetActive(true); }},
      {"middle on", [&] { b->SetActive(true); }},
      {"moved under an inactive root",
       [&] {
         other->SetActive(false);
         b->SetParent(other);
       }},
      {"moved back to an active root", [&] { b->SetParent(a); }},
      {"made a root", [&] { c->SetParent(nullptr); }},
      {"copy of an inactive subtree",
       [&] {
         E().CreateObject("e", b);
         b->SetActive(false);  // an inactive template, as scenes keep them
         copy = E().Instantiate(*b, a);
       }},
      {"copy's parent off", [&] { a->SetActive(false); }},
      {"copy's parent on", [&] { a->SetActive(true); }},
  };
  auto walk = [](const GameObject* o) {
    bool on = !o->IsDestroyed();
    for (; o; o = o->Parent()) on = on && o->ActiveSelf();
    return on;
  };
  std::function<void(const GameObject*)> check = [&](const GameObject* o) {
    EXPECT_EQ(o->ActiveInHierarchy(), walk(o)) << o->name;
    for (const GameObject* k : o->Children()) check(k);
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    for (GameObject* root : {a, other, c}) check(root);
  }
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->ActiveInHierarchy());  // a copy is made active under its new parent
  EXPECT_TRUE(copy->Children().front()->ActiveInHierarchy());
}

TEST_F(EngineTest, InstantiateCopiesTemplateAndRemapsReferences) {
  struct Holder : eng::Behaviour<Holder> {
    eng::SpriteRenderer* child = nullptr;
    // The pointer is handed over by reference, so a visitor can replace it and not just read it.
    // The copy's field must end up on the copied child and not on the template's.
    void References(eng::RefVisitor& v) override { v("child", child); }
  };
  GameObject* tmpl = E().CreateObject("tmpl");
  // Switched off before the components are added, so the template has no moment in which it could
  // wake.
  tmpl->SetActive(false);
  GameObject* kid = E().CreateObject("kid", tmpl);
  auto* sr = kid->AddComponent<eng::SpriteRenderer>();
  auto* h = tmpl->AddComponent<Holder>();
  h->child = sr;
  // The copy takes the tag over along with the other fields, so the "t" lines in the log below
  // come from the copy.
  AddProbe(tmpl, "t");
  GameObject* parent = E().CreateObject("parent");
  Holder* copy = E().Instantiate(*h, parent);
  ASSERT_NE(copy, h);
  EXPECT_TRUE(copy->gameObject()->ActiveInHierarchy());
  EXPECT_EQ(copy->gameObject()->Parent(), parent);
  ASSERT_NE(copy->child, nullptr);
  EXPECT_NE(copy->child, sr);
  EXPECT_EQ(copy->child->gameObject()->Parent(), copy->gameObject());
  // The copy wakes; the inactive template never did.
  EXPECT_EQ(g_log, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
}

struct Wired : eng::Behaviour<Wired> {
  eng::SpriteRenderer* _picture = nullptr;
  eng::GameObject* _spare = nullptr;
  // The strings are the field names that appear in the engine's message. A field passed through
  // Optional may stay unset without being reported, as _spare does in this test.
  void References(eng::RefVisitor& v) override {
    v("_picture", _picture);
    v.Optional("_spare", _spare);
  }
};

TEST_F(EngineTest, SceneBuiltWithAnUnsetReferenceNamesComponentAndFieldOnce) {
  engine.RegisterScene("A", [&] {
    E().CreateObject("left")->AddComponent<Wired>();
    GameObject* hidden = E().CreateObject("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Wired>();  // inactive components are checked too
    auto* ok = E().CreateObject("ok")->AddComponent<Wired>();
    ok->_picture = ok->gameObject()->AddComponent<eng::SpriteRenderer>();
  });
  testing::internal::CaptureStderr();
  engine.LoadScene("A");
  Frames(1);
  engine.LoadScene("A");
  Frames(1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(
      err, "engine: scene \"A\": (anonymous namespace)::Wired on \"left\" leaves _picture unset\n");
}

// Builds a fresh controller at each call, so a test may change clip lengths and add tracks without
// touching another's.
std::shared_ptr<eng::AnimatorController> TurnController() {
  auto ctl = std::make_shared<eng::AnimatorController>();
  // The first values are the name, the length in seconds and whether the clip loops.
  eng::Clip idle{"idle", 1, false, {}, {}, ""};
  eng::Clip turn{"turn", 0.2f, false, {}, {}, ""};
  // The width shrinks to nothing at 0.1 s and is back at 0.2 s. ShowFace sits at the narrowest
  // moment, where a change of picture cannot be seen.
  turn.tracks.push_back({"", eng::Prop::Scale, {{0, {1, 1}}, {0.1f, {0, 1}}, {0.2f, {1, 1}}}});
  turn.events.push_back({0.1f, "ShowFace"});
  // Lies exactly on the clip's end, so it must be sent before the animator leaves the clip, or it
  // would be lost.
  turn.events.push_back({0.2f, "Done"});
  eng::Clip dance{"dance", 0.5f, true, {}, {}, ""};
  dance.events.push_back({0.25f, "Beat"});
  ctl->clips = {{"idle", idle}, {"turn", turn}, {"dance", dance}};
  ctl->idle = "idle";
  ctl->triggers["Girar"] = "turn";
  ctl->bools["Bailar"] = {"dance", ""};
  return ctl;
}

TEST_F(EngineTest, TriggerPlaysClipWhoseEventsFireOnceAtTheirTime) {
  GameObject* o = E().CreateObject("card");
  AddProbe(o, "c");
  auto* anim = o->AddComponent<eng::Animator>();
  anim->controller = TurnController();
  g_log.clear();
  anim->SetTrigger("Girar");
  Frames(5);  // 0.083 s
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "c.ShowFace"), 0);
  EXPECT_EQ(anim->CurrentClip(), "turn");
  EXPECT_LT(o->localScale.x, 1.f);
  g_log.clear();
  Frames(1);  // 0.1 s: the face event
  Frames(6);  // 0.2 s: the end event, then back to idle
  std::vector<std::string> events;
  for (auto& s : g_log)
    if (s == "c.ShowFace" || s == "c.Done") events.push_back(s);
  EXPECT_EQ(events, (std::vector<std::string>{"c.ShowFace", "c.Done"}));
  EXPECT_EQ(anim->CurrentClip(), "idle");
  // The idle clip has no tracks, so the full width cannot come from it: the last key of "turn" has
  // to be written before the switch, or the card would stay slightly narrow.
  EXPECT_FLOAT_EQ(o->localScale.x, 1.f);
}

// An event that no component answers and a track whose path is not below the
// animator are logged once each, naming clip, event or path and object.
TEST_F(EngineTest, ClipEventsAndPathsThatReachNothingAreLoggedOnce) {
  struct Listed : eng::Behaviour<Listed> {
    int faces = 0;
    void Events(eng::EventList& e) override {
      e("ShowFace", [this] { ++faces; });
    }
  };
  auto ctl = std::make_shared<eng::AnimatorController>();
  eng::Clip turn{"turn", 0.2f, false, {}, {}, ""};
  turn.tracks.push_back({"Body", eng::Prop::Scale, {{0, {1, 1}}, {0.2f, {0, 1}}}});
  turn.tracks.push_back({"Missing/Part", eng::Prop::Scale, {{0, {1, 1}}}});
  turn.events.push_back({0.05f, "ShowFace"});
  turn.events.push_back({0.1f, "ShowFcae"});
  ctl->clips = {{"turn", turn}, {"idle", {"idle", 1, false, {}, {}, ""}}};
  ctl->idle = "idle";
  ctl->triggers["Girar"] = "turn";

  GameObject* card = E().CreateObject("card");
  E().CreateObject("Body", card);
  auto* listed = card->AddComponent<Listed>();
  auto* anim = card->AddComponent<eng::Animator>();
  anim->controller = ctl;
  // A component that overrides OnAnimationEvent itself answers everything.
  GameObject* old = E().CreateObject("old");
  E().CreateObject("Body", old);
  AddProbe(old, "o");
  E().CreateObject("Missing", old)->localPosition = {};
  auto* oldAnim = old->AddComponent<eng::Animator>();
  oldAnim->controller = ctl;

  testing::internal::CaptureStderr();
  for (int round = 0; round < 2; ++round) {
    anim->SetTrigger("Girar");
    oldAnim->SetTrigger("Girar");
    Frames(20);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(listed->faces, 2);
  EXPECT_EQ(err,
            "engine: clip \"turn\" animates \"Missing/Part\", which is not below \"card\"\n"
            "engine: clip \"turn\" animates \"Missing/Part\", which is not below \"old\"\n"
            "engine: clip \"turn\" sends event \"ShowFcae\" that nothing on \"card\" answers\n");
}

TEST_F(EngineTest, BoolHoldsLoopAndWaitsForTriggeredClip) {
  GameObject* o = E().CreateObject("card");
  AddProbe(o, "c");
  auto* anim = o->AddComponent<eng::Animator>();
  anim->controller = TurnController();
  anim->SetTrigger("Girar");
  Frames(1);
  // Setting the bool during a triggered clip is remembered, not acted on at once. One frame has
  // played, and the next 12 take "turn" past its 0.2 s, after which the loop begins.
  anim->SetBool("Bailar", true);
  EXPECT_EQ(anim->CurrentClip(), "turn");  // the triggered clip plays out first
  Frames(12);
  EXPECT_EQ(anim->CurrentClip(), "dance");
  g_log.clear();
  // Two rounds of the loop, each passing 0.25 s once, make two beats wherever in the loop the
  // second begins.
  Frames(60);  // one second of a 0.5 s loop
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "c.Beat"), 2);
  // Turning the bool off leaves the loop straight away: the clip is checked with no frame in
  // between.
  anim->SetBool("Bailar", false);
  EXPECT_EQ(anim->CurrentClip(), "idle");
}

TEST_F(EngineTest, EndedRestingClipKeepsItsPoseUntilAnotherClipOrControllerTakesOver) {
  GameObject* o = E().CreateObject("banner");
  auto* anim = o->AddComponent<eng::Animator>();
  auto ctl = TurnController();
  ctl->clips["idle"].length = 0.1f;
  ctl->clips["idle"].tracks.push_back({"", eng::Prop::Position, {{0, {0, 0}}, {0.1f, {2, 0}}}});
  anim->controller = ctl;
  anim->SetTrigger("Girar");  // then back to the resting clip, which ends and holds
  // Half a second covers the 0.2 s of "turn" and the 0.1 s of "idle", with 0.2 s left over in
  // which the end pose has to hold.
  Frames(30);
  EXPECT_EQ(anim->CurrentClip(), "idle");
  EXPECT_FLOAT_EQ(o->localPosition.x, 2.f);
  o->localPosition = {5, 5};
  Frames(1);
  EXPECT_FLOAT_EQ(o->localPosition.x, 2.f) << "the held pose is written every frame";

  // A new controller's clip of the same name plays from where the old one stood.
  auto other = TurnController();
  other->clips["idle"].length = 1;
  other->clips["idle"].tracks.push_back({"", eng::Prop::Position, {{0, {0, 0}}, {1, {-4, 0}}}});
  anim->controller = other;
  Frames(1);
  // An x of 2 would mean that the old controller's pose still held, and -4 that the new clip was
  // taken as already ended. A value between 0 and -4 shows it playing.
  EXPECT_LT(o->localPosition.x, 0.f);
  EXPECT_GT(o->localPosition.x, -4.f);

  anim->SetTrigger("Girar");
  Frames(1);
  EXPECT_EQ(anim->CurrentClip(), "turn");
  EXPECT_LT(o->localScale.x, 1.f);
}

TEST_F(EngineTest, DrawOrderIsLayerThenOrderThenCreation) {
  struct Item {
    const char* layer;
    int order;
  };
  // The position in this array is both the creation order and the texture id. Within Default the
  // order -1 puts 4 first, and 1 and 3 tie at 5 and keep their creation order. Item 2 follows
  // despite its order of -3, because the Carta layer outranks the number, and Fx comes last.
  const Item items[] = {{"Fx", 0}, {"Default", 5}, {"Carta", -3}, {"Default", 5}, {"Default", -1}};
  eng::Sprite sprites[5];
  for (int i = 0; i < 5; ++i) {
    sprites[i].texture = i;
    sprites[i].widthPx = sprites[i].heightPx = 144;
    auto* r = E().CreateObject("r" + std::to_string(i))->AddComponent<eng::SpriteRenderer>();
    r->sprite = &sprites[i];
    r->sortingLayer = items[i].layer;
    r->sortingOrder = items[i].order;
  }
  Frames(1);
  EXPECT_EQ(video.drawn, (std::vector<int>{4, 1, 3, 2, 0}));
}

TEST_F(EngineTest, PressGoesToTopmostEnabledCollider) {
  eng::Sprite s;
  s.texture = 1;
  s.widthPx = s.heightPx = 144;
  auto make = [&](const char* tag, int order, eng::Vec2 pos) {
    GameObject* o = E().CreateObject(tag);
    o->localPosition = pos;
    auto* r = o->AddComponent<eng::SpriteRenderer>();
    r->sprite = &s;
    r->sortingOrder = order;
    o->AddComponent<eng::BoxCollider2D>();
    AddProbe(o, tag);
    return o;
  };
  make("low", 0, {0, 0});
  GameObject* high = make("high", 10, {0.3f, 0});
  Frames(1);
  auto tap = [&](eng::Vec2 world) {
    eng::Vec2 d = engine.camera.WorldToDesign(world);
    engine.InjectEvent({plat::InputKind::PointerDown, d.x, d.y, 0, {}});
    engine.InjectEvent({plat::InputKind::PointerUp, d.x, d.y, 0, {}});
    // The injected events are still queued at this point, so clearing here loses nothing and
    // leaves just what the next frame writes.
    g_log.clear();
    Frames(1);
    std::vector<std::string> touches;
    for (auto& e : g_log)
      if (e.find(".Down") != std::string::npos || e.find(".Click") != std::string::npos)
        touches.push_back(e);
    return touches;
  };
  // Both boxes lie under x = 0.1 and the higher sorting order wins; at x = -0.4 the low one alone
  // is hit. Press and release arrive in the same frame and must still make a click.
  EXPECT_EQ(tap({0.1f, 0}), (std::vector<std::string>{"high.Down", "high.Click"}));
  EXPECT_EQ(tap({-0.4f, 0}), (std::vector<std::string>{"low.Down", "low.Click"}));
  EXPECT_TRUE(tap({3, 3}).empty());
  // A disabled collider lets the press through to what lies behind it, although its sprite is
  // still drawn on top.
  high->GetComponent<eng::BoxCollider2D>()->enabled = false;
  EXPECT_EQ(tap({0.1f, 0}), (std::vector<std::string>{"low.Down", "low.Click"}));
  // A headless tap at a point takes the same road, between frames.
  high->GetComponent<eng::BoxCollider2D>()->enabled = true;
  g_log.clear();
  // Handles the tap before it returns. No frame runs, so no Update gets into the log and the full
  // list can be compared, with Up ahead of Click.
  engine.TapAt(engine.camera.WorldToDesign({0.1f, 0}));
  EXPECT_EQ(g_log, (std::vector<std::string>{"high.Down", "high.Up", "high.Click"}));
}

TEST_F(EngineTest, PointerOverTouchableFollowsAStillMouseAndIgnoresFingers) {
  GameObject* o = E().CreateObject("carta");
  auto* col = o->AddComponent<eng::BoxCollider2D>();
  Frames(1);
  EXPECT_TRUE(video.overTouchable.empty()) << "no report before the mouse is seen";
  const eng::Vec2 on = engine.camera.WorldToDesign({0.2f, 0.1f});
  const eng::Vec2 off = engine.camera.WorldToDesign({3, 3});
  // The fourth value is 1 here and 0 for the mouse; it is what keeps this press from counting as a
  // sighting of the mouse.
  engine.InjectEvent({plat::InputKind::PointerDown, off.x, off.y, 1, {}});  // a finger
  Frames(1);
  EXPECT_TRUE(video.overTouchable.empty()) << "fingers have no pointer to change";
  engine.InjectEvent({plat::InputKind::PointerMove, on.x, on.y, 0, {}});
  Frames(1);
  // The mouse sends no event from here until it follows the card, so the engine has to test its
  // last known place again each frame.
  col->enabled = false;  // the card is covered under the resting mouse
  Frames(1);
  col->enabled = true;
  o->localPosition = {4, 4};  // the card flies away from under it
  Frames(1);
  const eng::Vec2 there = engine.camera.WorldToDesign({4.1f, 3.9f});
  engine.InjectEvent({plat::InputKind::PointerMove, there.x, there.y, 0, {}});  // followed
  Frames(1);
  // Four frames have run since the mouse was first seen. The two false values in a row show that a
  // report comes each frame and not just on a change.
  EXPECT_EQ(video.overTouchable, (std::vector<bool>{true, false, false, true}));
}

TEST_F(EngineTest, TapColliderRespectsDisabledCollider) {
  GameObject* o = E().CreateObject("b");
  auto* col = o->AddComponent<eng::BoxCollider2D>();
  auto* btn = o->AddComponent<eng::Button>();
  int clicks = 0;
  btn->onClick = [&] { ++clicks; };
  Frames(1);
  // The click happens inside this call, with no frame needed. The same call on a disabled collider
  // does nothing.
  engine.TapCollider(col);
  EXPECT_EQ(clicks, 1);
  col->enabled = false;
  engine.TapCollider(col);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EngineTest, TextFieldTakesTypedTextWholeOrNotAtAll) {
  GameObject* o = E().CreateObject("field");
  o->AddComponent<eng::BoxCollider2D>();
  auto* label = o->AddComponent<eng::TextLabel>();
  auto* hint = E().CreateObject("hint", o)->AddComponent<eng::TextLabel>();
  auto* f = o->AddComponent<eng::TextField>();
  f->label = label;
  f->placeholderLabel = hint;
  f->placeholder = "name...";
  f->maxLength = 5;
  std::vector<eng::TextField::Refusal> refused;
  f->onRefuse = [&](eng::TextField::Refusal r) { refused.push_back(r); };
  Frames(1);
  EXPECT_EQ(hint->text, "name...");
  EXPECT_EQ(label->text, "");
  engine.TapCollider(o->GetComponent<eng::BoxCollider2D>());
  using R = eng::TextField::Refusal;
  // Each piece arrives as one typed or pasted text, on top of what is there.
  struct Case {
    const char* piece;
    const char* after;
    std::optional<R> refusal;
  };
  const Case cases[] = {
      {"Peña", "Peña", std::nullopt},
      {"x\x01", "Peña", R::ControlCharacter},     // a control character spoils the whole paste
      {"\xC3", "Peña", R::InvalidUtf8},           // a lead byte with no continuation
      {"\xC0\xAF", "Peña", R::InvalidUtf8},       // an overlong '/'
      {"\xED\xA0\x80", "Peña", R::InvalidUtf8},   // a lone surrogate
      {"\xC2\x85", "Peña", R::ControlCharacter},  // C1 next line
      {"yz", "Peña", R::Full},                    // six characters would not fit
      {"€", "Peña€", std::nullopt},               // the fifth character, three bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    refused.clear();
    engine.InjectEvent({plat::InputKind::TextInput, 0, 0, 0, c.piece});
    Frames(1);
    EXPECT_EQ(f->text, c.after);
    EXPECT_EQ(label->text, c.after);
    EXPECT_EQ(hint->text, "");
    if (c.refusal)
      EXPECT_EQ(refused, std::vector<R>{*c.refusal});
    else
      EXPECT_TRUE(refused.empty());
  }
  // Backspace takes a whole character, however many bytes it has.
  for (int i = 0; i < 3; ++i) engine.InjectEvent({plat::InputKind::KeyBackspace, 0, 0, 0, {}});
  Frames(1);
  EXPECT_EQ(f->text, "Pe");
  engine.InjectEvent({plat::InputKind::KeyBackspace, 0, 0, 0, {}});
  engine.InjectEvent({plat::InputKind::KeyBackspace, 0, 0, 0, {}});
  Frames(1);
  EXPECT_EQ(hint->text, "name...") << "the hint comes back on an empty field";
}

TEST(Utf8, LengthsInCodePointsAndUtf16Units) {
  struct Case {
    const char* s;
    size_t codePoints, utf16;
  };
  // The third text is one character beyond U+FFFF: four bytes in UTF-8, one code point, and a pair
  // of surrogates in UTF-16.
  const Case cases[] = {{"abc", 3, 3}, {"Peña", 4, 4}, {"\xF0\x9F\x82\xA1", 1, 2}, {"", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_TRUE(eng::ValidUtf8(c.s));
    EXPECT_EQ(eng::Utf8Length(c.s), c.codePoints);
    EXPECT_EQ(eng::Utf16Length(c.s), c.utf16);
  }
}

TEST_F(EngineTest, RandomRangesKeepTheirBounds) {
  // A fixed seed makes the draws the same in each run, so the check that both ends were seen
  // cannot fail by chance now and then.
  engine.Seed(7);
  bool sawLo = false, sawHiMinus1 = false;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound is excluded with integers but allowed with floats, and the argument types
    // choose between the two. With 2000 draws over 60 values, each value is expected about 33
    // times, so 0 and 59 should both turn up.
    int v = engine.RandomRange(0, 60);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 60);
    sawLo |= v == 0;
    sawHiMinus1 |= v == 59;
    float f = engine.RandomRange(0.75f, 1.25f);
    ASSERT_GE(f, 0.75f);
    ASSERT_LE(f, 1.25f);
  }
  EXPECT_TRUE(sawLo && sawHiMinus1);
}

// Installation ids are the source's first draws, so the seed must carry far
// more than 32 bits: two machines whose operating systems happen to agree on
// the first word must still draw apart, and every word of the state counts.
TEST(SharedRandomSource, TheOperatingSystemSeedsTheWholeState) {
  struct Case {
    const char* name;
    size_t differingWord;  // the one word in which the two machines differ
  };
  // The generator's state is 312 words of 64 bits, which takes 624 words of 32 bits from the
  // system. Counting from zero, the last is number 623, or 2 * 312 - 1.
  const std::vector<Case> cases = {
      {"after the first word", 1},
      {"in the middle", 300},
      {"in the last word", 2 * std::mt19937_64::state_size - 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto machine = [&c](uint32_t different) {
      size_t n = 0;
      return eng::Engine::SeededFrom([&c, n, different]() mutable {
        // The count goes up before the multiplication, so the first word is 1 * 2654435761 and not
        // zero. Each machine owns its counter, since n is captured by copy, and so both hand out
        // the same words except at the chosen place.
        return n++ == c.differingWord ? different : static_cast<uint32_t>(n * 2654435761u);
      });
    };
    auto a = machine(1), b = machine(2);
    std::vector<uint64_t> da, db;
    // The first 15 outputs of a 64-bit Mersenne Twister draw on state words 0 to 15 and 156 to
    // 170. If the system's words were simply loaded as the state, a difference in the last one
    // would not show here; the seeding has to spread each word over the whole state.
    for (int i = 0; i < 15; ++i) {
      da.push_back(a());
      db.push_back(b());
    }
    EXPECT_NE(da, db);
  }
}

TEST_F(EngineTest, AGivenSeedRepeatsTheRun) {
  auto draws = [this] {
    // Seeding inside the lambda restarts the source for each run, so the second list must not
    // depend on how many numbers were drawn before.
    engine.Seed(123456789);
    std::vector<int> v;
    for (int i = 0; i < 15; ++i) v.push_back(engine.RandomRange(0, 62));
    return v;
  };
  EXPECT_EQ(draws(), draws());
}

TEST_F(EngineTest, WrappedTextBreaksBetweenWordsAndKeepsBoldAcrossTheBreak) {
  struct Caso {
    const char* text;
    float widthPx;  // wrap width in design pixels (48 per world unit)
    const char* drawn;
  };
  // At 10 pixels a character "aaa bbb" takes 70 and fits in 75, while adding " ccc" would take
  // 110. The space at the break stays on the first line and does not count against its width. Tags
  // take no width either: "bold words" is 100 of the 110, and the span is closed before the break
  // and opened again after it. A word wider than the line stays whole.
  const Caso casos[] = {
      {"aaa bbb ccc", 75, "aaa bbb \nccc"},
      {"aaa bbb ccc", 200, "aaa bbb ccc"},
      {"one\n\ntwo three", 60, "one\n\ntwo \nthree"},
      {"<b>bold words here</b> plain", 110, "<b>bold words </b>\n<b>here</b> plain"},
      {"a word<b>stuck</b>.", 60, "a word<b>stuck</b>."},  // no break where no space was
      {"longerthanwidth x", 30, "longerthanwidth \nx"},
  };
  GameObject* o = E().CreateObject("t");
  auto* t = o->AddComponent<eng::TextLabel>();
  t->size = 0.5f;
  t->bold = false;  // regular, with bold spans
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.text);
    t->text = c.text;
    t->wrapWidth = c.widthPx / 48.f;
    Frames(1);
    // The wrapped text is drawn as one run with line breaks in it, not as one run a line.
    ASSERT_EQ(video.texts.size(), 1u);
    EXPECT_EQ(video.texts[0], c.drawn);
    EXPECT_EQ(t->text, c.text) << "the label keeps its own text";
  }
}

TEST_F(EngineTest, EscapeIsForTheFrameItArrivesInUnlessATextFieldTakesIt) {
  auto esc = [&] { engine.InjectEvent({plat::InputKind::KeyEscape, 0, 0, 0, {}}); };
  Frames(1);
  EXPECT_FALSE(engine.EscapePressed());
  esc();
  // The key counts for this one frame: the next, with no new event, finds the flag down again.
  Frames(1);
  EXPECT_TRUE(engine.EscapePressed());
  Frames(1);
  EXPECT_FALSE(engine.EscapePressed());

  GameObject* f = E().CreateObject("campo");
  f->AddComponent<eng::BoxCollider2D>();
  auto* campo = f->AddComponent<eng::TextField>();
  // While a field has the focus it uses the key up. Code that polls EscapePressed sees nothing, so
  // one press cannot both end the typing and trigger something else.
  engine.SetFocus(campo);
  esc();
  Frames(1);
  EXPECT_FALSE(engine.EscapePressed()) << "it ends the typing";
  EXPECT_EQ(engine.Focus(), nullptr);
}

struct Foco : eng::Behaviour<Foco> {
  // Has to be set before the first focus event arrives, as the callback follows it unchecked. The
  // inactive object gets a list as well, so that a call it should not receive would show up there.
  std::vector<bool>* log = nullptr;
  void OnApplicationFocus(bool f) override { log->push_back(f); }
};

TEST_F(EngineTest, FocusChangesReachActiveComponentsOnceAndCloseGoesToTheHandler) {
  std::vector<bool> activo, oculto;
  E().CreateObject("a")->AddComponent<Foco>()->log = &activo;
  GameObject* h = E().CreateObject("h");
  h->AddComponent<Foco>()->log = &oculto;
  h->SetActive(false);
  for (auto k :
       {plat::InputKind::FocusLost, plat::InputKind::FocusLost, plat::InputKind::FocusGained})
    engine.InjectEvent({k, 0, 0, 0, {}});
  Frames(1);
  EXPECT_EQ(activo, (std::vector<bool>{false, true}));
  EXPECT_TRUE(oculto.empty());
  EXPECT_TRUE(engine.WindowFocused());

  int cerrar = 0;
  engine.SetQuitHandler([&] { ++cerrar; });
  engine.InjectEvent({plat::InputKind::Quit, 0, 0, 0, {}});
  Frames(1);
  EXPECT_EQ(cerrar, 1);
}

// Lies over a design-screen area and takes the presses there; while it covers
// the screen it takes everything but a quit.
struct Cover : eng::Overlay {
  float fromX = 0, toX = 0;  // design pixels it lies over
  bool covering = false;
  int steps = 0;
  std::vector<plat::InputKind> taken;
  void Step(float, std::vector<plat::InputEvent>& events) override {
    ++steps;
    std::erase_if(events, [&](const plat::InputEvent& e) {
      const bool mine =
          e.kind != plat::InputKind::Quit && (covering || (e.x >= fromX && e.x < toX));
      if (mine) taken.push_back(e.kind);
      return mine;
    });
  }
  bool HoldsFrame() const override { return covering; }
  void Draw(plat::Video& v) override { v.DrawTexture(kPicture, {}, {}); }
  static constexpr plat::TextureId kPicture = 77;
};

TEST_F(EngineTest, AnOverlayTakesInputFirstDrawsLastAndHoldsTheFrameUntilRemoved) {
  eng::Sprite s;
  s.texture = 1;
  s.widthPx = s.heightPx = 144;
  GameObject* o = E().CreateObject("boton");
  o->AddComponent<eng::SpriteRenderer>()->sprite = &s;
  auto* col = o->AddComponent<eng::BoxCollider2D>();
  AddProbe(o, "boton");
  auto* c = E().CreateObject("c")->AddComponent<Counter>();
  c->StartRoutine(c->Count(1000));
  auto owned = std::make_unique<Cover>();
  Cover* cover = owned.get();
  EXPECT_EQ(engine.SetOverlay(std::move(owned)), nullptr);
  const eng::Vec2 at = engine.camera.WorldToDesign({0, 0});
  auto press = [&] {
    engine.InjectEvent({plat::InputKind::PointerDown, at.x, at.y, 0, {}});
    engine.InjectEvent({plat::InputKind::PointerUp, at.x, at.y, 0, {}});
  };
  auto pressed = [&] { return std::count(g_log.begin(), g_log.end(), "boton.Down"); };

  // Lying over the button, it takes the press; beside it, the button does.
  cover->fromX = at.x - 10;
  cover->toX = at.x + 10;
  press();
  Frames(1);
  EXPECT_EQ(pressed(), 0);
  EXPECT_EQ(cover->taken.size(), 2u);
  EXPECT_EQ(video.drawn, (std::vector<int>{1, Cover::kPicture})) << "over the game";
  cover->toX = cover->fromX;
  press();
  Frames(1);
  EXPECT_EQ(pressed(), 1);

  // Covering the screen it holds the frame: only it steps and draws.
  cover->covering = true;
  Frames(1);
  g_log.clear();
  const double now = engine.Now(), gameNow = engine.GameNow();
  const uint64_t frames = engine.FrameCount();
  const int steps = c->steps, coverSteps = cover->steps;
  press();
  Frames(30);
  engine.TapCollider(col);
  engine.TapAt(at);
  EXPECT_TRUE(engine.FrameHeld());
  EXPECT_TRUE(g_log.empty()) << "no update, start or press of the game";
  EXPECT_EQ(c->steps, steps) << "no routine";
  EXPECT_EQ(engine.Now(), now);
  EXPECT_EQ(engine.GameNow(), gameNow);
  EXPECT_EQ(engine.FrameCount(), frames);
  EXPECT_EQ(cover->steps, coverSteps + 31) << "every frame and the tap between frames";
  EXPECT_EQ(video.drawn, (std::vector<int>{Cover::kPicture})) << "alone";
  int quits = 0;
  engine.SetQuitHandler([&] { ++quits; });
  engine.InjectEvent({plat::InputKind::Quit, 0, 0, 0, {}});
  Frames(1);
  EXPECT_EQ(quits, 1) << "a quit goes through";

  // Removed, the game goes on where it stood.
  EXPECT_EQ(engine.SetOverlay(nullptr).get(), cover);
  EXPECT_FALSE(engine.FrameHeld());
  press();
  Frames(1);
  EXPECT_EQ(pressed(), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "boton.Update"), 1);
  EXPECT_EQ(c->steps, steps + 1);
  EXPECT_EQ(engine.FrameCount(), frames + 1);
  EXPECT_FLOAT_EQ(static_cast<float>(engine.GameNow() - gameNow), 1.f / 60);
  EXPECT_EQ(video.drawn, (std::vector<int>{1}));
}

}  // namespace
