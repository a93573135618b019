/*
 * Keeps one shared Model per name and reads its file when the name is first asked for. Find
 * answers from the map or calls Load, which passes the file's text to Model::Parse. Failures are
 * not kept, so a file that was missing or bad is read again at the next request.
 */
#include "engine/render/ModelLibrary.h"

#include <fstream>
#include <sstream>

namespace eng {

ModelLibrary& ModelLibrary::Global() {
    static ModelLibrary library;
    return library;
}

void ModelLibrary::SetFolder(const std::filesystem::path& folder) {
    // Setting the same folder again keeps the models. A different one must clear them, since the
    // keys are bare names and may mean other files there.
    if (folder == folder_) return;
    folder_ = folder;
    models_.clear();
}

std::shared_ptr<Model> ModelLibrary::Load(const std::string& name, const std::filesystem::path& file,
                                          std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "no model named \"" + name + "\": cannot read " + file.string();
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Model::Parse(name, text.str(), file.string(), error);
}

std::shared_ptr<Model> ModelLibrary::Find(const std::string& name, std::string& error) {
    auto found = models_.find(name);
    if (found != models_.end()) return found->second;
    std::shared_ptr<Model> model;
    if (folder_.empty()) {
        model = std::make_shared<Model>();
        model->name = name;
    } else {
        // A name is a file's stem, never a path out of the folder.
        if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
            error = "no model named \"" + name + "\": a model's name has no folders in it";
            return nullptr;
        }
        model = Load(name, folder_ / (name + ".json"), error);
        if (!model) return nullptr;
    }
    models_[name] = model;
    return model;
}

}  // namespace eng
