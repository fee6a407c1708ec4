/*
 * Serves content files by name from a folder on disk and lists them from an index loaded once in
 * the constructor. A read passes the name check, then FileReader, then a check that links did not
 * lead elsewhere, and the text is handed over only after all three.
 */
#include "engine/core/FolderArchive.h"

#include <system_error>

#include "engine/core/ContentError.h"
#include "engine/core/FileReader.h"

namespace fs = std::filesystem;

namespace lw {

FolderArchive::FolderArchive(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    if (!fs::is_directory(root_, ec))
        throw ContentError(root_.string(), "", "", "content folder not found");
    fs::path canon = fs::weakly_canonical(fs::absolute(root_, ec), ec);
    canonicalRoot_ = (ec ? root_ : canon).string();
    // The trailing slash makes the prefix test in inside() stop at a folder boundary: without it,
    // /data/content would also match /data/content2/a.json.
    if (canonicalRoot_.empty() || canonicalRoot_.back() != '/') canonicalRoot_ += '/';

    // This goes through read(), which needs root_ and canonicalRoot_, so both must be set first.
    Result index = read(kIndexName, FileReader::kContentLimit);
    if (index.status == Result::Status::Missing) return;  // a folder that lists nothing
    if (!index.ok()) throw ContentError(kIndexName, "", "", index.reason);
    index_ = parseIndex(index.text);
    indexed_ = true;
}

bool FolderArchive::inside(const fs::path& path) const {
    std::error_code ec;
    fs::path canon = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return true;  // what cannot be resolved was not read either
    return canon.string().compare(0, canonicalRoot_.size(), canonicalRoot_) == 0;
}

ContentArchive::Result FolderArchive::read(const std::string& name, size_t limit) const {
    Result r;
    if (!safeName(name)) {
        r.status = Result::Status::Outside;
        r.reason = "leaves the content folder";
        return r;
    }
    const fs::path path = root_ / name;
    FileReader::Result file = FileReader::read(path.string(), limit);
    if (!file.ok()) {
        // Only absence keeps its own status, which the constructor relies on to accept a folder
        // without an index; other failures become Failed.
        r.status = file.status == FileReader::Status::Missing ? Result::Status::Missing
                                                              : Result::Status::Failed;
        r.reason = std::move(file.reason);
        return r;
    }
    // Only a link can still lead out once the name is known to stay inside.
    if (!inside(path)) {
        r.status = Result::Status::Outside;
        r.reason = "is a link that leads out of the content folder";
        return r;
    }
    r.text = std::move(file.text);
    return r;
}

std::vector<std::string> FolderArchive::list(const std::string& folder) const {
    // Answers from the index alone and does not scan the disk, so without an index there is
    // nothing to list.
    return under(index_, folder);
}

}  // namespace lw
