#pragma once
// The touch state that scripts share: scripts write it and read it; no host code does.
namespace kvl {

class MouseState {
 public:
  MouseState() {}

  static inline bool down = false;
  static inline float x = 0;
  static inline float y = 0;
  // Stored as written; read through deltaX()/deltaY().
  static inline float _deltaX = 0;
  static inline float _deltaY = 0;

  static int touchCount() { return down ? 1 : 0; }
  // The stored delta while a touch is down, else 0.
  static float deltaX() { return down ? _deltaX : 0; }
  static void set_deltaX(float v) { _deltaX = v; }
  static float deltaY() { return down ? _deltaY : 0; }
  static void set_deltaY(float v) { _deltaY = v; }
};

}  // namespace kvl
