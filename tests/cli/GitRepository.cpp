/*
 * Runs bash scripts in a per-test git repository on systems other than Windows. Each script goes
 * into a file behind a fixed prologue, and its output and errors are read back from files once the
 * shell ends. Creating the repository and applying the README's recipes take the same route, so
 * they see the environment the tests see.
 */
#include "GitRepository.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace vesk::test {

#ifndef _WIN32

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) {
    // Only a single quote needs care inside single quotes: close, add an escaped one, reopen, so
    // a'b becomes 'a'\''b'.
    std::string quoted = "'";
    for (const char c : path.string())
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> ReadmeRecipe(const std::string& prefix) {
    std::ifstream readme(fs::path(VESK_SOURCE_DIR) / "README.md");
    std::vector<std::string> lines;
    bool inSection = false;
    for (std::string line; std::getline(readme, line);) {
        // Every "## " heading sets the flag anew, so the next section ends the recipe; "### "
        // headings leave it alone.
        if (line.rfind("## ", 0) == 0) inSection = line == "## Version control";
        if (inSection && line.rfind("    " + prefix, 0) == 0) lines.push_back(line.substr(4));
    }
    return lines;
}

void GitRepositoryTest::SetUp() {
    if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "git is missing";
    fs::create_directory(Repo);
    ASSERT_EQ(Git("init -q"), 0);
}

TScriptRun GitRepositoryTest::Run(const std::string& script, const std::string& input) {
    const fs::path file = Dir / "script.sh", out = Dir / "out", err = Dir / "err", in = Dir / "in";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before bash reads it.
    std::ofstream(file) << "cd " << Quoted(Repo) << " || exit 99\n"
                        << "export PATH=" << Quoted(Veskdfm.parent_path()) << ":\"$PATH\"\n"
                        << "export HOME=" << Quoted(Dir.Path())
                        << " GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null\n"
                        << "export GIT_AUTHOR_NAME=Test GIT_AUTHOR_EMAIL=test@example.com\n"
                        << "export GIT_COMMITTER_NAME=Test GIT_COMMITTER_EMAIL=test@example.com\n"
                        << "unset LC_ALL LC_CTYPE; export LANG=C.UTF-8\n"
                        << script << '\n';
    WriteFileBytes(in, input);
    const int status = std::system(
        ("bash " + Quoted(file) + " <" + Quoted(in) + " >" + Quoted(out) + " 2>" + Quoted(err))
            .c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out), ReadFileBytes(err)};
}

void GitRepositoryTest::UseReadmeRecipes() {
    std::ofstream attributes(Repo / ".gitattributes", std::ios::app);
    for (const std::string& line : ReadmeRecipe("*."))
        attributes << line << '\n';
    attributes.close();
    std::string commands;
    for (std::string line : ReadmeRecipe("git config ")) {
        const std::string installed = "/usr/share/veskdfm/";
        if (const auto at = line.find(installed); at != std::string::npos)
            line.replace(at, installed.size(), Contrib.string() + "/");
        // Without the exit, only the last command's status would reach the assertion below.
        commands += line + " || exit 1\n";
    }
    ASSERT_EQ(Run(commands).Status, 0) << commands;
}

#endif

} // namespace vesk::test
