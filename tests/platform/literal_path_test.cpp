#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/literal_path.h"
#include "platform/wide_text.h"

namespace realsuffix {
namespace {

// The literal form written out, or "(as given)" when there is none.
std::wstring written(std::wstring_view name) {
    const std::optional<LiteralPathForm> form = literalPathForm(name);
    if (!form) return L"(as given)";
    // The result is the prefix plus the name from the skipped count on. For a share, the leading
    // backslashes give way to the prefix, so \\server\share reads \\?\UNC\server\share. An already
    // prefixed name comes out exactly as it went in.
    return std::wstring(form->prefix) + std::wstring(name.substr(form->skipped));
}

TEST(LiteralPathForm, FullPathsArePrefixedOthersGoAsGiven) {
    struct Row {
        const char* name;
        std::wstring_view path;
        std::wstring_view literal;
    };
    // 300 characters is past the 260 of MAX_PATH, which shows that no length check keeps a long
    // path from its literal form.
    const std::wstring longName(300, L'x');
    const Row rows[] = {
        {"drive_path", L"C:\\v\\clip.dat", L"\\\\?\\C:\\v\\clip.dat"},
        {"lower_case_drive", L"d:\\a", L"\\\\?\\d:\\a"},
        {"drive_root", L"C:\\", L"\\\\?\\C:\\"},
        {"trailing_space_kept", L"C:\\v\\a.dat ", L"\\\\?\\C:\\v\\a.dat "},
        {"trailing_dot_kept", L"C:\\v\\a.dat.", L"\\\\?\\C:\\v\\a.dat."},
        {"dots_inside_a_name", L"C:\\v\\...\\..a", L"\\\\?\\C:\\v\\...\\..a"},
        {"non_ascii", L"C:\\\xC0AC\xC9C4.dat", L"\\\\?\\C:\\\xC0AC\xC9C4.dat"},
        {"unc_share", L"\\\\server\\share\\a.dat", L"\\\\?\\UNC\\server\\share\\a.dat"},
        {"unc_share_root", L"\\\\server\\share", L"\\\\?\\UNC\\server\\share"},
        {"prefixed_already", L"\\\\?\\C:\\a. ", L"\\\\?\\C:\\a. "},
        {"unc_prefixed_already", L"\\\\?\\UNC\\s\\h\\a", L"\\\\?\\UNC\\s\\h\\a"},
        // Windows still has to interpret these.
        {"relative", L"a.dat", L"(as given)"},
        {"relative_in_folder", L"v\\a.dat", L"(as given)"},
        {"rooted_without_drive", L"\\v\\a.dat", L"(as given)"},
        {"drive_relative", L"C:a.dat", L"(as given)"},
        {"forward_slash", L"C:/v/a.dat", L"(as given)"},
        {"mixed_slash", L"C:\\v/a.dat", L"(as given)"},
        {"dot_component", L"C:\\v\\.\\a.dat", L"(as given)"},
        {"dot_dot_component", L"C:\\v\\..\\a.dat", L"(as given)"},
        {"doubled_backslash", L"C:\\v\\\\a.dat", L"(as given)"},
        {"trailing_backslash", L"C:\\v\\", L"(as given)"},
        {"device", L"\\\\.\\COM1", L"(as given)"},
        {"server_only", L"\\\\server", L"(as given)"},
        {"server_and_empty_share", L"\\\\server\\", L"(as given)"},
        {"empty", L"", L"(as given)"},
        {"drive_letter_only", L"C:", L"(as given)"},
        {"not_a_drive_letter", L"1:\\a", L"(as given)"},
    };
    for (const Row& row : rows) EXPECT_EQ(written(row.path), row.literal) << row.name;
    EXPECT_EQ(written(L"C:\\" + longName), L"\\\\?\\C:\\" + longName) << "no length limit";
}

TEST(LiteralPath, WritesTheFormOnTheHeapOrTheNameAsGiven) {
    EXPECT_EQ(wideTextOf(literalPath(L"C:\\a.dat ")), L"\\\\?\\C:\\a.dat ");
    EXPECT_EQ(wideTextOf(literalPath(L"\\\\s\\h\\a")), L"\\\\?\\UNC\\s\\h\\a");
    EXPECT_EQ(wideTextOf(literalPath(L"a.dat")), L"a.dat");
    EXPECT_EQ(wideTextOf(literalPath(L"")), L"");
    // The empty middle part adds no characters: "C:\a" and ".png" join directly.
    EXPECT_EQ(wideTextOf(joinWideTexts({L"C:\\a", L"", L".png"}, heapAlloc)), L"C:\\a.png");
}

// The reader and the rename take the literal form: when the heap can't give
// it they fail with a reason instead of ending the program.
TEST(LiteralPath, EmptyWhenTheHeapCantGiveIt) {
    // The allocator is restored right after the one call, so only literalPath sees a heap that
    // gives nothing.
    const HeapAllocator previous = setHeapAllocatorForTesting([](std::size_t) -> void* { return nullptr; });
    const WideText literal = literalPath(L"C:\\a.dat");
    setHeapAllocatorForTesting(previous);
    EXPECT_FALSE(literal);
}

}  // namespace
}  // namespace realsuffix
