/*
 * Builds a throwaway folder tree on the real file system and removes it when the object goes. The
 * constructor makes a fresh root under the system's temporary folder, and the builder methods take
 * names relative to it with "/" as separator, creating parent folders as needed. Strings stay
 * UTF-8 until Native turns them into a path. Where a system lacks a feature, Link and Junction can
 * answer false so that a test may skip, while Fifo, Hide and MarkSystem throw. Removing
 * permissions or setting attributes must come after the files concerned are made.
 */
#include "TempTree.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace vesk::test {

namespace {

// The finder's paths are UTF-8 on every system.
fs::path Native(const std::string& utf8) {
    // Going through u8string states the encoding; a path built from a plain std::string would be
    // read in the active code page on Windows.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

TempTree::TempTree() {
    std::random_device seed;
    fs::path root;
    // create_directory returns false when the name is already taken, and the loop then draws
    // another number, so two runs do not share a root. Other failures throw.
    do {
        root = fs::temp_directory_path() / ("vesk-finder-" + std::to_string(seed()));
    } while (!fs::create_directory(root));
    const std::u8string root8 = root.u8string();
    // The separator at the end lets callers write Root() + "*.dfm" directly.
    FRoot =
        std::string(root8.begin(), root8.end()) + static_cast<char>(fs::path::preferred_separator);
}

TempTree::~TempTree() {
    // The error_code overloads keep a failed clean-up from throwing out of the destructor.
    std::error_code ec;
#ifndef _WIN32
    // Give back permissions a test may have taken away, so the folder can be removed.
    for (auto it = fs::recursive_directory_iterator(Native(FRoot), ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
#endif
    // remove_all deletes links themselves and does not follow them, so the cycles some tests build
    // do no harm here.
    fs::remove_all(Native(FRoot), ec);
}

// On Windows "sub/b.dfm" gets a backslash; on POSIX the replacement changes nothing.
std::string TempTree::Path(const std::string& rel) const {
    std::string path = FRoot + rel;
    for (char& c : path)
        if (c == '/') c = static_cast<char>(fs::path::preferred_separator);
    return path;
}

void TempTree::File(const std::string& rel, const std::string& content) const {
    const fs::path p = Native(Path(rel));
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the content is written
    // before the caller goes on.
    std::ofstream(p, std::ios::binary) << content;
}

void TempTree::Folder(const std::string& rel) const {
    fs::create_directories(Native(Path(rel)));
}

// The target is stored as given and resolved from the folder of the link, not from the root of the
// tree: "sub/deep/back" with "../.." leads to the root.
bool TempTree::Link(const std::string& rel, const std::string& target) const {
    const fs::path p = Native(Path(rel));
    fs::create_directories(p.parent_path());
#ifdef _WIN32
    const fs::path to = fs::path(target).make_preferred();
    std::error_code ec;
    // Windows keeps separate kinds of links for files and folders, and the kind is chosen by
    // looking at the target now. A folder must therefore exist before the link to it is made.
    const DWORD flags =
        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
        (fs::is_directory(p.parent_path() / to, ec) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    // wine reports success and makes nothing.
    return CreateSymbolicLinkW(p.c_str(), to.c_str(), flags) &&
           GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    // Accepts a target that does not exist, which is how the dangling links are made; a failure to
    // create the link throws.
    fs::create_symlink(target, p);
    return true;
#endif
}

bool TempTree::Junction(const std::string& rel, const std::string& target) const {
#ifdef _WIN32
    const fs::path p = Native(Path(rel));
    // A junction is an existing empty folder that is given reparse data, so the folder itself is
    // created here and not just its parent.
    fs::create_directories(p);
    // The reparse data of a mount point: the NT path and the printed path, each ending in NUL.
    const std::wstring to = Native(Path(target)).native();
    const std::wstring substitute = L"\\??\\" + to;
    // Laid out as the system expects it: 8 bytes of header, four offsets and lengths, then the
    // paths. The zero initialisation supplies both closing NULs and the substitute offset of 0.
    struct {
        DWORD Tag;
        WORD DataLength;
        WORD Reserved;
        WORD SubstituteOffset, SubstituteLength, PrintOffset, PrintLength;
        WCHAR Paths[2048];
    } data{};
    const std::size_t substituteBytes = substitute.size() * sizeof(WCHAR);
    const std::size_t printBytes = to.size() * sizeof(WCHAR);
    // The 4 bytes are the two closing NULs of 2 bytes each.
    if (substituteBytes + printBytes + 4 > sizeof data.Paths) return false;
    data.Tag = IO_REPARSE_TAG_MOUNT_POINT;
    data.SubstituteLength = static_cast<WORD>(substituteBytes);
    data.PrintOffset = static_cast<WORD>(substituteBytes + sizeof(WCHAR));
    data.PrintLength = static_cast<WORD>(printBytes);
    std::memcpy(data.Paths, substitute.c_str(), substituteBytes);
    std::memcpy(reinterpret_cast<char*>(data.Paths) + data.PrintOffset, to.c_str(), printBytes);
    // Counts what follows the header: 8 bytes for the four WORDs, then both paths with their NULs.
    // For a target of 4 characters the substitute takes 16 bytes, the printed path starts at 18
    // and takes 8, and the length is 8 + 18 + 8 + 2 = 36.
    data.DataLength = static_cast<WORD>(8 + data.PrintOffset + printBytes + sizeof(WCHAR));
    // A folder can be opened only with backup semantics; the second flag opens the entry itself
    // instead of what it may lead to.
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD returned = 0;
    // The call wants the whole size, so the 8 bytes of header are added to DataLength.
    const BOOL ok = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &data, data.DataLength + 8u,
                                    nullptr, 0, &returned, nullptr);
    CloseHandle(h);
    return ok != 0;
#else
    (void)rel, (void)target;
    return false;
#endif
}

void TempTree::Fifo(const std::string& rel) const {
#ifdef _WIN32
    (void)rel;
    throw std::logic_error("no FIFOs on Windows");
#else
    const fs::path p = Path(rel);
    fs::create_directories(p.parent_path());
    if (mkfifo(p.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
#endif
}

#ifdef _WIN32
namespace {

void AddAttribute(const fs::path& p, DWORD attribute) {
    // The present attributes are read first and kept, since SetFileAttributesW replaces the whole
    // set.
    const DWORD attributes = GetFileAttributesW(p.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !SetFileAttributesW(p.c_str(), attributes | attribute))
        throw std::runtime_error("SetFileAttributesW failed");
}

} // namespace
#endif

void TempTree::Hide(const std::string& rel) const {
#ifdef _WIN32
    AddAttribute(Native(Path(rel)), FILE_ATTRIBUTE_HIDDEN);
#else
    const std::size_t slash = rel.rfind('/');
    // On POSIX a leading dot is what hides a name, so there is nothing to set and this only checks
    // the last part: for "sub/.h.dfm" it looks at index 4. A name without the dot is a mistake in
    // the test and throws.
    if (rel[slash == std::string::npos ? 0 : slash + 1] != '.')
        throw std::logic_error(rel + " is not hidden here");
#endif
}

void TempTree::MarkSystem(const std::string& rel) const {
#ifdef _WIN32
    AddAttribute(Native(Path(rel)), FILE_ATTRIBUTE_SYSTEM);
#else
    // Cases that call this have to be limited to Windows.
    throw std::logic_error("no system attribute for " + rel + " here");
#endif
}

// Removes the write bits of owner, group and others and leaves the rest, so 0644 becomes 0444.
void TempTree::MakeReadOnly(const std::string& rel) const {
    // On Windows this sets the read-only attribute.
    fs::permissions(Native(Path(rel)),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

} // namespace vesk::test
