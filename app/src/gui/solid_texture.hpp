// The solid images of the panes as OpenGL textures: each pane's texture is created once under
// its pane index and its image replaced in place every frame it has faces; the image shape the
// painter reserved for it is pointed at that texture before the replay.
#pragma once

#include "app/app.hpp"
#include "base/paint.hpp"

#include <cstddef>

namespace tavik {

// A new texture, left bound to GL_TEXTURE_2D: linear filtering both ways, clamped to the edge,
// no mipmaps.
unsigned create_texture();

// Uploads the images of the first `n_panes` panes and sets their image shapes' textures.
void upload_solid_images(Workspace& ws, std::size_t n_panes, paint::Painter& painter);

}  // namespace tavik
