// A file read through once: what the view shows is the file, also where pages were let go
// and are read again (a check's message looks back to the start of the text).
#include "MappedFile.h"
#include "FileStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(MappedFileTest, ShowsTheFileBeforeAndAfterItsPagesAreLetGo) {
    test::TTempDir dir;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{3} << 20}) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 + i / 4096);
        const auto path = dir / ("f" + std::to_string(size));
        test::WriteFileBytes(path, bytes);
        TFileStream file(path, TFileMode::fmOpenRead);
        TMappedFile mapped(file);
        EXPECT_EQ(mapped.View(), bytes);
        mapped.Release(size / 2);
        mapped.Release(size + 100);
        EXPECT_EQ(mapped.View(), bytes) << size;
    }
}

} // namespace
} // namespace vesk
