// Crash-safe appends of one JSON object per line.
#include <fstream>

#include <gtest/gtest.h>

#include "engine/services/NdjsonFile.h"
#include "tests/engine/services/ServicesTestSupport.h"

using namespace Engine;

namespace {
// Appends lines to real files in a scratch directory and reads them back, both as parsed objects
// and as raw bytes. ReadAll opens in binary mode so that newlines arrive unchanged and a stray or
// missing one shows up in the comparison.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(NdjsonFileTests, AppendsKeepEveryLineInOrderAcrossCalls) {
    ServicesTesting::ScratchDir dir;
    const auto path = dir.path() / "nested" / "log.ndjson";  // the folder is created too
    NdjsonFile::AppendLines(path, {R"({"n":1})", R"({"n":2})"});
    // An empty batch must add nothing, not even a blank line; the byte comparison below would show
    // it.
    NdjsonFile::AppendLines(path, {});
    NdjsonFile::AppendLines(path, {R"({"n":3})"});
    EXPECT_EQ(ReadAll(path), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
    const auto contents = NdjsonFile::Read(path);
    ASSERT_EQ(contents.objects.size(), 3u);
    EXPECT_EQ(contents.objects[2]["n"], 3);
    EXPECT_EQ(contents.badLines, 0u);
}

TEST(NdjsonFileTests, LinesAfterACutLastWriteStartCleanAndEarlierOnesSurvive) {
    ServicesTesting::ScratchDir dir;
    const auto path = dir.path() / "log.ndjson";
    NdjsonFile::AppendLines(path, {R"({"n":1})", R"({"n":2,"s":"long enough"})"});
    // A crash in the middle of the second line's write: cut it.
    const auto size = std::filesystem::file_size(path);
    // The last 8 bytes are the newline and the end of the text, so the file now stops at
    // {"n":2,"s":"long e, with neither a closing quote nor a line end.
    std::filesystem::resize_file(path, size - 8);

    // The append has to end the broken line first. Written straight after the fragment, the new
    // object would be lost along with it.
    NdjsonFile::AppendLines(path, {R"({"n":3})"});
    const auto contents = NdjsonFile::Read(path);
    ASSERT_EQ(contents.objects.size(), 2u);
    EXPECT_EQ(contents.objects[0]["n"], 1);
    EXPECT_EQ(contents.objects[1]["n"], 3);
    EXPECT_EQ(contents.badLines, 1u);
}

TEST(NdjsonFileTests, ReadSkipsLinesThatAreNotObjects) {
    ServicesTesting::ScratchDir dir;
    const auto path = dir.path() / "log.ndjson";
    // Five lines: two objects, an array that is valid JSON but no object, an empty line and a
    // broken one. The array and the broken line count as bad, the empty one does not. The
    // temporary stream closes at the end of this statement, so the text is in the file before
    // Read.
    std::ofstream(path) << "{\"a\":1}\n[1,2]\n\n{oops\n{\"b\":2}\n";
    const auto contents = NdjsonFile::Read(path);
    ASSERT_EQ(contents.objects.size(), 2u);
    EXPECT_EQ(contents.objects[1]["b"], 2);
    EXPECT_EQ(contents.badLines, 2u);
    // A file that does not exist reads as empty instead of throwing.
    EXPECT_TRUE(NdjsonFile::Read(dir.path() / "missing.ndjson").objects.empty());
}

TEST(NdjsonFileTests, UnwritablePathThrowsNamingTheFile) {
    ServicesTesting::ScratchDir dir;
    const auto path = dir.path() / "adir";
    std::filesystem::create_directories(path);  // a directory cannot be appended to
    try {
        NdjsonFile::AppendLines(path, {"{}"});
        FAIL() << "appended to a directory";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
}
