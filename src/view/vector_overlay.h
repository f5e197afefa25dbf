#pragma once

namespace sidereon {

struct Model;

// Blue velocity and red acceleration lines from every active body, each with a value label at
// its tip and a mass label at the disc's lower-right corner. They draw over what is there;
// callers that want a clean picture clear first.
void DrawVelocityVectors(Model& model);
void DrawAccelerationVectors(Model& model);

// The tool-bar buttons "Vek. rychlosti" and "Vek. Zrychlení": flip the flag and redraw.
void SpeedButton7Click(Model& model);
void SpeedButton8Click(Model& model);

}  // namespace sidereon
