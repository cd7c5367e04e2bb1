#pragma once

#include <glm/glm.hpp>
#include <string_view>

namespace Engine {
class Scene;
}

namespace FlipBook {

class Book;

// The 3D book and its room, made in code: a table in a room with a floor and a papered wall, the book lying on the
// table (boards, spine, page stacks, the turning page, the page colliders, two soft shadows and the sparkle of the
// turning corner), and the camera rig that looks at it. Pictures are the SVG sources under assets/book3d/.
//
// World units: the book's own units times BOOK_SCALE, so the open spread is 61 wide and 43 deep, centred under
// the top view. The field of view frames the open book with room for the HUD from 4:3 to 20:9 in both views.
class BookTemplate {
public:
    static constexpr float BOOK_SCALE = 9.0f;
    static constexpr glm::vec3 BOOK_POSITION{0.0f, 0.0f, -2.9f};
    // Vertical, in degrees.
    static constexpr float FIELD_OF_VIEW = 50.0f;
    static constexpr float NEAR_CLIP = 1.0f;
    static constexpr float FAR_CLIP = 1000.0f;
    // The top of the table lies just under the book's shadow, which lies just under the book.
    static constexpr float TABLE_TOP = -0.25f;
    static constexpr float FLOOR = -75.0f;
    static constexpr float WALL = 170.0f;
    // Where the book is first seen: closed on its front cover, so that the first page opens it.
    static constexpr float START_PROGRESS = 1.0f;
    static constexpr std::string_view OBJECT_NAME = "FlipBook";

    BookTemplate() = delete;

    // A new book with its room and camera, at the root of the scene. Destroying its object takes all of it.
    static Book& Instantiate(Engine::Scene& scene);
};

} // namespace FlipBook
