#pragma once

#include <any>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/SceneAsset.h"
#include "engine/core/Template.h"

namespace lw {

class ContentArchive;

// Everything in the content archive: settings.json (the build list, layers, service
// settings), scenes/<path>.json for each build-list entry, templates/**/<Name>.json as the
// archive's index lists them. All of it is read and checked when the game starts, so a
// content mistake stops the game at once with a message naming file, object and field,
// instead of showing up in the middle of a level.
class ContentLibrary {
public:
    ContentLibrary();

    // Reads and compiles the content of an archive. Throws ContentError.
    void load(std::shared_ptr<const ContentArchive> archive);
    // The same for a content folder on the disk.
    void load(const std::filesystem::path& root);
    // The build list of an archive's settings.json, checked as load() checks it, with
    // nothing else read: for a caller that must know the scenes before the services a full
    // load needs are up. Throws ContentError.
    static std::vector<std::string> readBuildList(std::shared_ptr<const ContentArchive> archive);

    // Building content in code (tests): the same checks as files.
    void setSettings(const nlohmann::json& settings, const std::string& file = "settings.json");
    void addTemplateJson(const std::string& name, const nlohmann::json& node,
                         const std::string& file = "");
    void addSceneJson(const std::string& path, const nlohmann::json& scene, const std::string& file = "");
    // Compiles whatever was added and not compiled yet. Throws ContentError.
    void compileAll();

    const Template* findTemplate(const std::string& name) const;
    // A template's JSON, for putting its tree into a scene or another template; null if none.
    const nlohmann::json* templateJson(const std::string& name) const;
    // Why a template of that name is not found, for the message.
    std::string noTemplate(const std::string& name) const;
    // The template a reference names, while compiling. `compiled` asks for its blueprint
    // to be ready (a template instanced inside another); a cycle is an error.
    const Template* requireTemplate(const std::string& name, const std::string& file,
                                    const std::string& objectPath, const std::string& field,
                                    bool compiled = false);

    // By build-list path ("Scenes/Level01") or name ("Level01").
    const SceneAsset* findScene(const std::string& nameOrPath) const;
    const SceneAsset* sceneAt(int buildIndex) const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }

    const nlohmann::json& settings() const { return settings_; }
    // A settings value by "a.b.c", or `fallback` when absent.
    nlohmann::json setting(const std::string& dottedPath, const nlohmann::json& fallback) const;
    // Layer number by name (settings "layers"), or -1.
    int layerIndex(const std::string& name) const;
    // Where the files come from; null for content built in code.
    const ContentArchive* archive() const { return archive_.get(); }
    // The archive the files content names come from (fonts, graphs, bindings), for content
    // built in code; load() sets its own.
    void setArchive(std::shared_ptr<const ContentArchive> archive) { archive_ = std::move(archive); }

    // The JSON of `<folder>/<name>.json`, a file a content field names by `name` (an animator
    // graph, a clip library). `what` says what it is in messages; errors name the referring
    // file, object and field, or the file itself when it is not valid JSON. Throws ContentError.
    nlohmann::json readNamedJson(const std::string& folder, const std::string& name, const std::string& what,
                                 const std::string& referringFile, const std::string& referringObject,
                                 const std::string& referringField) const;

    // Assets made by services (meshes, sprites, clips), by type and name.
    template <class T>
    void addAsset(const std::string& name, std::shared_ptr<T> asset) {
        assets_[typeid(T)][name] = std::move(asset);
    }
    template <class T>
    T* asset(const std::string& name) const {
        auto t = assets_.find(typeid(T));
        if (t == assets_.end()) return nullptr;
        auto a = t->second.find(name);
        if (a == t->second.end()) return nullptr;
        return std::any_cast<std::shared_ptr<T>>(a->second).get();
    }

private:
    struct PendingTemplate {
        nlohmann::json node;
        std::string file;
        bool compiling = false;
    };
    void compileTemplate(const std::string& name);
    // A JSON file of the archive, by name. Throws ContentError naming it.
    nlohmann::json readJson(const std::string& name) const;

    std::shared_ptr<const ContentArchive> archive_;
    nlohmann::json settings_ = nlohmann::json::object();
    std::vector<std::string> layers_;
    std::map<std::string, std::unique_ptr<Template>> templates_;
    std::map<std::string, PendingTemplate> pendingTemplates_;
    std::map<std::string, nlohmann::json> templateJson_;
    std::vector<std::unique_ptr<SceneAsset>> scenes_;
    std::map<std::string, nlohmann::json> pendingScenes_;  // by path
    std::map<std::type_index, std::map<std::string, std::any>> assets_;
};

}  // namespace lw
