// Embedded picture bytes for generated forms.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace vesk {

// Exactly `bytes` bytes of a bitmap as a picture property stores it: the graphic's class name
// (when withClassName), the size of the image, then a BMP file whose pixels are a noisy
// gradient, so that the data neither repeats nor looks uniformly random.
std::string MakeBitmapData(std::mt19937_64& rng, std::size_t bytes, bool withClassName);

} // namespace vesk
