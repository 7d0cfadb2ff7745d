// Helpers shared by the converter's tests.
#pragma once

#include "FormValues.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vesk::test {

// The whole content of a file.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

// Bytes from a hexadecimal text such as "FF 0A 00"; blanks are ignored.
std::string Hex(const std::string& text);

// The converter's output for a binary form held in memory.
std::string ConvertBytes(const std::string& binaryForm, unsigned codePage);

// The system's texts for a missing file and for a name that is taken, as error messages end.
std::string NoSuchFileText();
std::string FileExistsText();

// Makes link a symbolic link to the file target; false when the system or the user's rights
// allow none (Windows without developer mode).
bool CreateFileLink(const std::filesystem::path& target, const std::filesystem::path& link);
// Whether the name is a symbolic link (which the C++ library cannot tell on Windows).
bool IsFileLink(const std::filesystem::path& path);

// The value sequences of a binary form and of a text form held in memory.
TFormValues BinaryValues(const std::string& binaryForm, unsigned codePage);
TFormValues TextValues(const std::string& text, unsigned codePage);

// The first difference between the two as "path: A | B", or "" when they hold the same form.
std::string Difference(const TFormValues& a, const TFormValues& b);

// The folder of real binary form files, or an empty path when it is not beside the project.
std::filesystem::path RealFormsDir();
// The reason a test of the real forms gives for skipping when RealFormsDir() is empty.
std::string RealFormsMissing();

// A real form of that folder: its file name, the code page of its 8-bit strings, and whether
// it is the one damaged on purpose.
struct TRealForm {
    std::string File;
    unsigned CodePage;
    bool Damaged;
};
// The forms that the folder's MANIFEST.tsv lists.
std::vector<TRealForm> RealForms(const std::filesystem::path& dir);

// A fresh temporary folder, removed with its content when the object goes.
class TTempDir {
public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

private:
    std::filesystem::path FPath;
};

} // namespace vesk::test
