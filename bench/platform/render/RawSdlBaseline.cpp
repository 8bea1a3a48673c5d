// The baseline: the same sprites and labels drawn by a bare SDL loop with cached textures.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/platform/render/BenchScene.h"
#include "platform/ui/Fonts.h"

using namespace bench_render;

// Turns the shared placements into ready textures and rectangles first, so the timed loop holds
// only SDL calls.
static void BM_RawSDLSprites(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // The software renderer draws straight into this surface, so the surface has to outlive it; the
  // end of the function frees them in that order.
  SDL_Surface* frame =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(frame);
  SDL_Texture* pictures[kPictures];
  for (int p = 0; p < kPictures; ++p) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, kPictureSize, kPictureSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, PictureColor(p));
    pictures[p] = SDL_CreateTextureFromSurface(sdl, s);
    SDL_SetTextureBlendMode(pictures[p], SDL_BLENDMODE_BLEND);
    // The texture has its own copy of the pixels, so the surface can go at once.
    SDL_FreeSurface(s);
  }
  struct Draw {
    SDL_Texture* texture;
    SDL_FRect dst;
    double angle;
    SDL_RendererFlip flip;
  };
  std::vector<Draw> draws;
  auto placements = Sprites();
  // Grouped by picture, as our renderer batches them.
  std::stable_sort(
      placements.begin(), placements.end(),
      [](const SpritePlacement& a, const SpritePlacement& b) { return a.picture < b.picture; });
  const float size = static_cast<float>(kPictureSize);
  for (const SpritePlacement& s : placements) {
    // World units to pixels, with y turned over because SDL counts it downwards: x 2, y 1 gives
    // the centre 960 + 200 = 1160, 540 - 100 = 440, and the 64-pixel picture starts at 1128, 408.
    const float cx = kWidth * 0.5f + s.x * kPixelsPerUnit,
                cy = kHeight * 0.5f - s.y * kPixelsPerUnit;
    // The angle changes sign because placements turn counter-clockwise and SDL turns clockwise.
    draws.push_back({pictures[s.picture],
                     {cx - size / 2, cy - size / 2, size, size},
                     -s.angle,
                     s.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE});
  }
  TTF_Init();
  const auto fontFile = platform::ui::Fonts::Find();
  TTF_Font* font = fontFile ? TTF_OpenFont(fontFile->string().c_str(), 32) : nullptr;
  struct Label {
    SDL_Texture* texture;
    SDL_Rect dst;
  };
  std::vector<Label> labels;
  for (const LabelPlacement& l : Labels()) {
    if (!font) break;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, l.text.c_str(), SDL_Color{255, 255, 255, 255});
    // The label is drawn at the size it was rasterised, so w and h are read before the surface is
    // freed.
    labels.push_back({SDL_CreateTextureFromSurface(sdl, s),
                      {static_cast<int>(l.x), static_cast<int>(l.y), s->w, s->h}});
    SDL_FreeSurface(s);
  }
  // After this the loop below runs no iterations, but the clean-up still happens.
  if (!font) state.SkipWithError("no UI font found");
  for (auto _ : state) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (const Draw& d : draws) {
      SDL_SetTextureColorMod(d.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(d.texture, 255);
      const SDL_FPoint centre{size / 2, size / 2};
      SDL_RenderCopyExF(sdl, d.texture, nullptr, &d.dst, d.angle, &centre, d.flip);
    }
    for (const Label& l : labels) SDL_RenderCopy(sdl, l.texture, nullptr, &l.dst);
    // SDL may queue the copies; the flush makes it carry them out inside the timed iteration.
    SDL_RenderFlush(sdl);
    benchmark::DoNotOptimize(static_cast<Uint32*>(frame->pixels)[0]);
  }
  for (const Label& l : labels) SDL_DestroyTexture(l.texture);
  if (font) TTF_CloseFont(font);
  for (SDL_Texture* t : pictures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(frame);
}
BENCHMARK(BM_RawSDLSprites)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Supplies main for the program, which runs the benchmarks registered in all files linked with
// this one.
BENCHMARK_MAIN();
