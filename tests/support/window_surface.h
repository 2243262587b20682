// SPDX-License-Identifier: GPL-2.0-or-later
// What a window shows, read back from its own surface, as the tests and tools see it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The window's pixels as 0xAARRGGBB, row by row; `width` and `height` get its size.
inline std::vector<std::uint32_t> window_pixels(SDL_Window* window, int& width, int& height) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  width = surface->w;
  height = surface->h;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
  SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch,
                    SDL_PIXELFORMAT_ARGB8888, out.data(),
                    width * static_cast<int>(sizeof(std::uint32_t)));
  for (std::uint32_t& p : out) p |= 0xFF000000u;  // a window's pixels carry no alpha
  return out;
}
