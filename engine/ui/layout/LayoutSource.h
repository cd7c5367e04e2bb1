#pragma once

namespace Engine::UI {

// What a behaviour tells layout about the size of its object, in its parent's units. A value below 0 says
// nothing, so that another source on the object decides; of the sources that say something, the one of the
// highest priority wins, and among equals the largest value. Flexible sizes share out the room left once every
// child has its preferred size, in proportion. Layout asks for the horizontal input of every element of a tree
// (children before parents), sets the widths, then asks for the vertical input (heights may follow widths, as a
// wrapped text's does) and sets the heights.
class LayoutSource {
public:
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    [[nodiscard]] virtual float MinWidth() const { return -1; }
    [[nodiscard]] virtual float PreferredWidth() const { return -1; }
    [[nodiscard]] virtual float FlexibleWidth() const { return -1; }
    [[nodiscard]] virtual float MinHeight() const { return -1; }
    [[nodiscard]] virtual float PreferredHeight() const { return -1; }
    [[nodiscard]] virtual float FlexibleHeight() const { return -1; }
    [[nodiscard]] virtual int LayoutPriority() const { return 0; }
    // An object whose sources ignore layout is left where it is by its parent's layout group.
    [[nodiscard]] virtual bool IgnoreLayout() const { return false; }

protected:
    LayoutSource() = default;
    LayoutSource(const LayoutSource&) = default;
    LayoutSource& operator=(const LayoutSource&) = default;
    ~LayoutSource() = default;
};

// Something that sizes or places rectangles: layout groups place their children, size fitters their own object.
// Called after the input of the whole tree along that axis is known.
class LayoutController {
public:
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;

protected:
    LayoutController() = default;
    LayoutController(const LayoutController&) = default;
    LayoutController& operator=(const LayoutController&) = default;
    ~LayoutController() = default;
};

} // namespace Engine::UI
