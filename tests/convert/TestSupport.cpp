/*
 * Gives the converter's tests what they share: files read and written as bytes, forms converted
 * and read from memory, two forms compared in one line, links and error texts for each platform,
 * the list of real forms, and a temporary folder. A test of the real forms calls RealFormsDir()
 * first, skips with RealFormsMissing() when the path is empty, and otherwise hands the path to
 * RealForms().
 */
#include "TestSupport.h"

#include "BinaryFormReader.h"
#include "ConvertDfmToText.h"
#include "FileStream.h"
#include "FormComparer.h"
#include "MemoryStream.h"
#include "TextFormReader.h"

#include <cctype>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace vesk::test {

std::string ReadFileBytes(const std::filesystem::path& path) {
    // Binary mode keeps CR LF as it stands; text mode on Windows would hand it over as LF.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream content;
    // An empty file sets only the failbit of content, which is not looked at, so the result is "".
    content << in.rdbuf();
    return content.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Drops every character that is not a hexadecimal digit before it pairs them, so "03000000" and
// "03 00 00 00" give the same four bytes. An odd count throws.
std::string Hex(const std::string& text) {
    std::string bytes, digits;
    for (const char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    if (digits.size() % 2) throw std::invalid_argument("odd number of hex digits");
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string ConvertBytes(const std::string& binaryForm, unsigned codePage) {
    TMemoryStream input(binaryForm);
    TMemoryStream output;
    ConvertDfmStream(input, output, codePage);
    return output.Bytes();
}

#ifdef _WIN32

std::string NoSuchFileText() {
    return SystemErrorText(ERROR_FILE_NOT_FOUND);
}

std::string FileExistsText() {
    return SystemErrorText(ERROR_ALREADY_EXISTS);
}

bool IsFileLink(const std::filesystem::path& path) {
    // The attributes are those of the link itself and not of its target.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool CreateFileLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    // Wine answers success and makes nothing: the link must be there afterwards.
    return CreateSymbolicLinkW(link.c_str(), std::filesystem::path(target).make_preferred().c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0 &&
           IsFileLink(link);
}

#else

std::string NoSuchFileText() {
    return SystemErrorText(ENOENT);
}

std::string FileExistsText() {
    return SystemErrorText(EEXIST);
}

bool CreateFileLink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

bool IsFileLink(const std::filesystem::path& path) {
    std::error_code error;
    // Does not follow the link, so one whose target is gone still counts.
    return std::filesystem::is_symlink(path, error);
}

#endif

TFormValues BinaryValues(const std::string& binaryForm, unsigned codePage) {
    TMemoryStream input(binaryForm);
    return TBinaryFormReader::Read(input, TCodePage::Get(codePage));
}

TFormValues TextValues(const std::string& text, unsigned codePage) {
    return TTextFormReader::Read(text, TCodePage::Get(codePage));
}

std::string Difference(const TFormValues& a, const TFormValues& b) {
    const auto difference = TFormComparer::Compare(a, b);
    return difference ? difference->Path + ": " + difference->ValueA + " | " + difference->ValueB
                      : "";
}

std::filesystem::path RealFormsDir() {
    const std::filesystem::path dir = std::filesystem::path(VESK_SHARED_DIR) / "realforms";
    // With an error code a path that cannot be examined counts as no folder instead of throwing.
    std::error_code ignored;
    return std::filesystem::is_directory(dir, ignored) ? dir : std::filesystem::path();
}

std::string RealFormsMissing() {
    return "SKIPPED, NOT PASSED: no real forms at " +
           (std::filesystem::path(VESK_SHARED_DIR) / "realforms").string() +
           " (a clone without the folder beside it); these are the strongest tests of the "
           "converter";
}

// Field 0 of a row is the file name and field 7 the code page, with "ascii" read as 1252. Rows of
// fewer than 8 fields are left out, and a manifest that cannot be opened gives an empty list.
std::vector<TRealForm> RealForms(const std::filesystem::path& dir) {
    std::vector<TRealForm> forms;
    std::ifstream in(dir / "MANIFEST.tsv");
    std::string line;
    std::getline(in, line); // column names
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        // The rest behind the last tab is a field too, which the loop does not reach.
        fields.push_back(line.substr(start));
        if (fields.size() < 8) continue;
        const auto codePage =
            static_cast<unsigned>(fields[7] == "ascii" ? 1252 : std::stoul(fields[7]));
        // The damaged form is known by its file name; RealFormsTest counts on exactly one such
        // row.
        forms.push_back(
            {fields[0], codePage, fields[0].find("ExFF2SimplePlannerU1") != std::string::npos});
    }
    return forms;
}

TTempDir::TTempDir() {
    std::random_device seed;
    for (;;) {
        FPath = std::filesystem::temp_directory_path() /
                ("vesk-test-" + std::to_string(seed()) + std::to_string(seed()));
        // False means the name is taken already, so another is drawn; other errors throw.
        if (std::filesystem::create_directory(FPath)) break;
    }
}

TTempDir::~TTempDir() {
    std::error_code ignored;
    // Gives the owner's rights back first, since a folder that a test made read-only could not be
    // emptied. Errors are ignored because a destructor must not throw.
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(FPath, ignored);
}

} // namespace vesk::test
