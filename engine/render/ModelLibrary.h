#pragma once
// The game's models by name, read from a folder of NAME.json files (Model.h) on
// first use and kept, so that every renderer naming a model shares one copy and a
// front end builds its mesh once.
//
// Programs set the folder before they load a scene; a bad or missing file is then
// an error of the scene field that names it. Without a folder (worlds built for
// tests of the game's logic, which draw nothing) a name stands for a model with no
// parts, and the model tests check that every name in the assets has its file.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/render/Model.h"

namespace eng {

class ModelLibrary {
public:
    static ModelLibrary& Global();

    // Forgets the models read from another folder; an empty path sets none.
    void SetFolder(const std::filesystem::path& folder);
    const std::filesystem::path& folder() const { return folder_; }

    // The model of that name, read now if it was not yet; nullptr with `error`
    // (the file, the part, the field) when the file is missing or bad.
    std::shared_ptr<Model> Find(const std::string& name, std::string& error);
    // Reads one file, outside any library.
    static std::shared_ptr<Model> Load(const std::string& name, const std::filesystem::path& file, std::string& error);

private:
    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<Model>> models_;
};

}  // namespace eng
