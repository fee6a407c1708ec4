#include "engine/core/ContentLibrary.h"

#include <sstream>

#include "engine/core/ContentError.h"
#include "engine/core/FileReader.h"
#include "engine/core/JsonReader.h"

namespace fs = std::filesystem;

namespace lw {

namespace {

const std::vector<std::string> kDefaultLayers = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};

nlohmann::json readJsonFile(const fs::path& path, const std::string& shown) {
    FileReader::Result file = FileReader::read(path.string(), FileReader::kContentLimit);
    if (!file.ok()) throw ContentError(shown, "", "", file.reason);
    try {
        return JsonReader::parse(file.text);
    } catch (const JsonReader::Error& e) {
        throw ContentError(shown, "", "", std::string("not valid JSON: ") + e.what());
    }
}

std::string lastSegment(const std::string& path) {
    auto p = path.find_last_of('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

ContentLibrary::ContentLibrary() : layers_(kDefaultLayers) {}

bool ContentLibrary::safeRelativePath(const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string::npos ||
        relative.find('\0') != std::string::npos)
        return false;
    std::stringstream ss(relative);
    std::string seg;
    while (std::getline(ss, seg, '/'))
        if (seg.empty() || seg == "." || seg == "..") return false;
    return true;
}

fs::path ContentLibrary::resolveFile(const std::string& relative, const std::string& referringFile) const {
    if (!safeRelativePath(relative))
        throw ContentError(referringFile, "", "", "path '" + relative + "' leaves the content folder");
    fs::path p = root_ / relative;
    std::error_code ec;
    fs::path canonRoot = fs::weakly_canonical(root_, ec);
    fs::path canon = fs::weakly_canonical(p, ec);
    auto rootStr = canonRoot.string();
    if (!ec && canon.string().compare(0, rootStr.size(), rootStr) != 0)
        throw ContentError(referringFile, "", "", "path '" + relative + "' leaves the content folder");
    return p;
}

nlohmann::json ContentLibrary::readNamedJson(const std::string& folder, const std::string& name,
                                             const std::string& what, const std::string& referringFile,
                                             const std::string& referringObject,
                                             const std::string& referringField) const {
    const std::string rel = folder + "/" + name + ".json";
    if (root_.empty())
        throw ContentError(referringFile, referringObject, referringField,
                           "no content folder to read '" + rel + "' from; write the " + what + " in place");
    fs::path path;
    try {
        path = resolveFile(rel, referringFile);
    } catch (const ContentError&) {
        throw ContentError(referringFile, referringObject, referringField,
                           what + " name '" + name + "' leaves the content folder");
    }
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw ContentError(referringFile, referringObject, referringField, "no " + what + " '" + rel + "'");
    return readJsonFile(path, rel);
}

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
    if (settings.contains("buildList")) {
        const auto& b = settings["buildList"];
        if (!b.is_array()) throw ContentError(file, "", "buildList", "expected a list of scene paths");
        for (auto& e : b)
            if (!e.is_string() || !safeRelativePath(e.get<std::string>() + ".json"))
                throw ContentError(file, "", "buildList", "not a scene path inside the content folder: " + e.dump());
    }
}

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

int ContentLibrary::layerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (!name.empty() && layers_[i] == name) return static_cast<int>(i);
    return -1;
}

void ContentLibrary::load(const fs::path& root) {
    root_ = root;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) throw ContentError(root.string(), "", "", "content folder not found");
    fs::path settingsPath = root / "settings.json";
    setSettings(readJsonFile(settingsPath, "settings.json"), "settings.json");

    fs::path tdir = root / "templates";
    if (fs::is_directory(tdir, ec)) {
        std::vector<fs::path> files;
        fs::recursive_directory_iterator it(tdir, ec), end;
        for (; !ec && it != end; it.increment(ec))
            if (std::error_code typeEc; it->path().extension() == ".json" && !it->is_directory(typeEc))
                files.push_back(it->path());
        if (ec) throw ContentError("templates", "", "", "the folder cannot be read: " + ec.message());
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            std::string shown = f.lexically_relative(root).generic_string();
            std::string name = f.stem().string();
            if (pendingTemplates_.count(name) || templates_.count(name))
                throw ContentError(shown, "", "", "a second template named '" + name + "'");
            addTemplateJson(name, readJsonFile(f, shown), shown);
        }
    }
    if (settings_.contains("buildList")) {
        for (auto& e : settings_["buildList"]) {
            std::string path = e.get<std::string>();
            std::string rel = "scenes/" + path + ".json";
            fs::path file = resolveFile(rel, "settings.json");
            if (!fs::exists(file, ec))
                throw ContentError("settings.json", "", "buildList", "scene file '" + rel + "' not found");
            addSceneJson(path, readJsonFile(file, rel), rel);
        }
    }
    compileAll();
}

