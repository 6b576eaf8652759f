// realsuffix-cli run as a user runs it, natively and under Wine: the bytes
// of every line, the reasons on stderr and the exit codes, for plain paths, a
// walked tree with Chinese names in byte order, --why, --rename, standard
// input, path lists, JSON, and on Windows the names the ANSI code page can't
// hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cli/cli_fixture.h"
#include "tests/detect/reference_detector.h"

#ifdef _WIN32
#include "tests/support/wide_files.h"
#else
#include <sys/stat.h>
#endif

namespace realsuffix::cli_test {
namespace {

namespace fs = std::filesystem;

// A Chinese name in the UTF-8 the tests write it in, and in the bytes the
// program prints it in on Windows (GBK).
struct ChineseName {
    std::string_view utf8;
    std::string_view gbk;
    // Expected output is built with this, because the program prints names in the code page on
    // Windows and as the written bytes elsewhere.
    std::string shown() const { return std::string(kOnWindows ? gbk : utf8); }
};
constexpr ChineseName kVideo{"\xE8\xA7\x86\xE9\xA2\x91", "\xCA\xD3\xC6\xB5"};  // 视频
constexpr ChineseName kSee{"\xE8\xA7\x86", "\xCA\xD3"};                        // 视
constexpr ChineseName kTree{"\xE6\xA0\x91", "\xCA\xF7"};                       // 树

// `text` with '/' as the platform's separator.
std::string native(std::string text) {
    // Only the expected text changes: "tree/a.zip" becomes "tree\a.zip" on Windows and stays as it
    // is elsewhere.
    if constexpr (kOnWindows) std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// What a folder holds, all the way down: relative path ('/' between names,
// a folder's ending in '/') -> its content or a fingerprint of it.
using Listing = std::map<std::string, std::string>;

// Every helper takes a path relative to folder_, so one test body serves both platforms; on
// Windows paths go through wide(), elsewhere through std::filesystem.
class CliEndToEnd : public CliTest {
protected:
    // The files of the test's folder by their UTF-8 paths ('/' between
    // names), made, read and listed by their exact names on every platform.
    void put(const std::string& path, const std::string& content) {
        const std::size_t slash = path.rfind('/');
        // Parent folders are made first, because a file can't be written into a folder that
        // doesn't exist yet.
        if (slash != std::string::npos) makeFolder(path.substr(0, slash));
#ifdef _WIN32
        EXPECT_TRUE(test::writeWideFile(wide(path), content)) << path;
#else
        std::ofstream file(folder_ / path, std::ios::binary);
        EXPECT_TRUE(file << content) << path;
#endif
    }
    void makeFolder(const std::string& path) {
#ifdef _WIN32
        // CreateDirectoryW makes one level per call, so each ancestor is made in turn: "a/b/c"
        // makes "a" and "a/b" here, then "a/b/c" below; for an existing folder the call just
        // fails, and that is ignored.
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            CreateDirectoryW(test::literalName(wide(path.substr(0, slash))).c_str(), nullptr);
        CreateDirectoryW(test::literalName(wide(path)).c_str(), nullptr);
#else
        fs::create_directories(folder_ / path);
#endif
    }
    bool exists(const std::string& path) const {
#ifdef _WIN32
        return GetFileAttributesW(test::literalName(wide(path)).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
        // symlink_status looks at the link itself, so a link whose target is gone still counts as
        // existing.
        return fs::exists(fs::symlink_status(folder_ / path));
#endif
    }
    std::string read(const std::string& path) const {
#ifdef _WIN32
        return test::readWideFile(wide(path)).value_or("<unreadable>");
#else
        std::ifstream in(folder_ / path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // in fails only when the file couldn't be opened, so an empty file gives an empty text and
        // not the marker.
        return in ? content.str() : "<unreadable>";
#endif
    }
    // Keys are relative to `path`, so two listings of the same folder compare equal when nothing
    // in it moved or changed.
    Listing listing(const std::string& path) const {
        Listing files;
#ifdef _WIN32
        for (const auto& [wideName, hash] : test::listWide(wide(path))) {
            std::string name = wideName;
            // With separators turned into '/', the keys match the POSIX branch, which is what the
            // rename expectations edit by name.
            std::replace(name.begin(), name.end(), '\\', '/');
            files[name] = hash;
        }
#else
        const fs::path root = folder_ / path;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            const std::string name = fs::relative(entry.path(), root).string();
            // A folder's key ends in '/' and has an empty value, so an empty folder still shows
            // and can't be taken for an empty file.
            if (entry.is_directory())
                files[name + "/"] = "";
            else
                files[name] = read(path + "/" + name);
        }
#endif
        return files;
    }

private:
#ifdef _WIN32
    std::wstring wide(const std::string& path) const {
        // native() turns '/' into '\' before the UTF-8 is widened, so the wide calls see only
        // Windows separators.
        return folder_.wstring() + L"\\" + test::wideOfUtf8(native(path));
    }
#endif
};

// One run and what it must give: stdout exactly, stderr exactly, the exit
// code.
struct RunCase {
    std::vector<std::string> args;
    // 0 when everything was examined, 1 when any path or rename failed, 2 when the command line
    // was refused, as the cases below expect.
    int exitCode;
    std::string out;
    std::string err;
};

// The arguments are printed with each failure because several cases share one test.
void expectRun(const test::RunResult& result, const RunCase& expected) {
    const std::string args = ::testing::PrintToString(expected.args);
    EXPECT_EQ(result.out, expected.out) << args;
    EXPECT_EQ(result.err, expected.err) << args;
    EXPECT_EQ(result.exitCode, expected.exitCode) << args;
}

// A path that can't be examined still gets its line with the unknown result. Its reason goes to
// stderr, the run goes on, and the exit code becomes 1. "-b" before a path leaves only the result,
// and after "--" the text "-b" is a file name.
TEST_F(CliEndToEnd, EachPathKeepsItsLineAndAnErrorItsReason) {
    put("clip.dat", "PK");
    put("notes.txt", "plain words");
    put("-b", "PK");
    put("prog", "MZ");
    makeFolder("folder");
    const std::string unknown(kUnknownShown);
    std::vector<RunCase> cases = {
        {{"clip.dat"}, 0, "clip.dat: .zip\n", ""},
        {{"-b", "clip.dat"}, 0, ".zip\n", ""},
        {{"--", "-b"}, 0, "-b: .zip\n", ""},
        {{"notes.txt", "prog"}, 0, "notes.txt: " + unknown + "\nprog: " + shown(texts::kDllOrExe) + "\n", ""},
        {{"clip.dat", "missing", "folder"},
         1,
         "clip.dat: .zip\nmissing: " + unknown + "\nfolder: " + unknown + "\n",
         "realsuffix-cli: missing: no such file\nrealsuffix-cli: folder: is a folder\n"},
    };
#ifdef _WIN32
    // The NUL device opens but is not a regular file, so it is refused like a folder.
    cases.push_back({{"NUL"}, 1, "NUL: " + unknown + "\n", "realsuffix-cli: NUL: not a regular file\n"});
#else
    mkfifo((folder_ / "fifo").c_str(), 0600);  // root can't read it either: nothing writes to it
    // Reasons on stderr come in the order of the arguments, like the lines on stdout.
    cases.push_back({{"clip.dat", "missing", "folder", "fifo", "/dev/zero"},
                     1,
                     "clip.dat: .zip\nmissing: " + unknown + "\nfolder: " + unknown + "\nfifo: " + unknown +
                         "\n/dev/zero: " + unknown + "\n",
                     "realsuffix-cli: missing: no such file\nrealsuffix-cli: folder: is a folder\n"
                     "realsuffix-cli: fifo: not a regular file\nrealsuffix-cli: /dev/zero: not a regular file\n"});
    // With -r a FIFO argument is still examined, and refused.
    cases.push_back({{"-r", "fifo"}, 1, "fifo: " + unknown + "\n", "realsuffix-cli: fifo: not a regular file\n"});
#endif
    for (const RunCase& c : cases) expectRun(run(c.args), c);
}

TEST_F(CliEndToEnd, HelpVersionAndUsage) {
    const test::RunResult help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Help goes to stdout with exit code 0; only refusals write to stderr.
    EXPECT_TRUE(help.out.starts_with("usage: realsuffix-cli [OPTIONS] PATH...\n")) << help.out;
    EXPECT_NE(help.out.find("--rename"), std::string::npos);
    EXPECT_EQ(run({"-h"}).out, help.out);
    if constexpr (kOnWindows) {
        const test::RunResult question = run({"/?"});
        EXPECT_EQ(question.out, help.out);
        EXPECT_EQ(question.exitCode, 0);
    }
    const test::RunResult version = run({"--version"});
    EXPECT_EQ(version.out, "realsuffix-cli " REALSUFFIX_VERSION "\n");
    EXPECT_EQ(version.exitCode, 0);
    // A refused command line says why, then how it is used.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refusals = {
        {{}, "no path given"},
        {{"-b"}, "no path given"},
        {{"-q", "good"}, "unknown option '-q'"},
        {{"--nope"}, "unknown option '--nope'"},
        {{"-j", "0", "good"}, "-j needs a whole number from 1 to "},
        {{"-r"}, "no path given"},
        {{"-n", "good"}, "-n needs --rename"},
        {{"-", "--files-from", "-"}, "standard input can be read only once"},
    };
    for (const auto& [args, reason] : refusals) {
        const test::RunResult bad = run(args);
        EXPECT_EQ(bad.exitCode, 2) << reason;
        EXPECT_EQ(bad.out, "");
        EXPECT_TRUE(bad.err.starts_with("realsuffix-cli: " + reason)) << bad.err;
        // Whatever follows the first newline is the usage line; the newline count of two checks
        // that nothing else follows.
        const std::string usage = bad.err.substr(bad.err.find('\n') + 1);
        EXPECT_TRUE(usage.starts_with("usage: realsuffix-cli ")) << bad.err;
        EXPECT_NE(usage.find("PATH..."), std::string::npos) << bad.err;
        EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 2) << bad.err;
        EXPECT_TRUE(bad.err.ends_with("\n")) << bad.err;
    }
}

TEST_F(CliEndToEnd, AWalkedTreeComesInTheByteOrderOfItsUtf8Names) {
    // 树 (U+6811) comes before 视 (U+89C6) on every platform, although in
    // GBK, which the Windows program prints, 视 (CA D3) comes first.
    put("tree/a.zip", "PK..");
    put("tree/Z.txt", "nothing");
    put("tree/sub/" + std::string(kVideo.utf8) + ".dat", "FLV.");
    put("tree/sub/" + std::string(kSee.utf8) + ".bin", "GIF89a");
    put("tree/sub/" + std::string(kTree.utf8) + ".bin", "BM");
    makeFolder("tree/sub/empty");
    put("tree/sub/deep/er/doc", "%PDF-1.4 Word");
    // Byte order of the UTF-8 names: 'Z' (0x5A) before 'a' (0x61); "deep" before every Chinese
    // name, whose first bytes are E6 and up; 树 (E6) before 视 (E8); and 视.bin before 视频.dat,
    // because '.' (0x2E) is below any byte of a Chinese character. The empty folder adds no line.
    const std::string listing =
        native("tree/Z.txt: " + std::string(kUnknownShown) +
               "\ntree/a.zip: .zip\ntree/sub/deep/er/doc: .doc\ntree/sub/" + kTree.shown() + ".bin: .bmp\ntree/sub/" +
               kSee.shown() + ".bin: .gif\ntree/sub/" + kVideo.shown() + ".dat: .flv\n");
    // One worker or eight give the same text, so the order doesn't depend on how many workers
    // read. Without -r a folder is refused. Under --why positions count from 1: "Word" starts at
    // index 9 of "%PDF-1.4 Word" and is printed as byte 10.
    const std::vector<RunCase> cases = {
        {{"-r", "tree"}, 0, listing, ""},
        {{"-r", "-j", "1", "tree"}, 0, listing, ""},
        {{"--recursive", "--jobs", "8", "tree"}, 0, listing, ""},
        {{"tree"}, 1, "tree: " + std::string(kUnknownShown) + "\n", "realsuffix-cli: tree: is a folder\n"},
        {{"--why", native("tree/a.zip"), native("tree/sub/deep/er/doc"), native("tree/Z.txt")},
         0,
         native("tree/a.zip: .zip (rule 18: \"PK\" at byte 1)\ntree/sub/deep/er/doc: .doc (rule 19: \"Word\" at byte "
                "10)\ntree/Z.txt: ") +
             std::string(kUnknownShown) + " (no rule matched)\n",
         ""},
    };
    for (const RunCase& c : cases) expectRun(run(c.args), c);
}

// Arguments come out in the order given, a folder's files in its place among them, and a path
// named twice is examined twice.
TEST_F(CliEndToEnd, ArgumentsInTurnWithFoldersWalkedWhereTheyStand) {
    put("first", "PK");
    put("d/inner", "GIF8");
    put("last", "BM");
    const test::RunResult result = run({"-r", "last", "d", "first", "last"});
    EXPECT_EQ(result.out, native("last: .bmp\nd/inner: .gif\nfirst: .zip\nlast: .bmp\n"));
    EXPECT_EQ(result.exitCode, 0);
}

TEST_F(CliEndToEnd, WhyTellsTheRuleTheSignatureAndItsPosition) {
    // Each content is judged by reference::decide, so the program must agree with it on the rule,
    // the signature and its position. That includes a signature after 2 << 20 dots of padding,
    // contents holding more than one signature, and the empty file.
    const std::vector<std::string> contents = {
        ".RMF",
        std::string(49, '.') + "M4V",
        std::string(19, '.') + "AVI",
        "......JFIF",
        ".PNG",
        "MZ",
        "MZAVI",
        "PK\x03\x04 Word",
        "%PDF " + std::string(5000, '.') + "Word Word",
        "Excel, then Word",
        std::string(2 << 20, '.') + "Excel",
        "From: x",
        "%PDF-1.4",
        "nothing",
        "",
    };
    // With four workers the lines still come in the order of the arguments.
    std::vector<std::string> args{"--why", "-j", "4"};
    std::string expected;
    for (std::size_t index = 0; index < contents.size(); ++index) {
        const std::string name = "case" + std::to_string(index);
        put(name, contents[index]);
        args.push_back(name);
        const reference::Outcome outcome = reference::decide(contents[index]);
        expected += name + ": " + shown(outcome.result);
        // Rule 0 stands for no match, and the expected line then takes the "(no rule matched)"
        // form.
        expected += outcome.rule == 0 ? std::string(" (no rule matched)")
                                      : " (rule " + std::to_string(outcome.rule) + ": \"" + outcome.signature +
                                            "\" at byte " + std::to_string(outcome.position) + ")";
        expected += "\n";
    }
    // A path that can't be read gets its reason in parentheses on stdout and turns the exit code
    // to 1.
    args.push_back("missing");
    expected += "missing: " + std::string(kUnknownShown) + " (not read: no such file)\n";
    const test::RunResult result = run(args);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.exitCode, 1);
}

// One line per reference rule, numbered from 1. Each names its first signature, the range it is
// searched in ("to end" when last is negative) and its result, and nothing follows the last rule.
TEST_F(CliEndToEnd, RulesListTheChain) {
    const test::RunResult result = run({"--rules"});
    EXPECT_EQ(result.exitCode, 0);
    std::istringstream lines(result.out);
    std::string line;
    int number = 0;
    for (const reference::Rule& rule : reference::rules()) {
        ASSERT_TRUE(std::getline(lines, line));
        ++number;
        EXPECT_TRUE(line.starts_with("rule " + std::to_string(number) + ": \"" + rule.signatures[0] + "\"")) << line;
        EXPECT_TRUE(line.ends_with(": " + shown(rule.result))) << line;
        EXPECT_NE(line.find(rule.last < 0 ? std::string(" to end:") : " to " + std::to_string(rule.last) + ":"),
                  std::string::npos)
            << line;
    }
    EXPECT_FALSE(std::getline(lines, line));
}

TEST_F(CliEndToEnd, RenameAppendsTheSuffixAndNeverReplaces) {
    const std::string video(kVideo.utf8);
    put("ren/clip", "PK clip");
    put("ren/" + video, "FLV video");
    // Found to be .AVI and given no rename line, as taken.zip, found to be .zip, keeps its name.
    put("ren/movie.avi", "RIFF....AVI ");
    put("ren/notes", "nothing");
    put("ren/prog", "MZ prog");
    put("ren/taken", "PK taken");
    put("ren/taken.zip", "PK the other one");
    // A folder of the new name blocks the rename just as the file taken.zip does for taken.
    put("ren/dirclash", "PK dirclash");
    makeFolder("ren/dirclash.zip");
    // The state before any run: the dry run must leave it equal, and the expected state after the
    // real run is derived from it.
    const Listing before = listing("ren");

    // A dry run foresees the clashes the real one meets, in the same words.
    const std::string dll = shown(texts::kDllOrExe);
    const std::string shownVideo = "ren/" + kVideo.shown();
    const RunCase dry = {
        {"--rename", "-n", "-r", "ren"},
        1,
        native("ren/clip: .zip\nwould rename ren/clip -> ren/clip.zip\nren/dirclash: .zip\nren/movie.avi: .AVI\n"
               "ren/notes: " +
               std::string(kUnknownShown) + "\nren/prog: " + dll + "\nwould rename ren/prog -> ren/prog" + dll +
               "\nren/taken: .zip\nren/taken.zip: .zip\n" + shownVideo + ": .flv\nwould rename " + shownVideo + " -> " +
               shownVideo + ".flv\n"),
        native("realsuffix-cli: would fail: ren/dirclash -> ren/dirclash.zip: a file or folder of the new name exists\n"
               "realsuffix-cli: would fail: ren/taken -> ren/taken.zip: a file or folder of the new name exists\n"),
    };
    expectRun(run(dry.args), dry);
    EXPECT_EQ(listing("ren"), before) << "a dry run changes nothing";

    // The real run renames the three files the dry run foresaw and reports the same two clashes,
    // so the exit code is again 1.
    const RunCase real = {
        {"--rename", "-r", "ren"},
        1,
        native("ren/clip: .zip\nren/clip -> ren/clip.zip\nren/dirclash: .zip\nren/movie.avi: .AVI\nren/notes: " +
               std::string(kUnknownShown) + "\nren/prog: " + dll + "\nren/prog -> ren/prog" + dll +
               "\nren/taken: .zip\nren/taken.zip: .zip\n" + shownVideo + ": .flv\n" + shownVideo + " -> " + shownVideo +
               ".flv\n"),
        native("realsuffix-cli: ren/dirclash: a file or folder of the new name exists\n"
               "realsuffix-cli: ren/taken: a file or folder of the new name exists\n"),
    };
    expectRun(run(real.args), real);
    Listing after = before;
    const std::vector<std::pair<std::string, std::string>> renames = {
        {"clip", "clip.zip"}, {"prog", "prog" + std::string(texts::kDllOrExeUtf8)}, {video, video + ".flv"}};
    for (const auto& [from, to] : renames) {
        // Each entry moves to its new key with its content unchanged, so the comparison also shows
        // that no content was altered.
        after[to] = after[from];
        after.erase(from);
    }
    EXPECT_EQ(listing("ren"), after);
    EXPECT_EQ(read("ren/clip.zip"), "PK clip");
    // Neither side of a clash is touched: taken keeps its name and taken.zip keeps its own
    // content.
    EXPECT_EQ(read("ren/taken"), "PK taken");
    EXPECT_EQ(read("ren/taken.zip"), "PK the other one");
}

TEST_F(CliEndToEnd, StandardInputFromAFileOrAPipeAndPathLists) {
    put("clip.dat", "PK");
    put("notes.txt", "plain words");
    put("prog", "MZ");
    put("stdin-excel", "xx Excel");
    put("stdin-list", "clip.dat\nprog\n");
    // The last entry has no trailing newline and an empty line sits in the middle; the expected
    // output gives the empty line a path of its own, which fails as no such file.
    put("list.txt", "prog\n\nclip.dat");
    const std::string dll = shown(texts::kDllOrExe);
    const std::string unknown(kUnknownShown);
    // Each with its standard input: a file, a pipe, or none (an empty pipe).
    struct InputCase {
        RunCase run;
        std::string inputFile;
        std::optional<std::string> piped;
    };
    // "-" reads standard input as one file: "xx Excel" gives .xls. With --files-from - the
    // command-line path comes before the listed ones. With nothing piped, "-" is empty content:
    // unknown, but not a failure.
    const InputCase cases[] = {
        {{{"clip.dat", "-"}, 0, "clip.dat: .zip\n-: .xls\n", ""}, "stdin-excel", {}},
        {{{"--files-from", "-", "notes.txt"}, 0, "notes.txt: " + unknown + "\nclip.dat: .zip\nprog: " + dll + "\n", ""},
         "stdin-list",
         {}},
        {{{"--files-from", "list.txt"},
          1,
          "prog: " + dll + "\n: " + unknown + "\nclip.dat: .zip\n",
          "realsuffix-cli: : no such file\n"},
         "",
         {}},
        {{{"--why", "clip.dat", "-", "clip.dat"},
          0,
          "clip.dat: .zip (rule 18: \"PK\" at byte 1)\n-: .xls (rule 20: \"Excel\" at byte 4)\n"
          "clip.dat: .zip (rule 18: \"PK\" at byte 1)\n",
          ""},
         "",
         "xx Excel"},
        {{{"-"}, 0, "-: " + unknown + "\n", ""}, "", {}},
    };
    for (const InputCase& c : cases) {
        test::RunOptions options;
        // inputFile is relative to the test's folder; when it is empty, the input comes from
        // `piped` instead.
        if (!c.inputFile.empty()) options.inputFile = folder_ / c.inputFile;
        options.input = c.piped;
        expectRun(run(c.run.args, options), c.run);
    }

    // Standard input has no name: --rename and --misnamed leave a file
    // named "-" alone.
    put("-", "a file named -");
    test::RunOptions piped;
    piped.input = "PK";
    EXPECT_EQ(run({"--rename", "-"}, piped).out, "-: .zip\n");
    EXPECT_EQ(run({"--misnamed", "-"}, piped).out, "");
    EXPECT_EQ(read("-"), "a file named -");
    // No "-.zip" appears, so neither run acted on the file named "-".
    EXPECT_FALSE(exists("-.zip"));
}

TEST_F(CliEndToEnd, JsonIsUtf8Everywhere) {
    // The name 视频 (CA D3 C6 B5 in the ANSI code page) and the unknown
    // result come out in UTF-8 on Windows too.
    put(std::string(kVideo.utf8), "FLV.");
    // The found file carries rule 6, "FLV" at byte 1. The missing path gets rule 0, an empty
    // signature, position 0 and an extra reason field, and its reason still goes to stderr.
    const RunCase json = {
        {"--json", std::string(kVideo.utf8), "missing"},
        1,
        "{\"path\":\"" + std::string(kVideo.utf8) +
            "\",\"result\":\".flv\",\"rule\":6,\"signature\":\"FLV\",\"position\":1}\n{\"path\":\"missing\","
            "\"result\":\"" +
            std::string(texts::kUnknownUtf8) +
            "\",\"rule\":0,\"signature\":\"\",\"position\":0,\"reason\":\"no such file\"}\n",
        "realsuffix-cli: missing: no such file\n",
    };
    expectRun(run(json.args), json);
}

#ifdef _WIN32
TEST_F(CliEndToEnd, EveryWindowsNameIsTheFileExaminedAndRenamed) {
    // A name GBK can't express, a look-alike letter beside its plain twin, a
    // trailing space or dot beside the name without it, a path past 260
    // characters: each is the file examined and renamed. Paths print in the
    // code page with '?' for what it can't hold, never as a look-alike.
    const std::string photo = "\xEC\x82\xAC\xEC\xA7\x84";  // 사진
    // Each of the two characters outside the code page prints as one '?'.
    const std::string photoShown =
        "?"
        "?";                                       // not in GBK
    const std::string naive = "na\xC3\xAFve.dat";  // naïve.dat
    const std::string pate = "p\xC3\xA2te.dat";    // pâte.dat
    // The expected line holds its two code-page bytes, the second one a backslash, as one name; no
    // separator is taken from them.
    const std::string yun = "\xE9\x81\x8B.dat";    // 運.dat, in GBK DF 5C: a backslash as its second byte
    const std::string hundred(100, 'd');
    // "names/" (6) plus three 100-character folders with their slashes (303) plus "long.dat" (8)
    // is 317 characters, past 260 even before the test folder is counted.
    const std::string longPath = "names/" + hundred + "/" + hundred + "/" + hundred + "/long.dat";
    for (const std::string& name : {photo + ".dat", naive, pate, std::string("a.dat "), std::string("b.dat."), yun})
        put("names/" + name, "xPNG");
    // Each twin holds "%PDF" where the accented, trailing-space and trailing-dot names hold
    // "xPNG", so a name that reached its twin would print .pdf.
    for (const char* twin : {"names/pate.dat", "names/a.dat", "names/b.dat"}) put(twin, "%PDF");
    put(longPath, "xPNG");
    put("names/" + photo + "/inner.dat", "xPNG");
    put("names/photos/p1.dat", "xPNG");
    put("names/photos/p2.dat", "%PDF");
    put("names/photos/p3.txt", "%PDF");

    // A wildcard left unexpanded by the shell is expanded by the program: *.dat gives p1 and p2
    // but not p3.txt. A pattern that matches nothing is kept as typed and fails as no such file.
    const std::vector<RunCase> cases = {
        {{native("names/" + photo + ".dat"), native("names/" + naive), native("names/" + pate), native("names/a.dat "),
          native("names/b.dat."), native("names/" + yun), native(longPath)},
         0,
         native("names/" + photoShown +
                ".dat: .png\nnames/na?ve.dat: .png\nnames/p?te.dat: .png\nnames/a.dat : .png\n"
                "names/b.dat.: .png\nnames/\xDF\x5C.dat: .png\n" +
                longPath + ": .png\n"),
         ""},
        {{"-r", native("names/" + photo)}, 0, native("names/" + photoShown + "/inner.dat: .png\n"), ""},
        {{"names\\photos\\*.dat"}, 0, native("names/photos/p1.dat: .png\nnames/photos/p2.dat: .pdf\n"), ""},
        {{"names\\photos\\*.none"},
         1,
         native("names/photos/*.none: " + std::string(kUnknownShown) + "\n"),
         native("realsuffix-cli: names/photos/*.none: no such file\n")},
        {{"--rename", native("names/" + pate), native("names/a.dat "), native("names/b.dat."), "-r",
          native("names/" + photo)},
         0,
         native("names/p?te.dat: .png\nnames/p?te.dat -> names/p?te.dat.png\nnames/a.dat : .png\n"
                "names/a.dat  -> names/a.dat .png\nnames/b.dat.: .png\nnames/b.dat. -> names/b.dat..png\n"
                "names/" +
                photoShown + "/inner.dat: .png\nnames/" + photoShown + "/inner.dat -> names/" + photoShown +
                "/inner.dat.png\n"),
         ""},
    };
    for (const RunCase& c : cases) expectRun(run(c.args), c);
    // After the renames, both the renamed names and their plain twins exist.
    for (const std::string& left :
         {pate + ".png", std::string("pate.dat"), std::string("a.dat .png"), std::string("a.dat"),
          std::string("b.dat..png"), std::string("b.dat"), photo + "/inner.dat.png"})
        EXPECT_TRUE(exists("names/" + left)) << "after the renames, names/" << left << " is missing";
    // The twins keep their "%PDF" content, so each rename moved only the file it named.
    for (const char* twin : {"names/pate.dat", "names/a.dat", "names/b.dat"})
        EXPECT_EQ(read(twin), "%PDF") << twin << ", the twin of a renamed file, was touched";
}
#endif

}  // namespace
}  // namespace realsuffix::cli_test
