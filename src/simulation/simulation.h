#pragma once

#include <cstddef>

#include "simulation/ball_contact.h"

// Advances the world by one frame: turns the spoke wheel, gives ball 0 the
// thrust once, runs the physics sub-steps and clears the thrust.
void updateFrame();

// Ten sub-steps, each a pair pass over touching balls, then an integration pass.
void stepPhysics();

// Worlds of at least this many balls (2,000 unless set) run their sub-steps on
// two threads, where the machine has a second processor, and end in the same
// bits as on one. Returns the count it replaces.
std::size_t setTwoThreadsFrom(std::size_t ballCount);

// Pushes ball ballIndex out of every wall it overlaps; changes only its velocity.
void resolveWallCollisions(unsigned ballIndex);
