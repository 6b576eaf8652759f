// Both programs carry the version of the build and the application manifest:
// read back from the built files as Windows reads them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "realsuffix_version.h"
#include "tests/support/child_process.h"

namespace realsuffix::test {
namespace {

// Both programs are looked up beside the test program, so the test reads the files of the same
// build.
const char* const kPrograms[] = {"realsuffix.exe", "realsuffix-cli.exe"};

// Empty when the file has no version resource or it cannot be read. The size call's second out
// value is not needed.
std::vector<char> versionBlock(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return {};
    return block;
}

// A string of the US English, Unicode block; "(none)" when it is missing.
std::string versionString(std::vector<char>& block, const std::string& name) {
    void* value = nullptr;
    UINT length = 0;
    const std::string key = "\\StringFileInfo\\040904B0\\" + name;
    // A zero length counts as missing as well. Otherwise the value is read as a NUL-terminated
    // string from the ANSI query.
    if (!VerQueryValueA(block.data(), key.c_str(), &value, &length) || length == 0) return "(none)";
    return static_cast<const char*>(value);
}

// Four 16-bit parts, high word first. For example, MS 0x00010002 and LS 0x00030000 give 1.2.3.0.
std::string dotted(DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low)) + "." +
           std::to_string(LOWORD(low));
}

TEST(VersionResource, NamesTheProductItsVersionAndTheFile) {
    const std::string version(kVersion);
    for (const char* program : kPrograms) {
        std::vector<char> block = versionBlock(besideThisProgram(program));
        ASSERT_FALSE(block.empty()) << program;

        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length)) << program;
        // The documented VS_FIXEDFILEINFO signature confirms that the query returned a real fixed
        // block before its fields are compared.
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu) << program;
        // The fixed fields carry four parts, so they must equal kVersion with ".0" appended. The
        // string fields below carry kVersion as it is.
        EXPECT_EQ(dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS), version + ".0") << program;
        EXPECT_EQ(dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS), version + ".0") << program;
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP)) << program;

        EXPECT_EQ(versionString(block, "ProductName"), "realsuffix") << program;
        EXPECT_EQ(versionString(block, "FileVersion"), version) << program;
        EXPECT_EQ(versionString(block, "ProductVersion"), version) << program;
        // The name recorded in the resource must be the name of the file it sits in.
        EXPECT_EQ(versionString(block, "OriginalFilename"), program);
        EXPECT_NE(versionString(block, "FileDescription"), "(none)") << program;
    }
}

// The manifest resource (type RT_MANIFEST, id 1) of `path`, as text.
std::string manifestOf(const std::string& path) {
    // Loading as a data file maps the program only for its resources, so none of its code runs.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) return {};
    std::string text;
    if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        if (HGLOBAL loaded = LoadResource(module, found)) {
            // The resource is not NUL-terminated, so its length comes from SizeofResource. It is
            // copied before FreeLibrary unmaps the bytes it points into.
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
        }
    }
    FreeLibrary(module);
    return text;
}

// Each supported OS id must appear somewhere in the text, and no word from `absent` may appear
// anywhere, not even in a comment.
TEST(Manifest, RunsAsInvokerOnWindows7To11AndChangesNothingElse) {
    const char* const supportedOs[] = {
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    // Each would change the window's look, its pixel layout or its code page.
    const char* const absent[] = {"Common-Controls",
                                  "dpiAware",
                                  "dpiAwareness",
                                  "activeCodePage",
                                  "{e2011457-1546-43c5-a5fe-008deee3d3f0}" /* Vista */,
                                  "requireAdministrator",
                                  "highestAvailable"};
    for (const char* program : kPrograms) {
        const std::string manifest = manifestOf(besideThisProgram(program));
        ASSERT_FALSE(manifest.empty()) << program;
        // asInvoker runs the program with the caller's own rights and no elevation prompt.
        EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << program;
        for (const char* id : supportedOs) EXPECT_NE(manifest.find(id), std::string::npos) << program << " " << id;
        for (const char* word : absent) EXPECT_EQ(manifest.find(word), std::string::npos) << program << " " << word;
    }
}

}  // namespace
}  // namespace realsuffix::test
