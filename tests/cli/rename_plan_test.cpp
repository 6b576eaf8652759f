// Which names --rename changes, and to what.
#include <gtest/gtest.h>

#include "cli/rename_plan.h"
#include "texts/gbk_texts.h"

namespace realsuffix::cli {
namespace {

// An empty expected value means the name is left as it is.
struct Case {
    const char* name;
    std::string_view path;
    std::string_view result;
    std::optional<std::string> expected;
};

TEST(RenamedPath, Table) {
    const std::string_view dllOrExe = texts::kDllOrExe;
    const Case cases[] = {
        {"suffix appended", "dir/clip", ".zip", "dir/clip.zip"},
        {"present suffix stays in front", "dir/clip.txt", ".zip", "dir/clip.txt.zip"},
        {"already ends with it", "dir/clip.zip", ".zip", std::nullopt},
        {"ends with it in other case", "dir/CLIP.ZIP", ".zip", std::nullopt},
        {"upper-case result, lower-case name", "movie.avi", ".AVI", std::nullopt},
        {"ending inside the name only", "dir/zip", ".zip", "dir/zip.zip"},
        {"unknown renames nothing", "dir/notes", texts::kUnknown, std::nullopt},
        {"dll", "lib/x.DLL", dllOrExe, std::nullopt},
        {"exe", "bin/x.exe", dllOrExe, std::nullopt},
        {"neither dll nor exe", "bin/x.bin", dllOrExe, "bin/x.bin" + std::string(dllOrExe)},
        {"name shorter than the suffix", "a", ".rmvb", "a.rmvb"},
    };
    for (const Case& c : cases) {
        // The result is passed both as the detected result and as its shown form; for ASCII
        // suffixes the two are the same. The table shows the ending check ignores case, the
        // dll-or-exe result accepts either ending, and the unknown result never renames.
        EXPECT_EQ(renamedPath(c.path, c.result, c.result), c.expected) << c.name;
    }
}

TEST(RenamedPath, AppendsTheSuffixAsShown) {
    // On Linux the names carry UTF-8, so the shown form is appended.
    EXPECT_EQ(renamedPath("x", texts::kDllOrExe, ".dll\xE6\x88\x96.exe"), "x.dll\xE6\x88\x96.exe");
}

}  // namespace
}  // namespace realsuffix::cli
