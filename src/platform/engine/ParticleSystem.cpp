/*
 * Emits particles as copies of one prepared particle and ages them in Simulate. The emission
 * handle reaches its system through a weak pointer, so holding it does not keep the system in
 * memory.
 */
#include "platform/engine/ParticleSystem.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kvl::engine {

bool ParticleSystem::EmissionModule::enabled() const {
  auto s = system_.lock();
  // The lock can succeed on a destroyed system that something still references, hence the extra
  // IsAlive test.
  return IsAlive(s) && s->emissionEnabled_;
}

void ParticleSystem::EmissionModule::set_enabled(bool value) {
  if (auto s = system_.lock(); IsAlive(s)) s->emissionEnabled_ = value;
}

ParticleSystem::EmissionModule ParticleSystem::emission() {
  return EmissionModule(std::static_pointer_cast<ParticleSystem>(shared_from_this()));
}

void ParticleSystem::Emit(int count) { Emit(EmitParams{}, count); }

void ParticleSystem::Emit(const EmitParams& params, int count) {
  if (count < 0) throw std::invalid_argument("cannot emit " + std::to_string(count) + " particles");
  // maxParticles may have been lowered below the current count; clamping to 0 keeps a negative
  // number out of the size_t cast below. With 990 of 1000 in use, Emit(25) adds 10.
  const int room = std::max(0, main.maxParticles - particleCount());
  const float lifetime = params.startLifetime.value_or(main.startLifetime);
  Particle p;
  p.position = params.position.value_or(Vector3::zero());
  p.velocity = params.velocity.value_or(Vector3::forward() * main.startSpeed);
  p.startLifetime = lifetime;
  p.remainingLifetime = lifetime;
  p.startSize = params.startSize.value_or(main.startSize);
  p.rotation = params.rotation.value_or(main.startRotation);
  p.startColor = params.startColor.value_or(main.startColor);
  particles_.insert(particles_.end(), static_cast<std::size_t>(std::min(count, room)), p);
}

void ParticleSystem::Simulate(float deltaTime) {
  for (Particle& p : particles_) {
    p.remainingLifetime -= deltaTime;
    p.position += p.velocity * deltaTime;
  }
  // Removal waits until the loop is over, as erasing would disturb the iteration. A particle that
  // lands exactly on 0 goes too.
  std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
}

}  // namespace kvl::engine