std::vector<std::string> ContentLibrary::readBuildList(const fs::path& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) throw ContentError(root.string(), "", "", "content folder not found");
    ContentLibrary settingsOnly;
    settingsOnly.setSettings(readJsonFile(root / "settings.json", "settings.json"), "settings.json");
    std::vector<std::string> paths;
    for (auto& e : settingsOnly.setting("buildList", nlohmann::json::array())) paths.push_back(e.get<std::string>());
    return paths;
}

void ContentLibrary::addTemplateJson(const std::string& name, const nlohmann::json& node, const std::string& file) {
    std::string shown = file.empty() ? "templates/" + name + ".json" : file;
    if (!node.is_object()) throw ContentError(shown, "", "", "a template is one object node");
    templates_[name] = std::make_unique<Template>(name);
    pendingTemplates_[name] = {node, shown, false};
    templateJson_[name] = node;
}

void ContentLibrary::addSceneJson(const std::string& path, const nlohmann::json& scene, const std::string& file) {
    std::string shown = file.empty() ? "scenes/" + path + ".json" : file;
    if (findScene(path)) throw ContentError(shown, "", "", "scene '" + path + "' is listed twice");
    auto s = std::make_unique<SceneAsset>();
    s->path = path;
    s->name = lastSegment(path);
    s->buildIndex = static_cast<int>(scenes_.size());
    s->file = shown;
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
        throw ContentError(shown, "", "objects", "a scene is an object with a list \"objects\"");
    pendingScenes_[path] = scene;
    scenes_.push_back(std::move(s));
}

void ContentLibrary::compileTemplate(const std::string& name) {
    auto it = pendingTemplates_.find(name);
    if (it == pendingTemplates_.end()) return;
    if (it->second.compiling) return;  // a template that contains itself is caught by the node
    it->second.compiling = true;
    nlohmann::json roots = nlohmann::json::array({it->second.node});
    std::string file = it->second.file;
    auto bp = Blueprint::compile(roots, *this, file, true);
    templates_[name]->setBlueprint(std::move(bp));
    pendingTemplates_.erase(name);
}

const Template* ContentLibrary::requireTemplate(const std::string& name, const std::string& file,
                                                const std::string& objectPath, const std::string& field,
                                                bool compiled) {
    auto it = templates_.find(name);
    if (it == templates_.end()) throw ContentError(file, objectPath, field, "no template named '" + name + "'");
    if (compiled && !it->second->compiled()) {
        auto p = pendingTemplates_.find(name);
        if (p != pendingTemplates_.end() && p->second.compiling)
            throw ContentError(file, objectPath, field, "template '" + name + "' contains itself");
        compileTemplate(name);
    }
    return it->second.get();
}

void ContentLibrary::compileAll() {
    while (!pendingTemplates_.empty()) compileTemplate(pendingTemplates_.begin()->first);
    for (auto& s : scenes_) {
        auto it = pendingScenes_.find(s->path);
        if (it == pendingScenes_.end()) continue;
        s->blueprint = Blueprint::compile(it->second["objects"], *this, s->file, false);
        pendingScenes_.erase(it);
    }
}

const nlohmann::json* ContentLibrary::templateJson(const std::string& name) const {
    auto it = templateJson_.find(name);
    return it == templateJson_.end() ? nullptr : &it->second;
}

const Template* ContentLibrary::findTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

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
