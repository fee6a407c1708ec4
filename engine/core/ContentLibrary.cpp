/*
 * Content comes in by two stages: JSON is checked for shape and parked in pending maps, then
 * compileAll turns it into blueprints. Since every template of a load is registered before the
 * first one compiles, files may refer to each other in whatever order the archive lists them.
 * Compiling can re-enter the library through requireTemplate, which compiles a nested template on
 * demand and uses the pending entry's flag to detect a cycle. Settings must be in place before
 * scenes are read, because the build list names the scenes and fixes their indices.
 */
#include "engine/core/ContentLibrary.h"

#include <sstream>

#include "engine/core/ContentArchive.h"
#include "engine/core/ContentError.h"
#include "engine/core/FileReader.h"
#include "engine/core/FolderArchive.h"
#include "engine/core/JsonReader.h"

namespace fs = std::filesystem;

namespace lw {

namespace {

// A layer's number is its position here, so "Water" is 4 and the entry before it must keep its
// place. These names hold until settings bring their own "layers".
const std::vector<std::string> kDefaultLayers = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};

// Rethrows the parser's error as a ContentError, so that callers deal with one error type and the
// message names the file.
nlohmann::json parseJson(const std::string& text, const std::string& shown) {
    try {
        return JsonReader::parse(text);
    } catch (const JsonReader::Error& e) {
        throw ContentError(shown, "", "", std::string("not valid JSON: ") + e.what());
    }
}

// "Scenes/Level01" gives "Level01"; a path without a slash comes back whole.
std::string lastSegment(const std::string& path) {
    auto p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

// The size test has to come first: for a shorter s the unsigned subtraction would wrap to a huge
// offset.
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

ContentLibrary::ContentLibrary() : layers_(kDefaultLayers) {}

// Needs archive_ to be set: load and readBuildList both assign it before they call this.
nlohmann::json ContentLibrary::readJson(const std::string& name) const {
    ContentArchive::Result file = archive_->read(name, FileReader::kContentLimit);
    if (!file.ok()) throw ContentError(name, "", "", file.reason);
    return parseJson(file.text, name);
}

// Blame depends on the failure: a missing or outside name is the mistake of the field that refers
// to it, while a failed read or bad JSON is reported against the file itself.
nlohmann::json ContentLibrary::readNamedJson(const std::string& folder, const std::string& name,
                                             const std::string& what, const std::string& referringFile,
                                             const std::string& referringObject,
                                             const std::string& referringField) const {
    const std::string rel = folder + "/" + name + ".json";
    // Content built in code may have no archive at all, hence the advice to write the value in
    // place.
    if (!archive_)
        throw ContentError(referringFile, referringObject, referringField,
                           "no content folder to read '" + rel + "' from; write the " + what + " in place");
    ContentArchive::Result file = archive_->read(rel, FileReader::kContentLimit);
    switch (file.status) {
        case ContentArchive::Result::Status::Ok:
            return parseJson(file.text, rel);
        case ContentArchive::Result::Status::Missing:
            throw ContentError(referringFile, referringObject, referringField, "no " + what + " '" + rel + "'");
        case ContentArchive::Result::Status::Outside:
            throw ContentError(referringFile, referringObject, referringField,
                               what + " name '" + name + "' leaves the content folder");
        case ContentArchive::Result::Status::Failed:
            break;
    }
    throw ContentError(rel, "", "", file.reason);
}

// Replaces the settings whole rather than merging them. Without a "layers" key the layer names
// stay as they were.
void ContentLibrary::setSettings(const nlohmann::json& settings, const std::string& file) {
    if (!settings.is_object()) throw ContentError(file, "", "", "expected a JSON object");
    settings_ = settings;
    if (settings.contains("layers")) {
        const auto& l = settings["layers"];
        if (!l.is_array() || l.size() > 32) throw ContentError(file, "", "layers", "expected a list of at most 32 names");
        layers_.clear();
        for (auto& n : l) {
            if (!n.is_string()) throw ContentError(file, "", "layers", "expected layer names, got " + n.dump());
            layers_.push_back(n.get<std::string>());
        }
    }
    // Checking each entry here lets load and readBuildList call get<std::string>() on the list
    // without testing types again.
    if (settings.contains("buildList")) {
        const auto& b = settings["buildList"];
        if (!b.is_array()) throw ContentError(file, "", "buildList", "expected a list of scene paths");
        for (auto& e : b)
            if (!e.is_string() || !ContentArchive::safeName(e.get<std::string>() + ".json"))
                throw ContentError(file, "", "buildList", "not a scene path inside the content folder: " + e.dump());
    }
}

// Walks one object deeper per segment. The contains test must precede the lookup, since operator[]
// on a const json may not be given an absent key. A key present with the value null returns null,
// not the fallback, and an empty path returns all settings.
nlohmann::json ContentLibrary::setting(const std::string& dottedPath, const nlohmann::json& fallback) const {
    const nlohmann::json* cur = &settings_;
    std::stringstream ss(dottedPath);
    std::string seg;
    while (std::getline(ss, seg, '.')) {
        if (!cur->is_object() || !cur->contains(seg)) return fallback;
        cur = &(*cur)[seg];
    }
    return *cur;
}

// An empty name matches no layer, so unnamed slots can't be looked up. If a name occurs twice, the
// lower number wins.
int ContentLibrary::layerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (!name.empty() && layers_[i] == name) return static_cast<int>(i);
    return -1;
}

void ContentLibrary::load(const fs::path& root) { load(std::make_shared<FolderArchive>(root)); }

// Nothing added earlier is cleared, so a file whose name repeats a template already added in code
// stops the load.
void ContentLibrary::load(std::shared_ptr<const ContentArchive> archive) {
    archive_ = std::move(archive);
    setSettings(readJson("settings.json"), "settings.json");

    for (const std::string& file : archive_->list("templates")) {
        std::string name = lastSegment(file);
        // Skips other file types, and also a bare ".json", which would leave an empty template
        // name.
        if (name.size() <= 5 || !endsWith(name, ".json")) continue;
        name.resize(name.size() - 5);
        // Folders don't count towards the name: templates/a/Gun.json and templates/b/Gun.json are
        // both "Gun". The test belongs here because addTemplateJson would silently replace the
        // first.
        if (pendingTemplates_.count(name) || templates_.count(name))
            throw ContentError(file, "", "", "a second template named '" + name + "'");
        addTemplateJson(name, readJson(file), file);
    }
    if (settings_.contains("buildList")) {
        for (auto& e : settings_["buildList"]) {
            std::string path = e.get<std::string>();
            std::string rel = "scenes/" + path + ".json";
            // Reads through the archive directly instead of readJson, so that a missing scene is
            // blamed on the build list in settings.json and not on the absent file.
            ContentArchive::Result file = archive_->read(rel, FileReader::kContentLimit);
            if (file.status == ContentArchive::Result::Status::Missing)
                throw ContentError("settings.json", "", "buildList", "scene file '" + rel + "' not found");
            if (file.status == ContentArchive::Result::Status::Outside)
                throw ContentError("settings.json", "", "", "path '" + rel + "' leaves the content folder");
            if (!file.ok()) throw ContentError(rel, "", "", file.reason);
            addSceneJson(path, parseJson(file.text, rel), rel);
        }
    }
    compileAll();
}

// A throwaway library runs the usual settings checks, then goes away with its archive reference.
std::vector<std::string> ContentLibrary::readBuildList(std::shared_ptr<const ContentArchive> archive) {
    ContentLibrary settingsOnly;
    settingsOnly.archive_ = std::move(archive);
    settingsOnly.setSettings(settingsOnly.readJson("settings.json"), "settings.json");
    std::vector<std::string> paths;
    // With no build list the fallback array makes the result empty. setting() returns by value, so
    // the loop walks its own copy.
    for (auto& e : settingsOnly.setting("buildList", nlohmann::json::array())) paths.push_back(e.get<std::string>());
    return paths;
}

void ContentLibrary::addTemplateJson(const std::string& name, const nlohmann::json& node, const std::string& file) {
    std::string shown = file.empty() ? "templates/" + name + ".json" : file;
    if (!node.is_object()) throw ContentError(shown, "", "", "a template is one object node");
    // The Template object exists from here on, still without a blueprint, so that references can
    // take its address before it is compiled.
    templates_[name] = std::make_unique<Template>(name);
    pendingTemplates_[name] = {node, shown, false};
    // This copy outlives the pending entry, which compileTemplate erases; templateJson() serves it
    // afterwards.
    templateJson_[name] = node;
}

void ContentLibrary::addSceneJson(const std::string& path, const nlohmann::json& scene, const std::string& file) {
    std::string shown = file.empty() ? "scenes/" + path + ".json" : file;
    if (findScene(path)) throw ContentError(shown, "", "", "scene '" + path + "' is listed twice");
    auto s = std::make_unique<SceneAsset>();
    s->path = path;
    s->name = lastSegment(path);
    // The count before the push equals the scene's position in scenes_, which sceneAt relies on.
    // Scenes must therefore only be appended.
    s->buildIndex = static_cast<int>(scenes_.size());
    s->file = shown;
    // Checked before anything is stored, so compileAll can index "objects" without a test.
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw ContentError(shown, "", "objects", "a scene is an object with a list \"objects\"");
    pendingScenes_[path] = scene;
    scenes_.push_back(std::move(s));
}

// Does nothing for a name that isn't pending, which covers templates already compiled as a side
// effect of another.
void ContentLibrary::compileTemplate(const std::string& name) {
    auto it = pendingTemplates_.find(name);
    if (it == pendingTemplates_.end()) return;
    if (it->second.compiling) return;  // a template that contains itself is caught by the node
    it->second.compiling = true;
    // Blueprint::compile takes a list of root nodes, as a scene has; a template is wrapped as a
    // list of one.
    nlohmann::json roots = nlohmann::json::array({it->second.node});
    std::string file = it->second.file;
    auto bp = Blueprint::compile(roots, *this, file, true);
    templates_[name]->setBlueprint(std::move(bp));
    // The entry goes only after the blueprint is set. `name` may be a reference to this entry's
    // own key, as compileAll passes it, so nothing may read it after the erase.
    pendingTemplates_.erase(name);
}

// Without `compiled` a reference needs only the address, so templates may refer to one another
// freely. With it, the named template is compiled first, depth first. If A instances B and B
// instances A, the second request for A finds it marked as compiling and throws instead of
// recursing forever.
const Template* ContentLibrary::requireTemplate(const std::string& name, const std::string& file,
                                                const std::string& objectPath, const std::string& field,
                                                bool compiled) {
    auto it = templates_.find(name);
    if (it == templates_.end()) throw ContentError(file, objectPath, field, noTemplate(name));
    if (compiled && !it->second->compiled()) {
        auto p = pendingTemplates_.find(name);
        if (p != pendingTemplates_.end() && p->second.compiling)
            throw ContentError(file, objectPath, field, "template '" + name + "' contains itself");
        compileTemplate(name);
    }
    return it->second.get();
}

// Takes begin() afresh on each pass, because compiling one template can remove others from the map
// and a kept iterator might be stale. Scenes follow once no template is pending.
void ContentLibrary::compileAll() {
    while (!pendingTemplates_.empty()) compileTemplate(pendingTemplates_.begin()->first);
    for (auto& s : scenes_) {
        auto it = pendingScenes_.find(s->path);
        // A scene with no pending entry was compiled by an earlier call.
        if (it == pendingScenes_.end()) continue;
        s->blueprint = Blueprint::compile(it->second["objects"], *this, s->file, false);
        pendingScenes_.erase(it);
    }
}

std::string ContentLibrary::noTemplate(const std::string& name) const {
    // A folder without an index lists no templates: say so, rather than leave the reader
    // looking at a file that is plainly there.
    const std::string unlisted = archive_ && !archive_->indexed()
                                     ? " (the content folder has no " + std::string(ContentArchive::kIndexName) +
                                           " listing its templates; scripts/content-index writes one)"
                                     : "";
    return "no template named '" + name + "'" + unlisted;
}

// The pointer stays valid while other templates are added, since std::map doesn't move its
// elements.
const nlohmann::json* ContentLibrary::templateJson(const std::string& name) const {
    auto it = templateJson_.find(name);
    return it == templateJson_.end() ? nullptr : &it->second;
}

const Template* ContentLibrary::findTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

// Paths are tried over the whole list before names, so an exact path beats an earlier scene that
// merely has that name. With "A/Level01" and "B/Level01", plain "Level01" finds whichever comes
// first in the build list.
const SceneAsset* ContentLibrary::findScene(const std::string& nameOrPath) const {
    for (auto& s : scenes_)
        if (s->path == nameOrPath) return s.get();
    for (auto& s : scenes_)
        if (s->name == nameOrPath) return s.get();
    return nullptr;
}

const SceneAsset* ContentLibrary::sceneAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return nullptr;
    return scenes_[static_cast<size_t>(buildIndex)].get();
}

}  // namespace lw
