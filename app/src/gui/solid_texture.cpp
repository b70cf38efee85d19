/*
 * Turns the image of each pane's scene into an OpenGL texture and writes its id into the image
 * shape the pane holds in the painter's list. Textures persist in ws.solid_textures under the pane
 * index, so a frame uploads only new images and those of panes without a texture. Scenes and
 * shapes must be filled in beforehand, as both are read here.
 */
#include "gui/solid_texture.hpp"

#include <GL/gl.h>

#include <variant>

namespace tavik {

unsigned create_texture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

void upload_solid_images(Workspace& ws, std::size_t n_panes, paint::Painter& painter) {
    GLint bound = 0, alignment = 4;
    bool touched = false;
    for (std::size_t j = 0; j < n_panes && j < ws.viewport_scratch.scenes.size(); ++j) {
        const PaneScene& scene = ws.viewport_scratch.scenes[j];
        const SolidImage& img = scene.solid_image;
        // The byte count must match before GL reads the buffer: 10 by 5 pixels need exactly 200
        // bytes.
        if (img.width == 0 || img.rgba.size() != std::size_t(img.width) * img.height * 4) continue;
        const auto known = ws.solid_textures.find(std::uint32_t(j));
        if (!scene.solid_image_new && known != ws.solid_textures.end()) {  // unchanged: point the shape at it
            if (scene.solid_slot < painter.prims.size())
                if (auto* shape = std::get_if<paint::Image>(&painter.prims[scene.solid_slot]))
                    shape->texture = known->second;
            continue;
        }
        // The binding and alignment are saved once, before the first upload, and put back after
        // the loop; a frame without uploads changes no GL state.
        if (!touched) {
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
            // Rows are packed without padding. At an alignment of 8, a row 3 pixels wide (12
            // bytes) would be read as 16.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            touched = true;
        }
        auto [it, added] = ws.solid_textures.try_emplace(std::uint32_t(j), 0);
        if (added) it->second = create_texture();
        glBindTexture(GL_TEXTURE_2D, GLuint(it->second));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(img.width), GLsizei(img.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img.rgba.data());
        if (scene.solid_slot < painter.prims.size())
            if (auto* shape = std::get_if<paint::Image>(&painter.prims[scene.solid_slot])) shape->texture = it->second;
    }
    if (touched) {
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
}

}  // namespace tavik
