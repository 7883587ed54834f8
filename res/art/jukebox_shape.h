// The program icon as shapes on a 32-unit square, so that it can be drawn at any size:
// the same jukebox that the 32-pixel icon shows pixel for pixel.
#pragma once

#include <optional>
#include <string>

#include "picture_writers.h"

namespace art {

// The colour at a point (units, 0..32 each way), or nothing where the icon is clear.
std::optional<Rgb> JukeboxAt(double u, double v);
// Drawn at side x side pixels, each pixel the mean of samples within it; alpha is the
// share of its samples that the jukebox covers.
RgbaPicture JukeboxPicture(int side);
// The same shapes as a scalable picture.
std::string JukeboxSvg();

}
