/*
 * Fills a solid square for each picture and saves it as a numbered PNG, stopping with false at the
 * first failure and leaving the files already written in place.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "bench/platform/render/BenchScene.h"

namespace bench_render {

bool WritePictures(const std::string& folder) {
  for (int p = 0; p < kPictures; ++p) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kPictureSize, kPictureSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    SDL_FillRect(s, nullptr, PictureColor(p));
    const std::string file = folder + "/" + std::to_string(p) + ".png";
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) return false;
  }
  return true;
}

}  // namespace bench_render
