#pragma once
// Particles without drawing: emission, ageing and removal.  Every frame's render step
// advances the particle systems of active objects by that frame's delta time (particles
// move by their velocity and disappear when their lifetime runs out).
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace kvl::engine {

struct Particle {
  Vector3 position;  // in the system's local space
  Vector3 velocity;
  float startLifetime = 0;
  float remainingLifetime = 0;
  float startSize = 0;
  float rotation = 0;  // degrees
  Color startColor;
};

// Settings of one Emit call; every value left unset takes the system's main settings.
struct EmitParams {
  std::optional<Vector3> position;
  std::optional<Vector3> velocity;
  std::optional<float> startLifetime;
  std::optional<float> startSize;
  std::optional<float> rotation;
  std::optional<Color> startColor;
};

class ParticleSystem : public Component {
 public:
  struct MainModule {
    float startLifetime = 5;
    float startSize = 1;
    float startSpeed = 0;  // along the local forward axis
    float startRotation = 0;
    Color startColor = Color::white();
    int maxParticles = 1000;
  };

  // The emission switch, a handle onto its system (as scripts hold it).  Emit() works
  // either way; the switch is for the code that emits over time.  A handle whose system is
  // gone or destroyed reads false and ignores writes.
  class EmissionModule {
   public:
    EmissionModule() = default;
    explicit EmissionModule(std::weak_ptr<ParticleSystem> system) : system_(std::move(system)) {}
    bool enabled() const;
    void set_enabled(bool value);
    std::shared_ptr<ParticleSystem> system() const { return system_.lock(); }

   private:
    std::weak_ptr<ParticleSystem> system_;
  };

  const char* TypeName() const override { return "ParticleSystem"; }

  MainModule main;
  EmissionModule emission();

  // Emits `count` particles (nothing beyond maxParticles).  Throws std::invalid_argument
  // for a negative count.
  void Emit(int count);
  void Emit(const EmitParams& params, int count);
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Ages and moves the particles by `deltaTime` seconds; removes those that expired.
  void Simulate(float deltaTime);
  void Clear() { particles_.clear(); }

 private:
  std::vector<Particle> particles_;
  bool emissionEnabled_ = true;
};

}  // namespace kvl::engine
