/*
 * Copies the content tree to a temporary folder, puts the baseline level and, on request, the
 * baseline zombie over the copied ones, and deletes the folder with the object.
 */
#include "bench/BoxLevelContent.h"

#include <unistd.h>

#include <string>
#include <system_error>

#include "bench/ZombieCrowd.h"

namespace lw::bench {

namespace {
std::filesystem::path baselineDir() { return std::filesystem::path(__FILE__).parent_path() / "baseline"; }
}  // namespace

std::filesystem::path BoxLevelContent::baselineLevel() { return baselineDir() / "BoxLevel05.json"; }

BoxLevelContent::BoxLevelContent(bool boxZombie) {
    namespace fs = std::filesystem;
    static int made = 0;
    // The process id keeps parallel processes apart, the counter several objects within one
    // process.
    folder_ = fs::temp_directory_path() / ("lw-box-level-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    fs::remove_all(folder_);
    fs::copy(contentDir(), folder_, fs::copy_options::recursive);
    fs::copy_file(baselineLevel(), levelFile(), fs::copy_options::overwrite_existing);
    if (boxZombie)
        fs::copy_file(baselineDir() / "BoxZombie.json", folder_ / "templates" / "zombies" / "Zombie.json",
                      fs::copy_options::overwrite_existing);
}

BoxLevelContent::~BoxLevelContent() {
    std::error_code ignored;
    // The overload with an error code, because an exception leaving a destructor would end the
    // program.
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace lw::bench
