#pragma once
// Shared helpers of the engine tests: a player on the virtual clock, a log capture and a
// component that records its callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace kvl::engine::test {

struct LogLine {
  LogType type;
  std::string message;
  std::string stack;
};

// Captures every log line while alive and keeps stderr quiet.
class LogCapture {
 public:
  LogCapture() {
    wasMuted_ = Debug::muted();
    Debug::set_muted(true);
    id_ = Debug::AddLogHook([this](const std::string& m, const std::string& s, LogType t) { lines.push_back({t, m, s}); });
  }
  ~LogCapture() {
    Debug::RemoveLogHook(id_);
    Debug::set_muted(wasMuted_);
  }
  std::vector<LogLine> OfType(LogType t) const {
    std::vector<LogLine> out;
    for (const auto& l : lines)
      if (l.type == t) out.push_back(l);
    return out;
  }
  std::vector<LogLine> lines;

 private:
  HookId id_;
  bool wasMuted_;
};

using Journal = std::vector<std::string>;

// Writes "<tag>.<Callback>" to a journal; optional actions run inside the callbacks.
class Recorder : public ScriptComponent {
 public:
  Recorder(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  const char* TypeName() const override { return "Recorder"; }

  std::function<void()> onAwake, onStart, onUpdate, onLateUpdate, onDestroy;

  void Awake() override { Note("Awake", onAwake); }
  void OnEnable() override { Note("OnEnable", nullptr); }
  void Start() override { Note("Start", onStart); }
  void FixedUpdate() override { Note("FixedUpdate", nullptr); }
  void Update() override { Note("Update", onUpdate); }
  void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
  void OnDisable() override { Note("OnDisable", nullptr); }
  void OnDestroy() override { Note("OnDestroy", onDestroy); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause(true)" : "Pause(false)", nullptr); }
  void OnApplicationFocus(bool f) override { Note(f ? "Focus(true)" : "Focus(false)", nullptr); }
  void OnApplicationQuit() override { Note("OnApplicationQuit", nullptr); }

 private:
  void Note(const char* what, const std::function<void()>& action) {
    journal_->push_back(tag_ + "." + what);
    if (action) action();
  }
  Journal* journal_;
  std::string tag_;
};

// A fresh engine on the virtual clock (1/50 s frames, one FixedUpdate per frame).
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : player(std::make_unique<Player>(PlayerOptions{.virtualClock = true, .fixedDelta = 0.02})) {}

  std::shared_ptr<Recorder> AddRecorder(const std::shared_ptr<GameObject>& go, const std::string& tag) {
    return go->AddComponent<Recorder>(&journal, tag);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) player->RunFrame();
  }
  // Journal entries since the last call.
  Journal Take() {
    Journal out;
    out.swap(journal);
    return out;
  }

  LogCapture log;
  Journal journal;
  std::unique_ptr<Player> player;
};

}  // namespace kvl::engine::test
