#pragma once

#include "engine/core/Handle.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Object;

// A loaded scene: a name and the root objects it owns.
class Scene final : public Trackable {
public:
    explicit Scene(std::string name);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene() override;

    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Object>>& RootObjects() const { return roots_; }
    // The first object of that name, searched depth first, inactive ones included.
    [[nodiscard]] Object* Find(std::string_view name) const;

    // Destroys every object at once, each disabled first; used when the scene unloads.
    void DestroyAllNow();

private:
    friend class Object;
    std::string name_;
    std::vector<std::unique_ptr<Object>> roots_;
};

} // namespace Engine
